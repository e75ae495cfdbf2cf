/*
 * Picks one image out of an icon resource and turns it into 32-bit pixels. DecodeIconResource
 * checks the directory, chooses the entry closest to the wanted side, and passes that entry's
 * bytes through DecodeImageOrRunOut to DecodeImage, which checks them again against the image's
 * own header. A failure travels back as a string literal saying why, with null meaning success, so
 * the reason needs no freeing. Offsets are summed in 64 bits, so that 32-bit sizes from the
 * resource cannot wrap past a bounds check.
 */
#include "IconFile.h"

#include <cstdlib>
#include <new>

namespace host {

namespace {

const size_t kDirectorySize = 6;
const size_t kEntrySize = 16;
const size_t kInfoHeaderSize = 40;

uint16_t ReadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Bytes from one row of a DIB to the next: rows are padded to whole 32-bit words.
uint64_t Stride(uint64_t nWidth, uint64_t nBitsPerPixel)
{
    // Rounds up to 32 bits, then counts bytes: 33 pixels of 1 bit give (33 + 31) / 32 * 4 = 8.
    return (nWidth * nBitsPerPixel + 31) / 32 * 4;
}

// Null when the image at pImage (nSize bytes) was decoded into icon, else why not.
const char* DecodeImage(const uint8_t* pImage, uint64_t nSize, SIcon& icon)
{
    // Tested before the header, because a PNG's first bytes would otherwise be read as a header
    // size and refused with a misleading reason.
    if (nSize >= 8 && pImage[0] == 0x89 && pImage[1] == 'P' && pImage[2] == 'N' && pImage[3] == 'G')
        return "the image is a PNG, which icons are not read in";
    if (nSize < kInfoHeaderSize)
        return "the image is shorter than its header";
    const uint32_t nHeaderSize = ReadLE32(pImage);
    if (nHeaderSize < kInfoHeaderSize || nHeaderSize > nSize)
        return "the image's header is of no known size";
    const int32_t nWidth = int32_t(ReadLE32(pImage + 4));
    // The height counts the colour rows and the mask's rows together.
    const int32_t nDoubleHeight = int32_t(ReadLE32(pImage + 8));
    const uint16_t nBits = ReadLE16(pImage + 14);
    const uint32_t dwCompression = ReadLE32(pImage + 16);
    const uint32_t nColorsUsed = ReadLE32(pImage + 32);
    // The sizes are signed, so a negative height, which marks a top-down DIB, is refused here too.
    // The limits also keep the pixel buffer to at most 256 x 256 entries and let the height halve
    // exactly.
    if (nWidth <= 0 || nWidth > 256 || nDoubleHeight <= 0 || nDoubleHeight > 512 || nDoubleHeight % 2 != 0)
        return "the image's size is not an icon's";
    if (dwCompression != 0)
        return "the image is compressed";
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32)
        return "the image has a depth icons are not read in";
    const int32_t nHeight = nDoubleHeight / 2;
    // Zero colours used means the full table for the depth, such as 16 entries at 4 bits. Images
    // of 24 and 32 bits get no table, whatever their header says.
    const uint64_t nTableEntries = nBits <= 8 ? (nColorsUsed != 0 ? nColorsUsed : 1u << nBits) : 0;
    if (nBits <= 8 && nTableEntries > (1u << nBits))
        return "the image's colour table is larger than its depth allows";
    // Header, colour table, colour rows and mask lie one after another. A 32 x 32 image of 4 bits
    // with a 40-byte header has its table at 40, colours at 104, mask at 616 and its end at 744.
    const uint64_t nTable = nHeaderSize;
    const uint64_t nColours = nTable + nTableEntries * 4;
    const uint64_t nColourStride = Stride(uint64_t(nWidth), nBits);
    const uint64_t nMask = nColours + nColourStride * uint64_t(nHeight);
    const uint64_t nMaskStride = Stride(uint64_t(nWidth), 1);
    // This one check covers every row read below. The mask must be present even for a 32-bit image
    // whose alpha will make it unused.
    if (nMask + nMaskStride * uint64_t(nHeight) > nSize)
        return "the image's pixels reach past the end of the resource";

