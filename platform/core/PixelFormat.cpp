#include "PixelFormat.h"

namespace host {

const SPixelFormat& SPixelFormat::Xrgb8888()
{
    static const SPixelFormat s_format{EPixelFormat::kXrgb8888, 32, 0x00FF0000, 0x0000FF00, 0x000000FF};
    return s_format;
}

const SPixelFormat& SPixelFormat::Rgb565()
{
    static const SPixelFormat s_format{EPixelFormat::kRgb565, 16, 0xF800, 0x07E0, 0x001F};
    return s_format;
}

const SPixelFormat& SPixelFormat::Rgb555()
{
    static const SPixelFormat s_format{EPixelFormat::kRgb555, 16, 0x7C00, 0x03E0, 0x001F};
    return s_format;
}

const SPixelFormat& SPixelFormat::Of(EPixelFormat id)
{
    switch (id) {
    case EPixelFormat::kRgb565:
        return Rgb565();
    case EPixelFormat::kRgb555:
        return Rgb555();
    default:
        return Xrgb8888();
    }
}

}  // namespace host
