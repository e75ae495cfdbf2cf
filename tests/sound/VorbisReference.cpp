/*
 * Decodes a file in one stb_vorbis call and copies the malloc'd result into a vector.
 */
#include "VorbisReference.h"

#include <stb/stb_vorbis.h>

#include <cstdlib>

namespace test {

std::vector<int16_t> DecodeWholeVorbis(const std::string& path, int& nChannels)
{
    int nRate = 0;
    short* pSamples = nullptr;
    const int nFrames = stb_vorbis_decode_filename(path.c_str(), &nChannels, &nRate, &pSamples);
    if (nFrames <= 0 || pSamples == nullptr)
        return {};
    // The frame count is per channel: 100 stereo frames give 200 samples.
    std::vector<int16_t> samples(pSamples, pSamples + size_t(nFrames) * size_t(nChannels));
    std::free(pSamples);
    return samples;
}

}  // namespace test
