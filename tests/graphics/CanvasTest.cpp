// CCanvas: shapes in COLORREF colours on the virtual screen and on surfaces,
// in each display format, clipped to the target. Each shape is held to its
// picture, pixel by pixel, on a black screen.

#include "GraphicsTest.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using quorvelLibrary::CCanvas;
using test::CGraphicsTest;
using test::EDisplay;

struct SDisplayCase {
    EDisplay display;
    // RGB(255, 128, 0) in the display's format.
    uint32_t orange;
};

EDisplay DisplayOf(const SDisplayCase& c)
{
    return c.display;
}

const std::vector<SDisplayCase> kDisplays = test::Arrangeable(std::vector<SDisplayCase>{
    {EDisplay::kXrgb32, 0xFF8000},
    {EDisplay::kRgb565, 0xFC00},
    {EDisplay::kFullScreen565, 0xFC00},
    {EDisplay::kFullScreen555, 0x7E00},
});

const COLORREF kOrange = RGB(255, 128, 0);

// The screen's pixels from (x, y) on, '#' for the colour, '.' for black and
// '?' for anything else.
std::vector<std::string> PictureAt(const test::SSurfacePixels& pixels, int x, int y, int nWidth, int nHeight,
                                   uint32_t dwColour)
{
    std::vector<std::string> rows;
    for (int row = y; row < y + nHeight; ++row) {
        std::string line;
        for (int column = x; column < x + nWidth; ++column) {
            const uint32_t dwValue = pixels.At(column, row);
            line += dwValue == dwColour ? '#' : dwValue == 0 ? '.' : '?';
        }
        rows.push_back(line);
    }
    return rows;
}

int CountOf(const test::SSurfacePixels& pixels, uint32_t dwColour)
{
    int nCount = 0;
    for (const uint32_t dwValue : pixels.values)
        nCount += dwValue == dwColour ? 1 : 0;
    return nCount;
}

struct SShapeCase {
    const char* szName;
    std::function<bool(CCanvas&)> draw;
    // The picture's top-left corner on the screen, and the picture.
    int x;
    int y;
    std::vector<std::string> picture;
    // Pixels of the colour on the whole screen: none beyond the picture.
    int nPainted;
};

