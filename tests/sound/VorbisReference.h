#pragma once
// A whole OGG Vorbis file decoded at once, by the same decoder as music, to
// hold the streamed play against.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The interleaved 16-bit samples, and the channels; empty when it does not decode.
std::vector<int16_t> DecodeWholeVorbis(const std::string& path, int& nChannels);

}  // namespace test
