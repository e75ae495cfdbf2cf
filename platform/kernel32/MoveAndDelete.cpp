#include "FileErrors.h"
#include "FilePaths.h"
#include "FileStep.h"
#include "OpenFileRecord.h"
#include "backend_interface/Backend.h"
#include "core/Failures.h"
#include "win32/FileApi.h"
#include "win32/Kernel32.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

using host::files::CFileStep;
using host::files::ErrorFromErrno;
using host::files::Fail;
using host::files::FolderOf;
using host::files::IsReadOnly;
using host::files::SyncFolder;

namespace {

// A file held as Windows opens it to delete or rename it: with delete access,
// sharing everything, which only a handle that does not share deleting refuses.
// Its record is named after the file's inode, so the inode is kept until the
// record is gone: a file that another process makes in the meantime could
// otherwise be given the freed number and be refused as if this one held it.
class CHeldToDelete {
public:
    CHeldToDelete() = default;
    ~CHeldToDelete()
    {
        m_record.Close();
        if (m_fd >= 0)
            close(m_fd);
    }
    CHeldToDelete(const CHeldToDelete&) = delete;
    CHeldToDelete& operator=(const CHeldToDelete&) = delete;

    DWORD Hold(const char* szPath)
    {
        m_fd = open(szPath, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        // Without a descriptor the other handles cannot be asked.
        if (m_fd < 0 && (errno == EMFILE || errno == ENFILE))
            return ERROR_TOO_MANY_OPEN_FILES;
        // Only files have handles; the call itself tells what else is wrong.
        struct stat status;
        if (m_fd < 0 || fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
            return ERROR_SUCCESS;
        return m_record.Open(status, host::COpenFileRecord::kDelete,
                             host::COpenFileRecord::kRead | host::COpenFileRecord::kWrite |
                                 host::COpenFileRecord::kDelete);
    }

private:
    host::COpenFileRecord m_record;
    int m_fd = -1;
};

}  // namespace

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

    CHeldToDelete source;
    const DWORD dwHeld = source.Hold(lpExistingFileName);
    if (dwHeld != ERROR_SUCCESS)
        return Fail("MoveFileExA", lpExistingFileName, dwHeld);
    int nResult;
    if ((dwFlags & MOVEFILE_REPLACE_EXISTING) != 0) {
        // Windows replaces no read-only file.
        struct stat target;
        if (lstat(lpNewFileName, &target) == 0 && IsReadOnly(target))
            return Fail("MoveFileExA", lpNewFileName, ERROR_ACCESS_DENIED);
        CHeldToDelete replaced;
        const DWORD dwReplaced = replaced.Hold(lpNewFileName);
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
    CHeldToDelete held;
    const DWORD dwHeld = held.Hold(lpFileName);
    if (dwHeld != ERROR_SUCCESS)
        return Fail("DeleteFileA", lpFileName, dwHeld);
    if (unlink(lpFileName) != 0)
        return Fail("DeleteFileA", lpFileName, ErrorFromErrno(errno, lpFileName));
    host::GetBackend().OnFilesChanged();
    return TRUE;
}
