#pragma once
// Where a window's picture goes when the host shows it larger than the
// program made it: the player's choice of scaling, the display's scale, and
// the place of the picture in the area that shows it.

#include "Display.h"

#include <cstdint>
#include <vector>

namespace host {

enum class EPictureScaling : uint8_t {
    // The largest whole multiple that fits, centred.
    kInteger,
    // As large as fits with the picture's aspect kept, centred.
    kAspect,
    // Over the whole area.
    kStretch,
};

// QUORVEL_SCALING's words: "integer", "aspect", "stretch"; false for any other.
bool ParsePictureScaling(const char* szValue, EPictureScaling& scaling);

// QUORVEL_SCALE's words: a whole multiple from 1 to kMaxDisplayScale, or
// "auto" (nScale 0); false for any other.
constexpr int32_t kMaxDisplayScale = 8;
bool ParseDisplayScale(const char* szValue, int32_t& nScale);

// The scale a desktop asks for, from its Xft.dpi (0 when it names none) and
// GDK_SCALE (0 when unset): whole multiples only, rounded down, at least 1.
int32_t DesktopScale(int32_t nDpi, int32_t nGdkScale);

// The largest scale up to nScale at which a picture fits the area, at least 1.
int32_t FittingScale(int32_t nScale, int32_t nWidth, int32_t nHeight, int32_t nAreaWidth, int32_t nAreaHeight);

// The place, in the area's coordinates, of a picture nWidth x nHeight shown in
// an area nAreaWidth x nAreaHeight; all four above 0. A picture larger than the
// area in integer scaling is shown at its own size from the top-left corner.
SRect FitPicture(int32_t nWidth, int32_t nHeight, int32_t nAreaWidth, int32_t nAreaHeight, EPictureScaling scaling);

// A picture of 0xXXRRGGBB pixels, row by row, as the host shows it in an area
// of that size: placed by FitPicture, nearest-pixel as the present steps, on
// black. All four sizes above 0.
std::vector<uint32_t> ShowPicture(const std::vector<uint32_t>& picture, int32_t nWidth, int32_t nHeight,
                                  int32_t nAreaWidth, int32_t nAreaHeight, EPictureScaling scaling);

}  // namespace host
