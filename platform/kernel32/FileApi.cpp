#include "win32/FileApi.h"

#include "OpenFileRecord.h"
#include "backend_interface/Backend.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct SOpenFile {
    int fd;
    bool bRead;
    bool bWrite;
    host::COpenFileRecord record;
};

std::mutex& HandleLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Open files by handle value. Values are never reused, so a handle that has
// been closed stays invalid instead of reaching a later file.
std::unordered_map<uintptr_t, std::shared_ptr<SOpenFile>>& OpenFiles()
{
    static std::unordered_map<uintptr_t, std::shared_ptr<SOpenFile>> s_files;
    return s_files;
}

HANDLE AddOpenFile(const std::shared_ptr<SOpenFile>& file)
{
    static uintptr_t s_nNext = 0x100;
    std::lock_guard<std::mutex> lock(HandleLock());
    uintptr_t nValue = s_nNext;
    s_nNext += 4;
    OpenFiles().emplace(nValue, file);
    return reinterpret_cast<HANDLE>(nValue);
}

// Finds the open file of a handle, and forgets it when the handle is closed.
std::shared_ptr<SOpenFile> FindOpenFile(HANDLE hFile, bool bForget = false)
{
    std::lock_guard<std::mutex> lock(HandleLock());
    auto it = OpenFiles().find(reinterpret_cast<uintptr_t>(hFile));
    if (it == OpenFiles().end())
        return nullptr;
    std::shared_ptr<SOpenFile> file = it->second;
    if (bForget)
        OpenFiles().erase(it);
    return file;
}

BOOL Fail(const char* szCall, const char* szPath, DWORD dwError)
{
    if (szPath != nullptr)
        QUORVEL_TRACE_FAILURE(host::EService::kKernel32, szCall, "\"%s\": %s", szPath, host::DescribeError(dwError));
    else
        QUORVEL_TRACE_FAILURE(host::EService::kKernel32, szCall, "%s", host::DescribeError(dwError));
    SetLastError(dwError);
    return FALSE;
}

HANDLE FailOpen(const char* szPath, DWORD dwError)
{
    Fail("CreateFileA", szPath, dwError);
    return INVALID_HANDLE_VALUE;
}

// What a name that is no file is, in words for the trace.
const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something other than a file";
}

