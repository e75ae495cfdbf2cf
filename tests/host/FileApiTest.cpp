#include "ScratchFolder.h"
#include "host/HostControl.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

using test::Bytes;
using test::FileExists;
using test::ReadFileBytes;
using test::WriteFileBytes;
namespace headless = host::headless;

namespace {

const Bytes g_old = {'o', 'l', 'd'};

class FileApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nDescriptors = test::CountOpenDescriptors();
        SetLastError(ERROR_SUCCESS);
    }
    void TearDown() override
    {
        headless::ClearFailures();
        EXPECT_EQ(test::CountOpenDescriptors(), m_nDescriptors) << "a file stayed open";
    }

    static HANDLE Open(const char* szName, DWORD dwAccess, DWORD dwDisposition)
    {
        return CreateFileA(szName, dwAccess, 0, nullptr, dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    test::CScratchFolder m_folder;
    size_t m_nDescriptors = 0;
};

TEST_F(FileApi, EachDispositionOpensOrCreatesAsDocumented)
{
    struct Case {
        DWORD dwDisposition;
        bool bExists;
        bool bOpens;
        DWORD dwLastError;
        bool bThereAfter;
        Bytes after;
    };
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, true, {}},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, true, g_old},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, true, {}},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, {}},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false, {}},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, true, g_old},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, true, {}},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, g_old},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false, {}},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.dwDisposition
                                        << (c.bExists ? ", file there" : ", no file"));
        std::filesystem::remove("file");
        if (c.bExists)
            WriteFileBytes("file", g_old);
        SetLastError(12345);
        HANDLE hFile = Open("file", GENERIC_READ | GENERIC_WRITE, c.dwDisposition);
        EXPECT_EQ(hFile != INVALID_HANDLE_VALUE, c.bOpens);
        EXPECT_EQ(GetLastError(), c.dwLastError);
        if (hFile != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(hFile));
        }
        ASSERT_EQ(FileExists("file"), c.bThereAfter);
        if (c.bThereAfter) {
            EXPECT_EQ(ReadFileBytes("file"), c.after);
        }
    }
}

TEST_F(FileApi, WrittenBytesReachTheFileAndTheDisk)
{
    HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    const char szText[] = "forty bytes, give or take";
    DWORD dwWritten = 12345;
    EXPECT_TRUE(WriteFile(hFile, szText, sizeof szText, &dwWritten, nullptr));
    EXPECT_EQ(dwWritten, sizeof szText);
    EXPECT_TRUE(WriteFile(hFile, szText, 0, &dwWritten, nullptr));
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_TRUE(FlushFileBuffers(hFile));
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_EQ(ReadFileBytes("file"), Bytes(szText, szText + sizeof szText));
}

