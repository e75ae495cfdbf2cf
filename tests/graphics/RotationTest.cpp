// CSprite::DrawRotated: frames turned about their origin, scaled, mirrored
// and smoothed, in each display format; quarter turns held to the plain
// draws' pixels turned, a scene held to its golden picture, and every kind of
// bad number to its outcome.

#include "GraphicsTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using quorvelLibrary::CSprite;
using quorvelLibrary::CSurface;
using test::CGraphicsTest;
using test::EDisplay;

// The screen is cleared to this before a draw is captured, and a pixel of another value counts as
// drawn. That is why the tiles contain no black.
const uint32_t kBlack = 0;

// A sheet of two 7 x 4 frames at 24 bits in which every pixel differs from
// every other in each display format, and none is black.
uint32_t TileAt(int x, int y)
{
    // The steps survive five bits a channel: red becomes 2x + 1, from 1 to 27, and green 4y + 1,
    // from 1 to 13. Smaller steps could make neighbouring tiles equal on a 16 bit screen.
    return (uint32_t(x * 16 + 8) << 16) | (uint32_t(y * 32 + 8) << 8) | 0x80;
}

test::SBitmapPicture TilePicture()
{
    test::SBitmapPicture picture = test::BlankPicture(14, 4, 24);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 14; ++x)
            picture.At(x, y) = TileAt(x, y);
    }
    return picture;
}

// A sheet of two 32 x 16 frames: an arrow in shaded colours pointing right
// on the green key, its tail notched, so that every turn and mirror shows.
test::SBitmapPicture ArrowPicture()
{
    test::SBitmapPicture picture = test::BlankPicture(64, 16, 24);
    // Both frames have the same outline but swap red and blue and differ in green, so drawing the
    // wrong frame changes the picture.
    for (int frame = 0; frame < 2; ++frame) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Twice the distance from the middle line at 7.5, which keeps it whole: rows 7 and
                // 8 give -1 and 1, rows 0 and 15 give -15 and 15.
                const int dy = y * 2 - 15;
                // The shaft fills rows 4 to 11. The notch takes rows 7 and 8 out of its first four
                // columns.
                const bool bShaft = x >= 2 && x < 20 && std::abs(dy) <= 7 && !(x < 6 && std::abs(dy) <= 1);
                // The head spans all 16 rows at x = 20, where the limit is 11 * 3 / 2 = 16, and
                // only rows 7 and 8 at x = 30, where it is 1.
                const bool bHead = x >= 20 && x < 31 && std::abs(dy) <= (31 - x) * 3 / 2;
                uint32_t value = 0x00FF00;
                if (bShaft || bHead) {
                    const uint32_t r = uint32_t(x * 8);
                    const uint32_t b = uint32_t(y * 16);
                    // Green is 40 or 200 here, never 255, so no pixel of the arrow can be taken
                    // for the key.
                    value = frame == 0 ? (r << 16) | (40u << 8) | b : (b << 16) | (200u << 8) | r;
                    // A white line along one side of the shaft. The outline is the same above and
                    // below the middle, so this helps to tell a mirrored arrow from a turned one.
                    if (y == 4 && x < 20)
                        value = 0xFFFFFF;
                }
                picture.At(frame * 32 + x, y) = value;
            }
        }
    }
    return picture;
}

struct SFormat {
    EDisplay display;
    const char* szGolden;
};

EDisplay DisplayOf(const SFormat& c)
{
    return c.display;
}

// The tests loop over these themselves instead of being parameterised, so each pass has to prepare
// its display and close it again before the next.
const std::vector<SFormat> kFormats = test::Arrangeable(std::vector<SFormat>{
    {EDisplay::kXrgb32, "rotation_32.ppm"},
    {EDisplay::kRgb565, "rotation_565.ppm"},
    {EDisplay::kFullScreen555, "rotation_555.ppm"},
});

