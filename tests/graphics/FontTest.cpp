/*
 * Draws text with CFont onto the back buffer and checks the pixels read back, and checks the sizes
 * Measure and DrawInRectUtf8 report. ValuesIn reduces a rectangle to its set of distinct values,
 * so comparing that set exactly shows at once that ink is there, that it has the right colour and
 * that no edge was blended. Colours go in as COLORREF, with red in the lowest byte, and come back
 * from the 32-bit surface as 0xRRGGBB, so the expected constants look byte-swapped. The copying
 * test also counts live GDI objects through the host's controls, and the golden test compares the
 * captured window instead of the surface.
 */
#include "Golden.h"
#include "GraphicsTest.h"
#include "host/HostControl.h"

#include <set>

using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using test::CGraphicsTest;

namespace {

// "相手：グー", five characters in ten bytes.
const char kOpponentRock[] = "\x91\x8A\x8E\xE8\x81\x46\x83\x4F\x81\x5B";

class FontTest : public CGraphicsTest {
protected:
    // The distinct pixel values inside a rectangle of the back buffer.
    static std::set<uint32_t> ValuesIn(const test::SSurfacePixels& pixels, const RECT& rc)
    {
        // The right and bottom edges are excluded, as in GDI: RECT{10, 20, 70, 32} reads columns
        // 10 to 69 and rows 20 to 31, so neighbouring rectangles share no pixel.
        std::set<uint32_t> values;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
                values.insert(pixels.At(x, y));
        return values;
    }
};

TEST_F(FontTest, TextOverAPictureLeavesThePictureBetweenTheGlyphs)
{
    ASSERT_TRUE(Open());
    // A fill that is neither black nor white nor the text's colour: text drawn with an opaque
    // background would bring a third value into the set below.
    test::FillSurface(BackBuffer(), nullptr, 0x336699);
    CFont font;
    // As a COLORREF 0x00FFFF has red and green at 0xFF and blue at 0, which the surface gives back
    // as 0xFFFF00.
    font.Create(12, 0x00FFFF);
    font.Draw(kOpponentRock, 10, 20);

    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    // Five full-width characters of 12 pixels in a 12-pixel cell.
    EXPECT_EQ(ValuesIn(pixels, RECT{10, 20, 70, 32}), (std::set<uint32_t>{0x336699, 0xFFFF00}))
        << "yellow glyphs, the picture between them, and nothing blended";
    // Five cells of 12 pixels starting at 10 end at 10 + 60 = 70, the first column checked here.
    EXPECT_EQ(ValuesIn(pixels, RECT{70, 20, 90, 32}), (std::set<uint32_t>{0x336699})) << "nothing past the text";
    EXPECT_EQ(ValuesIn(pixels, RECT{10, 32, 70, 40}), (std::set<uint32_t>{0x336699})) << "nothing below the cell";
    // Each character has ink of its own.
    for (LONG nCell = 0; nCell < 5; ++nCell)
        EXPECT_EQ(ValuesIn(pixels, RECT{10 + 12 * nCell, 20, 22 + 12 * nCell, 32}).count(0xFFFF00), 1u) << nCell;
}

// A program written in UTF-8 draws its literals as they are: the same pixels
// as their code page 932 bytes, and letters that code page has not.
TEST_F(FontTest, Utf8TextsDrawAsTheirCodePage932BytesDoAndBeyondThem)
{
    ASSERT_TRUE(Open());
    CFont font;
    font.Create(12, 0xFFFFFF);
    font.Draw(kOpponentRock, 10, 20);
    // This holds only if the compiler keeps the literal's bytes as UTF-8; the text above is
    // spelled in escapes and does not depend on that.
    font.DrawUtf8("相手：グー", 10, 60);
    font.DrawUtf8("cafe", 10, 100);
    font.DrawUtf8("café", 10, 140);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    int nDifferent = 0;
    int nInk = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 10; x < 70; ++x) {
            nDifferent += pixels.At(x, 20 + y) != pixels.At(x, 60 + y) ? 1 : 0;
            nInk += pixels.At(x, 20 + y) != 0 ? 1 : 0;
        }
    }
    // Two blank bands would also be equal, so the comparison below means something only once ink
    // has been found.
    EXPECT_GT(nInk, 0);
    EXPECT_EQ(nDifferent, 0) << "the same text in UTF-8 draws the same pixels";
    // Counts lit pixels in a block of 30 by 12 from column 10. Four letters of 6 pixels take 24
    // columns, so the whole word lies inside.
    auto inkOf = [&pixels](int nTop) {
        int n = 0;
        for (int y = nTop; y < nTop + 12; ++y) {
            for (int x = 10; x < 40; ++x)
                n += pixels.At(x, y) != 0 ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(inkOf(140), inkOf(100)) << "the accent is drawn";
}

TEST_F(FontTest, WithoutCreateTheTextIsWhiteInTheContextsFont)
{
    ASSERT_TRUE(Open());
    CFont font;
    // Draw works before Create, with the context's own font, whereas MeasureUtf8 returns false in
    // that state.
    font.Draw("Abc", 0, 0);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    EXPECT_EQ(ValuesIn(pixels, RECT{0, 0, 40, 20}), (std::set<uint32_t>{0x000000, 0xFFFFFF}));

    font.Draw("", 100, 100);
    // The rectangle starts ten pixels above and left of the drawing position, so stray ink on that
    // side would be seen too.
    EXPECT_EQ(ValuesIn(test::ReadSurface(BackBuffer()), RECT{90, 90, 140, 130}), (std::set<uint32_t>{0}))
        << "an empty text draws nothing";
}

TEST_F(FontTest, EveryFontIsDeletedExactlyOnce)
{
    ASSERT_TRUE(Open());
    // Taken after Open, so that objects the display may hold are part of the baseline and the
    // differences below come from the fonts alone.
    const int nStart = host::GetLiveGdiObjects();
    {
        // The inner scope runs the destructors of all four fonts before the last count, which must
        // be back at the baseline.
        CFont font;
        font.Create(12, 0xFFFFFF);
        font.Create(24, 0xFFFFFF);
        EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 1) << "the first font goes before the second is made";
        font.Draw("x", 0, 0);
        EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 1) << "drawing leaves no object behind";

        CFont copy(font);
        EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 2) << "a copy has a font of its own";
        CFont target;
        target.Create(14, 0x0000FF);
        // Three fonts live now: those of font, copy and target. The one target made for itself
        // must go here, or the count would be four above the start.
        target = font;
        // Self-assignment must neither delete the font it is about to copy from nor leave a second
        // one behind.
        target = target;
        EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 3) << "assignment replaces the target's font";
        CFont empty;
        // Assigning a font that was never created takes the target's own away, which leaves those
        // of font and copy.
        target = empty;
        EXPECT_EQ(host::GetLiveGdiObjects(), nStart + 2);
    }
    EXPECT_EQ(host::GetLiveGdiObjects(), nStart);
}

