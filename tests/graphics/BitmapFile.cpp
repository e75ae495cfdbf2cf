/*
 * Turns a picture held in memory into the bytes of a Windows bitmap file, writes bytes to disk,
 * and builds ready-made pictures. The encoder appends headers, colour table and pixels to one
 * growing vector; as the pixel offset and file size are known only later, it leaves zeros for them
 * and patches them in. Pixel data comes from the run-length encoder for compressions 1 and 2,
 * otherwise from padded raw rows. Values go in as given, unchecked, so tests can describe unusual
 * files.
 */
#include "BitmapFile.h"

#include <cstdio>

namespace test {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Overwrites in place, so the four bytes at offset must already exist.
void Set32(std::vector<uint8_t>& out, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// One row as it lies in the file, padded to 32 bits.
std::vector<uint8_t> EncodeRow(const SBitmapPicture& picture, int y)
{
    std::vector<uint8_t> row;
    const int nBits = picture.nBitsPerPixel;
    if (nBits < 8) {
        uint32_t accumulator = 0;
        int filled = 0;
        for (int x = 0; x < picture.nWidth; ++x) {
            // The leftmost pixel ends up in the highest bits; masking keeps an oversized index out
            // of its neighbours.
            accumulator = (accumulator << nBits) | (picture.At(x, y) & ((1u << nBits) - 1));
            filled += nBits;
            if (filled == 8) {
                row.push_back(uint8_t(accumulator));
                accumulator = 0;
                filled = 0;
            }
        }
        // A part-filled byte is moved to the top: five 1-bit pixels shift left by 3.
        if (filled != 0)
            row.push_back(uint8_t(accumulator << (8 - filled)));
    } else {
        for (int x = 0; x < picture.nWidth; ++x) {
            const uint32_t value = picture.At(x, y);
            // Low byte first, so 0xRRGGBB is stored as blue, green, red.
            for (int i = 0; i < nBits / 8; ++i)
                row.push_back(uint8_t(value >> (8 * i)));
        }
    }
    // Five 24-bit pixels take 15 bytes and get one zero.
    while (row.size() % 4 != 0)
        row.push_back(0);
    return row;
}

// Runs of equal pixels, each row closed by an end of line, the picture by an
// end of bitmap.
std::vector<uint8_t> EncodeRunLength(const SBitmapPicture& picture)
{
    std::vector<uint8_t> out;
    const bool bFour = picture.nBitsPerPixel == 4;
    for (int y = picture.nHeight - 1; y >= 0; --y) {
        int x = 0;
        while (x < picture.nWidth) {
            int run = 1;
            // The count is one byte, and a count of 0 marks an escape: 300 equal pixels become
            // runs of 255 and 45.
            while (x + run < picture.nWidth && run < 255 && picture.At(x + run, y) == picture.At(x, y))
                ++run;
            const uint8_t value = uint8_t(picture.At(x, y));
            out.push_back(uint8_t(run));
            // At 4 bits a run alternates between two nibbles, so index 5 is stored as 0x55.
            out.push_back(bFour ? uint8_t((value << 4) | value) : value);
            x += run;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeBitmapFile(const SBitmapPicture& picture)
{
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);

    const bool bCore = picture.nInfoSize == 12;
    Put32(out, picture.nInfoSize);
    if (bCore) {
        Put16(out, uint32_t(picture.nWidth));
        Put16(out, uint32_t(picture.nHeight));
        Put16(out, 1);
        Put16(out, uint32_t(picture.nBitsPerPixel));
    } else {
        Put32(out, uint32_t(picture.nWidth));
        Put32(out, uint32_t(picture.bTopDown ? -picture.nHeight : picture.nHeight));
        Put16(out, 1);
        Put16(out, uint32_t(picture.nBitsPerPixel));
        Put32(out, picture.nCompression);
        Put32(out, 0);
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, picture.nColorsUsed);
        Put32(out, 0);
        // Larger headers carry the masks and then zeros for the rest.
        if (picture.nInfoSize >= 52 || picture.nCompression == 3) {
            for (uint32_t mask : picture.masks)
                Put32(out, mask);
        }
        // The 14 are the file header's bytes. A 124-byte header has 52 written by now and gets 72
        // zeros.
        while (out.size() < 14 + picture.nInfoSize)
            Put32(out, 0);
    }
    for (const SRgb& color : picture.palette) {
        out.push_back(color.b);
        out.push_back(color.g);
        out.push_back(color.r);
        if (!bCore)
            out.push_back(0);
    }
    // Must run before any pixels are appended: a 40-byte header with 256 colours gives 14 + 40 +
    // 1024 = 1078.
    Set32(out, 10, uint32_t(out.size()));

    if (picture.nCompression == 1 || picture.nCompression == 2) {
        const std::vector<uint8_t> runs = EncodeRunLength(picture);
        out.insert(out.end(), runs.begin(), runs.end());
    } else {
        for (int i = 0; i < picture.nHeight; ++i) {
            // Bottom-up files start with the last row: at height 24, i = 0 takes y = 23.
            const std::vector<uint8_t> row = EncodeRow(picture, picture.bTopDown ? i : picture.nHeight - 1 - i);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    Set32(out, 2, uint32_t(out.size()));
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // Closing comes first so that it happens even after a short write; its result also counts,
    // since buffered bytes may fail only then.
    return std::fclose(pFile) == 0 && bWritten;
}

SBitmapPicture BlankPicture(int nWidth, int nHeight, int nBitsPerPixel)
{
    SBitmapPicture picture;
    picture.nWidth = nWidth;
    picture.nHeight = nHeight;
    picture.nBitsPerPixel = nBitsPerPixel;
    picture.pixels.assign(size_t(nWidth) * size_t(nHeight), 0);
    if (nBitsPerPixel <= 8) {
        for (int i = 0; i < (1 << nBitsPerPixel); ++i)
            picture.palette.push_back(SRgb{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    }
    return picture;
}

SBitmapPicture JankenPicture()
{
    SBitmapPicture picture = BlankPicture(72, 24, 8);
    for (int i = 0; i < 6; ++i)
        picture.palette[size_t(i)] = kJankenColors[i];
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 72; ++x) {
            // x = 29 is frame 1, local 5.
            const int frame = x / 24;
            const int local = x % 24;
            const bool bInside = local >= 4 && local < 20 && y >= 4 && y < 20;
            picture.At(x, y) = bInside ? uint32_t(2 + frame) : 1;
        }
        // The mark goes in after its row is filled, or the fill would overwrite it.
        if (y == 6) {
            for (int frame = 0; frame < 3; ++frame)
                picture.At(frame * 24 + 5, y) = 5;
        }
    }
    return picture;
}

}  // namespace test