// A screen value as 0xRRGGBB, each channel's bits at the top of its byte.
uint32_t RgbOf(EDisplay display, uint32_t value)
{
    // The top byte of a 32 bit pixel carries no colour and is dropped, so that it cannot make two
    // equal colours differ.
    if (display == EDisplay::kXrgb32)
        return value & 0xFFFFFF;
    if (display == EDisplay::kFullScreen555)
        return ((value >> 10 & 0x1F) << 19) | ((value >> 5 & 0x1F) << 11) | ((value & 0x1F) << 3);
    // The 565 value 0x7BEF holds 15, 31 and 15 and becomes 0x787C78. The low bits stay zero, so
    // white comes out as 0xF8FCF8, and each format needs a golden picture of its own.
    return ((value >> 11 & 0x1F) << 19) | ((value >> 5 & 0x3F) << 10) | ((value & 0x1F) << 3);
}

// A picture as the binary portable pixmap the golden pictures are kept in.
bool WritePixmap(const std::string& path, int nWidth, int nHeight, const std::vector<uint32_t>& rgb)
{
    // Binary mode matters on Windows, where text mode would put a carriage return before each byte
    // of value 10 and shift the pixels after it.
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    std::string bytes = "P6\n" + std::to_string(nWidth) + " " + std::to_string(nHeight) + "\n255\n";
    for (const uint32_t value : rgb) {
        bytes += char(value >> 16 & 0xFF);
        bytes += char(value >> 8 & 0xFF);
        bytes += char(value & 0xFF);
    }
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // The close comes first in the condition so that the file is closed even after a short write.
    // Buffered bytes may only reach the disk at that point, so a failed close counts as a failed
    // write.
    return std::fclose(pFile) == 0 && bWritten;
}

// Returns no pixels when the file is missing, has another size or depth, or ends early. Callers
// see the failure by comparing the number of pixels with what they expect.
std::vector<uint32_t> ReadPixmap(const std::string& path, int nWidth, int nHeight)
{
    std::vector<uint32_t> rgb;
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (pFile == nullptr)
        return rgb;
    int nFileWidth = 0, nFileHeight = 0, nMax = 0;
    // Exactly one newline is taken after the 255. A blank in the scan format would skip all the
    // white space that follows, and with it leading pixel bytes that happen to have such values.
    if (std::fscanf(pFile, "P6 %d %d %d", &nFileWidth, &nFileHeight, &nMax) == 3 && std::fgetc(pFile) == '\n' &&
        nFileWidth == nWidth && nFileHeight == nHeight && nMax == 255) {
        std::vector<unsigned char> bytes(size_t(nWidth) * size_t(nHeight) * 3);
        if (std::fread(bytes.data(), 1, bytes.size(), pFile) == bytes.size()) {
            for (size_t i = 0; i < bytes.size(); i += 3)
                rgb.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
        }
    }
    std::fclose(pFile);
    return rgb;
}

// A frame as pixels, row by row, and the same turned a quarter clockwise.
struct SPicture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint32_t> values;

    // Rows lie one after another from the top. Nothing is checked, so x and y must be inside the
    // picture.
    uint32_t At(int x, int y) const { return values[size_t(y) * size_t(nWidth) + size_t(x)]; }
    bool operator==(const SPicture& other) const
    {
        // The sizes are compared as well, since a 7 x 4 and a 4 x 7 picture could hold the same
        // run of values.
        return nWidth == other.nWidth && nHeight == other.nHeight && values == other.values;
    }
};

// Used by GoogleTest to show both pictures as grids when they differ. The stream goes back to
// decimal after each pixel because std::hex would otherwise stay in force.
void PrintTo(const SPicture& picture, std::ostream* pStream)
{
    *pStream << picture.nWidth << " x " << picture.nHeight << ":";
    for (int y = 0; y < picture.nHeight; ++y) {
        *pStream << "\n ";
        for (int x = 0; x < picture.nWidth; ++x)
            *pStream << " " << std::hex << picture.At(x, y) << std::dec;
    }
}

// The left column read from the bottom up becomes the top row. For a 7 x 4 frame the result is 4 x
// 7, its pixel (0, 0) coming from (0, 3) and its pixel (3, 0) from (0, 0).
SPicture TurnedClockwise(const SPicture& picture)
{
    SPicture turned;
    turned.nWidth = picture.nHeight;
    turned.nHeight = picture.nWidth;
    for (int y = 0; y < turned.nHeight; ++y) {
        for (int x = 0; x < turned.nWidth; ++x)
            turned.values.push_back(picture.At(y, picture.nHeight - 1 - x));
    }
    return turned;
}

