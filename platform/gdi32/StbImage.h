#pragma once
// stb_image's PNG reader, compiled in a unit of its own (StbImage.cpp): it is
// a library's code, not the host's, and is checked as one.

#include <cstddef>
#include <cstdint>

namespace host {

// The picture as 8-bit RGBA rows from the top, to be freed with
// FreeStbPicture, or null with stb_image's short reason ("outofmem" when
// memory ran out) in *pszReason.
uint8_t* LoadStbPng(const uint8_t* pData, int nSize, int* pnWidth, int* pnHeight, const char** pszReason);
void FreeStbPicture(uint8_t* pPixels);

}  // namespace host
