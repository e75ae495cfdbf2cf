/*
 * Converts rows of screen pixels into a display's format or a canvas's bytes, and fills rows with
 * black. ConvertRow chooses by the pair of formats: a plain copy when they match, a table from
 * RgbTableOf for 16-bit sources shown in 32 bits, a swap of channels for 32-bit pixels on a
 * canvas, and ConvertPixel for the rest. The tables are built with RgbOfPixel, which ConvertPixel
 * uses too, so both ways widen channels alike.
 */
#include "PixelConversion.h"

#include <cstring>

namespace host {

namespace {

struct SRgbTable {
    uint32_t m_rgb[65536];

    explicit SRgbTable(EPixelFormat format)
    {
        for (uint32_t i = 0; i < 65536; ++i)
            m_rgb[i] = RgbOfPixel(format, i);
    }
};

// Copying the bytes lets p have any alignment, which a cast to a wider pointer would not.
uint32_t LoadWord(const uint8_t* p)
{
    uint32_t nValue;
    std::memcpy(&nValue, p, 4);
    return nValue;
}

void StoreWord(uint8_t* p, uint32_t nValue)
{
    std::memcpy(p, &nValue, 4);
}

uint16_t LoadHalf(const uint8_t* p)
{
    uint16_t nValue;
    std::memcpy(&nValue, p, 2);
    return nValue;
}

// 0x00RRGGBB as the canvas's bytes R, G, B, A.
uint32_t CanvasOfRgb(uint32_t nRgb)
{
    // Red and blue change places: 0x00112233 becomes 0xFF332211, which a little-endian machine
    // stores as 11 22 33 FF.
    return 0xFF000000u | (nRgb >> 16 & 0xFF) | (nRgb & 0xFF00) | (nRgb & 0xFF) << 16;
}

}  // namespace

const uint32_t* RgbTableOf(EPixelFormat format)
{
    // Made on first use, once, whichever thread asks first.
    static const SRgbTable s_rgb565(EPixelFormat::kRgb565);
    static const SRgbTable s_rgb555(EPixelFormat::kRgb555);
    // Any format but kRgb565 gets the 555 table, so callers must ask only for 16-bit formats.
    return format == EPixelFormat::kRgb565 ? s_rgb565.m_rgb : s_rgb555.m_rgb;
}

void ConvertRow(ERowFormat target, uint8_t* pTarget, EPixelFormat source, const uint8_t* pSource, int32_t nCount)
{
    if (nCount <= 0)
        return;
    if (target == RowFormatOf(source)) {
        std::memcpy(pTarget, pSource, size_t(nCount) * size_t(BytesPerPixel(source)));
        return;
    }
    // A loop of its own for each pair that a present meets every frame.
    const bool bWideSource = source == EPixelFormat::kXrgb8888;
    if (target == ERowFormat::kXrgb8888) {
        // The source is 16-bit here, since XRGB to XRGB was copied above.
        const uint32_t* pTable = RgbTableOf(source);
        for (int32_t x = 0; x < nCount; ++x)
            StoreWord(pTarget + 4 * x, pTable[LoadHalf(pSource + 2 * x)]);
        return;
    }
    if (target == ERowFormat::kCanvasRgba && bWideSource) {
        for (int32_t x = 0; x < nCount; ++x)
            StoreWord(pTarget + 4 * x, CanvasOfRgb(LoadWord(pSource + 4 * x)));
        return;
    }
    if (target == ERowFormat::kCanvasRgba) {
        const uint32_t* pTable = RgbTableOf(source);
        for (int32_t x = 0; x < nCount; ++x)
            StoreWord(pTarget + 4 * x, CanvasOfRgb(pTable[LoadHalf(pSource + 2 * x)]));
        return;
    }
    // Only the two 16-bit targets are left, and their values are the same in both enums, so the
    // cast holds.
    const EPixelFormat targetFormat = EPixelFormat(uint8_t(target));
    for (int32_t x = 0; x < nCount; ++x) {
        const uint32_t nPixel = bWideSource ? LoadWord(pSource + 4 * x) : LoadHalf(pSource + 2 * x);
        const uint16_t nOut = uint16_t(ConvertPixel(targetFormat, source, nPixel));
        std::memcpy(pTarget + 2 * x, &nOut, 2);
    }
}

void FillBlack(ERowFormat format, uint8_t* pTarget, int32_t nCount)
{
    if (nCount <= 0)
        return;
    // Black is all zero bytes except on the canvas, whose alpha must stay opaque.
    if (format != ERowFormat::kCanvasRgba) {
        std::memset(pTarget, 0, size_t(nCount) * size_t(BytesPerPixel(format)));
        return;
    }
    const uint32_t nBlack = BlackOf(format);
    for (int32_t x = 0; x < nCount; ++x)
        std::memcpy(pTarget + 4 * x, &nBlack, 4);
}

}  // namespace host