// Windows opens a folder as no file, and so the host a FIFO, a device or a
// socket, which hold no data of a program's.
HANDLE FailNotAFile(const char* szPath, const char* szKind)
{
    QUORVEL_TRACE_FAILURE(host::EService::kKernel32, "CreateFileA", "\"%s\": %s: it is %s", szPath,
                          host::DescribeError(ERROR_ACCESS_DENIED), szKind);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

std::string FolderOf(const std::string& path)
{
    size_t nSlash = path.find_last_of('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : path.substr(0, nSlash);
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What Windows' FILE_ATTRIBUTE_READONLY is here: a file no one may write.
// Windows keeps everyone to it, so the host does so even where the system
// would let the caller (root) write it.
bool IsReadOnly(const struct stat& status)
{
    return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The Windows error for a failed call on a path. Windows tells a missing file
// from a missing folder on its way, which ENOENT does not.
DWORD ErrorFromErrno(int nErrno, const char* szPath)
{
    switch (nErrno) {
    case ENOENT:
        return szPath != nullptr && !IsFolder(FolderOf(szPath)) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ENOTEMPTY:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EIO:
        return ERROR_IO_DEVICE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

bool SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bSynced = fsync(fd) == 0;
    int nErrno = errno;
    close(fd);
    errno = nErrno;
    return bSynced;
}

// A crash at a chosen point between file calls, for tests of what a crash
// leaves on disk: QUORVEL_KILL_AFTER_FILE_CALLS=N kills the process with
// SIGKILL as soon as its Nth file call returns (0: before the first), and
// QUORVEL_STOP_BEFORE_FILE_CALLS=1 stops it with SIGSTOP before the first, so
// that another process can kill it at a moment of its own choosing.
class CFileStep {
public:
    CFileStep()
    {
        static const bool s_bStop = IsOne("QUORVEL_STOP_BEFORE_FILE_CALLS");
        if (Count() == 0) {
            if (s_bStop)
                raise(SIGSTOP);
            KillAt(0);
        }
    }
    ~CFileStep() { KillAt(++Count()); }
    CFileStep(const CFileStep&) = delete;
    CFileStep& operator=(const CFileStep&) = delete;

private:
    // Only 1 stops; any value but 0 is said to be not understood, once, so
    // that a mistyped setting neither stops a process nor passes unseen.
    static bool IsOne(const char* szName)
    {
        const char* szValue = std::getenv(szName);
        if (szValue == nullptr || *szValue == '\0' || std::strcmp(szValue, "0") == 0)
            return false;
        if (std::strcmp(szValue, "1") == 0)
            return true;
        std::fprintf(stderr, "quorvel host: %s=%s is not understood (1, or 0 or unset); it is ignored\n", szName,
                     szValue);
        return false;
    }
    // Calls may come from any thread.
    static std::atomic<unsigned long>& Count()
    {
        static std::atomic<unsigned long> s_nCalls{0};
        return s_nCalls;
    }
    static void KillAt(unsigned long nCall)
    {
        static const long s_nKillAfter = [] {
            const char* szValue = std::getenv("QUORVEL_KILL_AFTER_FILE_CALLS");
            if (szValue == nullptr || *szValue == '\0')
                return -1L;
            char* pEnd = nullptr;
            const long nValue = std::strtol(szValue, &pEnd, 10);
            if (*pEnd == '\0' && nValue >= 0)
                return nValue;
            std::fprintf(stderr,
                         "quorvel host: QUORVEL_KILL_AFTER_FILE_CALLS=%s is not understood (a count of file calls, 0 "
                         "or more); it is ignored\n",
                         szValue);
            return -1L;
        }();
        if (s_nKillAfter >= 0 && nCall == static_cast<unsigned long>(s_nKillAfter))
            raise(SIGKILL);
    }
};

// What CreateFileA's arguments ask of the open.
struct SOpenPlan {
    int nFlags = O_CLOEXEC;
    bool bWrite = false;
    // Make the file where it is missing, telling whether it was there.
    bool bCreate = false;
    // Empty it, once its open handles' sharing allows this one.
    bool bTruncate = false;
    bool bRefuseLink = false;
};

// The plan for the arguments, or the error for arguments the host refuses.
DWORD PlanOpen(DWORD dwDesiredAccess, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile,
               SOpenPlan& plan)
{
    if ((dwDesiredAccess & ~(GENERIC_READ | GENERIC_WRITE)) != 0 ||
        (dwFlagsAndAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL)) != 0 || hTemplateFile != nullptr)
        return ERROR_NOT_SUPPORTED;
    plan.bWrite = (dwDesiredAccess & GENERIC_WRITE) != 0;
    if (plan.bWrite)
        plan.nFlags |= (dwDesiredAccess & GENERIC_READ) != 0 ? O_RDWR : O_WRONLY;
    else
        plan.nFlags |= O_RDONLY;
    // The dispositions that create a file say whether it was there before, so
    // they make a new file exclusively first.
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        plan.nFlags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        plan.bCreate = true;
        plan.bTruncate = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        plan.bCreate = true;
        break;
    case TRUNCATE_EXISTING:
        if (!plan.bWrite)
            return ERROR_INVALID_PARAMETER;
        plan.bTruncate = true;
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    // What may create or truncate a file never does so through a symbolic
    // link, which could send it to any file the caller may write: a link as
    // the last name is refused. Opening an existing file follows links.
    plan.bRefuseLink = dwCreationDisposition != OPEN_EXISTING;
    if (plan.bRefuseLink)
        plan.nFlags |= O_NOFOLLOW;
    plan.nFlags |= O_NONBLOCK | O_NOCTTY;
    return ERROR_SUCCESS;
}

// A name opened as a plan asks: the descriptor of a regular file with its
// status, or why not (with what the name is, where it is no file).
struct SOpened {
    int fd = -1;
    struct stat status = {};
    bool bExisted = false;
    bool bMade = false;
    DWORD dwError = ERROR_SUCCESS;
    const char* szNotAFile = nullptr;
};

SOpened OpenNamed(const char* szName, const SOpenPlan& plan, bool bCreateNew)
{
    SOpened opened;
    // Only a file is opened: opening a FIFO waits for its other end, and a
    // device's driver may act on being opened, so what is named is looked at
    // first. Should a FIFO or a device take the file's place before the open,
    // the open does not wait, and what it opened is refused all the same.
    struct stat named;
    if (!bCreateNew && (plan.bRefuseLink ? lstat : stat)(szName, &named) == 0 && !S_ISREG(named.st_mode) &&
        !S_ISDIR(named.st_mode) && !S_ISLNK(named.st_mode)) {
        opened.szNotAFile = KindOf(named.st_mode);
        return opened;
    }
    int fd;
    if (plan.bCreate) {
        fd = open(szName, plan.nFlags | O_CREAT | O_EXCL, 0666);
        opened.bMade = fd >= 0;
        opened.bExisted = fd < 0 && errno == EEXIST;
        if (opened.bExisted)
            fd = open(szName, plan.nFlags, 0666);
    } else {
        fd = open(szName, plan.nFlags, 0666);
        opened.bMade = fd >= 0 && bCreateNew;
    }
    if (fd < 0) {
        if (errno == ELOOP && plan.bRefuseLink)
            opened.dwError = ERROR_ACCESS_DENIED;
        else if (errno == ENXIO)  // a FIFO without a reader, or a socket
            opened.szNotAFile = KindOf(0);
        else if (errno == EWOULDBLOCK)  // a file another program holds a lease of, not waited for
            opened.dwError = ERROR_SHARING_VIOLATION;
        else
            opened.dwError = errno == EEXIST ? DWORD(ERROR_FILE_EXISTS) : ErrorFromErrno(errno, szName);
        return opened;
    }
    // A folder is not a file to Windows, although it opens for reading here.
    if (fstat(fd, &opened.status) != 0) {
        opened.dwError = ErrorFromErrno(errno, nullptr);
        close(fd);
        return opened;
    }
    if (!S_ISREG(opened.status.st_mode)) {
        opened.szNotAFile = KindOf(opened.status.st_mode);
        close(fd);
        return opened;
    }
    // Writes to a file wait for the disk as a program expects.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A file this call made is the caller's to write, whatever the umask.
    if (plan.bWrite && !opened.bMade && IsReadOnly(opened.status)) {
        opened.dwError = ERROR_ACCESS_DENIED;
        close(fd);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

}  // namespace

extern "C" HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    CFileStep step;
    // Security attributes have no counterpart here: handles are not inherited.
    if (lpFileName == nullptr)
        return FailOpen(lpFileName, ERROR_INVALID_PARAMETER);
    SOpenPlan plan;
    const DWORD dwRefused = PlanOpen(dwDesiredAccess, dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile, plan);
    if (dwRefused != ERROR_SUCCESS)
        return FailOpen(lpFileName, dwRefused);
    if (host::ShouldFail("CreateFileA"))
        return FailOpen(lpFileName, ERROR_ACCESS_DENIED);
    if ((dwDesiredAccess & GENERIC_READ) != 0)
        host::GetBackend().OnFileRead(lpFileName);
    const SOpened opened = OpenNamed(lpFileName, plan, dwCreationDisposition == CREATE_NEW);
    if (opened.szNotAFile != nullptr)
        return FailNotAFile(lpFileName, opened.szNotAFile);
    if (opened.fd < 0)
        return FailOpen(lpFileName, opened.dwError);

    auto file = std::make_shared<SOpenFile>();
    file->fd = opened.fd;
    file->bRead = (dwDesiredAccess & GENERIC_READ) != 0;
    file->bWrite = plan.bWrite;
    unsigned nAccess = 0;
    if (file->bRead)
        nAccess |= host::COpenFileRecord::kRead;
    if (plan.bWrite)
        nAccess |= host::COpenFileRecord::kWrite;
    DWORD dwError = file->record.Open(opened.status, nAccess, dwShareMode);
    if (dwError == ERROR_SUCCESS && plan.bTruncate && !opened.bMade && ftruncate(opened.fd, 0) != 0)
        dwError = ErrorFromErrno(errno, nullptr);
    if (dwError != ERROR_SUCCESS) {
        file->record.Close();
        close(opened.fd);
        // A file this call made is no one else's yet.
        if (opened.bMade)
            unlink(lpFileName);
        return FailOpen(lpFileName, dwError);
    }
    HANDLE hFile = AddOpenFile(file);
    SetLastError(opened.bExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return hFile;
}

extern "C" BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    CFileStep step;
    if (lpOverlapped != nullptr)
        return Fail("WriteFile", nullptr, ERROR_NOT_SUPPORTED);
    // Windows lets the count be left out only for an overlapped write.
    if (lpNumberOfBytesWritten == nullptr)
        return Fail("WriteFile", nullptr, ERROR_INVALID_PARAMETER);
    *lpNumberOfBytesWritten = 0;
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    if (file == nullptr)
        return Fail("WriteFile", nullptr, ERROR_INVALID_HANDLE);
    if (!file->bWrite)
        return Fail("WriteFile", nullptr, ERROR_ACCESS_DENIED);
    if (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)
        return Fail("WriteFile", nullptr, ERROR_INVALID_PARAMETER);
    if (host::ShouldFail("WriteFile"))
        return Fail("WriteFile", nullptr, ERROR_DISK_FULL);
    // Windows writes nothing of what would reach into a locked range.
    const off_t nPosition = lseek(file->fd, 0, SEEK_CUR);
    const DWORD dwLocked = nPosition < 0 ? ErrorFromErrno(errno, nullptr)
                                         : file->record.CheckWrite(uint64_t(nPosition), nNumberOfBytesToWrite);
    if (dwLocked != ERROR_SUCCESS)
        return Fail("WriteFile", nullptr, dwLocked);

    const char* pBytes = static_cast<const char*>(lpBuffer);
    DWORD dwDone = 0;
    while (dwDone < nNumberOfBytesToWrite) {
        ssize_t nWritten = write(file->fd, pBytes + dwDone, nNumberOfBytesToWrite - dwDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0) {
            *lpNumberOfBytesWritten = dwDone;
            return Fail("WriteFile", nullptr, nWritten == 0 ? DWORD(ERROR_DISK_FULL) : ErrorFromErrno(errno, nullptr));
        }
        dwDone += DWORD(nWritten);
    }
    *lpNumberOfBytesWritten = dwDone;
    return TRUE;
}

extern "C" BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                                LPOVERLAPPED lpOverlapped)
{
    if (lpOverlapped != nullptr)
        return Fail("ReadFile", nullptr, ERROR_NOT_SUPPORTED);
    // Windows lets the count be left out only for an overlapped read.
    if (lpNumberOfBytesRead == nullptr)
        return Fail("ReadFile", nullptr, ERROR_INVALID_PARAMETER);
    *lpNumberOfBytesRead = 0;
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    if (file == nullptr)
        return Fail("ReadFile", nullptr, ERROR_INVALID_HANDLE);
    if (!file->bRead)
        return Fail("ReadFile", nullptr, ERROR_ACCESS_DENIED);
    if (lpBuffer == nullptr && nNumberOfBytesToRead > 0)
        return Fail("ReadFile", nullptr, ERROR_INVALID_PARAMETER);
    // Windows reads nothing of a range another handle has locked exclusively.
    const off_t nPosition = lseek(file->fd, 0, SEEK_CUR);
    const DWORD dwLocked = nPosition < 0 ? ErrorFromErrno(errno, nullptr)
                                         : file->record.CheckRead(uint64_t(nPosition), nNumberOfBytesToRead);
    if (dwLocked != ERROR_SUCCESS)
        return Fail("ReadFile", nullptr, dwLocked);

    // A read stops short only at the end of the file, where it succeeds with
    // what there was, nothing at all past the end.
    char* pBytes = static_cast<char*>(lpBuffer);
    DWORD dwDone = 0;
    while (dwDone < nNumberOfBytesToRead) {
        const ssize_t nRead = read(file->fd, pBytes + dwDone, nNumberOfBytesToRead - dwDone);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0) {
            *lpNumberOfBytesRead = dwDone;
            return Fail("ReadFile", nullptr, ErrorFromErrno(errno, nullptr));
        }
        if (nRead == 0)
            break;
        dwDone += DWORD(nRead);
    }
    *lpNumberOfBytesRead = dwDone;
    return TRUE;
}

extern "C" DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    struct stat status;
    if (file == nullptr || fstat(file->fd, &status) != 0) {
        Fail("GetFileSize", nullptr, file == nullptr ? DWORD(ERROR_INVALID_HANDLE) : ErrorFromErrno(errno, nullptr));
        return INVALID_FILE_SIZE;
    }
    const uint64_t nSize = uint64_t(status.st_size);
    if (lpFileSizeHigh != nullptr)
        *lpFileSizeHigh = DWORD(nSize >> 32);
    // A low half that reads as the failure is told apart by the last error.
    if (DWORD(nSize) == INVALID_FILE_SIZE)
        SetLastError(ERROR_SUCCESS);
    return DWORD(nSize);
}

extern "C" DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                       DWORD dwMoveMethod)
{
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    if (file == nullptr) {
        Fail("SetFilePointer", nullptr, ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without the high half the distance is a signed 32-bit count.
    const int64_t nDistance = lpDistanceToMoveHigh != nullptr
                                  ? int64_t(uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32 | uint32_t(lDistanceToMove))
                                  : int64_t(lDistanceToMove);
    int64_t nBase;
    struct stat status;
    switch (dwMoveMethod) {
    case FILE_BEGIN:
        nBase = 0;
        break;
    case FILE_CURRENT:
        nBase = lseek(file->fd, 0, SEEK_CUR);
        break;
    case FILE_END:
        nBase = fstat(file->fd, &status) == 0 ? int64_t(status.st_size) : -1;
        break;
    default:
        Fail("SetFilePointer", nullptr, ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (nBase < 0) {
        Fail("SetFilePointer", nullptr, ErrorFromErrno(errno, nullptr));
        return INVALID_SET_FILE_POINTER;
    }
    // Windows leaves the position where it was when the new one would be
    // before the start, or past what the distance's halves can tell.
    const bool bOverflows = nDistance > 0 ? nBase > INT64_MAX - nDistance : false;
    const int64_t nTarget = bOverflows ? -1 : nBase + nDistance;
    if (nTarget < 0) {
        Fail("SetFilePointer", nullptr, bOverflows ? DWORD(ERROR_INVALID_PARAMETER) : DWORD(ERROR_NEGATIVE_SEEK));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh == nullptr && nTarget > int64_t(0xFFFFFFFE)) {
        Fail("SetFilePointer", nullptr, ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->fd, off_t(nTarget), SEEK_SET) < 0) {
        Fail("SetFilePointer", nullptr, ErrorFromErrno(errno, nullptr));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh != nullptr)
        *lpDistanceToMoveHigh = LONG(uint64_t(nTarget) >> 32);
    if (DWORD(nTarget) == INVALID_SET_FILE_POINTER)
        SetLastError(ERROR_SUCCESS);
    return DWORD(nTarget);
}

extern "C" BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    CFileStep step;
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    if (file == nullptr)
        return Fail("FlushFileBuffers", nullptr, ERROR_INVALID_HANDLE);
    if (!file->bWrite)
        return Fail("FlushFileBuffers", nullptr, ERROR_ACCESS_DENIED);
    if (host::ShouldFail("FlushFileBuffers"))
        return Fail("FlushFileBuffers", nullptr, ERROR_IO_DEVICE);
    if (fsync(file->fd) != 0)
        return Fail("FlushFileBuffers", nullptr, ErrorFromErrno(errno, nullptr));
    return TRUE;
}

extern "C" BOOL WINAPI CloseHandle(HANDLE hObject)
{
    CFileStep step;
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hObject, true);
    if (file == nullptr)
        return Fail("CloseHandle", nullptr, ERROR_INVALID_HANDLE);
    // The handle is gone whether or not the close reports an error, as with
    // close(2), so a failing close leaks nothing; its locks go with it.
    bool bInjected = host::ShouldFail("CloseHandle");
    const bool bClosed = close(file->fd) == 0 || errno == EINTR;
    const int nErrno = errno;
    file->record.Close();
    // What was written is handed on even when the close reports an error.
    if (file->bWrite)
        host::GetBackend().OnFilesChanged();
    if (!bClosed)
        return Fail("CloseHandle", nullptr, ErrorFromErrno(nErrno, nullptr));
    if (bInjected)
        return Fail("CloseHandle", nullptr, ERROR_IO_DEVICE);
    return TRUE;
}

// Holds a file as Windows opens it to delete or rename it: with delete access,
// sharing everything, which only a handle that does not share deleting refuses.
DWORD HoldToDelete(const char* szPath, host::COpenFileRecord& record)
{
    struct stat status;
    // Only files have handles; the call itself tells what else is wrong.
    if (lstat(szPath, &status) != 0 || !S_ISREG(status.st_mode))
        return ERROR_SUCCESS;
    return record.Open(status, host::COpenFileRecord::kDelete,
                       host::COpenFileRecord::kRead | host::COpenFileRecord::kWrite | host::COpenFileRecord::kDelete);
}

// The range of a lock: its offset from the OVERLAPPED, its length in two halves.
bool LockRange(const char* szCall, DWORD dwLow, DWORD dwHigh, LPOVERLAPPED lpOverlapped, uint64_t& nOffset,
               uint64_t& nLength)
{
    if (lpOverlapped == nullptr) {
        Fail(szCall, nullptr, ERROR_INVALID_PARAMETER);
        return false;
    }
    nOffset = uint64_t(lpOverlapped->OffsetHigh) << 32 | lpOverlapped->Offset;
    nLength = uint64_t(dwHigh) << 32 | dwLow;
    return true;
}

extern "C" BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                                  DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped)
{
    CFileStep step;
    uint64_t nOffset;
    uint64_t nLength;
    if (!LockRange("LockFileEx", nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh, lpOverlapped, nOffset, nLength))
        return FALSE;
    if (dwReserved != 0 || (dwFlags & ~DWORD(LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK)) != 0)
        return Fail("LockFileEx", nullptr, ERROR_INVALID_PARAMETER);
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    if (file == nullptr)
        return Fail("LockFileEx", nullptr, ERROR_INVALID_HANDLE);
    const DWORD dwError = file->record.Lock(nOffset, nLength, (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) != 0,
                                            (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) == 0);
    if (dwError != ERROR_SUCCESS)
        return Fail("LockFileEx", nullptr, dwError);
    return TRUE;
}

extern "C" BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                                    DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped)
{
    CFileStep step;
    uint64_t nOffset;
    uint64_t nLength;
    if (!LockRange("UnlockFileEx", nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh, lpOverlapped, nOffset,
                   nLength))
        return FALSE;
    if (dwReserved != 0)
        return Fail("UnlockFileEx", nullptr, ERROR_INVALID_PARAMETER);
    const std::shared_ptr<SOpenFile> file = FindOpenFile(hFile);
    if (file == nullptr)
        return Fail("UnlockFileEx", nullptr, ERROR_INVALID_HANDLE);
    const DWORD dwError = file->record.Unlock(nOffset, nLength);
    if (dwError != ERROR_SUCCESS)
        return Fail("UnlockFileEx", nullptr, dwError);
    return TRUE;
}

