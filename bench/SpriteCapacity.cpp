#include "SpriteCapacity.h"

namespace bench {

size_t LargestSpriteCountAt60Fps(const std::function<double(size_t nSprites)>& meanFrameUs)
{
    const double kFrameUs = 1e6 / 60.0;
    size_t nFits = 0;
    size_t nFails = 0;
    for (size_t n = 1000; nFails == 0; n *= 2) {
        if (meanFrameUs(n) <= kFrameUs)
            nFits = n;
        else
            nFails = n;
    }
    while (nFails - nFits > nFails / 100 + 1) {
        const size_t n = nFits + (nFails - nFits) / 2;
        if (meanFrameUs(n) <= kFrameUs)
            nFits = n;
        else
            nFails = n;
    }
    return nFits;
}

}  // namespace bench
