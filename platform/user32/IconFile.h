#pragma once
// Icon resources (the bytes of an .ico file), never trusted: every size the
// directory and the headers claim is checked against the bytes there are.

#include "backend_interface/Display.h"

#include <cstddef>
#include <cstdint>

namespace host {

// The picture of the icon's image nearest to nSide x nSide pixels (the one
// with the most colours among equals) as 0xAARRGGBB pixels, its mask making
// see-through pixels. False, with the picture left empty and why in *pszWhy,
// for a malformed resource or one with no image of a kind this reads (DIBs of
// 1, 4, 8, 24 or 32 bits a pixel, uncompressed).
bool DecodeIconResource(const uint8_t* pData, size_t nSize, int32_t nSide, SIcon& icon, const char** pszWhy = nullptr);

}  // namespace host
