#pragma once
// How many sprites a frame of 1/60 s holds, as sprite_bench and its plain
// SDL2 yardstick sdl_sprites both search for it.

#include <cstddef>
#include <functional>

namespace bench {

// The largest count whose mean frame fits in 1/60 s: doubled from 1,000
// until it does not, then halved in between to within 1 %. meanFrameUs(n)
// runs 30 frames of n sprites and gives their mean wall-clock time in µs.
size_t LargestSpriteCountAt60Fps(const std::function<double(size_t nSprites)>& meanFrameUs);

}  // namespace bench
