#pragma once
// PNG pictures where the system's LoadImageA reads bitmaps alone (Windows):
// the program's PNG resource (RCDATA) of that name, else the PNG file, made
// into a 32-bit top-down DIB section whose high bytes hold the alpha, as the
// host's LoadImageA makes one elsewhere, with the same limits.

#include "platform.h"

namespace quorvelLibrary {

// Null, with the reason in the debugger output, when there is no such PNG
// or it is damaged, cut or too large.
HBITMAP LoadPngBitmap(const char* szName);

}  // namespace quorvelLibrary
