#include "OpenFileRecord.h"

#include "win32/WinError.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

namespace host {

namespace {

#ifndef __EMSCRIPTEN__

// The lock files' folder, the same for every process and user of the machine.
const char* const kFolder = "/tmp/quorvel-open-files";

const off_t kGate = 0;
const off_t kOpen = 1;
const off_t kHasAccess = 2;
const off_t kDenies = 5;
const off_t kFirstFileByte = 16;
// The file's bytes past what a lock of the lock file can reach are taken as
// its last one: a lock "to the end of the file" reaches there either way.
const uint64_t kLastFileByte = uint64_t(LLONG_MAX) - uint64_t(kFirstFileByte);

// Sets (or with F_UNLCK releases) this descriptor's lock of [nStart, nStart + nLength).
bool SetLock(int fd, short nType, off_t nStart, off_t nLength, bool bWait)
{
    struct flock lock = {};
    lock.l_type = nType;
    lock.l_whence = SEEK_SET;
    lock.l_start = nStart;
    lock.l_len = nLength;
    int nResult;
    do
        nResult = fcntl(fd, bWait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (nResult != 0 && errno == EINTR);
    return nResult == 0;
}

// Whether another handle holds a lock of any byte of the range.
bool IsHeldByOther(int fd, off_t nStart, off_t nLength, short nType = F_WRLCK)
{
    struct flock lock = {};
    lock.l_type = nType;
    lock.l_whence = SEEK_SET;
    lock.l_start = nStart;
    lock.l_len = nLength;
    return fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

std::string LockFileName(const struct stat& status)
{
    char szName[96];
    std::snprintf(szName, sizeof szName, "%s/%llx-%llx", kFolder, static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    return szName;
}

// Removes the lock files that no handle holds, which processes killed with a
// file open leave behind. A handle that opened one of them just before finds
// it gone once it holds the gate, and makes a new one.
void RemoveStaleLockFiles()
{
    DIR* pFolder = opendir(kFolder);
    if (pFolder == nullptr)
        return;
    while (const dirent* pEntry = readdir(pFolder)) {
        if (pEntry->d_name[0] == '.')
            continue;
        const int fd = openat(dirfd(pFolder), pEntry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && SetLock(fd, F_WRLCK, kGate, 1, false) &&
            !IsHeldByOther(fd, kOpen, 1))
            unlinkat(dirfd(pFolder), pEntry->d_name, 0);
        close(fd);
    }
    closedir(pFolder);
}

// Opens the file's lock file with its gate held, making both where they are
// missing. A lock file that its last handle removed while this one waited
// for the gate is left for the one now at that name.
int OpenLockFile(const char* szName, DWORD& dwError)
{
    static std::once_flag s_swept;
    std::call_once(s_swept, [] {
        if (mkdir(kFolder, 01777) == 0)
            chmod(kFolder, 01777);
        else
            RemoveStaleLockFiles();
    });
    for (;;) {
        int fd = open(szName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        // The temporary folder may have been cleared since.
        if (fd < 0 && errno == ENOENT && mkdir(kFolder, 01777) == 0) {
            chmod(kFolder, 01777);
            fd = open(szName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        }
        if (fd < 0) {
            dwError = errno == EMFILE || errno == ENFILE ? DWORD(ERROR_TOO_MANY_OPEN_FILES)
                                                         : DWORD(ERROR_ACCESS_DENIED);
            return -1;
        }
        struct stat opened;
        struct stat named;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            close(fd);
            dwError = ERROR_ACCESS_DENIED;
            return -1;
        }
        // Every user's handles of a file meet in its lock file. Only a lock file
        // of this process's own making is opened up: a name that another user
        // linked to some other file of ours in the shared folder keeps its mode.
        if (opened.st_uid == geteuid() && opened.st_nlink == 1)
            fchmod(fd, 0666);
        if (!SetLock(fd, F_WRLCK, kGate, 1, true)) {
            close(fd);
            dwError = ERROR_ACCESS_DENIED;
            return -1;
        }
        if (stat(szName, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return fd;
        close(fd);
    }
}

// Releases the handle's locks and closes its lock file, removing the lock
// file when no other handle holds it.
void CloseLockFile(int fd, const char* szName)
{
    SetLock(fd, F_WRLCK, kGate, 1, true);
    SetLock(fd, F_UNLCK, kOpen, 0, false);
    if (!IsHeldByOther(fd, kOpen, 1))
        unlink(szName);
    close(fd);
}

off_t LockOffset(uint64_t nFileOffset)
{
    return off_t(kFirstFileByte + (nFileOffset < kLastFileByte ? nFileOffset : kLastFileByte));
}

// The lock file's bytes for the file's [nStart, nEnd), of at least one byte
// where the range has any: ranges past the reach all meet in the last byte.
void LockSpan(uint64_t nStart, uint64_t nEnd, off_t& nLockStart, off_t& nLockLength)
{
    nLockStart = LockOffset(nStart);
    nLockLength = LockOffset(nEnd) - nLockStart;
    if (nLockLength == 0 && nEnd > nStart) {
        nLockStart -= 1;
        nLockLength = 1;
    }
}

#endif

}  // namespace

COpenFileRecord::~COpenFileRecord()
{
    Close();
}

DWORD COpenFileRecord::Open(const struct stat& status, unsigned nAccess, unsigned nShare)
{
#ifdef __EMSCRIPTEN__
    // The page runs one program, with no other process to meet.
    (void)status;
    (void)nAccess;
    (void)nShare;
    return ERROR_SUCCESS;
#else
    DWORD dwError = ERROR_SUCCESS;
    const std::string name = LockFileName(status);
    const int fd = OpenLockFile(name.c_str(), dwError);
    if (fd < 0)
        return dwError;
    // A new handle must allow every open handle's access and be allowed by
    // every open handle's sharing. A handle with none of the three rights
    // neither asks nor is asked, as on Windows.
    const unsigned rights[] = {kRead, kWrite, kDelete};
    if (nAccess != 0) {
        for (off_t nRight = 0; nRight < 3; ++nRight) {
            if (((nAccess & rights[nRight]) != 0 && IsHeldByOther(fd, kDenies + nRight, 1)) ||
                ((nShare & rights[nRight]) == 0 && IsHeldByOther(fd, kHasAccess + nRight, 1))) {
                CloseLockFile(fd, name.c_str());
                return ERROR_SHARING_VIOLATION;
            }
        }
    }
    bool bRecorded = SetLock(fd, F_RDLCK, kOpen, 1, false);
    for (off_t nRight = 0; nRight < 3 && nAccess != 0; ++nRight) {
        if ((nAccess & rights[nRight]) != 0)
            bRecorded = bRecorded && SetLock(fd, F_RDLCK, kHasAccess + nRight, 1, false);
        if ((nShare & rights[nRight]) == 0)
            bRecorded = bRecorded && SetLock(fd, F_RDLCK, kDenies + nRight, 1, false);
    }
    if (!bRecorded) {
        CloseLockFile(fd, name.c_str());
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    SetLock(fd, F_UNLCK, kGate, 1, false);
    std::lock_guard<std::mutex> lock(m_lock);
    m_fd = fd;
    m_name = name;
    return ERROR_SUCCESS;
#endif
}

void COpenFileRecord::Close()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ranges.clear();
#ifndef __EMSCRIPTEN__
    if (m_fd >= 0)
        CloseLockFile(m_fd, m_name.c_str());
#endif
    m_fd = -1;
}

DWORD COpenFileRecord::Lock(uint64_t nOffset, uint64_t nLength, bool bExclusive, bool bWait)
{
    const uint64_t nEnd = nLength <= UINT64_MAX - nOffset ? nOffset + nLength : UINT64_MAX;
    for (;;) {
        SBlocked blocked = {};
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // As Windows has it, no exclusive lock overlaps another lock of
            // the same handle; a shared one may lie in the handle's own
            // exclusive one. A handle in its own way could only wait for
            // ever, so it is told at once.
            for (const SRange& range : m_ranges) {
                if (bExclusive && range.nStart < nEnd && nOffset < range.nEnd)
                    return ERROR_LOCK_VIOLATION;
            }
            m_ranges.push_back({nOffset, nEnd, bExclusive});
            if (Apply(nOffset, nEnd, m_ranges.size(), &blocked))
                return ERROR_SUCCESS;
            // What was taken before a part could not be goes back.
            Apply(nOffset, nEnd, m_ranges.size() - 1, nullptr);
            m_ranges.pop_back();
        }
        if (!bWait || !blocked.bByOther)
            return ERROR_LOCK_VIOLATION;
        // The wait holds up none of the handle's other calls: it is made on a
        // description of the lock file of its own, until the part that was
        // in the way is free, and then the whole range is tried again.
        if (!WaitUntilFree(blocked))
            return ERROR_LOCK_VIOLATION;
    }
}

bool COpenFileRecord::WaitUntilFree(const SBlocked& blocked) const
{
#ifdef __EMSCRIPTEN__
    (void)blocked;
    return false;
#else
    const int fd = open(m_name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only the handle's own lock file says when the range is free.
    struct stat opened;
    struct stat own;
    const bool bSame = fstat(fd, &opened) == 0 && fstat(m_fd, &own) == 0 && opened.st_dev == own.st_dev &&
                       opened.st_ino == own.st_ino;
    const bool bFree = bSame && SetLock(fd, blocked.nType, blocked.nStart, blocked.nLength, true);
    close(fd);
    return bFree;
#endif
}

DWORD COpenFileRecord::CheckWrite(uint64_t nOffset, uint64_t nLength)
{
    if (nLength == 0)
        return ERROR_SUCCESS;
    const uint64_t nEnd = nLength <= UINT64_MAX - nOffset ? nOffset + nLength : UINT64_MAX;
    std::lock_guard<std::mutex> lock(m_lock);
    // A shared lock keeps every handle from writing, its own too; an
    // exclusive one every other handle.
    for (const SRange& range : m_ranges) {
        if (!range.bExclusive && range.nStart < nEnd && nOffset < range.nEnd)
            return ERROR_LOCK_VIOLATION;
    }
#ifndef __EMSCRIPTEN__
    off_t nLockStart;
    off_t nSpan;
    LockSpan(nOffset, nEnd, nLockStart, nSpan);
    if (m_fd >= 0 && IsHeldByOther(m_fd, nLockStart, nSpan))
        return ERROR_LOCK_VIOLATION;
#endif
    return ERROR_SUCCESS;
}

DWORD COpenFileRecord::CheckRead(uint64_t nOffset, uint64_t nLength)
{
    if (nLength == 0)
        return ERROR_SUCCESS;
#ifndef __EMSCRIPTEN__
    const uint64_t nEnd = nLength <= UINT64_MAX - nOffset ? nOffset + nLength : UINT64_MAX;
    std::lock_guard<std::mutex> lock(m_lock);
    off_t nLockStart;
    off_t nSpan;
    LockSpan(nOffset, nEnd, nLockStart, nSpan);
    // Only another handle's exclusive lock, held as a write lock of the lock
    // file, conflicts with a read lock.
    if (m_fd >= 0 && IsHeldByOther(m_fd, nLockStart, nSpan, F_RDLCK))
        return ERROR_LOCK_VIOLATION;
#else
    (void)nOffset;
#endif
    return ERROR_SUCCESS;
}

DWORD COpenFileRecord::Unlock(uint64_t nOffset, uint64_t nLength)
{
    const uint64_t nEnd = nLength <= UINT64_MAX - nOffset ? nOffset + nLength : UINT64_MAX;
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t nIndex = 0; nIndex < m_ranges.size(); ++nIndex) {
        const SRange& range = m_ranges[nIndex];
        if (range.nStart != nOffset || range.nEnd != nEnd)
            continue;
        Apply(nOffset, nEnd, nIndex, nullptr);
        m_ranges.erase(m_ranges.begin() + std::ptrdiff_t(nIndex));
        return ERROR_SUCCESS;
    }
    return ERROR_NOT_LOCKED;
}

bool COpenFileRecord::Apply(uint64_t nStart, uint64_t nEnd, size_t nSkip, SBlocked* pBlocked)
{
#ifdef __EMSCRIPTEN__
    (void)nStart;
    (void)nEnd;
    (void)nSkip;
    (void)pBlocked;
    return true;
#else
    // The descriptor holds one lock of each byte, the strongest of the
    // handle's ranges there, so the range is set piece by piece, cut where
    // one of the handle's ranges starts or ends.
    std::vector<uint64_t> cuts = {nStart, nEnd};
    for (const SRange& range : m_ranges) {
        if (nStart < range.nStart && range.nStart < nEnd)
            cuts.push_back(range.nStart);
        if (nStart < range.nEnd && range.nEnd < nEnd)
            cuts.push_back(range.nEnd);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    bool bAll = true;
    for (size_t nCut = 0; nCut + 1 < cuts.size(); ++nCut) {
        short nType = F_UNLCK;
        for (size_t nIndex = 0; nIndex < m_ranges.size(); ++nIndex) {
            const SRange& range = m_ranges[nIndex];
            if (nIndex == nSkip || range.nStart > cuts[nCut] || range.nEnd < cuts[nCut + 1])
                continue;
            if (range.bExclusive)
                nType = F_WRLCK;
            else if (nType == F_UNLCK)
                nType = F_RDLCK;
        }
        off_t nLockStart;
        off_t nSpan;
        LockSpan(cuts[nCut], cuts[nCut + 1], nLockStart, nSpan);
        if (nSpan > 0 && !SetLock(m_fd, nType, nLockStart, nSpan, false)) {
            if (pBlocked != nullptr)
                *pBlocked = {nType, nLockStart, nSpan, errno == EAGAIN || errno == EACCES};
            bAll = false;
            break;
        }
    }
    return bAll;
#endif
}

}  // namespace host
