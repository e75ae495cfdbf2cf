#include "PngDecoder.h"

#include "StbImage.h"
#include "win32/Kernel32.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace host {

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

CBitmap* Refuse(const char** pszWhy, const char* szWhy)
{
    if (pszWhy != nullptr)
        *pszWhy = szWhy;
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}

uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The chunks walked up to IEND: false when one claims more bytes than the
// file has left, which stb_image would ask memory for before it found the
// bytes missing, or when the file ends before IEND, in a chunk or between
// them. Empty IDAT chunks hold no pixels but lead stb_image to copy nothing
// from a null buffer: a file with any comes back in *pKept without them
// (*pKept stays empty otherwise).
bool WalkChunks(const uint8_t* pData, size_t nSize, std::vector<uint8_t>* pKept)
{
    bool bAnyEmpty = false;
    for (int nPass = 0; nPass < 2; ++nPass) {
        if (nPass == 1) {
            if (!bAnyEmpty)
                return true;
            pKept->assign(pData, pData + 8);
        }
        size_t nAt = 8;
        bool bEnded = false;
        while (!bEnded && nAt + 12 <= nSize) {
            const uint64_t nLength = ReadBE32(pData + nAt);
            if (nLength > nSize - nAt - 12)
                return false;
            const bool bEmptyData = nLength == 0 && std::memcmp(pData + nAt + 4, "IDAT", 4) == 0;
            bAnyEmpty |= bEmptyData;
            if (nPass == 1 && !bEmptyData)
                pKept->insert(pKept->end(), pData + nAt, pData + nAt + 12 + size_t(nLength));
            bEnded = std::memcmp(pData + nAt + 4, "IEND", 4) == 0;
            nAt += 12 + size_t(nLength);
        }
        if (!bEnded)
            return false;
    }
    return true;
}

}  // namespace

bool IsPngFile(const uint8_t* pData, size_t nSize)
{
    return pData != nullptr && nSize >= sizeof kSignature && std::memcmp(pData, kSignature, sizeof kSignature) == 0;
}

CBitmap* DecodePngFile(const uint8_t* pData, size_t nSize, const char** pszWhy)
{
    if (!IsPngFile(pData, nSize))
        return Refuse(pszWhy, "the file does not begin with the PNG signature");
    // The size is read from the header before anything is decoded, so that a
    // claim too large is refused without the memory it asks for.
    if (nSize < 8 + 8 + 13 || std::memcmp(pData + 12, "IHDR", 4) != 0)
        return Refuse(pszWhy, "the PNG file has no header chunk");
    const uint32_t nWidth = ReadBE32(pData + 16);
    const uint32_t nHeight = ReadBE32(pData + 20);
    if (nWidth == 0 || nHeight == 0)
        return Refuse(pszWhy, "the PNG picture has no pixels (a width or height of 0)");
    if (nWidth > kLargestPngSide || nHeight > kLargestPngSide || uint64_t(nWidth) * nHeight > kLargestPngPixels)
        return Refuse(pszWhy, "the PNG picture is larger than this host decodes (16384 pixels a side, 16 Mi pixels)");
    if (nSize > size_t(INT_MAX))
        return Refuse(pszWhy, "the PNG file is larger than this host decodes");

    int nDecodedWidth = 0;
    int nDecodedHeight = 0;
    const char* szReason = nullptr;
    std::vector<uint8_t> kept;
    try {
        if (!WalkChunks(pData, nSize, &kept))
            return Refuse(pszWhy, "the PNG file is damaged or cut short");
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        if (pszWhy != nullptr)
            *pszWhy = "no memory to decode the PNG picture into";
        return nullptr;
    }
    if (!kept.empty()) {
        pData = kept.data();
        nSize = kept.size();
    }
    uint8_t* pPixels = LoadStbPng(pData, int(nSize), &nDecodedWidth, &nDecodedHeight, &szReason);
    if (pPixels == nullptr) {
        if (szReason != nullptr && std::strcmp(szReason, "outofmem") == 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            if (pszWhy != nullptr)
                *pszWhy = "no memory to decode the PNG picture into";
            return nullptr;
        }
        return Refuse(pszWhy, "the PNG file is damaged or cut short");
    }
    if (uint32_t(nDecodedWidth) != nWidth || uint32_t(nDecodedHeight) != nHeight) {
        FreeStbPicture(pPixels);
        return Refuse(pszWhy, "the PNG file is damaged or cut short");
    }

    CBitmap* pBitmap = CBitmap::Create(LONG(nWidth), LONG(nHeight), EPixelLayout::kXrgb32, 32, true);
    if (pBitmap == nullptr) {
        FreeStbPicture(pPixels);
        if (pszWhy != nullptr)
            *pszWhy = "no memory for a bitmap of the PNG picture's size";
        return nullptr;
    }
    const SPixelPlane plane = pBitmap->GetPlane();
    const uint8_t* pSource = pPixels;
    for (LONG y = 0; y < plane.m_nHeight; ++y) {
        uint8_t* pRow = plane.Row(y);
        for (LONG x = 0; x < plane.m_nWidth; ++x, pSource += 4) {
            pRow[4 * x + 0] = pSource[2];
            pRow[4 * x + 1] = pSource[1];
            pRow[4 * x + 2] = pSource[0];
            pRow[4 * x + 3] = pSource[3];
        }
    }
    FreeStbPicture(pPixels);
    return pBitmap;
}

}  // namespace host