const std::vector<SShapeCase> kShapes = {
    {"FilledRectangle",
     [](CCanvas& c) { return c.FillRect(11, 21, 15, 24, kOrange); },
     10,
     20,
     {"......", ".####.", ".####.", ".####.", "......"},
     12},
    {"OutlinedRectangle",
     [](CCanvas& c) { return c.DrawRect(11, 21, 16, 25, kOrange); },
     10,
     20,
     {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
     14},
    {"OnePixelRectangle",
     [](CCanvas& c) { return c.DrawRect(11, 21, 12, 22, kOrange); },
     10,
     20,
     {"...", ".#.", "..."},
     1},
    {"ShallowLine",
     [](CCanvas& c) { return c.DrawLine(10, 20, 17, 23, kOrange); },
     10,
     20,
     {"##......", "..##....", "....##..", "......##"},
     8},
    {"ShallowLineBackwards",
     [](CCanvas& c) { return c.DrawLine(17, 23, 10, 20, kOrange); },
     10,
     20,
     {"##......", "..##....", "....##..", "......##"},
     8},
    {"SteepLine",
     [](CCanvas& c) { return c.DrawLine(11, 20, 13, 27, kOrange); },
     10,
     20,
     {".#..", ".#..", "..#.", "..#.", "..#.", "..#.", "...#", "...#"},
     8},
    {"RisingLine",
     [](CCanvas& c) { return c.DrawLine(10, 23, 13, 20, kOrange); },
     10,
     20,
     {"...#", "..#.", ".#..", "#..."},
     4},
    {"OnePointLine", [](CCanvas& c) { return c.DrawLine(11, 21, 11, 21, kOrange); }, 10, 20, {"...", ".#.", "..."}, 1},
    {"Point", [](CCanvas& c) { return c.DrawPoint(12, 21, kOrange); }, 10, 20, {"....", "..#.", "...."}, 1},
    {"FilledCircle",
     [](CCanvas& c) { return c.FillCircle(13, 23, 2, kOrange); },
     10,
     20,
     {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."},
     21},
    {"OutlinedCircle",
     [](CCanvas& c) { return c.DrawCircle(14, 24, 3, kOrange); },
     10,
     20,
     {".........", "...###...", "..#...#..", ".#.....#.", ".#.....#.", ".#.....#.", "..#...#..", "...###...",
      "........."},
     16},
    {"CircleOfNoRadius", [](CCanvas& c) { return c.FillCircle(11, 21, 0, kOrange); }, 10, 20, {"...", ".#.", "..."}, 1},
    {"RectangleOverTheCorner", [](CCanvas& c) { return c.FillRect(-5, -5, 2, 1, kOrange); }, 0, 0, {"##.", "..."}, 2},
    {"CircleOverTheCorner",
     [](CCanvas& c) { return c.FillCircle(0, 0, 2, kOrange); },
     0,
     0,
     {"###.", "###.", "##..", "...."},
     8},
    {"OutlineOverTheFarCorner",
     [](CCanvas& c) { return c.DrawRect(317, 237, 400, 300, kOrange); },
     315,
     235,
     {".....", ".....", "..###", "..#..", "..#.."},
     5},
    {"LineOffTheFarCorner",
     [](CCanvas& c) { return c.DrawLine(316, 236, 330, 250, kOrange); },
     314,
     234,
     {"......", "......", "..#...", "...#..", "....#.", ".....#"},
     4},
    {"LineOfTheWidestSpan",
     [](CCanvas& c) { return c.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kOrange); },
     0,
     0,
     {"#...", ".#..", "..#.", "...#"},
     240},
    {"CircleOfTheWidestRadius",
     [](CCanvas& c) { return c.FillCircle(0, 0, INT_MAX, kOrange); },
     0,
     0,
     {"####", "####"},
     320 * 240},
    {"PointsOutside",
     [](CCanvas& c) {
         return c.DrawPoint(-1, 0, kOrange) && c.DrawPoint(320, 5, kOrange) && c.DrawPoint(5, 240, kOrange) &&
                c.DrawPoint(INT_MIN, INT_MAX, kOrange);
     },
     0,
     0,
     {"...."},
     0},
    {"EmptyRectangles",
     [](CCanvas& c) {
         return c.FillRect(20, 20, 20, 30, kOrange) && c.FillRect(20, 20, 10, 30, kOrange) &&
                c.DrawRect(20, 20, 30, 20, kOrange) && c.DrawRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN, kOrange);
     },
     18,
     18,
     {"...", "..."},
     0},
};

struct SShapeOnDisplay {
    SShapeCase shape;
    SDisplayCase display;
};

EDisplay DisplayOf(const SShapeOnDisplay& c)
{
    return c.display.display;
}

void PrintTo(const SShapeOnDisplay& c, std::ostream* pStream)
{
    *pStream << c.shape.szName << " on " << test::DisplayName(c.display.display);
}

std::vector<SShapeOnDisplay> ShapesOnDisplays()
{
    std::vector<SShapeOnDisplay> cases;
    for (const SDisplayCase& display : kDisplays) {
        for (const SShapeCase& shape : kShapes)
            cases.push_back({shape, display});
    }
    return cases;
}

class CanvasShapes : public CGraphicsTest, public ::testing::WithParamInterface<SShapeOnDisplay> {};

TEST_P(CanvasShapes, DrawTheirPictureInTheDisplaysFormatClipped)
{
    const SShapeOnDisplay& c = GetParam();
    ASSERT_TRUE(Open(c.display.display));
    test::FillSurface(BackBuffer(), nullptr, 0);
    CCanvas canvas;
    ASSERT_TRUE(c.shape.draw(canvas));
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    ASSERT_EQ(pixels.nWidth, 320);
    ASSERT_EQ(pixels.nHeight, 240);
    EXPECT_EQ(PictureAt(pixels, c.shape.x, c.shape.y, int(c.shape.picture[0].size()), int(c.shape.picture.size()),
                        c.display.orange),
              c.shape.picture);
    EXPECT_EQ(CountOf(pixels, c.display.orange), c.shape.nPainted);
}