TEST_F(FontTest, ACopyDrawsWithTheSameFontAndColour)
{
    ASSERT_TRUE(Open());
    CFont source;
    // Red 0xFF, green 0xC0 and blue 0x40 as a COLORREF, hence the 0xFFC040 counted below.
    source.Create(14, 0x40C0FF);
    CFont copy(source);
    CFont assigned;
    assigned = source;

    source.Draw("SCORE : 120", 0, 0);
    copy.Draw("SCORE : 120", 0, 40);
    assigned.Draw("SCORE : 120", 0, 80);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    size_t nInk = 0;
    // The three texts are 40 rows apart, so a pixel of the first band is compared with the one 40
    // and the one 80 rows below it.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            EXPECT_EQ(pixels.At(x, y + 40), pixels.At(x, y)) << x << "," << y;
            EXPECT_EQ(pixels.At(x, y + 80), pixels.At(x, y)) << x << "," << y;
            // Counts pixels of the font's exact colour, since three empty bands would match each
            // other as well.
            nInk += pixels.At(x, y) == 0xFFC040 ? 1 : 0;
        }
    }
    EXPECT_GT(nInk, 20u);
}

TEST_F(FontTest, NoContextNoText)
{
    ASSERT_TRUE(Open());
    CFont font;
    font.Create(12, 0xFFFFFF);
    HDC hdc = nullptr;
    // A surface gives out one context at a time, so the GetDC that Draw needs fails and the text
    // is dropped without an error to the caller.
    ASSERT_EQ(BackBuffer()->GetDC(&hdc), DD_OK);
    // While the back buffer's context is out, another cannot be had.
    font.Draw("x", 0, 0);
    // Given back before the pixels are read, because a surface whose context is out refuses a
    // lock.
    BackBuffer()->ReleaseDC(hdc);
    EXPECT_EQ(ValuesIn(test::ReadSurface(BackBuffer()), RECT{0, 0, 20, 20}), (std::set<uint32_t>{0}));
}

