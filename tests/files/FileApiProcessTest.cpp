// The file calls of kernel32 between processes: a child made with fork opens
// handles of its own, as another program of the machine would.

#include "FileApiTest.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using test::g_old;
using test::WriteFileBytes;

namespace {

// The status of a child that could not make what its test needs.
const int kCannot = 77;

// Writes a line to a file of /proc, as a process sets up its own namespace.
bool WriteProc(const char* szPath, const std::string& line)
{
    const int fd = open(szPath, O_WRONLY | O_CLOEXEC);
    const bool bWritten = fd >= 0 && write(fd, line.data(), line.size()) == ssize_t(line.size());
    if (fd >= 0)
        close(fd);
    return bWritten;
}

// Mounts a file system of nKiB kibibytes at the folder for this process and
// its children alone: in a mount namespace of its own, and in a user
// namespace of its own where the process may not mount.
bool MountSmallDisk(const char* szFolder, int nKiB)
{
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string uid = std::to_string(getuid());
        const std::string gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteProc("/proc/self/setgroups", "deny") ||
            !WriteProc("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !WriteProc("/proc/self/gid_map", gid + " " + gid + " 1"))
            return false;
    }
    const std::string size = "size=" + std::to_string(nKiB) + "k";
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("quorvel", szFolder, "tmpfs", 0, size.c_str()) == 0;
}

const DWORD kTryExclusive = LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK;
const auto kPatience = std::chrono::seconds(10);

// Whether the process or thread of that /proc folder waits inside the system
// call, within a bounded time.
bool IsWaitingIn(const std::string& folder, long nCall)
{
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream calls(folder + "/syscall");
        long nNow = -1;
        if (calls >> nNow && nNow == nCall)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class FileApiProcesses : public test::CFileApiTest {
protected:
    void TearDown() override
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (int fd : m_report)
            if (fd >= 0)
                close(fd);
        CFileApiTest::TearDown();
    }

    // Runs the body in a child, which ends with the body's result as its
    // status; the body tells the parent how far it got with Tell. The child
    // uses only handles it opened itself: those it inherited are the parent's.
    void Start(const std::function<int()>& body)
    {
        ASSERT_EQ(pipe(m_report), 0);
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            close(m_report[0]);
            _exit(body());
        }
        close(m_report[1]);
        m_report[1] = -1;
    }
    void Tell(char cWhat) const
    {
        if (write(m_report[1], &cWhat, 1) != 1)
            _exit(100);
    }
    // What the child told next, or 0 when it told nothing in the time given.
    char Heard(std::chrono::milliseconds wait = kPatience) const
    {
        pollfd ready = {m_report[0], POLLIN, 0};
        char cWhat = 0;
        if (poll(&ready, 1, int(wait.count())) == 1 && read(m_report[0], &cWhat, 1) == 1)
            return cWhat;
        return 0;
    }
    // Whether the child is waiting inside the system call.
    bool WaitsIn(long nCall) const { return IsWaitingIn("/proc/" + std::to_string(m_pid), nCall); }
    int Ended()
    {
        int nStatus = 0;
        waitpid(m_pid, &nStatus, 0);
        m_pid = 0;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    pid_t m_pid = 0;
    int m_report[2] = {-1, -1};
};

TEST_F(FileApiProcesses, AWaitingLockIsTakenWhenTheOtherProcessUnlocks)
{
    WriteFileBytes("file", g_old);
    const HANDLE hFile = OpenShared("file", GENERIC_WRITE);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Lock(hFile, kTryExclusive, 0, 10));
    Start([this] {
        const HANDLE hOwn = OpenShared("file", GENERIC_READ);
        if (Lock(hOwn, LOCKFILE_FAIL_IMMEDIATELY, 5, 1) || GetLastError() != ERROR_LOCK_VIOLATION)
            return 1;
        Tell('w');
        if (!Lock(hOwn, 0, 5, 1))
            return 2;
        Tell('l');
        return CloseHandle(hOwn) ? 0 : 3;
    });
    ASSERT_EQ(Heard(), 'w');
    ASSERT_TRUE(WaitsIn(SYS_fcntl));
    EXPECT_EQ(Heard(std::chrono::milliseconds(0)), 0) << "the lock was taken while this process held it";
    EXPECT_TRUE(Unlock(hFile, 0, 10));
    EXPECT_EQ(Heard(), 'l');
    EXPECT_EQ(Ended(), 0);
    EXPECT_TRUE(CloseHandle(hFile));
}