INSTANTIATE_TEST_SUITE_P(Displays, CanvasShapes, ::testing::ValuesIn(test::Arrangeable(ShapesOnDisplays())),
                         [](const ::testing::TestParamInfo<SShapeOnDisplay>& testCase) {
                             return std::string(testCase.param.shape.szName) + "_" +
                                    test::DisplayName(testCase.param.display.display);
                         });

class Canvas : public CGraphicsTest {};

TEST_F(Canvas, ColoursTakeTheTopBitsOfEachChannel)
{
    ASSERT_TRUE(Open(EDisplay::kXrgb32));
    CCanvas canvas;
    ASSERT_TRUE(canvas.DrawPoint(0, 0, RGB(0x12, 0x34, 0x56)));
    ASSERT_TRUE(canvas.DrawPoint(1, 0, RGB(255, 255, 255)));
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    EXPECT_EQ(pixels.At(0, 0), 0x123456u);
    EXPECT_EQ(pixels.At(1, 0), 0xFFFFFFu);
}

TEST_F(Canvas, ANegativeRadiusDrawsNothingAndFails)
{
    ASSERT_TRUE(Open(EDisplay::kXrgb32));
    test::FillSurface(BackBuffer(), nullptr, 0);
    CCanvas canvas;
    EXPECT_FALSE(canvas.FillCircle(10, 10, -1, kOrange));
    EXPECT_FALSE(canvas.DrawCircle(10, 10, INT_MIN, kOrange));
    EXPECT_EQ(CountOf(test::ReadSurface(BackBuffer()), 0xFF8000), 0);
}

TEST_F(Canvas, DrawsOntoASurfacesPicture)
{
    ASSERT_TRUE(Open(EDisplay::kXrgb32));
    ASSERT_TRUE(WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    quorvelLibrary::CSurface surface;
    ASSERT_EQ(surface.Load("hands.bmp"), 1);
    test::FillSurface(BackBuffer(), nullptr, 0);
    CCanvas canvas(&surface);
    ASSERT_TRUE(canvas.FillRect(70, 22, 100, 100, kOrange));
    ASSERT_TRUE(canvas.DrawLine(0, 23, 1, 23, kOrange));
    const test::SSurfacePixels picture = test::ReadSurface(surface.GetSurface());
    EXPECT_EQ(PictureAt(picture, 69, 21, 3, 3, 0xFF8000), (std::vector<std::string>{"???", "?##", "?##"}));
    EXPECT_EQ(picture.At(0, 23), 0xFF8000u);
    EXPECT_EQ(picture.At(1, 23), 0xFF8000u);
    EXPECT_EQ(picture.At(2, 23), 0x00FF00u) << "the key colour around the hands is kept";
    EXPECT_EQ(CountOf(test::ReadSurface(BackBuffer()), 0xFF8000), 0) << "the virtual screen is left alone";
}

TEST_F(Canvas, WithoutATargetEveryDrawFails)
{
    // Before the display is open there is no virtual screen, and an empty surface has no picture.
    quorvelLibrary::CSurface empty;
    for (CCanvas canvas : {CCanvas(), CCanvas(&empty)}) {
        EXPECT_FALSE(canvas.FillRect(0, 0, 10, 10, kOrange));
        EXPECT_FALSE(canvas.DrawRect(0, 0, 10, 10, kOrange));
        EXPECT_FALSE(canvas.DrawLine(0, 0, 10, 10, kOrange));
        EXPECT_FALSE(canvas.DrawPoint(0, 0, kOrange));
        EXPECT_FALSE(canvas.FillCircle(5, 5, 3, kOrange));
        EXPECT_FALSE(canvas.DrawCircle(5, 5, 3, kOrange));
    }
}

}  // namespace
