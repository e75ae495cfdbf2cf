#pragma once
// Music from a WAV file: its samples read straight from the file as they
// are played, widened or narrowed to 16 bits as the mixer does for effects.

#include "MusicSource.h"
#include "WavHeader.h"

#include <cstdio>
#include <vector>

namespace quorvelLibrary {

class CWavMusicSource final : public CMusicSource {
public:
    // Takes the file, which it closes; null, and why, when it does not play.
    static CWavMusicSource* Open(FILE* pFile, std::string& reason);
    ~CWavMusicSource() override;

    long Read(int16_t* pSamples, size_t nFrames) override;
    bool Seek(uint64_t nFrame) override;

private:
    CWavMusicSource(FILE* pFile, const WAVEFORMATEX& format, bool bFloat, long nDataStart);
    int16_t Convert(const BYTE* pSample) const;

    FILE* m_pFile;
    WORD m_wBits;
    WORD m_wBlockAlign;
    bool m_bFloat;
    long m_nDataStart;
    uint64_t m_nNext = 0;
    std::vector<BYTE> m_bytes;
};

}  // namespace quorvelLibrary
