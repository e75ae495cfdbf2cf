#include "FileErrors.h"
#include "FileHandles.h"
#include "FileStep.h"
#include "win32/FileApi.h"
#include "win32/Kernel32.h"

#include <cstdint>
#include <memory>

using host::files::CFileStep;
using host::files::Fail;
using host::files::FindOpenFile;
using host::files::SOpenFile;

namespace {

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

}  // namespace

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