TEST_F(FileApi, MissingFileAndMissingFolderAreToldApart)
{
    struct Case {
        const char* szName;
        DWORD dwLastError;
    };
    std::filesystem::create_directory("folder");
    WriteFileBytes("plain", g_old);
    const Case cases[] = {
        {"missing", ERROR_FILE_NOT_FOUND},
        {"folder/missing", ERROR_FILE_NOT_FOUND},
        {"nofolder/missing", ERROR_PATH_NOT_FOUND},
        {"plain/missing", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(Open(c.szName, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.dwLastError);
        EXPECT_FALSE(DeleteFileA(c.szName));
        EXPECT_EQ(GetLastError(), c.dwLastError);
    }
}

TEST_F(FileApi, AFolderIsNoFile)
{
    std::filesystem::create_directory("folder");
    const DWORD dispositions[] = {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS};
    for (DWORD dwAccess : {GENERIC_READ, DWORD(GENERIC_WRITE)}) {
        for (DWORD dwDisposition : dispositions) {
            SCOPED_TRACE(testing::Message() << "access " << dwAccess << ", disposition " << dwDisposition);
            EXPECT_EQ(Open("folder", dwAccess, dwDisposition), INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        }
    }
    EXPECT_FALSE(DeleteFileA("folder"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

// Nothing that may create or truncate a file goes through a symbolic link:
// the file it names is neither written nor made, and the link stays. Only
// opening an existing file follows it.
TEST_F(FileApi, ALinkIsFollowedOnlyToOpenAnExistingFile)
{
    struct Case {
        DWORD dwDisposition;
        bool bToAFile;  // else the link names a file that is not there
        bool bOpens;
        DWORD dwLastError;
    };
    const Case cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS},
        {CREATE_NEW, false, false, ERROR_FILE_EXISTS},
        {CREATE_ALWAYS, true, false, ERROR_ACCESS_DENIED},
        {CREATE_ALWAYS, false, false, ERROR_ACCESS_DENIED},
        {OPEN_ALWAYS, true, false, ERROR_ACCESS_DENIED},
        {OPEN_ALWAYS, false, false, ERROR_ACCESS_DENIED},
        {TRUNCATE_EXISTING, true, false, ERROR_ACCESS_DENIED},
        {TRUNCATE_EXISTING, false, false, ERROR_ACCESS_DENIED},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.dwDisposition
                                        << (c.bToAFile ? ", a link to a file" : ", a link to nothing"));
        std::filesystem::remove("link");
        std::filesystem::remove("target");
        if (c.bToAFile)
            WriteFileBytes("target", g_old);
        std::filesystem::create_symlink("target", "link");
        SetLastError(12345);
        HANDLE hFile = Open("link", GENERIC_READ | GENERIC_WRITE, c.dwDisposition);
        EXPECT_EQ(hFile != INVALID_HANDLE_VALUE, c.bOpens);
        EXPECT_EQ(GetLastError(), c.dwLastError);
        if (hFile != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(hFile));
        }
        EXPECT_TRUE(std::filesystem::is_symlink("link"));
        EXPECT_EQ(FileExists("target"), c.bToAFile);
        if (c.bToAFile) {
            EXPECT_EQ(ReadFileBytes("target"), g_old);
        }
    }

    // A link among the folders of the name is followed, as any program's path is.
    std::filesystem::create_directory("folder");
    std::filesystem::create_directory_symlink("folder", "folder-link");
    HANDLE hFile = Open("folder-link/file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_TRUE(std::filesystem::is_regular_file("folder/file"));
}

TEST_F(FileApi, WhatTheHostDoesNotOfferIsRefused)
{
    struct Case {
        const char* szWhat;
        std::function<HANDLE()> open;
        DWORD dwLastError;
    };
    const Case cases[] = {
        {"no name", [] { return Open(nullptr, GENERIC_READ, OPEN_ALWAYS); }, ERROR_INVALID_PARAMETER},
        {"disposition 0", [] { return Open("file", GENERIC_READ, 0); }, ERROR_INVALID_PARAMETER},
        {"disposition 6", [] { return Open("file", GENERIC_READ, 6); }, ERROR_INVALID_PARAMETER},
        {"truncating a file opened to read", [] { return Open("file", GENERIC_READ, TRUNCATE_EXISTING); },
         ERROR_INVALID_PARAMETER},
        {"other access rights", [] { return Open("file", 0x10000000, OPEN_ALWAYS); }, ERROR_NOT_SUPPORTED},
        {"other attributes",
         [] { return CreateFileA("file", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0x40000000, nullptr); },
         ERROR_NOT_SUPPORTED},
        {"a template",
         [] {
             return CreateFileA("file", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                reinterpret_cast<HANDLE>(0x100));
         },
         ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(c.open(), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.dwLastError);
        EXPECT_FALSE(FileExists("file"));
    }
}

TEST_F(FileApi, AHandleOpenedToReadNeitherWritesNorFlushes)
{
    WriteFileBytes("file", g_old);
    HANDLE hFile = Open("file", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    DWORD dwWritten = 12345;
    EXPECT_FALSE(WriteFile(hFile, "new", 3, &dwWritten, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_FALSE(FlushFileBuffers(hFile));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_EQ(ReadFileBytes("file"), g_old);
}

TEST_F(FileApi, AClosedOrMadeUpHandleIsInvalid)
{
    HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(hFile));
    DWORD dwWritten = 0;
    const HANDLE handles[] = {hFile, INVALID_HANDLE_VALUE, nullptr, reinterpret_cast<HANDLE>(0x7777)};
    for (HANDLE h : handles) {
        SCOPED_TRACE(testing::Message() << h);
        EXPECT_FALSE(WriteFile(h, "x", 1, &dwWritten, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(FlushFileBuffers(h));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(ReadFileBytes("file"), Bytes());
}

TEST_F(FileApi, AWriteNeedsItsCountAndItsBytes)
{
    HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(hFile, "x", 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DWORD dwWritten = 12345;
    EXPECT_FALSE(WriteFile(hFile, nullptr, 1, &dwWritten, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_EQ(ReadFileBytes("file"), Bytes());
}

TEST_F(FileApi, AFullDeviceReportsAFullDisk)
{
    HANDLE hFull = Open("/dev/full", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(hFull, INVALID_HANDLE_VALUE);
    DWORD dwWritten = 12345;
    EXPECT_FALSE(WriteFile(hFull, "table", 5, &dwWritten, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_TRUE(CloseHandle(hFull));
}

TEST_F(FileApi, MoveReplacesOnlyWhenAsked)
{
    WriteFileBytes("new", {'n', 'e', 'w'});
    WriteFileBytes("old", g_old);
    EXPECT_FALSE(MoveFileExA("new", "old", 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFileBytes("new"), Bytes({'n', 'e', 'w'}));
    EXPECT_EQ(ReadFileBytes("old"), g_old);

    EXPECT_TRUE(MoveFileExA("new", "old", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(FileExists("new"));
    EXPECT_EQ(ReadFileBytes("old"), Bytes({'n', 'e', 'w'}));

    EXPECT_TRUE(MoveFileExA("old", "moved", 0));
    EXPECT_FALSE(FileExists("old"));
    EXPECT_EQ(ReadFileBytes("moved"), Bytes({'n', 'e', 'w'}));
}

// As on Windows, a read-only file is not replaced, whoever asks; a read-only
// file itself moves, and a link to one is replaced as the link it is.
TEST_F(FileApi, MoveDoesNotReplaceAReadOnlyFile)
{
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    WriteFileBytes("new", {'n', 'e', 'w'});
    WriteFileBytes("old", g_old);
    std::filesystem::permissions("old", readOnly);
    EXPECT_FALSE(MoveFileExA("new", "old", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFileBytes("new"), Bytes({'n', 'e', 'w'}));
    EXPECT_EQ(ReadFileBytes("old"), g_old);

    std::filesystem::create_symlink("old", "link");
    EXPECT_TRUE(MoveFileExA("new", "link", MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(std::filesystem::is_symlink("link"));
    EXPECT_EQ(ReadFileBytes("link"), Bytes({'n', 'e', 'w'}));
    EXPECT_EQ(ReadFileBytes("old"), g_old);

    EXPECT_TRUE(MoveFileExA("old", "moved", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFileBytes("moved"), g_old);
    EXPECT_TRUE(MoveFileExA("link", "moved-too", 0));
}

TEST_F(FileApi, MoveWritesThroughIntoAnotherFolder)
{
    std::filesystem::create_directory("folder");
    WriteFileBytes("folder/table.tmp", g_old);
    WriteFileBytes("table", {'x'});
    EXPECT_TRUE(MoveFileExA("folder/table.tmp", "table", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(FileExists("folder/table.tmp"));
    EXPECT_EQ(ReadFileBytes("table"), g_old);
    std::string absolute = (m_folder.GetPath() / "folder" / "back").string();
    EXPECT_TRUE(MoveFileExA("table", absolute.c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadFileBytes("folder/back"), g_old);
}

TEST_F(FileApi, MoveFailuresLeaveBothNames)
{
    struct Case {
        const char* szWhat;
        const char* szFrom;
        const char* szTo;
        DWORD dwFlags;
        DWORD dwLastError;
    };
    std::filesystem::create_directory("folder");
    WriteFileBytes("file", g_old);
    const Case cases[] = {
        {"missing source", "missing", "file2", MOVEFILE_REPLACE_EXISTING, ERROR_FILE_NOT_FOUND},
        {"missing target folder", "file", "nofolder/file", MOVEFILE_REPLACE_EXISTING, ERROR_PATH_NOT_FOUND},
        {"a folder in the way", "file", "folder", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {"no source name", nullptr, "file2", 0, ERROR_INVALID_PARAMETER},
        {"no target name", "file", nullptr, 0, ERROR_INVALID_PARAMETER},
        {"copying allowed", "file", "file2", 0x2, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_FALSE(MoveFileExA(c.szFrom, c.szTo, c.dwFlags));
        EXPECT_EQ(GetLastError(), c.dwLastError);
        EXPECT_EQ(ReadFileBytes("file"), g_old);
        EXPECT_FALSE(FileExists("file2"));
        EXPECT_TRUE(std::filesystem::is_empty("folder"));
    }
}

TEST_F(FileApi, DeleteRemovesAFile)
{
    WriteFileBytes("file", g_old);
    EXPECT_TRUE(DeleteFileA("file"));
    EXPECT_FALSE(FileExists("file"));
    EXPECT_FALSE(DeleteFileA("file"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Each call fails on demand as it documents its failure, has no effect, and
// the one after it works again.
TEST_F(FileApi, EachCallFailsOnDemand)
{
    struct Case {
        const char* szCall;
        DWORD dwLastError;
        // Makes the call on the files "file" (holding "old") and "spare", and
        // reports whether it succeeded.
        std::function<bool()> call;
        Bytes fileAfterSuccess;
    };
    const Case cases[] = {
        {"CreateFileA",
         ERROR_ACCESS_DENIED,
         [] {
             HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
             return hFile != INVALID_HANDLE_VALUE && CloseHandle(hFile);
         },
         {}},
        {"WriteFile",
         ERROR_DISK_FULL,
         [] {
             HANDLE hFile = Open("file", GENERIC_WRITE, OPEN_EXISTING);
             DWORD dwWritten = 12345;
             bool bWritten = WriteFile(hFile, "new", 3, &dwWritten, nullptr) && dwWritten == 3;
             DWORD dwError = GetLastError();
             CloseHandle(hFile);
             SetLastError(dwError);
             return bWritten;
         },
         {'n', 'e', 'w'}},
        {"FlushFileBuffers", ERROR_IO_DEVICE,
         [] {
             HANDLE hFile = Open("file", GENERIC_WRITE, OPEN_EXISTING);
             bool bFlushed = FlushFileBuffers(hFile);
             DWORD dwError = GetLastError();
             CloseHandle(hFile);
             SetLastError(dwError);
             return bFlushed;
         },
         g_old},
        {"CloseHandle", ERROR_IO_DEVICE,
         [] {
             HANDLE hFile = Open("file", GENERIC_READ, OPEN_EXISTING);
             return CloseHandle(hFile) != FALSE;
         },
         g_old},
        {"MoveFileExA",
         ERROR_ACCESS_DENIED,
         [] { return MoveFileExA("spare", "file", MOVEFILE_REPLACE_EXISTING) != FALSE; },
         {'s', 'p', 'a', 'r', 'e'}},
        {"DeleteFileA", ERROR_ACCESS_DENIED, [] { return DeleteFileA("spare") != FALSE; }, g_old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCall);
        for (bool bFail : {true, false}) {
            WriteFileBytes("file", g_old);
            WriteFileBytes("spare", {'s', 'p', 'a', 'r', 'e'});
            if (bFail)
                headless::FailNextCalls(c.szCall, 1);
            SetLastError(ERROR_SUCCESS);
            bool bSucceeded = c.call();
            EXPECT_EQ(bSucceeded, !bFail);
            if (bFail) {
                EXPECT_EQ(GetLastError(), c.dwLastError);
                EXPECT_EQ(ReadFileBytes("file"), g_old);
                EXPECT_EQ(ReadFileBytes("spare"), Bytes({'s', 'p', 'a', 'r', 'e'}));
            } else {
                EXPECT_EQ(ReadFileBytes("file"), c.fileAfterSuccess);
            }
        }
    }
}

TEST_F(FileApi, EachThreadHasItsOwnLastError)
{
    SetLastError(ERROR_DISK_FULL);
    DWORD dwSeenByOther = 12345;
    DWORD dwOtherAfter = 0;
    std::thread other([&] {
        dwSeenByOther = GetLastError();
        DeleteFileA("missing");
        dwOtherAfter = GetLastError();
    });
    other.join();
    EXPECT_EQ(dwSeenByOther, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(dwOtherAfter, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
}

}  // namespace
