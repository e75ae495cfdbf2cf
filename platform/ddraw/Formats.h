#pragma once
// The display's pixel formats as DirectDraw describes them.

#include "core/PixelFormat.h"
#include "win32/DirectDraw.h"

namespace host {

void DescribeFormat(const SPixelFormat& format, DDPIXELFORMAT& description);
// The format a surface description asks for, or null if it is none of the display's.
const SPixelFormat* FormatOfDescription(const DDPIXELFORMAT& description);

}  // namespace host