    icon.m_nWidth = nWidth;
    icon.m_nHeight = nHeight;
    icon.m_pixels.assign(size_t(nWidth) * size_t(nHeight), 0);
    bool bAnyAlpha = false;
    for (int32_t y = 0; y < nHeight; ++y) {
        // Rows go from the bottom up.
        const uint8_t* pRow = pImage + nColours + nColourStride * uint64_t(nHeight - 1 - y);
        uint32_t* pOut = &icon.m_pixels[size_t(y) * size_t(nWidth)];
        for (int32_t x = 0; x < nWidth; ++x) {
            uint32_t nPixel;
            if (nBits == 32) {
                nPixel = ReadLE32(pRow + 4 * x);
                bAnyAlpha = bAnyAlpha || (nPixel >> 24) != 0;
            } else if (nBits == 24) {
                const uint8_t* p = pRow + 3 * x;
                nPixel = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                const int nPerByte = 8 / nBits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const int nShift = 8 - nBits * (x % nPerByte + 1);
                const uint32_t nIndex = uint32_t(pRow[x / nPerByte] >> nShift) & ((1u << nBits) - 1);
                // A table may be shorter than the depth allows, so an index can point past it into
                // the pixel data. By now the icon is partly filled; the caller empties it.
                if (nIndex >= nTableEntries)
                    return "a pixel names a colour beyond the image's colour table";
                const uint8_t* p = pImage + nTable + 4 * nIndex;
                nPixel = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            pOut[x] = nPixel;
        }
    }
    // A 32-bit image with alpha carries its own transparency; every other
    // image takes it from the mask, whose set bits are see-through.
    for (int32_t y = 0; y < nHeight && !bAnyAlpha; ++y) {
        // Also reached by 32-bit images whose alpha bytes are all zero: without the mask pass they
        // would come out wholly invisible.
        const uint8_t* pRow = pImage + nMask + nMaskStride * uint64_t(nHeight - 1 - y);
        uint32_t* pOut = &icon.m_pixels[size_t(y) * size_t(nWidth)];
        for (int32_t x = 0; x < nWidth; ++x) {
            const bool bClear = (pRow[x / 8] >> (7 - x % 8) & 1) != 0;
            pOut[x] = bClear ? 0 : (pOut[x] | 0xFF000000u);
        }
    }
    return nullptr;
}

// A picture that memory runs out for is refused like any other.
const char* DecodeImageOrRunOut(const uint8_t* pImage, uint64_t nSize, SIcon& icon)
{
    try {
        return DecodeImage(pImage, nSize, icon);
    } catch (const std::bad_alloc&) {
        return "no memory for the icon's pixels";
    }
}

}  // namespace

bool DecodeIconResource(const uint8_t* pData, size_t nSize, int32_t nSide, SIcon& icon, const char** pszWhy)
{
    icon = SIcon();
    const char* szWhy = nullptr;
    // The count is read only once the six directory bytes are known to exist.
    const uint16_t nCount = nSize >= kDirectorySize ? ReadLE16(pData + 4) : 0;
    if (nSize < kDirectorySize || ReadLE16(pData) != 0 || ReadLE16(pData + 2) != 1)
        szWhy = "the resource does not begin with an icon directory";
    else if (nCount == 0)
        szWhy = "the icon directory lists no image";
    else if (kDirectorySize + kEntrySize * nCount > nSize)
        szWhy = "the icon directory reaches past the end of the resource";

    // The directory's sizes choose the image; its own header has the last word.
    int nBest = -1;
    int64_t nBestDistance = 0;
    int nBestBits = 0;
    for (int i = 0; szWhy == nullptr && i < nCount; ++i) {
        const uint8_t* pEntry = pData + kDirectorySize + kEntrySize * size_t(i);
        // The directory keeps each side in one byte, where 0 stands for 256.
        const int32_t nWidth = pEntry[0] != 0 ? pEntry[0] : 256;
        const int32_t nHeight = pEntry[1] != 0 ? pEntry[1] : 256;
        const int nBits = ReadLE16(pEntry + 6);
        const int64_t nDistance = std::abs(int64_t(nWidth) - nSide) + std::abs(int64_t(nHeight) - nSide);
        // For a side of 32, entries of 16 x 16 and 48 x 48 are both 32 away, so the deeper one
        // wins. When the depth is equal as well, the earlier entry stays.
        if (nBest < 0 || nDistance < nBestDistance || (nDistance == nBestDistance && nBits > nBestBits)) {
            nBest = i;
            nBestDistance = nDistance;
            nBestBits = nBits;
        }
    }
    if (szWhy == nullptr) {
        // nBest is a valid index here: a null szWhy means the directory listed at least one image,
        // and the first one is always taken.
        const uint8_t* pEntry = pData + kDirectorySize + kEntrySize * size_t(nBest);
        const uint64_t nImageSize = ReadLE32(pEntry + 8);
        const uint64_t nOffset = ReadLE32(pEntry + 12);
        if (nOffset + nImageSize > nSize)
            szWhy = "the icon's image reaches past the end of the resource";
        else
            szWhy = DecodeImageOrRunOut(pData + nOffset, nImageSize, icon);
    }
    if (szWhy != nullptr) {
        // Decoding can fail after the size and some pixels were set, so the picture is emptied
        // again. On success *pszWhy is left untouched.
        icon = SIcon();
        if (pszWhy != nullptr)
            *pszWhy = szWhy;
        return false;
    }
    return true;
}

}  // namespace host
