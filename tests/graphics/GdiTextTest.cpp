// The size of a text and texts laid out in a rectangle, as the host and the
// system give them: GetTextExtentPoint32A and W, and DrawTextA and W with
// their line ends, tabs, word breaks, alignments and clipping. The checks
// hold sizes to one another rather than to numbers, so that they hold for
// each system's own reading of the font's metrics; where Windows rounds a
// centred line otherwise, one pixel either way is allowed.

#include "GdiTest.h"

#include <algorithm>
#include <string>

namespace {

using test::CGraphicsTest;
using test::CScopedContext;
using test::MakeXrgbSection;
using test::SSection;
using test::XrgbBits;

const int kWidth = 160;

// Literals of 16-bit units, as the W calls take them on every platform.
LPCWSTR W(const char16_t* szText)
{
    return reinterpret_cast<LPCWSTR>(szText);
}

int LengthOf(const char16_t* szText)
{
    int nLength = 0;
    while (szText[nLength] != 0)
        ++nLength;
    return nLength;
}
const int kHeight = 64;

// A black 32-bit picture in a memory context, with a 16-pixel gothic font and white ink.
class GdiText : public CGraphicsTest {
protected:
    void SetUp() override
    {
        CGraphicsTest::SetUp();
        m_section = MakeXrgbSection(kWidth, kHeight);
        ASSERT_NE(m_section.hBitmap, nullptr);
        std::fill(XrgbBits(m_section), XrgbBits(m_section) + kWidth * kHeight, 0u);
        m_pContext = std::make_unique<CScopedContext>(m_section.hBitmap);
        m_hFont = CreateFontW(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, W(u"MS Gothic"));
        ASSERT_NE(m_hFont, nullptr);
        m_hOldFont = SelectObject(Dc(), m_hFont);
        SetBkMode(Dc(), TRANSPARENT);
        SetTextColor(Dc(), RGB(255, 255, 255));
    }
    void TearDown() override
    {
        SelectObject(Dc(), m_hOldFont);
        DeleteObject(m_hFont);
        m_pContext.reset();
        DeleteObject(m_section.hBitmap);
        CGraphicsTest::TearDown();
    }

    HDC Dc() const { return m_pContext->Get(); }

    SIZE Extent(const char16_t* szText)
    {
        SIZE size = {-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32W(Dc(), W(szText), LengthOf(szText), &size));
        return size;
    }

    // The rectangle DT_CALCRECT gives for a text laid out from (10, 5) in a given width.
    RECT Bounds(const char16_t* szText, UINT format, LONG nWidth = 100)
    {
        RECT rc = {10, 5, 10 + nWidth, 5};
        m_nLastHeight = DrawTextW(Dc(), W(szText), -1, &rc, format | DT_CALCRECT);
        return rc;
    }

    // The box around every pixel that is not black, empty ({0, 0, 0, 0}) without one.
    RECT Ink() const
    {
        RECT box = {kWidth, kHeight, 0, 0};
        const uint32_t* pBits = XrgbBits(m_section);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if ((pBits[y * kWidth + x] & 0xFFFFFF) != 0) {
                    box = {std::min(box.left, LONG(x)), std::min(box.top, LONG(y)), std::max(box.right, LONG(x + 1)),
                           std::max(box.bottom, LONG(y + 1))};
                }
            }
        }
        return box.right > box.left ? box : RECT{0, 0, 0, 0};
    }
    void Clear() { std::fill(XrgbBits(m_section), XrgbBits(m_section) + kWidth * kHeight, 0u); }

    SSection m_section;
    std::unique_ptr<CScopedContext> m_pContext;
    HFONT m_hFont = nullptr;
    HGDIOBJ m_hOldFont = nullptr;
    int m_nLastHeight = 0;
};

TEST_F(GdiText, TheExtentIsTheSumOfTheCharactersAndTheCellsHeight)
{
    const SIZE a = Extent(u"A");
    const SIZE ab = Extent(u"AB");
    const SIZE b = Extent(u"B");
    EXPECT_GT(a.cx, 0);
    EXPECT_GE(a.cy, 14) << "at least the asked height, less the internal leading";
    EXPECT_LE(a.cy, 20);
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_EQ(ab.cy, a.cy);
    const SIZE none = Extent(u"");
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0) << "an empty text has no height either";

    SIZE narrow = {-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(Dc(), "AB", 2, &narrow));
    EXPECT_EQ(narrow.cx, ab.cx);
    EXPECT_EQ(narrow.cy, ab.cy);
    EXPECT_TRUE(GetTextExtentPoint32W(Dc(), W(u"ABC"), 2, &narrow)) << "only the given count is measured";
    EXPECT_EQ(narrow.cx, ab.cx);
}

TEST_F(GdiText, AnExtentThatCannotBeGivenIsRefused)
{
    SIZE size = {-1, -1};
    EXPECT_FALSE(GetTextExtentPoint32W(Dc(), W(u"A"), -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, W(u"A"), 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "A", 1, &size));
}