// The game's three sizes with Japanese and Latin text, as a player sees them
// after the present doubles every pixel.
TEST_F(FontTest, TheGamesThreeSizesMatchTheirGoldenPicture)
{
    ASSERT_TRUE(Open());
    const HWND hWnd = test::MainWindow();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    CFont small, medium, large;
    small.Create(12, 0xFFFFFF);
    medium.Create(14, 0x00FFFF);
    large.Create(24, 0xFFC8C8);
    large.Draw("VANDREL", 10, 8);
    // "相手：グー"
    large.Draw(kOpponentRock, 150, 8);
    // "Zキー : ゲームスタート"
    medium.Draw("Z\x83L\x81[ : \x83Q\x81[\x83\x80\x83X\x83^\x81[\x83g", 10, 50);
    medium.Draw("SCORE : -179", 10, 70);
    // " 1位　1200"
    small.Draw(" 1\x88\xCA\x81\x40\x31\x32\x30\x30", 10, 100);
    // "残念、ランクインせず"
    small.Draw("\x8E\x63\x94\x4F\x81\x41\x83\x89\x83\x93\x83\x4E\x83\x43\x83\x93\x82\xB9\x82\xB8", 10, 116);
    // The texts are on the back buffer until a frame is presented, and the capture below takes the
    // window, so the frame has to run after the last Draw.
    test::RunFrame();
    const std::string why = test::CompareWithGolden(host::CaptureWindow(hWnd), QUORVEL_GOLDEN_DIR "/fonts.png");
    EXPECT_TRUE(why.empty()) << why;
}

TEST_F(FontTest, AColourOfOneDrawLeavesTheFontsOwn)
{
    ASSERT_TRUE(Open());
    CFont font;
    font.Create(12, RGB(255, 255, 255));
    font.DrawUtf8("AB", 10, 10, RGB(255, 0, 0));
    font.Draw("AB", 10, 30, RGB(0, 0, 255));
    // Drawn last and without a colour: white here shows that neither overload above stored its
    // colour in the font.
    font.DrawUtf8("AB", 10, 50);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    EXPECT_EQ(ValuesIn(pixels, RECT{10, 10, 40, 22}), (std::set<uint32_t>{0, 0xFF0000}));
    EXPECT_EQ(ValuesIn(pixels, RECT{10, 30, 40, 42}), (std::set<uint32_t>{0, 0x0000FF}));
    EXPECT_EQ(ValuesIn(pixels, RECT{10, 50, 40, 62}), (std::set<uint32_t>{0, 0xFFFFFF}));
}

TEST_F(FontTest, MeasureGivesTheSizeTheTextIsDrawnIn)
{
    CFont font;
    // Starting at -1 shows that a failed measurement still writes zeros to both results.
    int nWidth = -1;
    int nHeight = -1;
    EXPECT_FALSE(font.MeasureUtf8("AB", &nWidth, &nHeight)) << "no font before Create";
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(nHeight, 0);
    font.Create(12, RGB(255, 255, 255));
    // Measured before the display is open, then drawn once it is.
    ASSERT_TRUE(font.MeasureUtf8("AB", &nWidth, &nHeight));
    EXPECT_EQ(nWidth, 12) << "two half-width characters of the 12-pixel gothic face";
    EXPECT_EQ(nHeight, 12);
    int nJapanese = 0;
    // Either result may be left out by passing null. Five full-width characters of 12 pixels give
    // 60.
    ASSERT_TRUE(font.Measure(kOpponentRock, &nJapanese, nullptr));
    EXPECT_EQ(nJapanese, 60);
    // An empty text is measured successfully as 0 by 0, while a null text, below, is a failure.
    ASSERT_TRUE(font.MeasureUtf8("", &nWidth, &nHeight));
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(nHeight, 0);
    EXPECT_FALSE(font.MeasureUtf8(nullptr, &nWidth, &nHeight));

    ASSERT_TRUE(Open());
    font.Measure(kOpponentRock, &nWidth, &nHeight);
    font.Draw(kOpponentRock, 10, 20);
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    // With a width of 60 and a height of 12, ink must stay left of column 70 and above row 32.
    EXPECT_EQ(ValuesIn(pixels, RECT{10 + nWidth, 0, 320, 240}), (std::set<uint32_t>{0}));
    EXPECT_EQ(ValuesIn(pixels, RECT{0, 20 + nHeight, 320, 240}), (std::set<uint32_t>{0}));
    // The two checks above would pass with too large a size; ink in the last cell, columns 58 to
    // 69, shows that the width is not a whole character too wide.
    EXPECT_EQ(ValuesIn(pixels, RECT{10 + nWidth - 12, 20, 10 + nWidth, 20 + nHeight}).count(0xFFFFFF), 1u)
        << "the last character ends at the measured width";
}

