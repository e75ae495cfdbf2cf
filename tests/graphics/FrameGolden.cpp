/*
 * Turns a surface's pixels into 8-bit RGB and either writes them as a PNG or compares them with a
 * stored one, as an environment variable decides. RgbOf brings 32-bit and both 16-bit layouts to
 * three bytes a pixel; CompareSurfaceWithGolden works on that form alone and returns an empty
 * string for success. The image library is compiled into this unit with static linkage, so its
 * functions do not clash with another unit's copy.
 */
#include "FrameGolden.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace test {

namespace {

// A channel of n bits widened to 8 by repeating its top bits.
uint8_t Widen(uint32_t nValue, int nBits)
{
    // For 5 bits 0x1F gives 0xF8 | 0x07 = 0xFF and 0x10 gives 0x80 | 0x04 = 0x84. The second shift
    // needs nBits to be at least 4.
    return uint8_t((nValue << (8 - nBits)) | (nValue >> (2 * nBits - 8)));
}

std::vector<uint8_t> RgbOf(const SSurfacePixels& pixels, bool bRgb555)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.values.size() * 3);
    for (const uint32_t n : pixels.values) {
        if (pixels.nBitsPerPixel == 32) {
            rgb.insert(rgb.end(), {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        } else if (bRgb555) {
            rgb.insert(rgb.end(), {Widen((n >> 10) & 0x1F, 5), Widen((n >> 5) & 0x1F, 5), Widen(n & 0x1F, 5)});
        } else {
            rgb.insert(rgb.end(), {Widen((n >> 11) & 0x1F, 5), Widen((n >> 5) & 0x3F, 6), Widen(n & 0x1F, 5)});
        }
    }
    return rgb;
}

}  // namespace

std::string CompareSurfaceWithGolden(const SSurfacePixels& pixels, bool bRgb555, const std::string& goldenPath)
{
    const std::vector<uint8_t> rgb = RgbOf(pixels, bRgb555);
    const char* szUpdate = std::getenv("QUORVEL_UPDATE_GOLDEN");
    if (szUpdate != nullptr && std::string(szUpdate) == "1") {
        if (stbi_write_png(goldenPath.c_str(), pixels.nWidth, pixels.nHeight, 3, rgb.data(), pixels.nWidth * 3) == 0)
            return "could not write " + goldenPath;
        return std::string();
    }
    int nWidth = 0, nHeight = 0, nChannels = 0;
    // The last argument asks for three channels whatever the file holds, so the buffer has the
    // same layout as rgb.
    unsigned char* pGolden = stbi_load(goldenPath.c_str(), &nWidth, &nHeight, &nChannels, 3);
    std::ostringstream why;
    if (pGolden == nullptr) {
        why << "no golden picture at " << goldenPath;
        return why.str();
    }
    // Sizes are compared first because the loop below indexes the golden buffer by the surface's
    // pixel count.
    if (nWidth != pixels.nWidth || nHeight != pixels.nHeight) {
        why << "size " << pixels.nWidth << "x" << pixels.nHeight << ", golden " << nWidth << "x" << nHeight;
    } else {
        size_t nDiffering = 0;
        size_t nFirst = 0;
        for (size_t i = 0; i < rgb.size() / 3; ++i) {
            if (rgb[3 * i] != pGolden[3 * i] || rgb[3 * i + 1] != pGolden[3 * i + 1] ||
                rgb[3 * i + 2] != pGolden[3 * i + 2]) {
                // The index is kept at the first difference only. At a width of 320, index 645 is
                // reported as (5, 2).
                if (nDiffering++ == 0)
                    nFirst = i;
            }
        }
        if (nDiffering != 0) {
            why << nDiffering << " pixels differ from " << goldenPath << ", the first at (" << nFirst % size_t(nWidth)
                << ", " << nFirst / size_t(nWidth) << ")";
            // For a path without a separator find_last_of gives npos, and npos + 1 wraps to 0, so
            // the whole path is the name.
            const std::string actual = ::testing::TempDir() + "actual-" +
                                       goldenPath.substr(goldenPath.find_last_of("/\\") + 1);
            if (stbi_write_png(actual.c_str(), pixels.nWidth, pixels.nHeight, 3, rgb.data(), pixels.nWidth * 3) != 0)
                why << " (the pixels written to " << actual << ")";
        }
    }
    stbi_image_free(pGolden);
    return why.str();
}

}  // namespace test
