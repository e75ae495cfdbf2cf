#pragma once
// Music from an OGG Vorbis file, decoded by stb's Vorbis decoder as it is
// played.

#include "MusicSource.h"

#include <cstdio>
#include <memory>

struct stb_vorbis;

namespace quorvelLibrary {
class CVorbisMemory;
}

namespace quorvelLibrary {

class COggMusicSource final : public CMusicSource {
public:
    // Takes the file, which it closes; null, and why, when it does not play.
    static COggMusicSource* Open(FILE* pFile, std::string& reason);
    ~COggMusicSource() override;

    long Read(int16_t* pSamples, size_t nFrames) override;
    bool Seek(uint64_t nFrame) override;

private:
    COggMusicSource(FILE* pFile, stb_vorbis* pVorbis, std::unique_ptr<CVorbisMemory> pMemory);

    FILE* m_pFile;
    stb_vorbis* m_pVorbis;
    // Declared after the decoder it serves, so that it outlives it.
    std::unique_ptr<CVorbisMemory> m_pMemory;
    uint64_t m_nNext = 0;
};

}  // namespace quorvelLibrary
