#pragma once
// Music from an OGG Vorbis file, decoded by stb's Vorbis decoder as it is
// played.

#include "MusicSource.h"

#include <cstdio>
#include <vector>

struct stb_vorbis;

namespace quorvelLibrary {

class COggMusicSource final : public CMusicSource {
public:
    // Takes the file, which it closes; null, and why, when it does not play.
    static COggMusicSource* Open(FILE* pFile, std::string& reason);
    ~COggMusicSource() override;

    long Read(int16_t* pSamples, size_t nFrames) override;
    bool Seek(uint64_t nFrame) override;

private:
    COggMusicSource(FILE* pFile, stb_vorbis* pVorbis, std::vector<char> arena);

    FILE* m_pFile;
    stb_vorbis* m_pVorbis;
    std::vector<char> m_arena;
    uint64_t m_nNext = 0;
};

}  // namespace quorvelLibrary
