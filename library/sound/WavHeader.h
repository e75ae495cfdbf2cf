#pragma once
// What a WAV file says before its samples, read once for effects and music
// alike: the format as the file has it, and how many bytes of samples follow.

#include "platform.h"

#include <cstdio>

namespace quorvelLibrary {

// The common part of the format, and the 22 bytes of extension that an
// extensible format carries after it (cbSize says whether they are there).
struct SWavFormat {
    WAVEFORMATEX m_common;
    BYTE m_extension[22];
};

enum class EWavFault { kNone, kNotRiff, kNotWave, kNoData, kDataCutShort };

// Reads from the file's start up to its first sample; the file is left there.
EWavFault ReadWavHeader(FILE* pFile, SWavFormat& format, DWORD& dwDataBytes);

}  // namespace quorvelLibrary
