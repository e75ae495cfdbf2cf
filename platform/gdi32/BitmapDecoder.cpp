#include "BitmapDecoder.h"

#include "win32/Kernel32.h"

#include <SDL2/SDL_rwops.h>
#include <SDL2/SDL_surface.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace host {

namespace {

const size_t kFileHeaderSize = 14;
const int64_t kLargestSide = 16384;
const int64_t kLargestPixelCount = int64_t(1) << 25;

uint16_t ReadLE16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// What the headers claim, once they have been found to fit the file.
struct SBitmapFacts {
    int64_t nWidth = 0;
    int64_t nHeight = 0;
    int nBitsPerPixel = 0;
    DWORD dwCompression = BI_RGB;
};

bool IsKnownInfoHeaderSize(uint32_t nSize)
{
    // BITMAPCOREHEADER, BITMAPINFOHEADER and its V2 to V5 successors.
    return nSize == 12 || nSize == 40 || nSize == 52 || nSize == 56 || nSize == 108 || nSize == 124;
}

bool MasksAreSound(const uint32_t masks[3])
{
    return masks[0] != 0 && masks[1] != 0 && masks[2] != 0 && (masks[0] & masks[1]) == 0 &&
           (masks[0] & masks[2]) == 0 && (masks[1] & masks[2]) == 0;
}

bool CheckHeaders(const uint8_t* pData, size_t nSize, SBitmapFacts& facts)
{
    if (nSize < kFileHeaderSize + 4 || pData[0] != 'B' || pData[1] != 'M')
        return false;
    const uint64_t nPixelOffset = ReadLE32(pData + 10);
    const uint32_t nInfoSize = ReadLE32(pData + kFileHeaderSize);
    if (!IsKnownInfoHeaderSize(nInfoSize) || kFileHeaderSize + nInfoSize > nSize)
        return false;
    const uint8_t* pInfo = pData + kFileHeaderSize;

    bool bTopDown = false;
    uint64_t nColorsUsed = 0;
    uint64_t nEntrySize = 4;
    uint64_t nTableStart = kFileHeaderSize + nInfoSize;
    if (nInfoSize == 12) {
        facts.nWidth = ReadLE16(pInfo + 4);
        facts.nHeight = ReadLE16(pInfo + 6);
        facts.nBitsPerPixel = ReadLE16(pInfo + 10);
        nEntrySize = 3;
    } else {
        facts.nWidth = int32_t(ReadLE32(pInfo + 4));
        const int32_t nHeight = int32_t(ReadLE32(pInfo + 8));
        bTopDown = nHeight < 0;
        facts.nHeight = bTopDown ? -int64_t(nHeight) : int64_t(nHeight);
        facts.nBitsPerPixel = ReadLE16(pInfo + 14);
        facts.dwCompression = ReadLE32(pInfo + 16);
        nColorsUsed = ReadLE32(pInfo + 32);
    }

    const int nBits = facts.nBitsPerPixel;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return false;
    if (facts.nWidth <= 0 || facts.nHeight <= 0 || facts.nWidth > kLargestSide || facts.nHeight > kLargestSide ||
        facts.nWidth * facts.nHeight > kLargestPixelCount)
        return false;

    switch (facts.dwCompression) {
    case BI_RGB:
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length pictures are stored bottom-up, each at its own depth.
        if (bTopDown || nBits != (facts.dwCompression == BI_RLE8 ? 8 : 4))
            return false;
        break;
    case BI_BITFIELDS: {
        if (nBits != 16 && nBits != 32)
            return false;
        // The masks follow a plain header and are part of the larger ones.
        if (kFileHeaderSize + 40 + 12 > nSize)
            return false;
        uint32_t masks[3];
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLE32(pInfo + 40 + 4 * i);
        if (!MasksAreSound(masks))
            return false;
        if (nInfoSize == 40)
            nTableStart += 12;
        break;
    }
    default:
        return false;
    }

    uint64_t nTableEnd = nTableStart;
    if (nBits <= 8) {
        const uint64_t nMost = uint64_t(1) << nBits;
        if (nColorsUsed > nMost)
            return false;
        nTableEnd += (nColorsUsed != 0 ? nColorsUsed : nMost) * nEntrySize;
    }
    if (nTableEnd > nSize || nPixelOffset < nTableEnd || nPixelOffset >= nSize)
        return false;

    if (facts.dwCompression == BI_RLE8 || facts.dwCompression == BI_RLE4)
        return true;
    // Every row but the last must be there with its padding, and the last
    // with its pixels at least.
    const uint64_t nRowBits = uint64_t(facts.nWidth) * uint64_t(nBits);
    const uint64_t nStride = (nRowBits + 31) / 32 * 4;
    const uint64_t nPixelBytes = nStride * uint64_t(facts.nHeight - 1) + (nRowBits + 7) / 8;
    return nPixelOffset + nPixelBytes <= nSize;
}

// Index pictures come from SDL as 8-bit indices; they go back to their own depth.
CBitmap* FromIndexed(SDL_Surface* pLoaded, const SBitmapFacts& facts)
{
    SDL_Palette* pSdlPalette = pLoaded->format->palette;
    if (pLoaded->format->BitsPerPixel != 8 || pSdlPalette == nullptr) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<RGBQUAD> palette;
    const int nColors = std::min(pSdlPalette->ncolors, 1 << facts.nBitsPerPixel);
    for (int i = 0; i < nColors; ++i) {
        const SDL_Color& color = pSdlPalette->colors[i];
        palette.push_back(RGBQUAD{color.b, color.g, color.r, 0});
    }
    CBitmap* pBitmap = CBitmap::Create(LONG(facts.nWidth), LONG(facts.nHeight), EPixelLayout::kIndexed,
                                       facts.nBitsPerPixel, true, palette.data(), int(palette.size()));
    if (pBitmap == nullptr)
        return nullptr;
    const CPixelPlane plane = pBitmap->GetPlane();
    for (LONG y = 0; y < plane.m_nHeight; ++y) {
        const uint8_t* pRow = static_cast<const uint8_t*>(pLoaded->pixels) + ptrdiff_t(y) * pLoaded->pitch;
        for (LONG x = 0; x < plane.m_nWidth; ++x)
            plane.Write(x, y, pRow[x]);
    }
    return pBitmap;
}

// Colour pictures keep their bytes where a DIB of their depth has the same
// layout, and become 32-bit ones otherwise.
CBitmap* FromColor(SDL_Surface* pLoaded, const SBitmapFacts& facts)
{
    const SDL_PixelFormat* pFormat = pLoaded->format;
    EPixelLayout layout = EPixelLayout::kXrgb32;
    int nBits = 32;
    if (facts.nBitsPerPixel == 16 && pFormat->BytesPerPixel == 2 && pFormat->Amask == 0) {
        if (pFormat->Rmask == 0x7C00 && pFormat->Gmask == 0x03E0 && pFormat->Bmask == 0x001F) {
            layout = EPixelLayout::kRgb555;
            nBits = 16;
        } else if (pFormat->Rmask == 0xF800 && pFormat->Gmask == 0x07E0 && pFormat->Bmask == 0x001F) {
            layout = EPixelLayout::kRgb565;
            nBits = 16;
        }
    } else if (facts.nBitsPerPixel == 24 && pFormat->BytesPerPixel == 3 && pFormat->Rmask == 0xFF0000 &&
               pFormat->Gmask == 0x00FF00 && pFormat->Bmask == 0x0000FF) {
        layout = EPixelLayout::kBgr24;
        nBits = 24;
    }
    CBitmap* pBitmap = CBitmap::Create(LONG(facts.nWidth), LONG(facts.nHeight), layout, nBits, true);
    if (pBitmap == nullptr)
        return nullptr;
    const CPixelPlane plane = pBitmap->GetPlane();
    const int nBytes = pFormat->BytesPerPixel;
    for (LONG y = 0; y < plane.m_nHeight; ++y) {
        const uint8_t* pRow = static_cast<const uint8_t*>(pLoaded->pixels) + ptrdiff_t(y) * pLoaded->pitch;
        if (layout != EPixelLayout::kXrgb32) {
            std::memcpy(plane.Row(y), pRow, size_t(plane.m_nWidth) * size_t(nBytes));
            continue;
        }
        for (LONG x = 0; x < plane.m_nWidth; ++x) {
            Uint32 nPixel = 0;
            std::memcpy(&nPixel, pRow + ptrdiff_t(x) * nBytes, size_t(nBytes));
            Uint8 red, green, blue;
            SDL_GetRGB(nPixel, pFormat, &red, &green, &blue);
            // The high byte of a 32-bit DIB pixel is not colour: it is left 0.
            plane.Write(x, y, (DWORD(red) << 16) | (DWORD(green) << 8) | blue);
        }
    }
    return pBitmap;
}

}  // namespace

CBitmap* DecodeBitmapFile(const uint8_t* pData, size_t nSize)
{
    SBitmapFacts facts;
    if (pData == nullptr || nSize > size_t(INT_MAX) || !CheckHeaders(pData, nSize, facts)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    SDL_Surface* pLoaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(pData, int(nSize)), 1);
    if (pLoaded == nullptr || pLoaded->w != facts.nWidth || pLoaded->h != facts.nHeight) {
        SDL_FreeSurface(pLoaded);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    CBitmap* pBitmap = facts.nBitsPerPixel <= 8 ? FromIndexed(pLoaded, facts) : FromColor(pLoaded, facts);
    SDL_FreeSurface(pLoaded);
    return pBitmap;
}

}  // namespace host
