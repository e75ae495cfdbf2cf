#pragma once
// Windows bitmap files written byte by byte, for fixtures: the pictures the
// tests load, and the ones the build embeds as resources.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct SRgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// The values written into a bitmap file's headers and pixels.
struct SBitmapPicture {
    int nWidth = 0;
    int nHeight = 0;
    int nBitsPerPixel = 8;
    // BI_RGB, BI_RLE8 (8 bits), BI_RLE4 (4 bits) or BI_BITFIELDS (16, 32 bits).
    uint32_t nCompression = 0;
    uint32_t masks[3] = {0, 0, 0};
    bool bTopDown = false;
    // 12 for the old core header, 40 or more for the info headers.
    uint32_t nInfoSize = 40;
    // Written into biClrUsed; the colour table holds all of palette.
    uint32_t nColorsUsed = 0;
    std::vector<SRgb> palette;
    // Row by row from the top: palette indices up to 8 bits, the raw value at
    // 16 bits, 0xRRGGBB at 24 and 32 bits.
    std::vector<uint32_t> pixels;

    uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(nWidth) + size_t(x)]; }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(nWidth) + size_t(x)]; }
};

std::vector<uint8_t> EncodeBitmapFile(const SBitmapPicture& picture);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A picture of that size and depth, every pixel 0, with a palette whose
// entry i is (i, 255 - i, i / 2) for indexed depths.
SBitmapPicture BlankPicture(int nWidth, int nHeight, int nBitsPerPixel);

// A sheet like the game's hands: 72 x 24, 8 bits with a palette, three 24 x 24
// frames on pure green (index 1). Frame f holds a square of index 2 + f
// (red, blue, white) from (4, 4) to (19, 19) with a dark mark (index 5) at
// (5, 6), so that a mirrored frame tells its sides apart.
SBitmapPicture JankenPicture();
const SRgb kJankenColors[6] = {
    {0, 0, 0}, {0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0x20, 0x40, 0x60},
};

}  // namespace test