TEST_F(FileApiProcesses, AKilledProcessLeavesNoLock)
{
    Start([this] {
        const HANDLE hOwn = OpenShared("file", GENERIC_WRITE);
        if (!Lock(hOwn, kTryExclusive, 0, ~uint64_t(0)))
            return 1;
        Tell('l');
        pause();
        return 2;
    });
    ASSERT_EQ(Heard(), 'l');
    const HANDLE hFile = OpenShared("file", GENERIC_READ);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Lock(hFile, LOCKFILE_FAIL_IMMEDIATELY, 0, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    kill(m_pid, SIGKILL);
    EXPECT_EQ(Ended(), -1);
    EXPECT_TRUE(Lock(hFile, kTryExclusive, 0, ~uint64_t(0)));
    EXPECT_TRUE(CloseHandle(hFile));
}

TEST_F(FileApiProcesses, AFileOpenInAnotherProcessIsSharedAsThatHandleSays)
{
    WriteFileBytes("file", g_old);
    Start([this] {
        const HANDLE hOwn = Open("file", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ);
        if (hOwn == INVALID_HANDLE_VALUE)
            return 1;
        Tell('o');
        pause();
        return 2;
    });
    ASSERT_EQ(Heard(), 'o');
    const DWORD dwShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE hReader = Open("file", GENERIC_READ, OPEN_EXISTING, dwShareAll);
    EXPECT_NE(hReader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hReader));
    EXPECT_EQ(Open("file", GENERIC_WRITE, OPEN_EXISTING, dwShareAll), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileA("file"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // A killed process's handles share nothing any more.
    kill(m_pid, SIGKILL);
    EXPECT_EQ(Ended(), -1);
    const HANDLE hWriter = Open("file", GENERIC_WRITE, OPEN_EXISTING);
    EXPECT_NE(hWriter, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(hWriter));
    EXPECT_TRUE(DeleteFileA("file"));
}

TEST_F(FileApiProcesses, AFullDiskIsReportedAsOne)
{
    std::filesystem::create_directory("small");
    Start([this] {
        if (!MountSmallDisk("small", 16))
            return kCannot;
        const HANDLE hFile = Open("small/file", GENERIC_WRITE, CREATE_ALWAYS);
        if (hFile == INVALID_HANDLE_VALUE)
            return 1;
        const std::vector<char> bytes(64 * 1024, 'x');
        DWORD dwWritten = 0;
        if (WriteFile(hFile, bytes.data(), DWORD(bytes.size()), &dwWritten, nullptr) ||
            GetLastError() != ERROR_DISK_FULL)
            return 2;
        // What fitted was written, and says so.
        if (dwWritten == 0 || dwWritten >= bytes.size())
            return 3;
        return CloseHandle(hFile) ? 0 : 4;
    });
    const int nStatus = Ended();
    if (nStatus == kCannot)
        GTEST_SKIP() << "this process may make no file system of its own";
    EXPECT_EQ(nStatus, 0);
}

// A thread that waits for a range holds up none of its handle's other calls.
TEST_F(FileApiProcesses, AWaitingLockHoldsUpNoOtherCallOfItsHandle)
{
    const HANDLE hHolder = OpenShared("file", GENERIC_WRITE);
    const HANDLE hWaiter = OpenShared("file", GENERIC_WRITE);
    ASSERT_NE(hHolder, INVALID_HANDLE_VALUE);
    ASSERT_NE(hWaiter, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Lock(hHolder, kTryExclusive, 0, 10));
    std::atomic<pid_t> nThread{0};
    std::atomic<bool> bTaken{false};
    std::thread waiter([&] {
        nThread = pid_t(syscall(SYS_gettid));
        bTaken = Lock(hWaiter, LOCKFILE_EXCLUSIVE_LOCK, 0, 10);
    });
    while (nThread == 0)
        std::this_thread::yield();
    EXPECT_TRUE(IsWaitingIn("/proc/self/task/" + std::to_string(nThread), SYS_fcntl));
    EXPECT_TRUE(Lock(hWaiter, kTryExclusive, 100, 1));
    EXPECT_TRUE(Unlock(hWaiter, 100, 1));
    EXPECT_FALSE(bTaken);
    EXPECT_TRUE(Unlock(hHolder, 0, 10));
    waiter.join();
    EXPECT_TRUE(bTaken);
    EXPECT_FALSE(Lock(hHolder, kTryExclusive, 5, 1));
    EXPECT_TRUE(CloseHandle(hWaiter));
    EXPECT_TRUE(Lock(hHolder, kTryExclusive, 5, 1));
    EXPECT_TRUE(CloseHandle(hHolder));
}

// A process killed with a file open leaves that file's lock file behind;
// the next process's first open removes it, and none that a handle holds.
TEST_F(FileApiProcesses, AProcessFirstOpenRemovesOnlyTheLockFilesNoHandleHolds)
{
    WriteFileBytes("file", g_old);
    const HANDLE hFile = Open("file", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
    struct stat status;
    ASSERT_EQ(stat("file", &status), 0);
    char szHeld[96];
    std::snprintf(szHeld, sizeof szHeld, "/tmp/quorvel-open-files/%llx-%llx",
                  static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino));
    const std::string stale = "/tmp/quorvel-open-files/stale-" + std::to_string(getpid());
    WriteFileBytes(stale, {});
    ASSERT_TRUE(std::filesystem::exists(szHeld));

    // A new process of this program, which opens a file in its one test.
    Start([] {
        execl("/proc/self/exe", "host_file_tests", "--gtest_filter=FileApi.WrittenBytesReachTheFileAndTheDisk",
              static_cast<char*>(nullptr));
        return 1;
    });
    EXPECT_EQ(Ended(), 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(szHeld));
    // The handle's record is whole: it still shares no deleting.
    EXPECT_FALSE(DeleteFileA("file"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CloseHandle(hFile));
    std::filesystem::remove(stale);
}

}  // namespace