TEST_F(GdiText, CalcRectBoundsEachLineAndDrawsNothing)
{
    const SIZE line = Extent(u"ABCD");
    RECT rc = Bounds(u"ABCD", DT_LEFT);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 5);
    EXPECT_EQ(rc.right, 10 + line.cx);
    EXPECT_EQ(rc.bottom, 5 + line.cy);
    EXPECT_EQ(m_nLastHeight, line.cy);

    // "\n", "\r" and "\r\n" each end one line.
    for (const char16_t* szText : {u"AB\nABCD", u"AB\rABCD", u"AB\r\nABCD"}) {
        rc = Bounds(szText, DT_LEFT);
        EXPECT_EQ(rc.right, 10 + line.cx);
        EXPECT_EQ(rc.bottom, 5 + 2 * line.cy);
        EXPECT_EQ(m_nLastHeight, 2 * line.cy);
    }
    rc = Bounds(u"AB\nAB\nAB", DT_LEFT);
    EXPECT_EQ(rc.bottom, 5 + 3 * line.cy);
    EXPECT_EQ(Ink().right, 0) << "DT_CALCRECT only measures";
}

TEST_F(GdiText, SingleLineKeepsTheLineEndsInOneLine)
{
    const SIZE line = Extent(u"AB");
    const RECT rc = Bounds(u"AB\nAB", DT_SINGLELINE);
    EXPECT_EQ(rc.bottom, 5 + line.cy);
    EXPECT_GT(rc.right - rc.left, line.cx);
}

TEST_F(GdiText, TabsGoToStopsOfEightAverageCharacters)
{
    const SIZE b = Extent(u"B");
    const LONG nTab = Bounds(u"\t", DT_EXPANDTABS).right - 10;
    EXPECT_GT(nTab, 4 * b.cx);
    EXPECT_EQ(Bounds(u"\tB", DT_EXPANDTABS).right - 10, nTab + b.cx);
    EXPECT_EQ(Bounds(u"A\tB", DT_EXPANDTABS).right - 10, nTab + b.cx) << "A lies before the first stop";
    EXPECT_EQ(Bounds(u"\t\tB", DT_EXPANDTABS).right - 10, 2 * nTab + b.cx);
    // The tab's width in characters in the format's second byte, where
    // DT_CALCRECT cannot be asked: the B drawn at the shorter stop.
    RECT rc = {0, 0, kWidth, kHeight};
    ASSERT_GT(DrawTextW(Dc(), W(u"\tB"), -1, &rc, DT_EXPANDTABS), 0);
    const LONG nLong = Ink().left;
    Clear();
    ASSERT_GT(DrawTextW(Dc(), W(u"\tB"), -1, &rc, DT_EXPANDTABS | DT_TABSTOP | (2 << 8)), 0);
    EXPECT_EQ(nLong - Ink().left, nTab - nTab / 4);
}

TEST_F(GdiText, WordBreakKeepsWholeWordsOnLinesThatFit)
{
    const SIZE two = Extent(u"AAA BBB");
    const SIZE word = Extent(u"AAA");
    RECT rc = Bounds(u"AAA BBB CCC", DT_WORDBREAK, two.cx);
    EXPECT_EQ(rc.bottom, 5 + 2 * two.cy);
    EXPECT_EQ(rc.right, 10 + two.cx);
    rc = Bounds(u"AAA BBB CCC", DT_WORDBREAK, two.cx - 1);
    EXPECT_EQ(rc.bottom, 5 + 3 * two.cy);
    EXPECT_EQ(rc.right, 10 + Extent(u"AAA ").cx) << "the space after a word stays on its line where it fits";
    rc = Bounds(u"AAAAAAAA", DT_WORDBREAK, word.cx);
    EXPECT_EQ(rc.bottom, 5 + two.cy) << "a word wider than the rectangle is not broken";
    rc = Bounds(u"AAA BBB CCC", DT_LEFT, two.cx);
    EXPECT_EQ(rc.bottom, 5 + two.cy) << "without DT_WORDBREAK the line is never broken";
}

TEST_F(GdiText, LinesAreAlignedLeftCentredOrRight)
{
    RECT rc = {20, 4, 140, 40};
    ASSERT_GT(DrawTextW(Dc(), W(u"AB"), -1, &rc, DT_LEFT | DT_NOPREFIX), 0);
    const RECT left = Ink();
    ASSERT_GT(left.right, left.left);
    const SIZE ab = Extent(u"AB");

    Clear();
    ASSERT_GT(DrawTextW(Dc(), W(u"AB"), -1, &rc, DT_RIGHT), 0);
    const RECT right = Ink();
    EXPECT_EQ(right.left - left.left, 120 - ab.cx);
    EXPECT_EQ(right.top, left.top);

    Clear();
    ASSERT_GT(DrawTextW(Dc(), W(u"AB"), -1, &rc, DT_CENTER), 0);
    const RECT centre = Ink();
    EXPECT_NEAR(centre.left - left.left, (120 - ab.cx) / 2, 1);

    Clear();
    ASSERT_GT(DrawTextW(Dc(), W(u"AB\nAB"), -1, &rc, DT_LEFT), 0);
    const RECT two = Ink();
    EXPECT_EQ(two.bottom - left.bottom, ab.cy) << "the second line one cell lower";
}