// What differs from black on the screen, cut to its bounding box; its corner
// is given back too.
SPicture DrawnPart(const test::SSurfacePixels& pixels, int* pnLeft = nullptr, int* pnTop = nullptr)
{
    // The box starts inside out, so the first drawn pixel sets all four sides. If nothing was
    // drawn nRight stays -1, the picture comes back with width 0, and the corner given back is the
    // screen's own width and height, not a place.
    int nLeft = pixels.nWidth, nTop = pixels.nHeight, nRight = -1, nBottom = -1;
    for (int y = 0; y < pixels.nHeight; ++y) {
        for (int x = 0; x < pixels.nWidth; ++x) {
            if (pixels.At(x, y) != kBlack) {
                nLeft = std::min(nLeft, x);
                nTop = std::min(nTop, y);
                nRight = std::max(nRight, x);
                nBottom = std::max(nBottom, y);
            }
        }
    }
    SPicture part;
    if (nRight >= 0) {
        part.nWidth = nRight - nLeft + 1;
        part.nHeight = nBottom - nTop + 1;
        for (int y = nTop; y <= nBottom; ++y) {
            for (int x = nLeft; x <= nRight; ++x)
                part.values.push_back(pixels.At(x, y));
        }
    }
    if (pnLeft != nullptr)
        *pnLeft = nLeft;
    if (pnTop != nullptr)
        *pnTop = nTop;
    return part;
}

// Keeps both sheets as members so that they can be loaded anew for each display a test goes
// through.
class Rotation : public CGraphicsTest {
protected:
    // The files are written after the display is opened and loaded last, 1 being the load's answer
    // for success. A test that uses several formats calls this again after Close.
    bool Prepare(EDisplay display)
    {
        if (!Open(display))
            return false;
        if (!WriteFile("tiles.bmp", test::EncodeBitmapFile(TilePicture())) ||
            !WriteFile("arrows.bmp", test::EncodeBitmapFile(ArrowPicture())))
            return false;
        return m_tiles.Load("tiles.bmp") == 1 && m_arrows.Load("arrows.bmp") == 1;
    }
    void TearDown() override
    {
        // The members would otherwise live on until the fixture is destroyed, which is after
        // TearDown. Assigning empty surfaces lets the pictures go before the base class does its
        // part.
        m_tiles = CSurface();
        m_arrows = CSurface();
        CGraphicsTest::TearDown();
    }
    void Clear() { test::FillSurface(BackBuffer(), nullptr, kBlack); }

    CSurface m_tiles;
    CSurface m_arrows;
};

// One turn that must move pixels without changing them.
struct SQuarterTurn {
    double dDegrees;
    // Quarter turns clockwise that the angle comes to.
    int nQuarters;
    // Mirroring comes before the turn: the expected picture is the mirrored plain draw turned
    // afterwards.
    bool bMirror;
    bool bSmooth;
    // Given to SetCenterPosition once, so the plain and the turned draw share the same origin.
    unsigned char byOrigin;
};

// Angles outside one turn must come down to the same quarters: -90 is three, 450 is one, -720 is
// none, and 36000090 is 100000 full turns and one quarter. The smoothed rows must give the same
// exact pixels as the others.
const SQuarterTurn kQuarterTurns[] = {
    {0, 0, false, false, 0},     {90, 1, false, false, 0},
    {180, 2, false, false, 0},   {270, 3, false, false, 0},
    {-90, 3, false, false, 0},   {450, 1, false, false, 0},
    {-720, 0, false, false, 0},  {0, 0, true, false, 0},
    {90, 1, true, false, 0},     {180, 2, true, false, 0},
    {270, 3, true, false, 0},    {90, 1, false, true, 0},
    {180, 2, true, true, 0},     {90, 1, false, false, 0x09},
    {270, 3, true, false, 0x24}, {36000090.0, 1, false, false, 0x01},
};

