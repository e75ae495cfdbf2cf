#pragma once
// PNG files written byte by byte, for fixtures: any colour type and depth, a
// palette and a transparency chunk, the pixels in stored (uncompressed)
// deflate blocks, so that a test can also cut or spoil one where it likes.

#include <cstdint>
#include <vector>

namespace test {

struct SPngPicture {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    // 1, 2, 4, 8 or 16.
    uint8_t nBitDepth = 8;
    // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
    uint8_t nColorType = 6;
    // R, G, B of each entry, for colour type 3.
    std::vector<uint8_t> palette;
    // The tRNS chunk's bytes as written; none when empty.
    std::vector<uint8_t> transparency;
    // An IDAT chunk of no bytes before the one of the pixels, as some writers leave.
    bool bEmptyDataChunkFirst = false;
    // The rows as PNG packs them, each without its filter byte.
    std::vector<std::vector<uint8_t>> rows;
};

std::vector<uint8_t> EncodePngFile(const SPngPicture& picture);

// An 8-bit RGBA picture from 0xAARRGGBB values, row by row from the top.
SPngPicture RgbaPicture(uint32_t nWidth, uint32_t nHeight, const std::vector<uint32_t>& pixels);

}  // namespace test
