#include "Pointer.h"

#include "PixelStretch.h"

#include <algorithm>

namespace host {

namespace {

// The picture pixel shown at a position of the area, by the rule the present
// steps by, so that the pixel under the pointer is the one it names.
int32_t MapPosition(int32_t n, int32_t nStart, int32_t nShown, int32_t nOwn)
{
    if (nShown <= 0 || nOwn <= 0)
        return 0;
    const int64_t nAlong = std::clamp<int64_t>(int64_t(n) - nStart, 0, nShown - 1);
    int32_t nPosition = 0;
    MapAxis(nOwn, nShown, ESampling::kFixedPoint, false, nAlong, 1, &nPosition);
    return nPosition;
}

}  // namespace

void PointInPicture(int32_t x, int32_t y, const SRect& rcPicture, int32_t nWidth, int32_t nHeight, int32_t& nPictureX,
                    int32_t& nPictureY)
{
    nPictureX = MapPosition(x, rcPicture.m_nLeft, rcPicture.GetWidth(), nWidth);
    nPictureY = MapPosition(y, rcPicture.m_nTop, rcPicture.GetHeight(), nHeight);
}

}  // namespace host