// The plain draw is captured from the screen, turned in memory and compared with what DrawRotated
// puts there. Since the expected pixels come from the screen, no colour conversion has to be
// repeated here.
TEST_F(Rotation, QuarterTurnsGiveThePlainDrawsPixelsTurned)
{
    for (const SFormat& format : kFormats) {
        ASSERT_TRUE(Prepare(format.display));
        for (const SQuarterTurn& c : kQuarterTurns) {
            SCOPED_TRACE(std::string(test::DisplayName(format.display)) + " at " + std::to_string(c.dDegrees) +
                         (c.bMirror ? " mirrored" : "") + (c.bSmooth ? " smoothed" : "") + " origin " +
                         std::to_string(c.byOrigin));
            CSprite sprite(&m_tiles);
            sprite.SetSpriteSize(7, 4);
            sprite.SetFrame(1);
            sprite.SetCenterPosition(c.byOrigin);
            Clear();
            if (c.bMirror)
                sprite.DrawMirror(100.7f, 80.2f, false);
            else
                sprite.Draw(100.7f, 80.2f, false);
            SPicture expected = DrawnPart(test::ReadSurface(BackBuffer()));
            // A full 7 x 4 box shows that the plain draw was not clipped and lost no outer row or
            // column, so it can stand as the model.
            ASSERT_EQ(expected.nWidth, 7);
            ASSERT_EQ(expected.nHeight, 4);
            for (int n = 0; n < c.nQuarters; ++n)
                expected = TurnedClockwise(expected);
            Clear();
            ASSERT_TRUE(sprite.DrawRotated(100.7f, 80.2f, c.dDegrees, 1.0, c.bMirror, false, c.bSmooth));
            // The pictures are cut to their own boxes and so say nothing about place. The corner
            // is fetched to check that separately, with a pixel of room for rounding.
            int nLeft = 0, nTop = 0;
            EXPECT_EQ(DrawnPart(test::ReadSurface(BackBuffer()), &nLeft, &nTop), expected);
            // The turned frame lies about the origin, within a pixel of where the turn puts it.
            EXPECT_LE(nLeft, 101);
            EXPECT_GE(nLeft + expected.nWidth, 100);
            EXPECT_LE(nTop, 81);
            EXPECT_GE(nTop + expected.nHeight, 80);
        }
        Close();
    }
}

// Many turns, scales and places, over the screen's edges too: every pixel
// drawn is one of the frame's own, never one of the frame beside it in the sheet.
TEST_F(Rotation, EveryPixelDrawnComesFromTheFrame)
{
    for (const SFormat& format : kFormats) {
        SCOPED_TRACE(test::DisplayName(format.display));
        ASSERT_TRUE(Prepare(format.display));
        CSprite sprite(&m_tiles);
        sprite.SetSpriteSize(7, 4);
        sprite.SetFrame(1);
        Clear();
        // An unturned draw at full size gives the frame's colours as this display stores them: 7 *
        // 4 = 28 values, which the later draws are looked up in.
        ASSERT_TRUE(sprite.DrawRotated(100, 100, 0, 1, false, false));
        std::vector<uint32_t> frame;
        for (const uint32_t value : test::ReadSurface(BackBuffer()).values) {
            if (value != kBlack)
                frame.push_back(value);
        }
        ASSERT_EQ(frame.size(), 28u);
        // A fixed seed gives the same run of numbers for each format and each run of the test. The
        // multiplication is unsigned, so its overflow simply wraps.
        uint32_t nSeed = 12345;
        auto next = [&nSeed](int nRange) {
            nSeed = nSeed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so eight are dropped.
            // The result is from 0 to nRange - 1.
            return int((nSeed >> 8) % uint32_t(nRange));
        };
        int nDrawn = 0;
        for (int n = 0; n < 300; ++n) {
            Clear();
            // Places go from -40 to just under 360 across and to just under 280 down, past each
            // edge of the 320 x 240 screen.
            const float x = float(next(400) - 40) + float(next(100)) / 100.0f;
            const float y = float(next(320) - 40) + float(next(100)) / 100.0f;
            // Angles run from -360 to 359.9 degrees in tenths, and scales below from 0.2 to 6.19.
            const double dDegrees = double(next(7200) - 3600) / 10.0;
            const double dScale = 0.2 + double(next(600)) / 100.0;
            // Smoothing is left off, because it mixes neighbouring pixels into colours the frame
            // does not have.
            ASSERT_TRUE(sprite.DrawRotated(x, y, dDegrees, dScale, next(2) == 1, false));
            for (const uint32_t value : test::ReadSurface(BackBuffer()).values) {
                if (value == kBlack)
                    continue;
                ++nDrawn;
                // Colours of the first frame are not in the list, so reading one pixel too far in
                // the sheet fails here. The test stops at the first stray pixel and prints the
                // turn that gave it.
                ASSERT_NE(std::find(frame.begin(), frame.end(), value), frame.end())
                    << std::hex << value << " drawn at " << dDegrees << " degrees, scale " << dScale << ", at " << x
                    << ", " << y;
            }
        }
        // Without a least number the loop would also pass if the draws showed nothing. This asks
        // for a little over ten pixels a draw on average.
        EXPECT_GT(nDrawn, 3000);
        Close();
    }
}

