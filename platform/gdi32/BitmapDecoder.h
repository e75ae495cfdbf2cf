#pragma once
// Windows bitmap files, never trusted: every size the header claims is
// checked against the bytes there are before a pixel is read.

#include "Bitmap.h"

#include <cstddef>
#include <cstdint>

namespace host {

// A DIB section of the file's own depth and palette (1, 4, 8, 16, 24 or 32
// bits a pixel; RLE8 and RLE4 decompressed), or null with the last error set
// to ERROR_INVALID_DATA for a malformed or cut file, and why in *pszWhy.
CBitmap* DecodeBitmapFile(const uint8_t* pData, size_t nSize, const char** pszWhy = nullptr);

}  // namespace host
