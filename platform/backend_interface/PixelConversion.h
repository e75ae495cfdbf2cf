#pragma once
// The pixel formats of the display and the one conversion between them that
// every layer uses: a pixel at a time, or a row at a time into the display's
// formats and into the bytes a browser's canvas takes.

#include <cstddef>
#include <cstdint>

namespace host {

// The pixel formats a display shows.
enum class EPixelFormat : uint8_t {
    // One 32-bit word a pixel, 0x00RRGGBB; the top byte is not shown.
    kXrgb8888,
    // 16 bits a pixel: red, green and blue in 5, 6 and 5 bits from the top.
    kRgb565,
    // 16 bits a pixel: red, green and blue in 5 bits each below an unused top bit.
    kRgb555,
};

inline int BytesPerPixel(EPixelFormat format)
{
    return format == EPixelFormat::kXrgb8888 ? 4 : 2;
}

// A channel of n bits widened to 8, its top bits repeated below, so that full
// intensity stays 255.
constexpr uint8_t WidenChannel(uint32_t nValue, int nBits)
{
    return nBits == 5   ? uint8_t((nValue << 3) | (nValue >> 2))
           : nBits == 6 ? uint8_t((nValue << 2) | (nValue >> 4))
                        : uint8_t(nValue);
}

// The colour of a pixel value as 0x00RRGGBB.
constexpr uint32_t RgbOfPixel(EPixelFormat format, uint32_t nPixel)
{
    switch (format) {
    case EPixelFormat::kRgb565:
        return uint32_t(WidenChannel(nPixel >> 11 & 0x1F, 5)) << 16 |
               uint32_t(WidenChannel(nPixel >> 5 & 0x3F, 6)) << 8 | WidenChannel(nPixel & 0x1F, 5);
    case EPixelFormat::kRgb555:
        return uint32_t(WidenChannel(nPixel >> 10 & 0x1F, 5)) << 16 |
               uint32_t(WidenChannel(nPixel >> 5 & 0x1F, 5)) << 8 | WidenChannel(nPixel & 0x1F, 5);
    default:
        return nPixel & 0xFFFFFF;
    }
}

// The pixel value of a colour given as 0x00RRGGBB, each channel cut to its bits.
constexpr uint32_t PixelOfRgb(EPixelFormat format, uint32_t nRgb)
{
    const uint32_t nRed = nRgb >> 16 & 0xFF;
    const uint32_t nGreen = nRgb >> 8 & 0xFF;
    const uint32_t nBlue = nRgb & 0xFF;
    switch (format) {
    case EPixelFormat::kRgb565:
        return (nRed >> 3) << 11 | (nGreen >> 2) << 5 | nBlue >> 3;
    case EPixelFormat::kRgb555:
        return (nRed >> 3) << 10 | (nGreen >> 3) << 5 | nBlue >> 3;
    default:
        return nRgb & 0xFFFFFF;
    }
}

// A pixel of one format in another. A pixel that stays in its format keeps
// every bit, the unshown top byte of an XRGB pixel too.
constexpr uint32_t ConvertPixel(EPixelFormat target, EPixelFormat source, uint32_t nPixel)
{
    return target == source ? nPixel : PixelOfRgb(target, RgbOfPixel(source, nPixel));
}

// Every value of a 16-bit format as 0x00RRGGBB, made once: a 16-bit screen
// shown on a 32-bit display converts every pixel of every frame.
const uint32_t* RgbTableOf(EPixelFormat format);

// What rows of pixels are converted to: the display's formats, in their
// order, and the bytes R, G, B, A (A opaque) of a browser's canvas.
enum class ERowFormat : uint8_t {
    kXrgb8888,
    kRgb565,
    kRgb555,
    kCanvasRgba,
};

constexpr ERowFormat RowFormatOf(EPixelFormat format)
{
    return ERowFormat(uint8_t(format));
}

inline int BytesPerPixel(ERowFormat format)
{
    return format == ERowFormat::kRgb565 || format == ERowFormat::kRgb555 ? 2 : 4;
}

// The value of a black pixel in the row format, as the bytes of its pixel.
constexpr uint32_t BlackOf(ERowFormat format)
{
    return format == ERowFormat::kCanvasRgba ? 0xFF000000u : 0;
}

// nCount pixels converted from pSource to pTarget; the two do not overlap.
void ConvertRow(ERowFormat target, uint8_t* pTarget, EPixelFormat source, const uint8_t* pSource, int32_t nCount);

// nCount black pixels.
void FillBlack(ERowFormat format, uint8_t* pTarget, int32_t nCount);

}  // namespace host