extern "C" BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    CFileStep step;
    // A missing new name asks Windows to delete at the next boot, which has
    // no meaning here.
    if (lpExistingFileName == nullptr || lpNewFileName == nullptr)
        return Fail("MoveFileExA", lpExistingFileName, ERROR_INVALID_PARAMETER);
    if ((dwFlags & ~DWORD(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0)
        return Fail("MoveFileExA", lpExistingFileName, ERROR_NOT_SUPPORTED);
    if (host::ShouldFail("MoveFileExA"))
        return Fail("MoveFileExA", lpExistingFileName, ERROR_ACCESS_DENIED);

    host::COpenFileRecord source;
    const DWORD dwHeld = HoldToDelete(lpExistingFileName, source);
    if (dwHeld != ERROR_SUCCESS)
        return Fail("MoveFileExA", lpExistingFileName, dwHeld);
    int nResult;
    if ((dwFlags & MOVEFILE_REPLACE_EXISTING) != 0) {
        // Windows replaces no read-only file.
        struct stat target;
        if (lstat(lpNewFileName, &target) == 0 && IsReadOnly(target))
            return Fail("MoveFileExA", lpNewFileName, ERROR_ACCESS_DENIED);
        host::COpenFileRecord replaced;
        const DWORD dwReplaced = HoldToDelete(lpNewFileName, replaced);
        if (dwReplaced != ERROR_SUCCESS)
            return Fail("MoveFileExA", lpNewFileName, dwReplaced);
        nResult = rename(lpExistingFileName, lpNewFileName);
    } else {
#ifdef RENAME_NOREPLACE
        nResult = renameat2(AT_FDCWD, lpExistingFileName, AT_FDCWD, lpNewFileName, RENAME_NOREPLACE);
#else
        // A C library without the call takes the path of a file system without it.
        nResult = -1;
        errno = EINVAL;
#endif
        // A file system without the atomic form gets the check and the rename
        // one after the other.
        if (nResult != 0 && errno == EINVAL) {
            struct stat status;
            if (lstat(lpNewFileName, &status) == 0) {
                errno = EEXIST;
            } else {
                nResult = rename(lpExistingFileName, lpNewFileName);
            }
        }
    }
    if (nResult != 0) {
        int nErrno = errno;
        struct stat status;
        bool bSourceThere = lstat(lpExistingFileName, &status) == 0;
        return Fail("MoveFileExA", lpExistingFileName,
                    ErrorFromErrno(nErrno, bSourceThere ? lpNewFileName : lpExistingFileName));
    }
    host::GetBackend().OnFilesChanged();

    // The new name is on the disk once its folder is; the move has happened
    // even when that fails, but the caller learns that it may not last.
    if ((dwFlags & MOVEFILE_WRITE_THROUGH) != 0) {
        std::string newFolder = FolderOf(lpNewFileName);
        std::string oldFolder = FolderOf(lpExistingFileName);
        if (!SyncFolder(newFolder) || (oldFolder != newFolder && !SyncFolder(oldFolder)))
            return Fail("MoveFileExA", lpExistingFileName, ErrorFromErrno(errno, nullptr));
    }
    return TRUE;
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR lpFileName)
{
    CFileStep step;
    if (lpFileName == nullptr)
        return Fail("DeleteFileA", lpFileName, ERROR_INVALID_PARAMETER);
    if (host::ShouldFail("DeleteFileA"))
        return Fail("DeleteFileA", lpFileName, ERROR_ACCESS_DENIED);
    // Windows deletes no read-only file.
    struct stat status;
    if (lstat(lpFileName, &status) == 0 && IsReadOnly(status))
        return Fail("DeleteFileA", lpFileName, ERROR_ACCESS_DENIED);
    host::COpenFileRecord held;
    const DWORD dwHeld = HoldToDelete(lpFileName, held);
    if (dwHeld != ERROR_SUCCESS)
        return Fail("DeleteFileA", lpFileName, dwHeld);
    if (unlink(lpFileName) != 0)
        return Fail("DeleteFileA", lpFileName, ErrorFromErrno(errno, lpFileName));
    host::GetBackend().OnFilesChanged();
    return TRUE;
}