TEST_F(Rotation, KeyedDrawsLeaveTheKeyTransparent)
{
    // At 32 bits the key is stored unchanged, so it can be looked for as 0x00FF00.
    ASSERT_TRUE(Prepare(EDisplay::kXrgb32));
    CSprite sprite(&m_arrows);
    sprite.SetSpriteSize(32, 16);
    for (const bool bSmooth : {false, true}) {
        SCOPED_TRACE(bSmooth ? "smoothed" : "nearest");
        Clear();
        ASSERT_TRUE(sprite.DrawRotated(160, 120, 33, 1.5, false, true, bSmooth));
        const test::SSurfacePixels keyed = test::ReadSurface(BackBuffer());
        int nKey = 0, nDrawn = 0;
        for (const uint32_t value : keyed.values) {
            nKey += value == 0x00FF00 ? 1 : 0;
            nDrawn += value != kBlack ? 1 : 0;
        }
        EXPECT_EQ(nKey, 0);
        EXPECT_GT(nDrawn, 200);
        Clear();
        // The same turn with the key switched off must show plenty of green. This proves that the
        // frame's key pixels do reach the screen and that keying is what removed them above.
        ASSERT_TRUE(sprite.DrawRotated(160, 120, 33, 1.5, false, false, bSmooth));
        nKey = 0;
        for (const uint32_t value : test::ReadSurface(BackBuffer()).values)
            nKey += value == 0x00FF00 ? 1 : 0;
        EXPECT_GT(nKey, 100) << "unkeyed, the key colour is drawn";
    }
}

// The scene of the golden pictures: turns, scales, mirrors, smoothing and
// edges, each sprite on the same dark screen.
void DrawScene(CSprite& sprite)
{
    struct SDraw {
        float x, y;
        double dDegrees, dScale;
        bool bMirror, bKey, bSmooth;
        int nFrame;
    };
    // The golden pictures depend on these rows and on their order, since a later sprite covers an
    // earlier one where they meet. Some lie across an edge, and 1000 degrees is two full turns and
    // 280 more.
    const SDraw draws[] = {
        {40, 30, 0, 1, false, true, false, 0},        {100, 30, 30, 1, false, true, false, 0},
        {160, 30, 90, 1, true, true, false, 1},       {230, 36, 135, 1.5, false, true, false, 0},
        {290, 30, -45, 0.75, false, false, false, 1}, {50, 110, 200, 2, false, true, true, 0},
        {140, 110, 1000, 1.3, false, false, true, 1}, {240, 110, 60, 2.5, true, true, true, 0},
        {0, 200, 20, 2, false, true, false, 1},       {320, 230, 250, 2, false, true, true, 0},
        {160, -5, 170, 1, false, true, false, 0},     {-8, 100, 300, 1, true, true, false, 1},
        {200, 185, 12.5, 3, false, true, true, 1},    {90, 190, -3, 0.4, false, true, false, 0},
    };
    // A failed draw is noted but does not stop the scene, so the comparison afterwards still runs.
    for (const SDraw& d : draws) {
        sprite.SetFrame(d.nFrame);
        EXPECT_TRUE(sprite.DrawRotated(d.x, d.y, d.dDegrees, d.dScale, d.bMirror, d.bKey, d.bSmooth));
    }
}

