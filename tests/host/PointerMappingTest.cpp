// The client pixel under a point of the area a window is shown in: the
// pixel the host's present shows there, in every scaling.

#include "backend_interface/PictureFit.h"
#include "backend_interface/Pointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::EPictureScaling;
using host::SRect;

// Checks that PointInPicture undoes what ShowPicture draws. Each case paints a picture in which
// every pixel has its own colour, has ShowPicture lay it out in an area, and asks PointInPicture
// about each point that is not border; the answer must name the pixel whose colour is there. Both
// sides have to agree on the rectangle from FitPicture, which the test passes to PointInPicture.
// Two further tests cover points outside the picture and the plain IPointer.
struct SShownCase {
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nAreaWidth;
    int32_t m_nAreaHeight;
    EPictureScaling m_scaling;
};

TEST(PointerMapping, EveryShownPointNamesThePixelShownThere)
{
    // Covers whole multiples, uneven enlargement such as 200 / 64 = 3.125, and shrinking, where
    // rounding decides which pixel a point falls on.
    const SShownCase cases[] = {
        {64, 48, 64, 48, EPictureScaling::kInteger},   {64, 48, 128, 96, EPictureScaling::kInteger},
        {64, 48, 200, 150, EPictureScaling::kInteger}, {64, 48, 200, 150, EPictureScaling::kAspect},
        {64, 48, 200, 150, EPictureScaling::kStretch}, {64, 48, 97, 333, EPictureScaling::kAspect},
        {64, 48, 97, 333, EPictureScaling::kStretch},  {40, 30, 33, 21, EPictureScaling::kAspect},
        {40, 30, 33, 21, EPictureScaling::kStretch},
    };
    for (const SShownCase& c : cases) {
        // The colour holds the pixel's place: y from bit 12 up, x below it, and bit 23 set so that
        // even pixel (0, 0) differs from the black border. Pixel (5, 2) is 0x802005. This stays
        // unique while x is below 4096 and y below 2048.
        std::vector<uint32_t> picture(size_t(c.m_nWidth) * size_t(c.m_nHeight));
        for (int32_t y = 0; y < c.m_nHeight; ++y) {
            for (int32_t x = 0; x < c.m_nWidth; ++x)
                picture[size_t(y) * size_t(c.m_nWidth) + size_t(x)] = uint32_t(y) << 12 | uint32_t(x) | 0x800000;
        }
        const std::vector<uint32_t> shown = host::ShowPicture(picture, c.m_nWidth, c.m_nHeight, c.m_nAreaWidth,
                                                              c.m_nAreaHeight, c.m_scaling);
        const SRect rcPicture = host::FitPicture(c.m_nWidth, c.m_nHeight, c.m_nAreaWidth, c.m_nAreaHeight, c.m_scaling);
        // Mismatches are counted, so a wrong mapping gives one message for the case and not one
        // for each point.
        int nMismatches = 0;
        int nShownPixels = 0;
        for (int32_t y = 0; y < c.m_nAreaHeight; ++y) {
            for (int32_t x = 0; x < c.m_nAreaWidth; ++x) {
                const uint32_t nShown = shown[size_t(y) * size_t(c.m_nAreaWidth) + size_t(x)];
                // The black border shows no pixel.
                if (nShown == 0)
                    continue;
                ++nShownPixels;
                int32_t nX = -1;
                int32_t nY = -1;
                host::PointInPicture(x, y, rcPicture, c.m_nWidth, c.m_nHeight, nX, nY);
                if ((uint32_t(nY) << 12 | uint32_t(nX) | 0x800000) != nShown)
                    ++nMismatches;
            }
        }
        // Without this an area left wholly black would pass, having no point to compare.
        EXPECT_GT(nShownPixels, 0);
        EXPECT_EQ(nMismatches, 0) << c.m_nWidth << "x" << c.m_nHeight << " shown in " << c.m_nAreaWidth << "x"
                                  << c.m_nAreaHeight << " scaling " << int(c.m_scaling);
    }
}

TEST(PointerMapping, APointBeyondThePictureGivesItsNearestEdge)
{
    // 64 x 48 at x3, centred in 200 x 150: from (4, 3) to (196, 147).
    const SRect rcPicture = host::FitPicture(64, 48, 200, 150, EPictureScaling::kInteger);
    // The expected values below are worked out from this corner, so the test stops if it moves.
    ASSERT_EQ(rcPicture.m_nLeft, 4);
    ASSERT_EQ(rcPicture.m_nTop, 3);
    struct SCase {
        int32_t x, y, nX, nY;
    };
    // Inside, a pixel is (point - corner) / 3 rounded down: y 60 gives 57 / 3 = 19 and x 100 gives
    // 96 / 3 = 32. Points 4 to 6 share column 0 and 7 starts column 1. Outside, each axis is held
    // to its own range, so (-100, 60) keeps its row.
    const SCase cases[] = {
        {0, 0, 0, 0}, {199, 149, 63, 47}, {-100, 60, 0, 19}, {100, 500, 32, 47},
        {4, 3, 0, 0}, {195, 146, 63, 47}, {6, 5, 0, 0},      {7, 6, 1, 1},
    };
    for (const SCase& c : cases) {
        int32_t nX = -1;
        int32_t nY = -1;
        host::PointInPicture(c.x, c.y, rcPicture, 64, 48, nX, nY);
        EXPECT_EQ(nX, c.nX) << c.x << "," << c.y;
        EXPECT_EQ(nY, c.nY) << c.x << "," << c.y;
    }
}

TEST(PointerMapping, AMachineWithoutAMouseReportsNothing)
{
    // IPointer is used directly here, so these are the answers a backend gives when it overrides
    // none of these calls.
    host::IPointer pointer;
    std::vector<host::SPointerEvent> events;
    pointer.PumpPointerEvents(events);
    EXPECT_TRUE(events.empty());
    host::SMouseReading reading;
    // Filled beforehand to show that ReadMouse clears the reading and does not merely leave it
    // alone.
    reading.m_nTravelX = 5;
    reading.m_nNotches = 2;
    reading.m_buttons[0] = true;
    pointer.ReadMouse(reading);
    EXPECT_EQ(reading.m_nTravelX, 0);
    EXPECT_EQ(reading.m_nNotches, 0);
    EXPECT_FALSE(reading.m_buttons[0]);
    pointer.ShowPointer(false);
}

}  // namespace
