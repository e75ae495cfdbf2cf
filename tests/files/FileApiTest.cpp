// The file calls of kernel32 as the host and the system give them. What the
// host's controls make fail is in FileApiHostTest.cpp.

#include "FileApiTest.h"

#include "System.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using test::Bytes;
using test::FileExists;
using test::g_old;
using test::ReadFileBytes;
using test::WriteFileBytes;

namespace {

// The tests below share this fixture and name files relatively, such as "file" and "folder/back".
// They rely on a working folder that m_folder also knows by its full path, as the test that moves
// to an absolute name shows. Most tests check two implementations with one body: where the host
// and Wine differ, test::kOnWindows picks the expected result.
class FileApi : public test::CFileApiTest {};

// Runs each of the five dispositions with the file missing and with it holding g_old, and checks
// four things: whether a handle comes back, the last error, whether the file is there afterwards,
// and its bytes. CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file and still report
// ERROR_ALREADY_EXISTS, so an error code alone does not mean that the open failed.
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
        // Each case sets up its own start, because the one before may have left a file behind.
        // remove() does not mind a missing file.
        std::filesystem::remove("file");
        if (c.bExists)
            WriteFileBytes("file", g_old);
        // A value that no case expects. An open that succeeds without setting the error would
        // leave 12345 and fail the cases that want ERROR_SUCCESS, so a plain success has to reset
        // the code to 0.
        SetLastError(12345);
        HANDLE hFile = Open("file", GENERIC_READ | GENERIC_WRITE, c.dwDisposition);
        EXPECT_EQ(hFile != INVALID_HANDLE_VALUE, c.bOpens);
        // Read before CloseHandle, which is another call that may set the last error.
        EXPECT_EQ(GetLastError(), c.dwLastError);
        if (hFile != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(hFile));
        }
        // An ASSERT, as reading back a file that is unexpectedly missing would tell nothing more.
        ASSERT_EQ(FileExists("file"), c.bThereAfter);
        if (c.bThereAfter) {
            EXPECT_EQ(ReadFileBytes("file"), c.after);
        }
    }
}

// Follows one write through flush and close to the bytes on the disk, with an empty write in
// between that must change nothing but the count.
TEST_F(FileApi, WrittenBytesReachTheFileAndTheDisk)
{
    HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    const char szText[] = "forty bytes, give or take";
    DWORD dwWritten = 12345;
    // sizeof takes in the closing zero: the text has 25 characters, so 26 bytes are written, and
    // the final comparison expects that zero in the file too.
    EXPECT_TRUE(WriteFile(hFile, szText, sizeof szText, &dwWritten, nullptr));
    EXPECT_EQ(dwWritten, sizeof szText);
    // A write of no bytes succeeds and has to store its own count. dwWritten still holds 26 from
    // the write before, so a call that left it alone would be noticed.
    EXPECT_TRUE(WriteFile(hFile, szText, 0, &dwWritten, nullptr));
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_TRUE(FlushFileBuffers(hFile));
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_EQ(ReadFileBytes("file"), Bytes(szText, szText + sizeof szText));
}

// ERROR_FILE_NOT_FOUND means that the folder is there and its last name is not,
// ERROR_PATH_NOT_FOUND that the way to it is broken. A plain file in the place of a folder, as in
// "plain/missing", counts as a broken way.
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
        // Deleting has to draw the same distinction as opening, so both calls run on the same name
        // and share the expected code.
        EXPECT_FALSE(DeleteFileA(c.szName));
        EXPECT_EQ(GetLastError(), c.dwLastError);
    }
}

