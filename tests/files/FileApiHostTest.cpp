// The file calls of kernel32 as only the host gives them: failing on demand,
// and where the host goes its own way or Wine does not do what Windows does.

#include "FileApiTest.h"
#include "host/HostControl.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using test::Bytes;
using test::FileExists;
using test::g_old;
using test::ReadFileBytes;
using test::WriteFileBytes;
namespace headless = host::headless;

namespace {

class HostFileApi : public test::CFileApiTest {
protected:
    void TearDown() override
    {
        headless::ClearFailures();
        CFileApiTest::TearDown();
    }
};

// Each call fails on demand as it documents its failure, has no effect, and
// the one after it works again.
TEST_F(HostFileApi, EachCallFailsOnDemand)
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

// Nothing that may create or truncate a file goes through a symbolic link:
// the file it names is neither written nor made, and the link stays. Only
// opening an existing file follows it. Windows follows a link to create or
// truncate; the host does not, on purpose.
TEST_F(HostFileApi, ALinkIsFollowedOnlyToOpenAnExistingFile)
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

// As on Windows, a read-only file is not replaced, whoever asks; a read-only
// file itself moves, and a link to one is replaced as the link it is. Wine
// replaces a read-only file, so the case is the host's alone.
TEST_F(HostFileApi, MoveDoesNotReplaceAReadOnlyFile)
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

// Windows lets no one open a read-only file for writing. Wine leaves that to
// the system, which lets root: the host holds root to it too.
TEST_F(HostFileApi, AReadOnlyFileIsNotOpenedForWritingEvenByRoot)
{
    struct Case {
        DWORD dwAccess;
        DWORD dwDisposition;
    };
    const Case cases[] = {
        {GENERIC_WRITE, OPEN_EXISTING},     {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING},
        {GENERIC_WRITE, OPEN_ALWAYS},       {GENERIC_WRITE, CREATE_ALWAYS},
        {GENERIC_WRITE, TRUNCATE_EXISTING},
    };
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    WriteFileBytes("file", g_old);
    std::filesystem::permissions("file", readOnly);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "access " << std::hex << c.dwAccess << ", disposition " << c.dwDisposition);
        EXPECT_EQ(Open("file", c.dwAccess, c.dwDisposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(ReadFileBytes("file"), g_old);
    const HANDLE hReader = Open("file", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(hReader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hReader));
    // Writable again, it is a file like any other.
    std::filesystem::permissions("file", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    const HANDLE hWriter = Open("file", GENERIC_WRITE, OPEN_EXISTING);
    EXPECT_NE(hWriter, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hWriter));
}

// The handles of a file meet in a lock file of a folder that every user
// shares. A name there that another user linked to a file of ours is not
// opened up to everyone by an open of the file it names.
TEST_F(HostFileApi, ALinkPlantedAsALockFileKeepsItsTargetsMode)
{
    WriteFileBytes("file", g_old);
    const HANDLE hFirst = Open("file", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(hFirst, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(hFirst));
    struct stat status;
    ASSERT_EQ(stat("file", &status), 0);
    char szLockFile[96];
    std::snprintf(szLockFile, sizeof szLockFile, "/tmp/quorvel-open-files/%llx-%llx",
                  static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino));
    const std::string secret = "/tmp/quorvel-open-files/private-" + std::to_string(getpid());
    const int fd = open(secret.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    unlink(szLockFile);
    ASSERT_EQ(link(secret.c_str(), szLockFile), 0) << std::strerror(errno);
    const HANDLE hSecond = Open("file", GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(hSecond, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hSecond));
    struct stat secretStatus;
    ASSERT_EQ(stat(secret.c_str(), &secretStatus), 0);
    EXPECT_EQ(secretStatus.st_mode & 0777, 0600u);
    unlink(szLockFile);
    unlink(secret.c_str());
}

// A FIFO, a device or a socket holds no data of a program's: each is refused
// at once, where opening a FIFO would wait for a reader or a writer. Wine
// opens a FIFO and a device as files.
TEST_F(HostFileApi, ANameThatIsNoFileIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    std::filesystem::create_symlink("fifo", "link");
    const int nSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(nSocket, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "socket");
    ASSERT_EQ(bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    struct Case {
        const char* szName;
        DWORD dwAccess;
        DWORD dwDisposition;
    };
    const Case cases[] = {
        {"fifo", GENERIC_READ, OPEN_EXISTING},
        {"fifo", GENERIC_WRITE, OPEN_EXISTING},
        {"fifo", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
        {"fifo", GENERIC_WRITE, CREATE_ALWAYS},
        {"fifo", GENERIC_WRITE, TRUNCATE_EXISTING},
        {"link", GENERIC_READ, OPEN_EXISTING},
        {"/dev/null", GENERIC_READ, OPEN_EXISTING},
        {"/dev/null", GENERIC_WRITE, OPEN_ALWAYS},
        {"socket", GENERIC_READ, OPEN_EXISTING},
        {"socket", GENERIC_WRITE, OPEN_ALWAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.szName << ", access " << std::hex << c.dwAccess << ", disposition "
                                        << c.dwDisposition);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Open(c.szName, c.dwAccess, c.dwDisposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    struct stat status;
    EXPECT_TRUE(lstat("fifo", &status) == 0 && S_ISFIFO(status.st_mode));
    EXPECT_TRUE(lstat("socket", &status) == 0 && S_ISSOCK(status.st_mode));
    close(nSocket);
}

// Run twice by CTest: as every test, and with QUORVEL_TRACE=kernel32, when
// the refusal says what the name is.
TEST_F(HostFileApi, ANameThatIsNoFileIsTracedAsWhatItIs)
{
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    headless::TakeDebugOutput();
    EXPECT_EQ(Open("fifo", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("/dev/null", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    const std::string output = headless::TakeDebugOutput();
    const char* szTrace = std::getenv("QUORVEL_TRACE");
    if (szTrace == nullptr || std::string(szTrace) != "kernel32") {
        EXPECT_EQ(output, "");
        return;
    }
    EXPECT_EQ(output, "quorvel trace: kernel32 CreateFileA: \"fifo\": ERROR_ACCESS_DENIED (not allowed, read-only, "
                      "or a folder): it is a FIFO\n"
                      "quorvel trace: kernel32 CreateFileA: \"/dev/null\": ERROR_ACCESS_DENIED (not allowed, "
                      "read-only, or a folder): it is a character device\n");
}

// Another program's lease of a file (as a file server takes one) makes an
// open for writing wait for the lease to be given up; the open is refused at
// once instead, as a file in use.
TEST_F(HostFileApi, AFileLeasedByAnotherProgramIsInUse)
{
    WriteFileBytes("file", g_old);
    // The lease's owner is told of the open by a signal, which would end it.
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGIO, &ignore, &before), 0);
    const int fd = open("file", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
        close(fd);
        sigaction(SIGIO, &before, nullptr);
        GTEST_SKIP() << "the file system gives no leases";
    }
    EXPECT_EQ(Open("file", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    fcntl(fd, F_SETLEASE, F_UNLCK);
    close(fd);
    sigaction(SIGIO, &before, nullptr);
    EXPECT_EQ(ReadFileBytes("file"), g_old);
}

// A delete or a rename that has no descriptor left to ask the other handles
// with is refused, and the files stay as they were.
TEST_F(HostFileApi, WithNoDescriptorLeftADeleteOrRenameIsRefused)
{
    WriteFileBytes("old", g_old);
    WriteFileBytes("new", {'n', 'e', 'w'});
    struct rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // No descriptor is left below the limit: the lowest free one is at it.
    const int nFree = dup(0);
    ASSERT_GE(nFree, 0);
    close(nFree);
    struct rlimit fewer = limit;
    fewer.rlim_cur = rlim_t(nFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &fewer), 0);
    const BOOL bDeleted = DeleteFileA("old");
    const DWORD dwDeleteError = GetLastError();
    const BOOL bMoved = MoveFileExA("new", "old", MOVEFILE_REPLACE_EXISTING);
    const DWORD dwMoveError = GetLastError();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_FALSE(bDeleted);
    EXPECT_EQ(dwDeleteError, DWORD(ERROR_TOO_MANY_OPEN_FILES));
    EXPECT_FALSE(bMoved);
    EXPECT_EQ(dwMoveError, DWORD(ERROR_TOO_MANY_OPEN_FILES));
    EXPECT_EQ(ReadFileBytes("old"), g_old);
    EXPECT_EQ(ReadFileBytes("new"), Bytes({'n', 'e', 'w'}));
}

}  // namespace
