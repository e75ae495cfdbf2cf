#include "MusicSource.h"

#include "OggMusicSource.h"
#include "WavMusicSource.h"

#include <cerrno>
#include <cstring>

namespace quorvelLibrary {

CMusicSource* OpenMusicSource(const char* szFileName, std::string& reason)
{
    FILE* pFile = nullptr;
    if (fopen_s(&pFile, szFileName, "rb") != 0 || pFile == nullptr) {
        reason = "the file cannot be opened";
        return nullptr;
    }
    char magic[4] = {0, 0, 0, 0};
    const size_t nMagic = std::fread(magic, 1, sizeof magic, pFile);
    std::rewind(pFile);
    // Each source owns the file from here on, whether it opens or not.
    if (nMagic == 4 && std::memcmp(magic, "OggS", 4) == 0)
        return COggMusicSource::Open(pFile, reason);
    return CWavMusicSource::Open(pFile, reason);
}

}  // namespace quorvelLibrary