TEST_F(FontTest, TextInARectangleIsCentredAndItsTabsAndLineEndsDrawNoBoxes)
{
    CFont font;
    font.Create(12, RGB(255, 255, 255));
    RECT bounds = {0, 0, 200, 0};
    ASSERT_TRUE(font.DrawInRectUtf8("AB\tC\r\nDE", &bounds, DT_LEFT | DT_CALCRECT, 0)) << "measured without a display";
    // The average character is 6 pixels wide, so the first tab stop is at 8 * 6 = 48 and C ends at
    // 54, further right than the 12 pixels of the second line.
    EXPECT_EQ(bounds.right, 48 + 6) << "C at the first stop of eight average characters";
    // Two lines of 12 pixels: the carriage return and line feed together count as one line end.
    EXPECT_EQ(bounds.bottom, 24);
    RECT none = {5, 5, 100, 100};
    ASSERT_TRUE(font.DrawInRectUtf8("", &none, DT_CALCRECT, 0));
    // An empty text shrinks the rectangle to its own left and top corner, not to zero.
    EXPECT_EQ(none.right, 5);
    EXPECT_EQ(none.bottom, 5);
    RECT rc = {0, 0, 100, 100};
    EXPECT_FALSE(font.DrawInRectUtf8("AB", &rc, DT_CENTER, 0)) << "no virtual screen to draw on";
    EXPECT_FALSE(font.DrawInRectUtf8("AB", nullptr, DT_CENTER, 0));

    ASSERT_TRUE(Open());
    rc = {100, 50, 200, 90};
    // In a rectangle 100 wide, (100 - 12) / 2 = 44 puts the first line at columns 144 to 155, and
    // (100 - 18) / 2 = 41 puts the second at 141 to 158.
    ASSERT_TRUE(font.DrawInRectUtf8("AB\nA&B", &rc, DT_CENTER, RGB(0, 255, 0)));
    const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
    // "AB" is 12 pixels wide: 44 on each side of it; "A&B" 18, 41 on each side.
    EXPECT_EQ(ValuesIn(pixels, RECT{100, 50, 144, 62}), (std::set<uint32_t>{0}));
    EXPECT_EQ(ValuesIn(pixels, RECT{100, 62, 141, 90}), (std::set<uint32_t>{0}));
    EXPECT_EQ(ValuesIn(pixels, RECT{156, 50, 200, 62}), (std::set<uint32_t>{0}));
    EXPECT_EQ(ValuesIn(pixels, RECT{144, 50, 156, 62}), (std::set<uint32_t>{0, 0x00FF00}));
    EXPECT_EQ(ValuesIn(pixels, RECT{159, 62, 200, 74}), (std::set<uint32_t>{0}));
    EXPECT_EQ(ValuesIn(pixels, RECT{141, 62, 159, 74}), (std::set<uint32_t>{0, 0x00FF00})) << "the ampersand shown";

    // A tab and a line end alone draw nothing with DrawInRect; with Draw they are boxes.
    rc = {0, 100, 320, 140};
    ASSERT_TRUE(font.DrawInRectUtf8("\t\r\n\t", &rc, DT_LEFT, RGB(0, 255, 0)));
    EXPECT_EQ(ValuesIn(test::ReadSurface(BackBuffer()), rc), (std::set<uint32_t>{0}));
    font.DrawUtf8("\t", 0, 150, RGB(0, 255, 0));
    EXPECT_EQ(ValuesIn(test::ReadSurface(BackBuffer()), RECT{0, 150, 20, 162}), (std::set<uint32_t>{0, 0x00FF00}));
}

}  // namespace