// A folder's name is refused with ERROR_ACCESS_DENIED by opening and by deleting alike, even by
// CREATE_ALWAYS, which would empty a plain file. The last check makes sure that the refused
// DeleteFileA did not remove the empty folder.
TEST_F(FileApi, AFolderIsNoFile)
{
    std::filesystem::create_directory("folder");
    const DWORD dispositions[] = {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS};
    // A braced list in a range for needs elements of one type, hence the cast that brings
    // GENERIC_WRITE to DWORD.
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

// Each case is an open that the host turns down, with the host's error and Wine's side by side. No
// case may leave "file" behind, since the later ones start from its absence: truncating it is
// expected to give ERROR_FILE_NOT_FOUND on Wine.
TEST_F(FileApi, WhatTheHostDoesNotOfferIsRefused)
{
    struct Case {
        const char* szWhat;
        // Kept as a callable so that the open runs inside the loop. Opened while the table was
        // being built, the cases would overwrite each other's last error and find each other's
        // files.
        std::function<HANDLE()> open;
        DWORD dwLastError;
        // What Wine answers, ERROR_SUCCESS where it opens the file: it offers
        // every access right, attribute and template, reports a missing name
        // as a path it cannot find, and a missing file before a wrong access.
        DWORD dwWineError;
    };
    const Case cases[] = {
        {"no name", [] { return Open(nullptr, GENERIC_READ, OPEN_ALWAYS); }, ERROR_INVALID_PARAMETER,
         ERROR_PATH_NOT_FOUND},
        {"disposition 0", [] { return Open("file", GENERIC_READ, 0); }, ERROR_INVALID_PARAMETER,
         ERROR_INVALID_PARAMETER},
        {"disposition 6", [] { return Open("file", GENERIC_READ, 6); }, ERROR_INVALID_PARAMETER,
         ERROR_INVALID_PARAMETER},
        {"truncating a file opened to read", [] { return Open("file", GENERIC_READ, TRUNCATE_EXISTING); },
         ERROR_INVALID_PARAMETER, ERROR_FILE_NOT_FOUND},
        {"other access rights", [] { return Open("file", 0x10000000, OPEN_ALWAYS); }, ERROR_NOT_SUPPORTED,
         ERROR_SUCCESS},
        {"other attributes",
         [] { return CreateFileA("file", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0x40000000, nullptr); },
         ERROR_NOT_SUPPORTED, ERROR_SUCCESS},
        {"a template",
         [] {
             return CreateFileA("file", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                reinterpret_cast<HANDLE>(0x100));
         },
         ERROR_NOT_SUPPORTED, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // ERROR_SUCCESS in dwWineError stands for "the open succeeds", and counts only when the
        // test runs on Wine. On the host every case must fail.
        const bool bWineOpens = test::kOnWindows && c.dwWineError == ERROR_SUCCESS;
        const HANDLE hFile = c.open();
        EXPECT_EQ(hFile != INVALID_HANDLE_VALUE, bWineOpens);
        if (hFile != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(hFile));
            // OPEN_ALWAYS has just created the file, so it is deleted again to give the next case
            // an empty start.
            EXPECT_TRUE(DeleteFileA("file"));
            continue;
        }
        EXPECT_EQ(GetLastError(), test::kOnWindows ? c.dwWineError : c.dwLastError);
        // The refusal has to come before anything is created: most cases ask for OPEN_ALWAYS,
        // which would otherwise leave an empty file next to the error.
        EXPECT_FALSE(FileExists("file"));
    }
}

// Writing and flushing both need write access. The write must fail with its count set to 0 rather
// than left at 12345, and the old bytes must survive.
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

// Gives the same wrong handles to WriteFile, FlushFileBuffers and CloseHandle, which all have to
// answer ERROR_INVALID_HANDLE. The one exception is closing INVALID_HANDLE_VALUE on Wine.
TEST_F(FileApi, AClosedOrMadeUpHandleIsInvalid)
{
    HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(hFile));
    DWORD dwWritten = 0;
    // Windows hands a closed handle's value to the next object the process
    // opens, Wine's own threads' objects too, so a closed handle may name any
    // of them there: only the host's stay invalid, and only the host is asked.
    std::vector<HANDLE> handles = {INVALID_HANDLE_VALUE, nullptr, reinterpret_cast<HANDLE>(0x7777)};
    if (!test::kOnWindows)
        handles.insert(handles.begin(), hFile);
    for (HANDLE h : handles) {
        SCOPED_TRACE(testing::Message() << h);
        EXPECT_FALSE(WriteFile(h, "x", 1, &dwWritten, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(FlushFileBuffers(h));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        // INVALID_HANDLE_VALUE is also the process's own pseudo handle, which
        // Wine's CloseHandle takes; the host knows no pseudo handles.
        if (test::kOnWindows && h == INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
            // The close succeeded here, so the check below that closing fails does not apply to
            // this handle.
            continue;
        }
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    // The file was created empty and stays empty: had a write through the closed handle got
    // through, an 'x' would be here.
    EXPECT_EQ(ReadFileBytes("file"), Bytes());
}

// Leaves out first the count and then the buffer of a write without an OVERLAPPED. The host
// refuses both with ERROR_INVALID_PARAMETER, while Wine carries out the first and refuses the
// second.
TEST_F(FileApi, AWriteNeedsItsCountAndItsBytes)
{
    HANDLE hFile = Open("file", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    // Wine writes without a count to give back, which the documentation
    // allows only with an OVERLAPPED; it answers a missing buffer with
    // ERROR_INVALID_USER_BUFFER, which the host does not declare.
    const DWORD dwInvalidUserBuffer = 1784;
    // Cleared because Wine's write succeeds, and the check after it expects ERROR_SUCCESS rather
    // than a code left over from an earlier call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WriteFile(hFile, "x", 1, nullptr, nullptr) != FALSE, test::kOnWindows);
    EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER));
    DWORD dwWritten = 12345;
    EXPECT_FALSE(WriteFile(hFile, nullptr, 1, &dwWritten, nullptr));
    EXPECT_EQ(GetLastError(), test::kOnWindows ? dwInvalidUserBuffer : DWORD(ERROR_INVALID_PARAMETER));
    // The count is set to 0 although the call failed, so a caller that looks at the count alone
    // still sees that nothing was written.
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_TRUE(CloseHandle(hFile));
    // The 'x' on Wine comes from the first write, the one without a count. On the host neither
    // write may leave a byte.
    EXPECT_EQ(ReadFileBytes("file"), test::kOnWindows ? Bytes({'x'}) : Bytes());
}

// Wine takes a path from the root as one of the Linux file system, which its
// Z: drive shows: /dev/full is the Linux device. Wine opens a device as a
// file; the host opens none (FileApiHostTest.cpp has more), and its full disk
// is a small file system of its own (FileApiProcessTest.cpp).
TEST_F(FileApi, AFullDeviceIsAFullDiskToWineAndNoFileToTheHost)
{
    // OPEN_EXISTING, since the device is there already and nothing is to be created in its place.
    HANDLE hFull = Open("/dev/full", GENERIC_WRITE, OPEN_EXISTING);
    if (!test::kOnWindows) {
        EXPECT_EQ(hFull, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        return;
    }
    ASSERT_NE(hFull, INVALID_HANDLE_VALUE);
    DWORD dwWritten = 12345;
    EXPECT_FALSE(WriteFile(hFull, "table", 5, &dwWritten, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(dwWritten, 0u);
    EXPECT_TRUE(CloseHandle(hFull));
}

// Three moves in a row, each starting from what the one before left: a refused one that must leave
// both files alone, a replacing one, and one to a free name, which needs no flag.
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

// Moves a file out of a folder over an existing one and then back under an absolute name, both
// with MOVEFILE_WRITE_THROUGH. What can be seen here is the names and the bytes, not when they
// reach the disk.
TEST_F(FileApi, MoveWritesThroughIntoAnotherFolder)
{
    std::filesystem::create_directory("folder");
    WriteFileBytes("folder/table.tmp", g_old);
    WriteFileBytes("table", {'x'});
    EXPECT_TRUE(MoveFileExA("folder/table.tmp", "table", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(FileExists("folder/table.tmp"));
    EXPECT_EQ(ReadFileBytes("table"), g_old);
    // The full path of "folder/back". The bytes are then read under the relative name, which shows
    // that both forms lead to the same place.
    std::string absolute = (m_folder.GetPath() / "folder" / "back").string();
    EXPECT_TRUE(MoveFileExA("table", absolute.c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadFileBytes("folder/back"), g_old);
}

// Whatever the reason for a refused move, the source keeps its name and bytes and no target
// appears. As in the test of refused opens, each case holds the host's error and Wine's, with
// ERROR_SUCCESS where Wine does the move.
TEST_F(FileApi, MoveFailuresLeaveBothNames)
{
    struct Case {
        const char* szWhat;
        const char* szFrom;
        const char* szTo;
        DWORD dwFlags;
        DWORD dwLastError;
        // What Wine answers, ERROR_SUCCESS where it does the move: it reports
        // a missing name as a path it cannot find, takes a missing new name as
        // the file's deletion, and copies where it is allowed to.
        DWORD dwWineError;
    };
    std::filesystem::create_directory("folder");
    const Case cases[] = {
        {"missing source", "missing", "file2", MOVEFILE_REPLACE_EXISTING, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {"missing target folder", "file", "nofolder/file", MOVEFILE_REPLACE_EXISTING, ERROR_PATH_NOT_FOUND,
         ERROR_PATH_NOT_FOUND},
        {"a folder in the way", "file", "folder", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {"no source name", nullptr, "file2", 0, ERROR_INVALID_PARAMETER, ERROR_PATH_NOT_FOUND},
        {"no target name", "file", nullptr, 0, ERROR_INVALID_PARAMETER, ERROR_SUCCESS},
        {"copying allowed", "file", "file2", 0x2, ERROR_NOT_SUPPORTED, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Written anew for each case, since a move that Wine carries out takes "file" away.
        WriteFileBytes("file", g_old);
        const bool bWineMoves = test::kOnWindows && c.dwWineError == ERROR_SUCCESS;
        EXPECT_EQ(MoveFileExA(c.szFrom, c.szTo, c.dwFlags) != FALSE, bWineMoves);
        if (bWineMoves) {
            EXPECT_FALSE(FileExists("file"));
            // With a target name the file must have arrived there. With a null one Wine deletes
            // the source, so "file2" must be missing as well.
            EXPECT_EQ(FileExists("file2"), c.szTo != nullptr);
            std::filesystem::remove("file2");
            continue;
        }
        EXPECT_EQ(GetLastError(), test::kOnWindows ? c.dwWineError : c.dwLastError);
        EXPECT_EQ(ReadFileBytes("file"), g_old);
        EXPECT_FALSE(FileExists("file2"));
        // A target that is a folder must be refused, not taken as the place to put the file in, so
        // nothing may have turned up inside it.
        EXPECT_TRUE(std::filesystem::is_empty("folder"));
    }
}

// Windows deletes no read-only file, for no user: run by root, the host did.
TEST_F(FileApi, AReadOnlyFileIsNotDeletedUntilItIsWritableAgain)
{
    WriteFileBytes("file", g_old);
    // Takes the write bit from owner, group and others, as a file that any of them could still
    // write would not count as read-only here.
    std::filesystem::permissions("file",
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_FALSE(DeleteFileA("file"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFileBytes("file"), g_old);
    // Giving the write bit back to the owner alone is enough for the delete to go through.
    std::filesystem::permissions("file", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(DeleteFileA("file"));
    EXPECT_FALSE(FileExists("file"));
}

// The second delete meets the name that the first one freed and must report it missing. A null
// name is a different error from a name that is not there.
TEST_F(FileApi, DeleteRemovesAFile)
{
    WriteFileBytes("file", g_old);
    EXPECT_TRUE(DeleteFileA("file"));
    EXPECT_FALSE(FileExists("file"));
    EXPECT_FALSE(DeleteFileA("file"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(nullptr));
    // Wine reports a missing name as a path it cannot find.
    EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER));
}

const DWORD kRead = GENERIC_READ;
const DWORD kWrite = GENERIC_WRITE;
const DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
// With every kind of sharing granted, a handle opened this way refuses nobody, so a refusal must
// come from the other handle's sharing or from a lock.
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Two opens go together if each one's access is within what the other shares, so the check runs
// both ways. A first handle that writes and shares reading and writing still stops a reader that
// shares only reading: the reader may read, but it does not allow the writer already there.
// FILE_SHARE_DELETE plays no part between handles that read and write, so the two may differ in
// it.
TEST_F(FileApi, AnOpenMustAllowAndBeAllowedByEveryOpenHandle)
{
    struct Case {
        DWORD dwFirstAccess;
        DWORD dwFirstShare;
        DWORD dwSecondAccess;
        DWORD dwSecondShare;
        bool bSecondOpens;
    };
    const DWORD r = FILE_SHARE_READ;
    const DWORD w = FILE_SHARE_WRITE;
    const DWORD d = FILE_SHARE_DELETE;
    const Case cases[] = {
        {kRead, 0, kRead, r, false},
        {kRead, r, kRead, r, true},
        {kRead, r, kRead, 0, false},
        {kRead, r, kWrite, r | w, false},
        {kWrite, r | w, kRead, r, false},
        {kRead, r | w, kWrite, r | w, true},
        {kWrite, w, kWrite, w, true},
        {kWrite, w, kReadWrite, w, false},
        {kReadWrite, r | w, kReadWrite, r | w, true},
        {kRead, kShareAll, kRead, r | w, true},
        {kRead, r | d, kRead, r, true},
        // A handle with no access to the bytes neither asks nor is asked.
        {0, 0, kReadWrite, 0, true},
        {kReadWrite, 0, 0, 0, true},
    };
    WriteFileBytes("file", g_old);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << std::hex << c.dwFirstAccess << "/" << c.dwFirstShare
                                        << ", second " << c.dwSecondAccess << "/" << c.dwSecondShare);
        const HANDLE hFirst = Open("file", c.dwFirstAccess, OPEN_EXISTING, c.dwFirstShare);
        // The first open has no rival and must succeed. Without its handle the case would test
        // nothing.
        ASSERT_NE(hFirst, INVALID_HANDLE_VALUE);
        SetLastError(ERROR_SUCCESS);
        const HANDLE hSecond = Open("file", c.dwSecondAccess, OPEN_EXISTING, c.dwSecondShare);
        EXPECT_EQ(hSecond != INVALID_HANDLE_VALUE, c.bSecondOpens);
        if (hSecond != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(hSecond));
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        }
        EXPECT_TRUE(CloseHandle(hFirst));
        // Once the first handle is closed, nothing stands in the way.
        const HANDLE hAfter = Open("file", c.dwSecondAccess, OPEN_EXISTING, c.dwSecondShare);
        // The same request as the second one, refused or not, now has to succeed. This shows that
        // a closed handle's sharing is forgotten, and that a refused open left no claim of its own
        // behind.
        EXPECT_NE(hAfter, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(CloseHandle(hAfter));
    }
}

// Sharing has to be checked before the disposition takes effect. CREATE_ALWAYS and
// TRUNCATE_EXISTING would empty the file, and doing that first would destroy the bytes under the
// reader although the open is then refused.
TEST_F(FileApi, AnOpenRefusedForSharingLeavesTheFileAsItWas)
{
    WriteFileBytes("file", g_old);
    const HANDLE hReader = Open("file", kRead, OPEN_EXISTING, FILE_SHARE_READ);
    ASSERT_NE(hReader, INVALID_HANDLE_VALUE);
    for (DWORD dwDisposition : {DWORD(CREATE_ALWAYS), DWORD(TRUNCATE_EXISTING), DWORD(OPEN_ALWAYS)}) {
        SCOPED_TRACE(testing::Message() << "disposition " << dwDisposition);
        // This open shares everything, so the refusal comes from the reader, which shares reading
        // but not the writing asked for here.
        EXPECT_EQ(Open("file", kWrite, dwDisposition, kShareAll), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(ReadFileBytes("file"), g_old);
    }
    EXPECT_TRUE(CloseHandle(hReader));
}

// Deleting or moving a file needs FILE_SHARE_DELETE from the handle open on it. The loop tries a
// delete, a move to a free name, a replacing move and a replacement of the open file itself; the
// part after it shows what full sharing allows.
TEST_F(FileApi, AFileOpenWithoutSharingDeletionIsNeitherDeletedNorMoved)
{
    struct Case {
        const char* szWhat;
        DWORD dwShare;
        bool bAllowed;
    };
    const Case cases[] = {
        {"not shared", 0, false},
        {"shared to read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"shared to delete", kShareAll, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteFileBytes("file", g_old);
        WriteFileBytes("other", {'x'});
        HANDLE hFile = Open("file", kRead, OPEN_EXISTING, c.dwShare);
        ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(DeleteFileA("file") != FALSE, c.bAllowed);
        if (!c.bAllowed) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
            EXPECT_FALSE(MoveFileExA("file", "moved", 0));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
            // Run while both names are taken: the open source must be reported as a sharing
            // violation even though the flag permits replacing the target.
            EXPECT_FALSE(MoveFileExA("file", "other", MOVEFILE_REPLACE_EXISTING));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
            // The open file is the one to be replaced. Wine refuses that
            // with ERROR_ACCESS_DENIED whatever the handle shares.
            EXPECT_FALSE(MoveFileExA("other", "file", MOVEFILE_REPLACE_EXISTING));
            EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_ACCESS_DENIED : ERROR_SHARING_VIOLATION));
        }
        EXPECT_TRUE(CloseHandle(hFile));
        if (!c.bAllowed) {
            // Read back after the handle is closed, since a handle that shares nothing would keep
            // other opens out.
            EXPECT_EQ(ReadFileBytes("file"), g_old);
            EXPECT_EQ(ReadFileBytes("other"), Bytes({'x'}));
            EXPECT_FALSE(FileExists("moved"));
        }
        // The case that shares deletion has lost "file" already, the others still have it;
        // remove() takes both. Both names start afresh in the next case.
        std::filesystem::remove("file");
        std::filesystem::remove("other");
    }
    // A file shared to delete moves and is replaced while it is open.
    // Wine replaces no open file, as above.
    WriteFileBytes("file", g_old);
    WriteFileBytes("other", {'x'});
    const HANDLE hFile = Open("file", kRead, OPEN_EXISTING, kShareAll);
    const HANDLE hOther = Open("other", kRead, OPEN_EXISTING, kShareAll);
    // Both handles stay open over the two moves. The first renames the open file to "moved", and
    // the second then replaces that same open file with "other", which is open too. The host ends
    // with the 'x' of "other", Wine with the old bytes.
    EXPECT_TRUE(MoveFileExA("file", "moved", 0));
    EXPECT_EQ(MoveFileExA("other", "moved", MOVEFILE_REPLACE_EXISTING) != FALSE, !test::kOnWindows);
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_TRUE(CloseHandle(hOther));
    EXPECT_EQ(ReadFileBytes("moved"), test::kOnWindows ? g_old : Bytes({'x'}));
}

// Without LOCKFILE_EXCLUSIVE_LOCK this asks for a shared lock. Failing at once matters in both
// constants: the tests hold the conflicting lock in the same thread, so a waiting call would never
// see it released.
const DWORD kTry = LOCKFILE_FAIL_IMMEDIATELY;
const DWORD kTryExclusive = LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK;
// The whole file, as a program locks it: every offset from 0 on.
const uint64_t kAll = ~uint64_t(0);

// "file" opened by two handles that let each other read, write and delete
// it; what is still open when the pair goes is closed, and must close.
class CHandlePair {
public:
    // Both handles use the same disposition. With OPEN_ALWAYS the first open creates a missing
    // file and the second finds it, so a test need not write one beforehand. A failed open leaves
    // INVALID_HANDLE_VALUE without a message, which is why the tests assert IsOpen() before they
    // use the handles.
    CHandlePair(DWORD dwFirstAccess, DWORD dwSecondAccess, DWORD dwDisposition = OPEN_ALWAYS)
        : m_hFirst(OpenSharing(dwFirstAccess, dwDisposition)), m_hSecond(OpenSharing(dwSecondAccess, dwDisposition))
    {
    }
    ~CHandlePair() { Close(); }
    // The pair owns its handles. A copy would close them a second time in its destructor, and that
    // second close would fail the test.
    CHandlePair(const CHandlePair&) = delete;
    CHandlePair& operator=(const CHandlePair&) = delete;

    bool IsOpen() const { return m_hFirst != INVALID_HANDLE_VALUE && m_hSecond != INVALID_HANDLE_VALUE; }
    HANDLE First() const { return m_hFirst; }
    HANDLE Second() const { return m_hSecond; }
    void CloseFirst() { CloseOne(m_hFirst); }
    // May be called before the destructor runs, and after CloseFirst(), because a handle already
    // closed is passed over.
    void Close()
    {
        CloseOne(m_hFirst);
        CloseOne(m_hSecond);
    }

private:
    // Sharing everything keeps share modes out of the lock tests: two such handles can be open
    // together whatever their access, so a refusal later on comes from the locks.
    static HANDLE OpenSharing(DWORD dwAccess, DWORD dwDisposition)
    {
        return CreateFileA("file", dwAccess, kShareAll, nullptr, dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Takes the member by reference so that it can mark it closed. Without the reset, CloseFirst()
    // followed by the destructor would close the same handle twice.
    static void CloseOne(HANDLE& hFile)
    {
        if (hFile == INVALID_HANDLE_VALUE)
            return;
        EXPECT_TRUE(CloseHandle(hFile));
        hFile = INVALID_HANDLE_VALUE;
    }

    // INVALID_HANDLE_VALUE in either member means that the open failed or the handle has been
    // closed. The members are initialized in this order, so the first handle is the first to be
    // opened.
    HANDLE m_hFirst;
    HANDLE m_hSecond;
};

// A lock covers the bytes from its offset up to, but not including, offset plus length, and two
// handles conflict if their ranges share a byte and either lock is exclusive. With 0 and 10
// locked, byte 9 is refused and byte 10 is free. The range may lie beyond the end of the file, and
// a range of no bytes conflicts with nothing in these cases.
TEST_F(FileApi, ALockedRangeKeepsOtherHandlesOut)
{
    struct Case {
        const char* szWhat;
        DWORD dwFirst;
        uint64_t nFirstOffset;
        uint64_t nFirstLength;
        DWORD dwSecond;
        uint64_t nSecondOffset;
        uint64_t nSecondLength;
        bool bSecondLocks;
    };
    // 8 GiB, whose low 32 bits are all 0. Code that dropped the high half of an offset would take
    // this lock for one at 0, so one case locks bytes 0 to 9 next to it and expects success.
    const uint64_t nFar = uint64_t(1) << 33;
    const Case cases[] = {
        {"exclusive, the same range", kTryExclusive, 0, 10, kTryExclusive, 0, 10, false},
        {"exclusive, shared in part", kTryExclusive, 0, 10, kTry, 9, 10, false},
        {"exclusive, exclusive next to it", kTryExclusive, 0, 10, kTryExclusive, 10, 5, true},
        {"exclusive, shared before it", kTryExclusive, 100, 10, kTry, 0, 100, true},
        {"shared, shared", kTry, 0, 10, kTry, 0, 10, true},
        {"shared, exclusive in part", kTry, 0, 10, kTryExclusive, 9, 1, false},
        {"past the end of the file", kTryExclusive, 1000, 10, kTryExclusive, 1005, 1, false},
        {"beyond 4 GiB", kTryExclusive, nFar, 10, kTryExclusive, nFar + 9, 1, false},
        {"beyond 4 GiB, not the low half", kTryExclusive, nFar, 10, kTryExclusive, 0, 10, true},
        {"the whole file, far into it", kTryExclusive, 0, kAll, kTry, nFar, 1, false},
        {"no bytes, at the end of another's range", kTryExclusive, 0, 10, kTryExclusive, 10, 0, true},
        {"no bytes, then a range after them", kTryExclusive, 5, 0, kTryExclusive, 5, 10, true},
    };
    WriteFileBytes("file", g_old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // A new pair for each case: its destructor closes both handles and so drops the lock that
        // the second handle takes at the end of the loop.
        const CHandlePair pair(kReadWrite, kRead);
        ASSERT_TRUE(pair.IsOpen());
        EXPECT_TRUE(Lock(pair.First(), c.dwFirst, c.nFirstOffset, c.nFirstLength));
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Lock(pair.Second(), c.dwSecond, c.nSecondOffset, c.nSecondLength), c.bSecondLocks);
        if (c.bSecondLocks) {
            // Given back before the last step, which locks the same range through the same handle
            // again. A handle may not put an exclusive lock over its own lock.
            EXPECT_TRUE(Unlock(pair.Second(), c.nSecondOffset, c.nSecondLength));
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
        }
        EXPECT_TRUE(Unlock(pair.First(), c.nFirstOffset, c.nFirstLength));
        // Unlocked, the range is free to the other handle.
        EXPECT_TRUE(Lock(pair.Second(), c.dwSecond, c.nSecondOffset, c.nSecondLength));
    }
}

// An unlock has to name the offset and length of a lock held by the same handle. A part of the
// range, a larger range around it or the right range from another handle is refused and releases
// nothing.
TEST_F(FileApi, AnUnlockNeedsTheVeryRangeThatHandleLocked)
{
    const CHandlePair pair(kWrite, kWrite);
    ASSERT_TRUE(pair.IsOpen());
    const HANDLE hFile = pair.First();
    const HANDLE hOther = pair.Second();
    // Covers bytes 10 to 19. The refused unlocks below take its first five bytes, its last five,
    // and 0 to 99 around it.
    ASSERT_TRUE(Lock(hFile, kTryExclusive, 10, 10));
    struct Case {
        const char* szWhat;
        HANDLE hFile;
        uint64_t nOffset;
        uint64_t nLength;
    };
    const Case cases[] = {
        {"never locked", hFile, 100, 10},       {"the start of the range", hFile, 10, 5},
        {"the end of the range", hFile, 15, 5}, {"around the range", hFile, 0, 100},
        {"by another handle", hOther, 10, 10},
    };
    // Windows reports a range not locked as ERROR_NOT_LOCKED, which
    // Wine reports as ERROR_LOCK_VIOLATION.
    const DWORD dwNotLocked = test::kOnWindows ? DWORD(ERROR_LOCK_VIOLATION) : DWORD(ERROR_NOT_LOCKED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Unlock(c.hFile, c.nOffset, c.nLength));
        EXPECT_EQ(GetLastError(), dwNotLocked);
    }
    // Byte 15 lies inside the lock, so this refusal shows that none of the failed unlocks loosened
    // it.
    EXPECT_FALSE(Lock(hOther, kTry, 15, 1));
    EXPECT_TRUE(Unlock(hFile, 10, 10));
    // The first unlock used the lock up, so the same range is now one that was not locked.
    EXPECT_FALSE(Unlock(hFile, 10, 10));
    EXPECT_EQ(GetLastError(), dwNotLocked);
    EXPECT_TRUE(Lock(hOther, kTry, 15, 1));
}

// Two shared locks of one handle, over bytes 0 to 9 and 5 to 14, have to be kept as two entries.
// If they were merged, or if an unlock simply freed its bytes, releasing the first would also free
// 5 to 9, which the second still covers.
TEST_F(FileApi, OverlappingSharedLocksOfAHandleAreReleasedOneByOne)
{
    const CHandlePair pair(kRead, kRead);
    ASSERT_TRUE(pair.IsOpen());
    const HANDLE hFile = pair.First();
    const HANDLE hOther = pair.Second();
    ASSERT_TRUE(Lock(hFile, kTry, 0, 10));
    ASSERT_TRUE(Lock(hFile, kTry, 5, 10));
    ASSERT_TRUE(Unlock(hFile, 0, 10));
    // The second lock still holds its bytes, the first one's others are free.
    EXPECT_FALSE(Lock(hOther, kTryExclusive, 5, 5));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    // Byte 14 is the last one of the second lock, so its far end must have survived the unlock as
    // well.
    EXPECT_FALSE(Lock(hOther, kTryExclusive, 14, 1));
    // Bytes 0 to 4 were covered by the released lock alone, so the other handle can have them. It
    // keeps them while it takes 5 to 14 at the end, as the two ranges only touch.
    EXPECT_TRUE(Lock(hOther, kTryExclusive, 0, 5));
    EXPECT_TRUE(Unlock(hFile, 5, 10));
    EXPECT_TRUE(Lock(hOther, kTryExclusive, 5, 10));
}

// A handle's own locks count too when it asks for an exclusive lock: bytes 5 to 14 are refused
// while it holds 0 to 9 in either mode. A shared lock over its own lock is granted, even over an
// exclusive one.
TEST_F(FileApi, AHandleLocksAgainOnlyWhereItsLocksAllowAnother)
{
    struct Case {
        const char* szWhat;
        DWORD dwFirst;
        DWORD dwSecond;
        bool bSecondLocks;
    };
    const Case cases[] = {
        {"exclusive twice", kTryExclusive, kTryExclusive, false},
        {"exclusive, then shared", kTryExclusive, kTry, true},
        {"shared, then exclusive", kTry, kTryExclusive, false},
        {"shared twice", kTry, kTry, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const CHandlePair pair(kReadWrite, kRead);
        ASSERT_TRUE(pair.IsOpen());
        const HANDLE hFile = pair.First();
        const HANDLE hOther = pair.Second();
        EXPECT_TRUE(Lock(hFile, c.dwFirst, 0, 10));
        EXPECT_EQ(Lock(hFile, c.dwSecond, 5, 10), c.bSecondLocks);
        // The first lock keeps what it kept from other handles while the
        // second is there and once it is gone.
        for (int nPass = 0; nPass < (c.bSecondLocks ? 2 : 1); ++nPass) {
            // Asks for bytes 0 to 4, which the second lock does not reach, so the answer depends
            // on the first lock alone. Where it is granted, the other handle keeps this shared
            // lock into the next pass, which hinders no further shared one.
            EXPECT_EQ(Lock(hOther, kTry, 0, 5), c.dwFirst == kTry);
            EXPECT_FALSE(Lock(hOther, kTryExclusive, 0, 5));
            if (c.bSecondLocks) {
                // The first pass releases the second lock. The next pass repeats the checks
                // without it, and the same unlock must then fail, as the range is gone.
                EXPECT_EQ(Unlock(hFile, 5, 10), nPass == 0);
            }
        }
    }
}

// The first handle holds an exclusive lock on the whole file and a shared one far inside it.
// Closing the handle must drop both, since the other handle's exclusive lock on everything would
// meet either of them.
TEST_F(FileApi, ClosingAHandleReleasesItsLocks)
{
    CHandlePair pair(kWrite, kRead);
    ASSERT_TRUE(pair.IsOpen());
    ASSERT_TRUE(Lock(pair.First(), kTryExclusive, 0, kAll));
    // Allowed because a handle may add a shared lock inside its own exclusive one. Its offset of 1
    // TiB is within the range that starts at 0.
    ASSERT_TRUE(Lock(pair.First(), kTry, uint64_t(1) << 40, 1));
    EXPECT_FALSE(Lock(pair.Second(), kTry, 0, 1));
    pair.CloseFirst();
    EXPECT_TRUE(Lock(pair.Second(), kTryExclusive, 0, kAll));
}

// The write covers bytes 0 to 2 and is done whole or not at all: a lock on byte 2 alone stops all
// three, one that starts at byte 3 stops none. Any lock of another handle keeps a write out,
// shared ones included. The writer's exclusive lock lets it write, but its own shared lock does
// not.
TEST_F(FileApi, AWriteReachingIntoALockedRangeWritesNothing)
{
    struct Case {
        const char* szWhat;
        bool bByWriter;
        DWORD dwFlags;
        uint64_t nOffset;
        uint64_t nLength;
        bool bWrites;
    };
    const Case cases[] = {
        {"another handle's exclusive lock", false, kTryExclusive, 0, 10, false},
        {"another handle's shared lock of one byte", false, kTry, 2, 1, false},
        {"another handle's exclusive lock after the bytes", false, kTryExclusive, 3, 10, true},
        {"the writer's exclusive lock", true, kTryExclusive, 0, 10, true},
        {"the writer's shared lock", true, kTry, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteFileBytes("file", g_old);
        CHandlePair pair(kWrite, kReadWrite, OPEN_EXISTING);
        ASSERT_TRUE(pair.IsOpen());
        const HANDLE hWriter = pair.First();
        // The same lock is taken either by the handle that writes or by the other one, since whose
        // lock it is decides whether the write passes.
        EXPECT_TRUE(Lock(c.bByWriter ? hWriter : pair.Second(), c.dwFlags, c.nOffset, c.nLength));
        // Wine's locks keep out other locks but not writes, which the
        // documentation of Windows' locks says they keep out.
        const bool bWrites = c.bWrites || test::kOnWindows;
        DWORD dwWritten = 12345;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WriteFile(hWriter, "new", 3, &dwWritten, nullptr) != FALSE, bWrites);
        EXPECT_EQ(dwWritten, bWrites ? 3u : 0u);
        if (!bWrites) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
        }
        // Closed by hand before the file is read back, so that no lock is left to keep the reading
        // out.
        pair.Close();
        EXPECT_EQ(ReadFileBytes("file"), bWrites ? Bytes({'n', 'e', 'w'}) : g_old);
    }
}

// Locking and unlocking need an open file. As in the test of closed handles, the closed one is
// tried on the host alone, because on Wine its value may already name another object.
TEST_F(FileApi, ALockNeedsAnOpenFileAndItsOffset)
{
    const HANDLE hFile = OpenShared("file", GENERIC_WRITE);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hFile));
    if (!test::kOnWindows) {
        EXPECT_FALSE(Lock(hFile, kTryExclusive, 0, 1));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(Unlock(hFile, 0, 1));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    EXPECT_FALSE(Lock(reinterpret_cast<HANDLE>(0x7777), kTryExclusive, 0, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// Each read starts where the last one stopped. Of the 12 bytes the first read takes 5, the empty
// one moves nothing, the request for 100 gets the 7 that remain, and the last one finds the end.
// Reading at the end is a success with a count of 0, not an error.
TEST_F(FileApi, ReadsTakeTheBytesInTurnUpToTheEnd)
{
    const std::string text = "hello, world";
    WriteFileBytes("file", Bytes(text.begin(), text.end()));
    const HANDLE hFile = Open("file", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    struct Case {
        DWORD dwAsked;
        std::string expected;
    };
    const Case cases[] = {{5, "hello"}, {0, ""}, {100, ", world"}, {10, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dwAsked << " bytes asked");
        char szBuffer[128] = {};
        DWORD dwRead = 12345;
        EXPECT_TRUE(ReadFile(hFile, szBuffer, c.dwAsked, &dwRead, nullptr));
        // Built from the count, not up to a zero byte, so a wrong count shows as a wrong text.
        EXPECT_EQ(std::string(szBuffer, dwRead), c.expected);
    }
    EXPECT_TRUE(CloseHandle(hFile));
}

// Reading through a handle opened to write fails and sets the count to 0, as a write does through
// a handle opened to read. A number that names no handle is reported as such, not as missing
// access.
TEST_F(FileApi, AReadNeedsReadAccessAnOpenHandleAndItsCount)
{
    WriteFileBytes("file", g_old);
    const HANDLE hWriter = Open("file", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(hWriter, INVALID_HANDLE_VALUE);
    char szBuffer[8];
    DWORD dwRead = 12345;
    EXPECT_FALSE(ReadFile(hWriter, szBuffer, sizeof szBuffer, &dwRead, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(dwRead, 0u);
    EXPECT_TRUE(CloseHandle(hWriter));
    EXPECT_FALSE(ReadFile(reinterpret_cast<HANDLE>(0x7777), szBuffer, sizeof szBuffer, &dwRead, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Windows lets the count be left out only for an overlapped read, and
    // fails the call on the missing count before it reads.
    if (!test::kOnWindows) {
        const HANDLE hReader = Open("file", GENERIC_READ, OPEN_EXISTING);
        ASSERT_NE(hReader, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ReadFile(hReader, szBuffer, sizeof szBuffer, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_TRUE(CloseHandle(hReader));
    }
}

// The counterpart of the test of writes, with one difference: a shared lock of another handle does
// not keep a read out. The read covers bytes 0 to 2, so an exclusive lock from byte 1 on refuses
// all of it, byte 0 included, while one from byte 3 on does not touch it.
TEST_F(FileApi, AReadReachingIntoAnotherHandlesExclusiveLockReadsNothing)
{
    struct Case {
        const char* szWhat;
        bool bByReader;
        DWORD dwFlags;
        uint64_t nOffset;
        bool bReads;
    };
    const Case cases[] = {
        {"another handle's exclusive lock", false, kTryExclusive, 1, false},
        {"another handle's shared lock", false, kTry, 0, true},
        {"another handle's exclusive lock after the bytes", false, kTryExclusive, 3, true},
        {"the reader's exclusive lock", true, kTryExclusive, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        WriteFileBytes("file", g_old);
        const CHandlePair pair(kRead, kReadWrite, OPEN_EXISTING);
        ASSERT_TRUE(pair.IsOpen());
        const HANDLE hReader = pair.First();
        EXPECT_TRUE(Lock(c.bByReader ? hReader : pair.Second(), c.dwFlags, c.nOffset, 10));
        // Wine's locks keep out other locks but not reads, as with writes.
        const bool bReads = c.bReads || test::kOnWindows;
        char szBuffer[8] = {};
        DWORD dwRead = 12345;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ReadFile(hReader, szBuffer, 3, &dwRead, nullptr) != FALSE, bReads);
        // A refused read must also set the count to 0, which makes this text empty; the 12345 put
        // there before would run far past the buffer.
        EXPECT_EQ(std::string(szBuffer, dwRead), bReads ? "old" : "");
        if (!bReads) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
        }
    }
}

// Seeks from the start, the current position and the end of a file of 10 bytes, then checks the
// size and position calls around them. The position goes 3, 5, 9, 5; then -6 from 5 would be -1
// and is refused, as are a negative distance from the start and an unknown base, so it stays at 5.
// Moving to the end gives 10, one past the last byte, which is allowed.
TEST_F(FileApi, TheFilePointerMovesFromEachBaseAndStaysWhenRefused)
{
    const std::string text = "0123456789";
    WriteFileBytes("file", Bytes(text.begin(), text.end()));
    const HANDLE hFile = Open("file", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    DWORD dwHigh = 12345;
    EXPECT_EQ(GetFileSize(hFile, &dwHigh), 10u);
    // The high half of the size is written even when it is 0, replacing the 12345. The next call
    // shows that a caller may leave it out.
    EXPECT_EQ(dwHigh, 0u);
    EXPECT_EQ(GetFileSize(hFile, nullptr), 10u);
    struct Case {
        LONG lDistance;
        DWORD dwMethod;
        DWORD dwPosition;
        DWORD dwError;
    };
    // Each case moves from where the one before left the pointer; a refused
    // move leaves it there, which the next byte read shows.
    const Case cases[] = {
        {3, FILE_BEGIN, 3, ERROR_SUCCESS},          {2, FILE_CURRENT, 5, ERROR_SUCCESS},
        {-1, FILE_END, 9, ERROR_SUCCESS},           {-4, FILE_CURRENT, 5, ERROR_SUCCESS},
        {-6, FILE_CURRENT, 5, ERROR_NEGATIVE_SEEK}, {-1, FILE_BEGIN, 5, ERROR_NEGATIVE_SEEK},
        {1, 7, 5, ERROR_INVALID_PARAMETER},         {0, FILE_END, 10, ERROR_SUCCESS},
        {0, FILE_BEGIN, 0, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.lDistance << " from " << c.dwMethod);
        SetLastError(ERROR_SUCCESS);
        const DWORD dwMoved = SetFilePointer(hFile, c.lDistance, nullptr, c.dwMethod);
        if (c.dwError == ERROR_SUCCESS) {
            EXPECT_EQ(dwMoved, c.dwPosition);
        } else {
            EXPECT_EQ(dwMoved, INVALID_SET_FILE_POINTER);
            EXPECT_EQ(GetLastError(), c.dwError);
        }
        // Moving by 0 from the current position reports where the pointer is without changing it,
        // so it can check refused moves as well.
        EXPECT_EQ(SetFilePointer(hFile, 0, nullptr, FILE_CURRENT), c.dwPosition);
    }
    LONG lHigh = 0;
    // With a high half given, distance and result are 64 bits wide, and the high half of the new
    // position comes back in lHigh.
    EXPECT_EQ(SetFilePointer(hFile, 4, &lHigh, FILE_BEGIN), 4u);
    EXPECT_EQ(lHigh, 0);
    char c = 0;
    DWORD dwRead = 0;
    EXPECT_TRUE(ReadFile(hFile, &c, 1, &dwRead, nullptr));
    // The digits stand at their own offsets, so the byte read at position 4 is '4'. This shows
    // that the seek governs the next read and not just the position reported.
    EXPECT_EQ(c, '4');
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_EQ(GetFileSize(hFile, &dwHigh), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// A null module means the running program. The test checks the path's ending, opens the file and
// reads its first bytes, and then asks again with a buffer that is too small.
TEST_F(FileApi, TheProgramsFileNameNamesTheRunningProgram)
{
    char szPath[4096] = {};
    const DWORD dwLength = GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    ASSERT_GT(dwLength, 0u);
    ASSERT_LT(dwLength, sizeof szPath);
    const std::string path(szPath, dwLength);
    // The returned length leaves out the closing zero, which must nevertheless be in the buffer.
    EXPECT_EQ(std::strlen(szPath), dwLength);
    const std::string name = test::kOnWindows ? "file_tests.exe" : "file_tests";
    // One character more than the name itself, so the result has to be a path and not the bare
    // file name.
    ASSERT_GE(path.size(), name.size() + 1);
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
    // The name opens as the program's own file, whatever the working folder.
    const HANDLE hProgram = Open(szPath, GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(hProgram, INVALID_HANDLE_VALUE);
    char szMagic[2] = {};
    DWORD dwRead = 0;
    EXPECT_TRUE(ReadFile(hProgram, szMagic, 2, &dwRead, nullptr));
    // The first two bytes of a Windows program or of an ELF file. The second text is split because
    // a \x escape takes in every hex digit that follows: written together, the E would become part
    // of the number.
    EXPECT_EQ(std::string(szMagic, dwRead), test::kOnWindows ? "MZ"
                                                             : "\x7f"
                                                               "E");
    EXPECT_TRUE(CloseHandle(hProgram));
    // The program's own module handle has to give the same name as null does.
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), szPath, sizeof szPath), dwLength);

    // A buffer too small takes what fits. Windows since Vista ends it there,
    // as the host does; Wine fills it whole without an end, as Windows XP did.
    char szShort[6];
    // Filled with 'x' so that a missing closing zero shows up instead of being hidden by a byte
    // that was 0 already.
    std::memset(szShort, 'x', sizeof szShort);
    SetLastError(ERROR_SUCCESS);
    // When the name is cut short the result is the size of the buffer, here 6, and not the length
    // needed. Five characters of the path are then compared, and the sixth place holds either the
    // end or one more character.
    EXPECT_EQ(GetModuleFileNameA(nullptr, szShort, sizeof szShort), DWORD(sizeof szShort));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(szShort, sizeof szShort - 1), path.substr(0, sizeof szShort - 1));
    EXPECT_EQ(szShort[sizeof szShort - 1], test::kOnWindows ? path[sizeof szShort - 1] : '\0');
}

// A loaded library's handle gives the library's path, not the program's. The path's ending is
// compared, as the folder depends on where the library was loaded from.
TEST_F(FileApi, TheFrameworksFileNameIsThatOfItsLibrary)
{
    const HMODULE hFramework = GetModuleHandleA(test::kFrameworkModule);
    ASSERT_NE(hFramework, nullptr);
    char szPath[4096] = {};
    const DWORD dwLength = GetModuleFileNameA(hFramework, szPath, sizeof szPath);
    ASSERT_GT(dwLength, 0u);
    const std::string path(szPath, dwLength);
    const std::string name = test::kFrameworkModule;
    ASSERT_GE(path.size(), name.size());
    EXPECT_EQ(path.substr(path.size() - name.size()), name);
}

// Two threads take turns through bGo and bDone: this one sets its error, the other reads its own,
// makes a call fail and reads it again, and then this one checks that its error is unchanged. With
// one error code for the whole process, the other thread would see ERROR_DISK_FULL and this one
// ERROR_FILE_NOT_FOUND.
TEST_F(FileApi, EachThreadHasItsOwnLastError)
{
    // mingw-w64's threads set the starting and the joining thread's error code
    // to 0 on Windows, so this thread's error is set once the other has
    // started and read before it is joined.
    DWORD dwSeenByOther = 12345;
    DWORD dwOtherAfter = 0;
    std::atomic<bool> bGo(false);
    std::atomic<bool> bDone(false);
    // Captures the locals by reference, so the thread has to be joined before they go.
    std::thread other([&] {
        while (!bGo)
            continue;
        // A thread starts with the error code 0, whatever the others have set. The 12345 put there
        // before shows that this read really took place.
        dwSeenByOther = GetLastError();
        // Fails on purpose, to set an error in this thread while the first one still holds
        // another.
        DeleteFileA("missing");
        dwOtherAfter = GetLastError();
        bDone = true;
    });
    SetLastError(ERROR_DISK_FULL);
    bGo = true;
    while (!bDone)
        continue;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    other.join();
    // The other thread's results are looked at after the join, when it can no longer write to
    // them.
    EXPECT_EQ(dwSeenByOther, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(dwOtherAfter, DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace
