#include "BitmapDecoder.h"

#include "win32/Kernel32.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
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
    bool bTopDown = false;
    uint64_t nPixelOffset = 0;
    // Bytes from one row of the file to the next, padding included.
    uint64_t nStride = 0;
    uint64_t nTableStart = 0;
    uint64_t nEntrySize = 4;
    // biClrUsed as the file gives it: 0 means a full table.
    uint32_t nColorsUsed = 0;
    // Red, green, blue and alpha, for BI_BITFIELDS files only.
    uint32_t masks[4] = {0, 0, 0, 0};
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

// Null when the headers fit the file, else why they do not.
const char* CheckHeaders(const uint8_t* pData, size_t nSize, SBitmapFacts& facts)
{
    if (nSize < kFileHeaderSize + 4)
        return "the file is shorter than a bitmap's headers";
    if (pData[0] != 'B' || pData[1] != 'M')
        return "the file does not begin with \"BM\"";
    facts.nPixelOffset = ReadLE32(pData + 10);
    const uint32_t nInfoSize = ReadLE32(pData + kFileHeaderSize);
    if (!IsKnownInfoHeaderSize(nInfoSize))
        return "the information header is of no known size";
    if (kFileHeaderSize + nInfoSize > nSize)
        return "the information header reaches past the end of the file";
    const uint8_t* pInfo = pData + kFileHeaderSize;

    facts.nTableStart = kFileHeaderSize + nInfoSize;
    if (nInfoSize == 12) {
        facts.nWidth = ReadLE16(pInfo + 4);
        facts.nHeight = ReadLE16(pInfo + 6);
        facts.nBitsPerPixel = ReadLE16(pInfo + 10);
        facts.nEntrySize = 3;
    } else {
        facts.nWidth = int32_t(ReadLE32(pInfo + 4));
        const int32_t nHeight = int32_t(ReadLE32(pInfo + 8));
        facts.bTopDown = nHeight < 0;
        facts.nHeight = facts.bTopDown ? -int64_t(nHeight) : int64_t(nHeight);
        facts.nBitsPerPixel = ReadLE16(pInfo + 14);
        facts.dwCompression = ReadLE32(pInfo + 16);
        facts.nColorsUsed = ReadLE32(pInfo + 32);
    }

    const int nBits = facts.nBitsPerPixel;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return "a depth other than 1, 4, 8, 16, 24 or 32 bits a pixel";
    if (facts.nWidth <= 0 || facts.nHeight <= 0 || facts.nWidth > kLargestSide || facts.nHeight > kLargestSide ||
        facts.nWidth * facts.nHeight > kLargestPixelCount)
        return "a width or height of 0, or larger than 16384 pixels or 2^25 in all";

    switch (facts.dwCompression) {
    case BI_RGB:
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length pictures are stored bottom-up, each at its own depth.
        if (facts.bTopDown || nBits != (facts.dwCompression == BI_RLE8 ? 8 : 4))
            return "run-length pixels stored top-down or at a depth of another compression";
        break;
    case BI_BITFIELDS: {
        if (nBits != 16 && nBits != 32)
            return "colour masks on a depth other than 16 or 32 bits";
        // The masks follow a plain header and are part of the larger ones.
        if (kFileHeaderSize + 40 + 12 > nSize)
            return "the colour masks reach past the end of the file";
        for (int i = 0; i < 3; ++i)
            facts.masks[i] = ReadLE32(pInfo + 40 + 4 * i);
        if (!MasksAreSound(facts.masks))
            return "colour masks that are empty or overlap";
        // Only a V3 header or a larger one has room for an alpha mask.
        if (nInfoSize >= 56)
            facts.masks[3] = ReadLE32(pInfo + 52);
        if (nInfoSize == 40)
            facts.nTableStart += 12;
        break;
    }
    default:
        return "a compression other than none, RLE8, RLE4 or bit fields";
    }

    uint64_t nTableEnd = facts.nTableStart;
    if (nBits <= 8) {
        const uint64_t nMost = uint64_t(1) << nBits;
        if (facts.nColorsUsed > nMost)
            return "more palette entries than the depth can name";
        nTableEnd += (facts.nColorsUsed != 0 ? facts.nColorsUsed : nMost) * facts.nEntrySize;
    }
    if (nTableEnd > nSize)
        return "the palette reaches past the end of the file";
    if (facts.nPixelOffset < nTableEnd || facts.nPixelOffset >= nSize)
        return "the pixels begin inside the headers or past the end of the file";

    if (facts.dwCompression == BI_RLE8 || facts.dwCompression == BI_RLE4)
        return nullptr;
    // Every row must be there with its padding, but for the last row of a
    // picture under 8 bits a pixel, which needs only its pixels.
    const uint64_t nRowBits = uint64_t(facts.nWidth) * uint64_t(nBits);
    facts.nStride = (nRowBits + 31) / 32 * 4;
    const uint64_t nLastRow = nBits < 8 ? (nRowBits + 7) / 8 : facts.nStride;
    const uint64_t nPixelBytes = facts.nStride * uint64_t(facts.nHeight - 1) + nLastRow;
    return facts.nPixelOffset + nPixelBytes <= nSize ? nullptr : "the pixel rows end before the last one";
}

// The palette as the file gives it: biClrUsed entries, or all that the depth
// can name when that is 0.
std::vector<RGBQUAD> ReadPalette(const uint8_t* pData, const SBitmapFacts& facts)
{
    const uint32_t nColors = facts.nColorsUsed != 0 ? facts.nColorsUsed : 1u << facts.nBitsPerPixel;
    std::vector<RGBQUAD> palette(nColors);
    for (uint32_t i = 0; i < nColors; ++i) {
        const uint8_t* pEntry = pData + facts.nTableStart + i * facts.nEntrySize;
        palette[i] = RGBQUAD{pEntry[0], pEntry[1], pEntry[2], 0};
    }
    return palette;
}

// The file row that holds picture row y, counted from the top.
const uint8_t* FileRow(const uint8_t* pData, const SBitmapFacts& facts, LONG y)
{
    const uint64_t nRow = facts.bTopDown ? uint64_t(y) : uint64_t(facts.nHeight - 1 - y);
    return pData + facts.nPixelOffset + nRow * facts.nStride;
}

DWORD IndexAt(const uint8_t* pRow, LONG x, int nBits)
{
    switch (nBits) {
    case 1:
        return (pRow[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (pRow[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xF;
    default:
        return pRow[x];
    }
}

// Uncompressed indices are copied as they are; one that names no colour of
// a short palette makes the file corrupt.
bool DecodeIndexed(const uint8_t* pData, const SBitmapFacts& facts, const SPixelPlane& plane)
{
    for (LONG y = 0; y < plane.m_nHeight; ++y) {
        const uint8_t* pRow = FileRow(pData, facts, y);
        for (LONG x = 0; x < plane.m_nWidth; ++x) {
            const DWORD dwIndex = IndexAt(pRow, x, facts.nBitsPerPixel);
            if (facts.nColorsUsed != 0 && dwIndex >= facts.nColorsUsed)
                return false;
            plane.Write(x, y, dwIndex);
        }
    }
    return true;
}

// Bytes of the run-length stream, read one at a time until they run out.
class CByteReader {
public:
    CByteReader(const uint8_t* pBegin, const uint8_t* pEnd) : m_pNext(pBegin), m_pEnd(pEnd) {}

    bool Read(uint8_t& nByte)
    {
        if (m_pNext == m_pEnd)
            return false;
        nByte = *m_pNext++;
        return true;
    }

private:
    const uint8_t* m_pNext;
    const uint8_t* m_pEnd;
};

// Run-length pixels are laid into rows of one byte a pixel, each padded to
// 32 bits, from the bottom row up. A run that passes the end of a row goes on
// into its padding and then into the row below; the cursor may move anywhere,
// and whatever falls outside the picture is dropped.
class CRunLengthCanvas {
public:
    CRunLengthCanvas(LONG nWidth, LONG nHeight)
        : m_nPitch((int64_t(nWidth) + 3) / 4 * 4),
          m_nRowStart(m_nPitch * (nHeight - 1)),
          m_pixels(size_t(m_nPitch * nHeight), 0)
    {
    }

    void NextLine()
    {
        m_nColumn = 0;
        m_nRowStart -= m_nPitch;
    }

    void Move(uint8_t nRight, uint8_t nUp)
    {
        m_nColumn += nRight;
        m_nRowStart -= int64_t(nUp) * m_nPitch;
    }

    void Put(uint8_t nIndex)
    {
        const int64_t nAt = m_nRowStart + m_nColumn++;
        if (nAt >= 0 && nAt < int64_t(m_pixels.size()))
            m_pixels[size_t(nAt)] = nIndex;
    }

    // A run of nCount pixels alternating between two indices; only the part
    // that falls inside the picture is visited, so long runs cost nothing.
    void PutRun(uint8_t nCount, uint8_t nFirst, uint8_t nSecond)
    {
        const int64_t nStart = m_nRowStart + m_nColumn;
        const int64_t nFrom = nStart > 0 ? nStart : 0;
        const int64_t nTo = std::min<int64_t>(nStart + nCount, int64_t(m_pixels.size()));
        for (int64_t nAt = nFrom; nAt < nTo; ++nAt)
            m_pixels[size_t(nAt)] = ((nAt - nStart) & 1) == 0 ? nFirst : nSecond;
        m_nColumn += nCount;
    }

    uint8_t At(LONG x, LONG y) const { return m_pixels[size_t(y) * size_t(m_nPitch) + size_t(x)]; }

private:
    const int64_t m_nPitch;
    int64_t m_nRowStart;
    int64_t m_nColumn = 0;
    std::vector<uint8_t> m_pixels;
};

// RLE8 and RLE4 streams end with their end-of-bitmap escape; one that runs
// out before it is cut.
bool DecodeRunLength(const uint8_t* pData, size_t nSize, const SBitmapFacts& facts, CRunLengthCanvas& canvas)
{
    const bool bFour = facts.dwCompression == BI_RLE4;
    CByteReader reader(pData + facts.nPixelOffset, pData + nSize);
    for (;;) {
        uint8_t nCount, nValue;
        if (!reader.Read(nCount) || !reader.Read(nValue))
            return false;
        if (nCount != 0) {
            if (bFour)
                canvas.PutRun(nCount, uint8_t(nValue >> 4), uint8_t(nValue & 0xF));
            else
                canvas.PutRun(nCount, nValue, nValue);
        } else if (nValue == 0) {
            canvas.NextLine();
        } else if (nValue == 1) {
            return true;
        } else if (nValue == 2) {
            uint8_t nRight, nUp;
            if (!reader.Read(nRight) || !reader.Read(nUp))
                return false;
            canvas.Move(nRight, nUp);
        } else {
            const int nBytes = bFour ? (nValue + 1) / 2 : nValue;
            for (int i = 0; i < nBytes; ++i) {
                uint8_t nByte;
                if (!reader.Read(nByte))
                    return false;
                if (!bFour) {
                    canvas.Put(nByte);
                    continue;
                }
                canvas.Put(uint8_t(nByte >> 4));
                if (2 * i + 1 < nValue)
                    canvas.Put(uint8_t(nByte & 0xF));
            }
            // Absolute runs are padded to an even number of bytes.
            uint8_t nPad;
            if (nBytes % 2 != 0 && !reader.Read(nPad))
                return false;
        }
    }
}

// Red, green, blue and alpha masks of the layouts that uncompressed files have.
const uint32_t kRgb555Masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
const uint32_t kRgb565Masks[4] = {0xF800, 0x07E0, 0x001F, 0};
const uint32_t kXrgb32Masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};

// The mask sets that name a pixel layout the decoder knows, with the depth
// they go with; a file with any other set is refused rather than guessed at.
struct SMaskSet {
    int nBits;
    uint32_t masks[4];
    // Where the pixels are read with other masks than the file gives.
    const uint32_t* pReadAs;
};

const SMaskSet kKnownMaskSets[] = {
    {16, {0x7C00, 0x03E0, 0x001F, 0x0000}, nullptr},
    {16, {0x001F, 0x03E0, 0x7C00, 0x0000}, nullptr},
    {16, {0x0F00, 0x00F0, 0x000F, 0xF000}, nullptr},
    {16, {0xF000, 0x0F00, 0x00F0, 0x000F}, nullptr},
    {16, {0x000F, 0x00F0, 0x0F00, 0xF000}, nullptr},
    {16, {0x00F0, 0x0F00, 0xF000, 0x000F}, nullptr},
    {16, {0x7C00, 0x03E0, 0x001F, 0x8000}, nullptr},
    {16, {0xF800, 0x07C0, 0x003E, 0x0001}, nullptr},
    {16, {0x001F, 0x03E0, 0x7C00, 0x8000}, nullptr},
    {16, {0x003E, 0x07C0, 0xF800, 0x0001}, nullptr},
    {16, {0xF800, 0x07E0, 0x001F, 0x0000}, nullptr},
    {16, {0x001F, 0x07E0, 0xF800, 0x0000}, nullptr},
    // Files that claim 6-5-5 with red at the bottom are known to hold plain
    // 5-6-5 pixels, and have always been read so.
    {16, {0x003F, 0x07C0, 0xF800, 0x0000}, kRgb565Masks},
    {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000}, nullptr},
    {32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x00000000}, nullptr},
    {32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00000000}, nullptr},
    {32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x00000000}, nullptr},
    {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, nullptr},
    {32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, nullptr},
    {32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, nullptr},
    {32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, nullptr},
};

// The masks the pixels of a BI_BITFIELDS file are read with, or null when
// the file's set is not known.
const uint32_t* ReadMasksOf(const SBitmapFacts& facts)
{
    for (const SMaskSet& set : kKnownMaskSets) {
        if (set.nBits == facts.nBitsPerPixel && std::memcmp(set.masks, facts.masks, sizeof set.masks) == 0)
            return set.pReadAs != nullptr ? set.pReadAs : set.masks;
    }
    return nullptr;
}

// One colour channel of a pixel, widened from its own bits to 8 so that its
// largest value becomes 255.
class CChannel {
public:
    explicit CChannel(uint32_t nMask) : m_nMask(nMask)
    {
        while (((m_nMask >> m_nShift) & 1) == 0)
            ++m_nShift;
        m_nLargest = m_nMask >> m_nShift;
    }

    DWORD Of(uint32_t nPixel) const { return ((nPixel & m_nMask) >> m_nShift) * 255 / m_nLargest; }

private:
    uint32_t m_nMask;
    int m_nShift = 0;
    uint32_t m_nLargest = 1;
};

uint32_t PixelAt(const uint8_t* pRow, LONG x, int nBytes)
{
    return nBytes == 2 ? ReadLE16(pRow + 2 * x) : ReadLE32(pRow + 4 * x);
}

// Colour pictures keep their bytes where a DIB of their depth has the same
// layout, and become 32-bit ones otherwise.
CBitmap* DecodeColor(const uint8_t* pData, const SBitmapFacts& facts, const char*& szWhy)
{
    const int nBits = facts.nBitsPerPixel;
    const uint32_t* pMasks = nBits == 16 ? kRgb555Masks : kXrgb32Masks;
    if (facts.dwCompression == BI_BITFIELDS) {
        pMasks = ReadMasksOf(facts);
        if (pMasks == nullptr) {
            szWhy = "colour masks of a layout that is not decoded here";
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    }

    EPixelLayout layout = EPixelLayout::kXrgb32;
    int nLoadedBits = 32;
    if (nBits == 24) {
        layout = EPixelLayout::kBgr24;
        nLoadedBits = 24;
    } else if (nBits == 16 && std::memcmp(pMasks, kRgb555Masks, sizeof kRgb555Masks) == 0) {
        layout = EPixelLayout::kRgb555;
        nLoadedBits = 16;
    } else if (nBits == 16 && std::memcmp(pMasks, kRgb565Masks, sizeof kRgb565Masks) == 0) {
        layout = EPixelLayout::kRgb565;
        nLoadedBits = 16;
    }
    CBitmap* pBitmap = CBitmap::Create(LONG(facts.nWidth), LONG(facts.nHeight), layout, nLoadedBits, true);
    if (pBitmap == nullptr)
        return nullptr;
    const SPixelPlane plane = pBitmap->GetPlane();
    if (layout != EPixelLayout::kXrgb32) {
        for (LONG y = 0; y < plane.m_nHeight; ++y)
            std::memcpy(plane.Row(y), FileRow(pData, facts, y), size_t(plane.m_nWidth) * size_t(nLoadedBits / 8));
        return pBitmap;
    }
    const CChannel red(pMasks[0]), green(pMasks[1]), blue(pMasks[2]);
    // The high byte of a 32-bit DIB pixel is not colour but a 32-bit file's
    // alpha: the file's own high byte in a plain one, the alpha mask's channel
    // where the file names one; a 16-bit file's is left 0.
    uint32_t nAlphaMask = 0;
    if (nBits == 32)
        nAlphaMask = facts.dwCompression == BI_RGB ? 0xFF000000 : pMasks[3];
    const CChannel alpha(nAlphaMask != 0 ? nAlphaMask : 0xFF000000);
    for (LONG y = 0; y < plane.m_nHeight; ++y) {
        const uint8_t* pRow = FileRow(pData, facts, y);
        for (LONG x = 0; x < plane.m_nWidth; ++x) {
            const uint32_t nPixel = PixelAt(pRow, x, nBits / 8);
            const DWORD dwAlpha = nAlphaMask != 0 ? alpha.Of(nPixel) : 0;
            plane.Write(x, y, (dwAlpha << 24) | (red.Of(nPixel) << 16) | (green.Of(nPixel) << 8) | blue.Of(nPixel));
        }
    }
    return pBitmap;
}

CBitmap* CreateIndexed(const uint8_t* pData, const SBitmapFacts& facts)
{
    const std::vector<RGBQUAD> palette = ReadPalette(pData, facts);
    return CBitmap::Create(LONG(facts.nWidth), LONG(facts.nHeight), EPixelLayout::kIndexed, facts.nBitsPerPixel, true,
                           palette.data(), int(palette.size()));
}

// Run-length indices are kept even where they name no colour of a short palette.
CBitmap* DecodeRunLengthFile(const uint8_t* pData, size_t nSize, const SBitmapFacts& facts, const char*& szWhy)
{
    CRunLengthCanvas canvas(LONG(facts.nWidth), LONG(facts.nHeight));
    if (!DecodeRunLength(pData, nSize, facts, canvas)) {
        szWhy = "the run-length pixels end before their end-of-bitmap mark";
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    CBitmap* pBitmap = CreateIndexed(pData, facts);
    if (pBitmap == nullptr)
        return nullptr;
    const SPixelPlane plane = pBitmap->GetPlane();
    for (LONG y = 0; y < plane.m_nHeight; ++y) {
        for (LONG x = 0; x < plane.m_nWidth; ++x)
            plane.Write(x, y, canvas.At(x, y));
    }
    return pBitmap;
}

CBitmap* DecodeIndexedFile(const uint8_t* pData, const SBitmapFacts& facts, const char*& szWhy)
{
    CBitmap* pBitmap = CreateIndexed(pData, facts);
    if (pBitmap == nullptr)
        return nullptr;
    if (!DecodeIndexed(pData, facts, pBitmap->GetPlane())) {
        delete pBitmap;
        szWhy = "a pixel names a colour beyond the palette";
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return pBitmap;
}

}  // namespace

CBitmap* DecodeBitmapFile(const uint8_t* pData, size_t nSize, const char** pszWhy)
{
    const char* szIgnored = nullptr;
    const char*& szWhy = pszWhy != nullptr ? *pszWhy : szIgnored;
    SBitmapFacts facts;
    szWhy = pData == nullptr || nSize > size_t(INT_MAX) ? "no bytes, or more than 2 GiB"
                                                        : CheckHeaders(pData, nSize, facts);
    if (szWhy != nullptr) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    try {
        CBitmap* pBitmap = facts.nBitsPerPixel > 8         ? DecodeColor(pData, facts, szWhy)
                           : facts.dwCompression != BI_RGB ? DecodeRunLengthFile(pData, nSize, facts, szWhy)
                                                           : DecodeIndexedFile(pData, facts, szWhy);
        if (pBitmap == nullptr && szWhy == nullptr)
            szWhy = "no bitmap of that size can be had";
        return pBitmap;
    } catch (const std::bad_alloc&) {
        szWhy = "no memory for the pixels";
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

}  // namespace host
