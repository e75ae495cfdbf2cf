#include "FileErrors.h"

#include "FilePaths.h"
#include "core/Failures.h"
#include "core/Trace.h"
#include "win32/Kernel32.h"

#include <cerrno>

namespace host::files {

BOOL Fail(const char* szCall, const char* szPath, DWORD dwError)
{
    if (szPath != nullptr)
        QUORVEL_TRACE_FAILURE(host::EService::kKernel32, szCall, "\"%s\": %s", szPath, host::DescribeError(dwError));
    else
        QUORVEL_TRACE_FAILURE(host::EService::kKernel32, szCall, "%s", host::DescribeError(dwError));
    SetLastError(dwError);
    return FALSE;
}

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

}  // namespace host::files
