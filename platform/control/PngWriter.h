#pragma once
// PNG files of 32-bit pixels, for captures that tests and developers look at.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Encodes pixels of the form 0x00RRGGBB, rows nPitch bytes apart, as an 8-bit
// RGB PNG; false, with png left empty, when a side is not positive or zlib fails.
bool EncodePng(const uint32_t* pPixels, int nWidth, int nHeight, size_t nPitch, std::vector<unsigned char>& png);

// Encodes as EncodePng does and writes the file; false when either fails.
bool WritePng(const char* szPath, const uint32_t* pPixels, int nWidth, int nHeight, size_t nPitch);

}  // namespace host
