#pragma once
// The samples of a sound buffer and their format, shared by the buffer and
// its duplicates.

#include "win32/DirectSound.h"

#include <vector>

namespace host {

struct SSoundSamples {
    WAVEFORMATEX m_format;
    std::vector<BYTE> m_bytes;
    // Regions handed out by Lock and not yet unlocked; guarded by the mixer's
    // lock. While there are any, the samples are being written and not played.
    int m_nLocks = 0;
};

}  // namespace host
