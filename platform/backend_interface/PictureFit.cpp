// The place of a picture shown larger than it was made.

#include "PictureFit.h"

#include "PixelStretch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host {

// The match is exact, case included, and scaling is written only on success, so a default set
// beforehand survives a false return.
bool ParsePictureScaling(const char* szValue, EPictureScaling& scaling)
{
    if (szValue == nullptr)
        return false;
    if (std::strcmp(szValue, "integer") == 0)
        scaling = EPictureScaling::kInteger;
    else if (std::strcmp(szValue, "aspect") == 0)
        scaling = EPictureScaling::kAspect;
    else if (std::strcmp(szValue, "stretch") == 0)
        scaling = EPictureScaling::kStretch;
    else
        return false;
    return true;
}

// Takes a single digit, so "10" and "2x" fail on their second character, while "9" passes that
// test and fails against kMaxDisplayScale. nScale is left alone on failure.
bool ParseDisplayScale(const char* szValue, int32_t& nScale)
{
    if (szValue == nullptr)
        return false;
    if (std::strcmp(szValue, "auto") == 0) {
        nScale = 0;
        return true;
    }
    if (szValue[0] < '1' || szValue[0] > '9' || szValue[1] != '\0')
        return false;
    const int32_t nValue = szValue[0] - '0';
    if (nValue > kMaxDisplayScale)
        return false;
    nScale = nValue;
    return true;
}

// A positive nDpi wins over nGdkScale. 192 gives 2, 144 is cut to 1, and 72 gives 0, which the
// clamp raises to 1.
int32_t DesktopScale(int32_t nDpi, int32_t nGdkScale)
{
    int32_t nScale = 1;
    if (nDpi > 0)
        nScale = nDpi / 96;
    else if (nGdkScale > 0)
        nScale = nGdkScale;
    return std::clamp(nScale, int32_t(1), kMaxDisplayScale);
}

// Steps down until both sides fit: 640x480 in 1920x1080 starting from 4 fails at 4 and at 3 (1440
// rows) and ends at 2. The products are 64-bit so that large sizes cannot overflow.
int32_t FittingScale(int32_t nScale, int32_t nWidth, int32_t nHeight, int32_t nAreaWidth, int32_t nAreaHeight)
{
    while (nScale > 1 && (int64_t(nWidth) * nScale > nAreaWidth || int64_t(nHeight) * nScale > nAreaHeight))
        --nScale;
    return std::max(nScale, int32_t(1));
}

// Divides by the picture's sizes, so neither may be 0. For 640x480 in 1920x1080, integer scaling
// gives 1280x960 at (320, 60), aspect gives 1440x1080 at (240, 0), and stretch keeps the whole
// area.
SRect FitPicture(int32_t nWidth, int32_t nHeight, int32_t nAreaWidth, int32_t nAreaHeight, EPictureScaling scaling)
{
    int64_t nShownWidth = nAreaWidth;
    int64_t nShownHeight = nAreaHeight;
    if (scaling == EPictureScaling::kInteger) {
        // A picture larger than the area makes the smaller quotient 0; raising it to 1 keeps the
        // picture's own size, and the place then reaches past the area.
        const int64_t nScale = std::max<int64_t>(1, std::min(nAreaWidth / nWidth, nAreaHeight / nHeight));
        nShownWidth = nWidth * nScale;
        nShownHeight = nHeight * nScale;
    } else if (scaling == EPictureScaling::kAspect) {
        // The side that limits the picture fills the area; the other is
        // rounded to the nearest pixel.
        if (int64_t(nAreaWidth) * nHeight <= int64_t(nAreaHeight) * nWidth)
            nShownHeight = (int64_t(nAreaWidth) * nHeight * 2 + nWidth) / (2 * int64_t(nWidth));
        else
            nShownWidth = (int64_t(nAreaHeight) * nWidth * 2 + nHeight) / (2 * int64_t(nHeight));
    }
    // Without the lower bound of 0, an oversized picture would get a negative corner, and
    // ShowPicture would write in front of its buffer.
    const int64_t nLeft = std::max<int64_t>(0, (nAreaWidth - nShownWidth) / 2);
    const int64_t nTop = std::max<int64_t>(0, (nAreaHeight - nShownHeight) / 2);
    return SRect{int32_t(nLeft), int32_t(nTop), int32_t(nLeft + nShownWidth), int32_t(nTop + nShownHeight)};
}

std::vector<uint32_t> ShowPicture(const std::vector<uint32_t>& picture, int32_t nWidth, int32_t nHeight,
                                  int32_t nAreaWidth, int32_t nAreaHeight, EPictureScaling scaling)
{
    std::vector<uint32_t> shown(size_t(nAreaWidth) * size_t(nAreaHeight), 0);
    const SRect place = FitPicture(nWidth, nHeight, nAreaWidth, nAreaHeight, scaling);
    // Cuts an oversized place to the area, keeping the writes below inside shown: 800x600 in
    // 640x480 with integer scaling has an 800x600 place but fills 640 columns and 480 rows.
    const int32_t nColumns = std::min(place.GetWidth(), nAreaWidth - place.m_nLeft);
    const int32_t nRows = std::min(place.GetHeight(), nAreaHeight - place.m_nTop);
    std::vector<int32_t> columns(static_cast<size_t>(nColumns));
    std::vector<int32_t> rows(static_cast<size_t>(nRows));
    // The source column and row of each shown pixel are worked out once per axis, so the loops
    // below only look them up.
    MapAxis(nWidth, place.GetWidth(), ESampling::kFixedPoint, false, 0, nColumns, columns.data());
    MapAxis(nHeight, place.GetHeight(), ESampling::kFixedPoint, false, 0, nRows, rows.data());
    for (int32_t y = 0; y < nRows; ++y) {
        const uint32_t* pFrom = picture.data() + size_t(rows[size_t(y)]) * size_t(nWidth);
        uint32_t* pTo = shown.data() + size_t(place.m_nTop + y) * size_t(nAreaWidth) + size_t(place.m_nLeft);
        for (int32_t x = 0; x < nColumns; ++x)
            pTo[x] = pFrom[columns[size_t(x)]];
    }
    return shown;
}

}  // namespace host
