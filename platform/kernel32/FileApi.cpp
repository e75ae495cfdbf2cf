#include "win32/FileApi.h"

#include "FileErrors.h"
#include "FileHandles.h"
#include "FilePaths.h"
#include "FileStep.h"
#include "OpenFileRecord.h"
#include "backend_interface/Backend.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

using host::files::AddOpenFile;
using host::files::CFileStep;
using host::files::ErrorFromErrno;
using host::files::Fail;
using host::files::FindOpenFile;
using host::files::IsReadOnly;
using host::files::SOpenFile;

namespace {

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
    // close(2), so a failing close leaks nothing; its locks go with it. The
    // record goes first: it is named after the file's inode, which a file
    // deleted while open gives up at the close, for any new file to take.
    bool bInjected = host::ShouldFail("CloseHandle");
    file->record.Close();
    const bool bClosed = close(file->fd) == 0 || errno == EINTR;
    const int nErrno = errno;
    // What was written is handed on even when the close reports an error.
    if (file->bWrite)
        host::GetBackend().OnFilesChanged();
    if (!bClosed)
        return Fail("CloseHandle", nullptr, ErrorFromErrno(nErrno, nullptr));
    if (bInjected)
        return Fail("CloseHandle", nullptr, ERROR_IO_DEVICE);
    return TRUE;
}
