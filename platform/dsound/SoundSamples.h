#pragma once
// The samples of a sound buffer and their format, shared by the buffer and
// its duplicates.

#include "win32/DirectSound.h"

#include <vector>

namespace host {

struct SSoundSamples {
    WAVEFORMATEX m_format;
    std::vector<BYTE> m_bytes;
    // Regions handed out by Lock and not yet unlocked, and the byte ranges
    // they cover (two for a region that wraps round); guarded by the mixer's
    // lock. Samples in them are being written: a buffer about to play any of
    // them waits, as one playing elsewhere in the buffer plays on.
    int m_nLocks = 0;
    struct SRange {
        DWORD m_dwStart;
        DWORD m_dwEnd;
    };
    std::vector<SRange> m_locked;
};

}  // namespace host
