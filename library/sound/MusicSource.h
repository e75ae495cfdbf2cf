#pragma once
// Where music's samples come from: a file decoded a little at a time, as
// 16-bit samples of its own rate and channels, one or two.

#include "platform.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvelLibrary {

class CMusicSource {
public:
    virtual ~CMusicSource() = default;

    DWORD GetRate() const { return m_dwRate; }
    WORD GetChannels() const { return m_wChannels; }
    // Sample frames in the whole file.
    uint64_t GetLength() const { return m_nLength; }

    // Up to nFrames frames, interleaved, from where the last read ended: fewer
    // only at the end of the file, or -1 where the file turns out damaged, and
    // why in GetFault.
    virtual long Read(int16_t* pSamples, size_t nFrames) = 0;
    // The next read begins at this frame; false when it cannot.
    virtual bool Seek(uint64_t nFrame) = 0;
    const std::string& GetFault() const { return m_fault; }

protected:
    DWORD m_dwRate = 0;
    WORD m_wChannels = 0;
    uint64_t m_nLength = 0;
    std::string m_fault;
};

// The file as music, an OGG Vorbis or a WAV file by what it begins with;
// null, and why, when it is not one that plays.
CMusicSource* OpenMusicSource(const char* szFileName, std::string& reason);

}  // namespace quorvelLibrary
