// Writes the pictures that the graphics tests embed as resources:
//   graphics_fixtures <folder>

#include "BitmapFile.h"
#include "PngFile.h"

#include <cstdio>

namespace {

// An icon file with one 1 x 1 picture, enough for a resource to be found.
std::vector<uint8_t> TinyIcon()
{
    std::vector<uint8_t> image = {
        40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0,    0,    8, 0, 0, 0,
        0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0,
    };
    std::vector<uint8_t> icon = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0};
    const uint32_t nSize = uint32_t(image.size());
    const uint32_t nOffset = uint32_t(icon.size() + 8);
    for (uint32_t value : {nSize, nOffset}) {
        for (int i = 0; i < 4; ++i)
            icon.push_back(uint8_t(value >> (8 * i)));
    }
    icon.insert(icon.end(), image.begin(), image.end());
    return icon;
}

// The PNG resource: 2 x 2 RGBA, one pixel of each alpha a test tells apart.
test::SPngPicture GlowPicture()
{
    return test::RgbaPicture(2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x40FFFFFF});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: graphics_fixtures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The numbered resource: 2 x 2 at 24 bits, red at the top left.
    test::SBitmapPicture numbered = test::BlankPicture(2, 2, 24);
    numbered.At(0, 0) = 0xFF0000;
    const bool bWritten = test::WriteBytes(folder + "/janken.bmp", test::EncodeBitmapFile(test::JankenPicture())) &&
                          test::WriteBytes(folder + "/numbered.bmp", test::EncodeBitmapFile(numbered)) &&
                          test::WriteBytes(folder + "/main.ico", TinyIcon()) &&
                          test::WriteBytes(folder + "/glow.png", test::EncodePngFile(GlowPicture()));
    if (!bWritten) {
        std::fprintf(stderr, "graphics_fixtures: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
