// Where the host puts a window's picture shown larger than the program made
// it, and the words of the settings that choose how.

#include "backend_interface/PictureFit.h"

#include <gtest/gtest.h>

namespace {

using host::EPictureScaling;
using host::SRect;

// Checks how a scaled window is laid out, with one test for each host function called: FitPicture,
// the two readers of setting words, DesktopScale and FittingScale. The tests share no state, so
// their order does not matter. Each SFitCase gives an area and a scaling for the same 640 x 480
// picture, with the rectangle expected of FitPicture. Its right and bottom lie one past the last
// pixel, so a picture at its own size ends at 640, 480.
struct SFitCase {
    int32_t m_nAreaWidth;
    int32_t m_nAreaHeight;
    EPictureScaling m_scaling;
    SRect m_expected;
};

TEST(PictureFit, PlacesA640By480PictureInEachArea)
{
    // Odd margins put the spare pixel on the right or bottom: (1279 - 640) / 2 = 319.5 gives left
    // 319, and right is 319 + 640 = 959. In the last row the width 200 * 640 / 480 = 266.7 becomes
    // 267, so left is 26 and right 293.
    const SFitCase cases[] = {
        // Its own size: itself.
        {640, 480, EPictureScaling::kInteger, {0, 0, 640, 480}},
        {640, 480, EPictureScaling::kAspect, {0, 0, 640, 480}},
        {640, 480, EPictureScaling::kStretch, {0, 0, 640, 480}},
        // 3840 x 2160: x4 centred, or as tall as the screen with its aspect.
        {3840, 2160, EPictureScaling::kInteger, {640, 120, 3200, 2040}},
        {3840, 2160, EPictureScaling::kAspect, {480, 0, 3360, 2160}},
        {3840, 2160, EPictureScaling::kStretch, {0, 0, 3840, 2160}},
        // Just short of x2 on one side: x1 centred.
        {1279, 1000, EPictureScaling::kInteger, {319, 260, 959, 740}},
        // Wider than tall: the width limits.
        {1000, 2000, EPictureScaling::kAspect, {0, 625, 1000, 1375}},
        // Smaller than the picture: the picture from the corner, or shrunk.
        {320, 200, EPictureScaling::kInteger, {0, 0, 640, 480}},
        {320, 200, EPictureScaling::kAspect, {26, 0, 293, 200}},
    };
    for (const SFitCase& c : cases) {
        const SRect rc = host::FitPicture(640, 480, c.m_nAreaWidth, c.m_nAreaHeight, c.m_scaling);
        SCOPED_TRACE(testing::Message() << c.m_nAreaWidth << " x " << c.m_nAreaHeight << ", scaling "
                                        << int(c.m_scaling));
        EXPECT_EQ(rc.m_nLeft, c.m_expected.m_nLeft);
        EXPECT_EQ(rc.m_nTop, c.m_expected.m_nTop);
        EXPECT_EQ(rc.m_nRight, c.m_expected.m_nRight);
        EXPECT_EQ(rc.m_nBottom, c.m_expected.m_nBottom);
    }
}

TEST(PictureFit, ReadsTheScalingSettingAndRefusesOtherWords)
{
    // Starts at a value other than the first one read, so that a call that writes nothing is
    // noticed.
    EPictureScaling scaling = EPictureScaling::kStretch;
    EXPECT_TRUE(host::ParsePictureScaling("integer", scaling));
    EXPECT_EQ(scaling, EPictureScaling::kInteger);
    EXPECT_TRUE(host::ParsePictureScaling("aspect", scaling));
    EXPECT_EQ(scaling, EPictureScaling::kAspect);
    EXPECT_TRUE(host::ParsePictureScaling("stretch", scaling));
    EXPECT_EQ(scaling, EPictureScaling::kStretch);
    // The match is exact: a capital or a trailing blank is enough to refuse the word, and a
    // refused word leaves the caller's value as it was.
    for (const char* szBad : {"", "Integer", "integer ", "fill", "2"}) {
        scaling = EPictureScaling::kAspect;
        EXPECT_FALSE(host::ParsePictureScaling(szBad, scaling)) << '"' << szBad << '"';
        EXPECT_EQ(scaling, EPictureScaling::kAspect);
    }
    EXPECT_FALSE(host::ParsePictureScaling(nullptr, scaling));
}

TEST(PictureFit, ReadsTheScaleSettingAndRefusesOtherWords)
{
    // -1 is a value that no accepted word gives; "auto" gives 0, apart from the scales 1 to 8.
    int32_t nScale = -1;
    EXPECT_TRUE(host::ParseDisplayScale("auto", nScale));
    EXPECT_EQ(nScale, 0);
    EXPECT_TRUE(host::ParseDisplayScale("1", nScale));
    EXPECT_EQ(nScale, 1);
    EXPECT_TRUE(host::ParseDisplayScale("8", nScale));
    EXPECT_EQ(nScale, 8);
    for (const char* szBad : {"", "0", "9", "12", "-1", "2x", "1.5", "AUTO"}) {
        nScale = -1;
        EXPECT_FALSE(host::ParseDisplayScale(szBad, nScale)) << '"' << szBad << '"';
        EXPECT_EQ(nScale, -1);
    }
}

TEST(PictureFit, TakesTheDesktopsScaleInWholeMultiples)
{
    // The first argument counts in steps of 96, rounded down: 287 / 96 = 2.99 gives 2. Where it is
    // 0 the second argument decides, and with neither the scale is 1. 48 / 96 would round to 0 but
    // gives 1, and 20 is cut to kMaxDisplayScale.
    EXPECT_EQ(host::DesktopScale(0, 0), 1);
    EXPECT_EQ(host::DesktopScale(96, 0), 1);
    EXPECT_EQ(host::DesktopScale(144, 0), 1);
    EXPECT_EQ(host::DesktopScale(192, 0), 2);
    EXPECT_EQ(host::DesktopScale(287, 0), 2);
    EXPECT_EQ(host::DesktopScale(384, 3), 4);
    EXPECT_EQ(host::DesktopScale(0, 3), 3);
    EXPECT_EQ(host::DesktopScale(48, 0), 1);
    EXPECT_EQ(host::DesktopScale(96 * 20, 0), host::kMaxDisplayScale);
}

TEST(PictureFit, ScalesTheWindowOnlyAsFarAsTheWorkAreaHoldsIt)
{
    // The tighter side decides: 1080 / 480 = 2.25 allows 2, though 1920 / 640 allows 3. The scale
    // asked for is never exceeded, and 1 is given even where the area is smaller than the window.
    EXPECT_EQ(host::FittingScale(2, 640, 480, 1920, 1080), 2);
    EXPECT_EQ(host::FittingScale(4, 640, 480, 1920, 1080), 2);
    EXPECT_EQ(host::FittingScale(4, 640, 480, 3840, 2160), 4);
    EXPECT_EQ(host::FittingScale(3, 640, 480, 1024, 768), 1);
    EXPECT_EQ(host::FittingScale(1, 640, 480, 320, 200), 1);
}

}  // namespace
