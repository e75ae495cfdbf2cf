#pragma once
// The numbers that place and speed the sprites of sprite_bench and of its
// plain SDL2 yardstick sdl_sprites, so that both draw the very same scene:
// a linear congruential generator from a fixed seed.

#include <cstdint>

namespace bench {

class CSpriteSequence {
public:
    // The next number, from 0 up to but not including fLimit.
    float Next(float fLimit)
    {
        m_nState = m_nState * 1103515245u + 12345u;
        return fLimit * float((m_nState >> 8) & 0xffff) / 65536.0f;
    }

private:
    std::uint32_t m_nState = 1;
};

}  // namespace bench