TEST_F(Rotation, ASceneMatchesItsGoldenPictureInEachFormat)
{
    for (const SFormat& format : kFormats) {
        SCOPED_TRACE(test::DisplayName(format.display));
        ASSERT_TRUE(Prepare(format.display));
        test::FillSurface(BackBuffer(), nullptr, 0);
        CSprite sprite(&m_arrows);
        sprite.SetSpriteSize(32, 16);
        DrawScene(sprite);
        const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
        // The pixmap calls below are given 320 x 240 as fixed numbers, so the capture must really
        // have that size before it is written or compared.
        ASSERT_EQ(pixels.nWidth, 320);
        ASSERT_EQ(pixels.nHeight, 240);
        std::vector<uint32_t> rgb;
        for (const uint32_t value : pixels.values)
            rgb.push_back(RgbOf(format.display, value));
        const std::string golden = std::string(QUORVEL_GOLDEN_DIR) + "/" + format.szGolden;
        const char* szUpdate = std::getenv("QUORVEL_UPDATE_GOLDEN");
        // Only the exact value 1 rewrites the golden pictures, and then nothing is compared. The
        // null test has to come first because a std::string cannot be built from a null pointer.
        if (szUpdate != nullptr && std::string(szUpdate) == "1") {
            EXPECT_TRUE(WritePixmap(golden, 320, 240, rgb)) << golden;
        } else {
            const std::vector<uint32_t> expected = ReadPixmap(golden, 320, 240);
            // A golden picture that cannot be read comes back empty and is caught here, which also
            // keeps the index of the loop below inside both vectors.
            ASSERT_EQ(expected.size(), rgb.size()) << "no golden picture at " << golden;
            size_t nDiffering = 0;
            for (size_t i = 0; i < rgb.size(); ++i)
                nDiffering += rgb[i] != expected[i] ? 1 : 0;
            // One differing pixel is enough to fail. The capture is saved for a look at the
            // difference, and the failure does not end the test, so the remaining formats are
            // compared too.
            if (nDiffering != 0) {
                const std::string actual = ::testing::TempDir() + "actual-" + format.szGolden;
                WritePixmap(actual, 320, 240, rgb);
                ADD_FAILURE() << nDiffering << " pixels differ from " << golden << " (capture written to " << actual
                              << ")";
            }
        }
        Close();
    }
}

