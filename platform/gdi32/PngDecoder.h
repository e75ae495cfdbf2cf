#pragma once
// PNG files, never trusted: decoded by stb_image into a 32-bit DIB section
// whose high byte of each pixel is the picture's alpha (255 where the file
// has none), as a 32-bit bitmap with alpha holds it.

#include "Bitmap.h"

#include <cstddef>
#include <cstdint>

namespace host {

// No PNG wider or higher than this is decoded, nor one of more pixels than
// kLargestPngPixels (64 MiB of 32-bit pixels): a small file may claim a
// picture whose pixels alone would take more memory than a game has.
const uint32_t kLargestPngSide = 16384;
const uint64_t kLargestPngPixels = uint64_t(1) << 24;

// Whether the data begins with the eight bytes every PNG file begins with.
bool IsPngFile(const uint8_t* pData, size_t nSize);

// The picture (palette, grey, grey and alpha, RGB or RGBA, 1 to 16 bits a
// channel), or null with the last error set to ERROR_INVALID_DATA and why in
// *pszWhy for a damaged, cut, empty or too large file.
CBitmap* DecodePngFile(const uint8_t* pData, size_t nSize, const char** pszWhy = nullptr);

}  // namespace host
