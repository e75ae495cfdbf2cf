#pragma once
// The pixel work behind BitBlt and StretchBlt: a rectangle of one plane onto
// a rectangle of another, converted between layouts, stretched to the
// nearest pixel, mirrored where an extent is negative, and clipped to both
// planes.

#include "PixelPlane.h"

namespace host {

enum class ERasterOp {
    kCopy,
    // Each target pixel becomes its old value ORed with the source's.
    kOr,
};

// How monochrome pixels meet colour: a monochrome source takes the target
// context's text colour for 0 and its background colour for 1; a monochrome
// target gets 1 where the source has its context's background colour.
struct SRasterColors {
    COLORREF dwTargetText = 0x000000;
    COLORREF dwTargetBackground = 0xFFFFFF;
    COLORREF dwSourceBackground = 0xFFFFFF;
};

// A GDI rectangle by corner and extents; a negative extent runs from
// corner + extent up to the corner and mirrors the picture on that axis.
struct SRasterArea {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};

// Target pixels outside the target, or whose source pixel lies outside the
// source, are left as they are.
void StretchRaster(const SPixelPlane& target, const SRasterArea& targetArea, const SPixelPlane& source,
                   const SRasterArea& sourceArea, ERasterOp op, const SRasterColors& colors);

}  // namespace host