TEST_F(GdiText, TabsAndLineEndsDrawNoGlyph)
{
    RECT rc = {0, 0, kWidth, kHeight};
    EXPECT_GT(DrawTextW(Dc(), W(u"\t\r\n\t\n"), -1, &rc, DT_EXPANDTABS), 0);
    EXPECT_EQ(Ink().right, 0);
}

TEST_F(GdiText, TextIsClippedToTheRectangleUnlessAskedOtherwise)
{
    const SIZE line = Extent(u"WW");
    RECT rc = {10, 10, 10 + line.cx / 2, 10 + line.cy / 2};
    DrawTextW(Dc(), W(u"WW"), -1, &rc, DT_LEFT);
    const RECT clipped = Ink();
    ASSERT_GT(clipped.right, clipped.left);
    EXPECT_GE(clipped.left, rc.left);
    EXPECT_GE(clipped.top, rc.top);
    EXPECT_LE(clipped.right, rc.right);
    EXPECT_LE(clipped.bottom, rc.bottom);

    Clear();
    DrawTextW(Dc(), W(u"WW"), -1, &rc, DT_LEFT | DT_NOCLIP);
    const RECT whole = Ink();
    EXPECT_GT(whole.right, rc.right);
    EXPECT_GT(whole.bottom, rc.bottom);
}

TEST_F(GdiText, ASingleLineIsPlacedInTheMiddleOrAtTheBottom)
{
    const SIZE line = Extent(u"AB");
    RECT rc = {0, 0, kWidth, 60};
    EXPECT_EQ(DrawTextW(Dc(), W(u"AB"), -1, &rc, DT_SINGLELINE | DT_BOTTOM), 60);
    const RECT bottom = Ink();
    Clear();
    EXPECT_NEAR(DrawTextW(Dc(), W(u"AB"), -1, &rc, DT_SINGLELINE | DT_VCENTER), (60 - line.cy) / 2 + line.cy, 1);
    const RECT middle = Ink();
    Clear();
    EXPECT_EQ(DrawTextW(Dc(), W(u"AB"), -1, &rc, DT_SINGLELINE), line.cy);
    const RECT top = Ink();
    EXPECT_EQ(bottom.top - top.top, 60 - line.cy);
    EXPECT_NEAR(middle.top - top.top, (60 - line.cy) / 2, 1);
}

TEST_F(GdiText, AnAmpersandMarksAPrefixUnlessNoPrefixIsAsked)
{
    EXPECT_EQ(Bounds(u"A&B", DT_LEFT).right, Bounds(u"AB", DT_LEFT).right);
    EXPECT_EQ(Bounds(u"A&&B", DT_LEFT).right, Bounds(u"A&B", DT_NOPREFIX).right);
    EXPECT_GT(Bounds(u"A&B", DT_NOPREFIX).right, Bounds(u"AB", DT_LEFT).right);
}

TEST_F(GdiText, TheAnsiCallReadsTheCodePage)
{
    RECT wide = {10, 5, 110, 5};
    RECT narrow = wide;
    EXPECT_EQ(DrawTextW(Dc(), W(u"AB\tC\nD"), -1, &wide, DT_CALCRECT | DT_EXPANDTABS),
              DrawTextA(Dc(), "AB\tC\nD", -1, &narrow, DT_CALCRECT | DT_EXPANDTABS));
    EXPECT_EQ(wide.right, narrow.right);
    EXPECT_EQ(wide.bottom, narrow.bottom);
    narrow = {10, 5, 110, 5};
    EXPECT_EQ(DrawTextA(Dc(), "AB\tC\nDDDD", 4, &narrow, DT_CALCRECT | DT_EXPANDTABS), Extent(u"A").cy)
        << "only the given count is laid out";
}
TEST_F(GdiText, ALongTextBreaksIntoItsManyLinesAtOnce)
{
    // Twenty thousand words of one line each: the layout walks the text once, not once a line.
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += u"AB ";
    const SIZE word = Extent(u"AB");
    RECT rc = {0, 0, word.cx, 0};
    EXPECT_EQ(DrawTextW(Dc(), W(text.c_str()), int(text.size()), &rc, DT_WORDBREAK | DT_CALCRECT), 20000 * word.cy);
    EXPECT_EQ(rc.bottom, 20000 * word.cy);
}

}  // namespace