// Here the outcome is written down, and the answer is kept apart from what shows: a draw can
// succeed and leave the screen black.
struct SBadNumbers {
    const char* szName;
    float x;
    double dDegrees;
    double dScale;
    bool bResult;
    // Whether anything shows.
    bool bDrawn;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// Refused are numbers that are not finite, a negative scale, a position of 1e20 and a scale of
// 1e-12. A scale of 0 or 1e-3 succeeds and shows nothing, the latter making the 32 pixel frame
// 0.032 pixels wide. Huge angles are accepted because they are still finite.
const SBadNumbers kBadNumbers[] = {
    {"NaNAngle", 100, kNaN, 1, false, false},
    {"InfiniteAngle", 100, kInfinity, 1, false, false},
    {"NegativeInfiniteAngle", 100, -kInfinity, 1, false, false},
    {"NaNScale", 100, 10, kNaN, false, false},
    {"InfiniteScale", 100, 10, kInfinity, false, false},
    {"NegativeScale", 100, 10, -1, false, false},
    {"NaNPosition", std::numeric_limits<float>::quiet_NaN(), 10, 1, false, false},
    {"InfinitePosition", std::numeric_limits<float>::infinity(), 10, 1, false, false},
    {"FarPosition", 1e20f, 10, 1, false, false},
    {"TinyScale", 100, 10, 1e-12, false, false},
    {"ZeroScale", 100, 10, 0, true, false},
    {"HugeAngle", 100, 1e300, 1, true, true},
    {"NegativeHugeAngle", 100, -1e18, 1, true, true},
    {"HugeScale", 100, 10, 1e30, true, true},
    {"SmallScale", 100, 10, 1e-3, true, false},
    {"OffTheScreen", -5000, 10, 1, true, false},
};

TEST_F(Rotation, EveryNumberHasItsOutcome)
{
    ASSERT_TRUE(Prepare(EDisplay::kXrgb32));
    CSprite sprite(&m_arrows);
    sprite.SetSpriteSize(32, 16);
    for (const SBadNumbers& c : kBadNumbers) {
        SCOPED_TRACE(c.szName);
        Clear();
        // The key is off for this draw, so a green pixel counts as drawn and bDrawn does not
        // depend on which part of the arrow is hit.
        EXPECT_EQ(sprite.DrawRotated(c.x, 120, c.dDegrees, c.dScale, false, false, false), c.bResult);
        EXPECT_EQ(DrawnPart(test::ReadSurface(BackBuffer())).nWidth != 0, c.bDrawn);
        Clear();
        // With mirror, key and smoothing all on, only the answer is checked: the options must not
        // change which numbers are accepted.
        EXPECT_EQ(sprite.DrawRotated(c.x, 120, c.dDegrees, c.dScale, true, true, true), c.bResult);
    }
}

TEST_F(Rotation, AHugeScaleCoversTheScreenWithThePixelsAtTheOrigin)
{
    ASSERT_TRUE(Prepare(EDisplay::kXrgb32));
    CSprite sprite(&m_tiles);
    sprite.SetSpriteSize(7, 4);
    sprite.SetFrame(1);
    Clear();
    // One pixel of the frame now covers a million screen pixels each way, so only those that meet
    // at the origin can be seen. The default origin is half the frame in whole numbers, 3 across
    // and 2 down, which is (10, 2) in the sheet.
    ASSERT_TRUE(sprite.DrawRotated(160, 120, 0, 1e6, false, false));
    // The origin is the corner of four pixels of the second frame: (10, 1), (10, 2) and their left neighbours.
    for (const uint32_t value : test::ReadSurface(BackBuffer()).values) {
        // Rounding at the shared corner may fall to either side, so each of the four is accepted
        // and they need not all appear. At 32 bits the screen's values compare directly with
        // TileAt.
        ASSERT_TRUE(value == TileAt(10, 1) || value == TileAt(10, 2) || value == TileAt(9, 1) || value == TileAt(9, 2))
            << std::hex << value;
    }
}

TEST_F(Rotation, FramesItCannotDrawFail)
{
    // Before the display is open there is no virtual screen.
    {
        // The inner block ends the lives of this sprite and its surface before the display is
        // opened.
        CSurface empty;
        CSprite sprite(&empty);
        EXPECT_FALSE(sprite.DrawRotated(10, 10, 30, 1, false, true));
    }
    ASSERT_TRUE(Prepare(EDisplay::kXrgb32));
    Clear();
    CSprite none;
    EXPECT_FALSE(none.DrawRotated(10, 10, 30, 1, false, true)) << "no surface";
    CSprite sprite(&m_tiles);
    // The sheet is 14 pixels wide, so a frame from 10 to 20 runs six pixels past it. This frame
    // and the next two keep to the sheet's four rows, which leaves only their left and right sides
    // at fault.
    sprite.SetSpriteRect(10, 0, 20, 4);
    EXPECT_FALSE(sprite.DrawRotated(10, 10, 30, 1, false, true)) << "a frame beyond its picture";
    // Left equals right, so the frame has no width. Unlike a scale of 0, which succeeds without
    // drawing, this is a failure.
    sprite.SetSpriteRect(5, 0, 5, 4);
    EXPECT_FALSE(sprite.DrawRotated(10, 10, 30, 1, false, true)) << "an empty frame";
    sprite.SetSpriteRect(-1, 0, 3, 4);
    EXPECT_FALSE(sprite.DrawRotated(10, 10, 30, 1, false, true)) << "a frame left of its picture";
    // One look after the last refusal covers those since Clear: a failed draw must not leave a
    // part of itself behind.
    EXPECT_EQ(DrawnPart(test::ReadSurface(BackBuffer())).nWidth, 0);
}

}  // namespace
