#pragma once
// What every process of the machine knows of one open handle of a file: that
// it is open, the access it has and the sharing it allows, and the byte
// ranges it has locked, so that opens, deletes, renames and locks of other
// handles can be checked against it as Windows checks them.
//
// The record is kept as advisory open-file-description locks (F_OFD_SETLK)
// on a lock file that stands for the file: one file in a folder of the
// temporary folder, named after the device and inode of the file, opened
// anew by each handle so that each handle's locks are its own, as on Windows
// and unlike classic fcntl locks, which belong to the process. The kernel
// drops a handle's locks when its descriptor closes or its process dies, so a
// crash leaves no file in use: a stale lock file holds no lock and is removed
// by the next handle that closes it. The lock file's bytes:
//
//   0         the gate: held exclusively while a handle opens or closes its
//             record, so that a check and the locks it leads to are one step
//   1         held shared by every handle while it is open
//   2, 3, 4   held shared by a handle with read, write, delete access
//   5, 6, 7   held shared by a handle that does not share reading, writing,
//             deleting with other handles
//   16 on     the file's own bytes from 0 on, for LockFileEx
//
// Deletes and renames take a record with delete access for the moment they
// act, as Windows opens the file to delete or rename it.

#include "win32/WinTypes.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace host {

class COpenFileRecord {
public:
    // Access rights in the bits of the sharing modes they go with.
    static constexpr unsigned kRead = 0x1;
    static constexpr unsigned kWrite = 0x2;
    static constexpr unsigned kDelete = 0x4;

    COpenFileRecord() = default;
    ~COpenFileRecord();
    COpenFileRecord(const COpenFileRecord&) = delete;
    COpenFileRecord& operator=(const COpenFileRecord&) = delete;

    // Records a handle of the file that `status` describes with this access
    // and sharing (kRead, kWrite, kDelete bits), ERROR_SHARING_VIOLATION where
    // an open handle's access or sharing does not allow it.
    DWORD Open(const struct stat& status, unsigned nAccess, unsigned nShare);
    // Forgets the handle and releases its locks.
    void Close();

    // Locks a byte range of the file for this handle, waiting for other
    // handles' locks unless bWait is false (then ERROR_LOCK_VIOLATION). A
    // lock of no bytes is taken and released but keeps nothing out, where
    // Windows keeps out a range that reaches over its offset.
    DWORD Lock(uint64_t nOffset, uint64_t nLength, bool bExclusive, bool bWait);
    // Releases the lock of exactly this range, ERROR_NOT_LOCKED if there is none.
    DWORD Unlock(uint64_t nOffset, uint64_t nLength);
    // Whether the handle may write these bytes: ERROR_LOCK_VIOLATION where a
    // shared lock, or another handle's exclusive one, lies on them.
    DWORD CheckWrite(uint64_t nOffset, uint64_t nLength);
    // Whether the handle may read these bytes: ERROR_LOCK_VIOLATION where
    // another handle's exclusive lock lies on them.
    DWORD CheckRead(uint64_t nOffset, uint64_t nLength);

private:
    struct SRange {
        uint64_t nStart;
        uint64_t nEnd;
        bool bExclusive;
    };
    // The part of the lock file that a lock could not take.
    struct SBlocked {
        short nType;
        off_t nStart;
        off_t nLength;
        // Another handle's lock was in the way, not a failure of the system.
        bool bByOther;
    };
    // Sets the lock of [nStart, nEnd) to what the handle's ranges but the one
    // at nSkip hold there, without waiting; false, with the part that could
    // not be taken, where another handle is in the way.
    bool Apply(uint64_t nStart, uint64_t nEnd, size_t nSkip, SBlocked* pBlocked);
    bool WaitUntilFree(const SBlocked& blocked) const;

    int m_fd = -1;
    std::string m_name;
    std::mutex m_lock;
    std::vector<SRange> m_ranges;
};

}  // namespace host
