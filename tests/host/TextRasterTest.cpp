// The host's text engine: which installed face stands in for a requested one,
// the cell metrics and pixels of its texts, and the cache of rendered texts.

#include "backends/headless/HeadlessControls.h"
#include "core/CodePage.h"
#include "gdi32/FontLibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using host::CFontDescription;
using host::CFontFace;
using host::CFontLibrary;
using host::CTextMask;

namespace {

// "ＭＳ ゴシック" as the program writes it.
const char szMsGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// "相手：グー".
const char szOpponentRock[] = "\x91\x8A\x8E\xE8\x81\x46\x83\x4F\x81\x5B";

// The font that the framework's text object asks CreateFontA for.
CFontDescription Gothic(int nHeight)
{
    // Tests that need another style start from this description and change only the fields they
    // are about, so a difference between two faces comes from those fields.
    CFontDescription description;
    description.m_nHeight = nHeight;
    description.m_nWeight = CFontDescription::nNormalWeight;
    description.m_nCharSet = CFontDescription::nShiftJisCharSet;
    description.m_nPitchAndFamily = 0x12;
    // The name is stored as UTF-8, so the code page 932 bytes are converted first; a plain ASCII
    // name such as "IPAPGothic" can be assigned as it is.
    description.m_faceName = host::Cp932ToUtf8(szMsGothic);
    return description;
}

// The length comes from strlen, so the text ends at its first zero byte; a lone lead byte at the
// very end is still handed on to the decoder.
std::u32string FromCp932(const char* szText)
{
    return host::Cp932ToUtf32(szText, std::strlen(szText));
}

// The counting helpers below add up pixel values, so their sums are numbers of pixels only while
// each value is 0 or 1. A mask without rows or columns passes.
bool OnlyZeroAndOne(const CTextMask& mask)
{
    for (int y = 0; y < mask.GetHeight(); ++y) {
        for (int x = 0; x < mask.GetWidth(); ++x) {
            if (mask.GetRow(y)[x] > 1)
                return false;
        }
    }
    return true;
}

// The columns run from nLeft up to but not including nRight, and the caller keeps both within the
// mask. With 12-pixel cells, cell 4 is columns 48 to 59.
int CountInColumns(const CTextMask& mask, int nLeft, int nRight)
{
    int nCount = 0;
    for (int y = 0; y < mask.GetHeight(); ++y) {
        for (int x = nLeft; x < nRight; ++x)
            nCount += mask.GetPixel(x, y);
    }
    return nCount;
}

// nBottom is excluded as well, so y and y + 1 select one row, and equal bounds give 0.
int CountInRows(const CTextMask& mask, int nTop, int nBottom)
{
    int nCount = 0;
    for (int y = nTop; y < nBottom; ++y) {
        for (int x = 0; x < mask.GetWidth(); ++x)
            nCount += mask.GetPixel(x, y);
    }
    return nCount;
}

bool IsRowFull(const CTextMask& mask, int y)
{
    // Without the width check a mask of no columns would count as full, since 0 set pixels equal a
    // width of 0.
    return mask.GetWidth() > 0 && CountInRows(mask, y, y + 1) == mask.GetWidth();
}

// Compares nWidth columns of each mask from its own left edge, so one cell of a long text can be
// held against a text of one character. The heights must agree, the total widths need not; the
// caller keeps both column ranges inside their masks.
bool SamePixels(const CTextMask& a, int nLeftA, const CTextMask& b, int nLeftB, int nWidth)
{
    if (a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < nWidth; ++x) {
            if (a.GetPixel(nLeftA + x, y) != b.GetPixel(nLeftB + x, y))
                return false;
        }
    }
    return true;
}

class TextRasterTest : public testing::Test {
protected:
    // Each test gets a fixture of its own and with it a new library, so the render, glyph and face
    // counts start at zero whatever ran before.
    CFontLibrary m_library;
};

TEST_F(TextRasterTest, MsGothicAtTwelveKeepsTheGridOfTheWindowsFace)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    ASSERT_TRUE(pFace->HasFont());
    EXPECT_EQ(pFace->GetFamily(), "IPAGothic");
    // Of the 12 rows, 11 lie above the baseline and 1 below it.
    EXPECT_EQ(pFace->GetCellHeight(), 12);
    EXPECT_EQ(pFace->GetAscent(), 11);
    EXPECT_EQ(pFace->GetAverageCharWidth(), 6);
    // Half-width characters, the space among them, advance by 6 pixels, half the cell's height.
    for (char32_t c : std::u32string(U"A0:g "))
        EXPECT_EQ(pFace->MeasureText(std::u32string(1, c)), 6) << "U+" << std::hex << unsigned(c);
    // Full-width characters advance by 12; the last one in the string is the ideographic space
    // U+3000, not an ASCII space.
    for (char32_t c : std::u32string(U"相手：グー　"))
        EXPECT_EQ(pFace->MeasureText(std::u32string(1, c)), 12) << "U+" << std::hex << unsigned(c);
}

TEST_F(TextRasterTest, OpponentsHandIsFiveFullWidthCells)
{
    std::u32string text = FromCp932(szOpponentRock);
    // The ten bytes must decode to five characters before the mask means anything; a wrong
    // decoding stops the test here instead of showing up as a wrong width.
    ASSERT_EQ(text, U"相手：グー");
    std::shared_ptr<const CTextMask> pMask = m_library.GetFace(Gothic(12))->RenderText(text);
    EXPECT_EQ(pMask->GetWidth(), 60);
    EXPECT_EQ(pMask->GetHeight(), 12);
    EXPECT_EQ(pMask->GetAscent(), 11);
    // The width of 60 would be right even if a glyph had been lost, so each 12-column cell must
    // also hold some set pixel.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(CountInColumns(*pMask, i * 12, i * 12 + 12), 0) << "cell " << i;
    EXPECT_TRUE(OnlyZeroAndOne(*pMask));
}

TEST_F(TextRasterTest, ScoreLineIsElevenHalfWidthCells)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    // Eleven characters of 6 pixels make 66. Counted from 0, the first space is character 5, the
    // "1" is character 8 and the zeros are 9 and 10.
    std::shared_ptr<const CTextMask> pMask = pFace->RenderText(FromCp932("SCORE : 100"));
    EXPECT_EQ(pMask->GetWidth(), 66);
    EXPECT_EQ(pMask->GetHeight(), 12);
    // Each character sits in its own cell: the glyphs are the single ones, side by side.
    std::shared_ptr<const CTextMask> pOne = pFace->RenderText(U"1");
    // Character 8 starts at column 48. Its six columns must equal the "1" rendered alone, so
    // neighbours neither shift a glyph nor spill into its cell.
    EXPECT_TRUE(SamePixels(*pMask, 8 * 6, *pOne, 0, 6));
    std::shared_ptr<const CTextMask> pZero = pFace->RenderText(U"0");
    EXPECT_TRUE(SamePixels(*pMask, 9 * 6, *pZero, 0, 6));
    EXPECT_TRUE(SamePixels(*pMask, 10 * 6, *pZero, 0, 6));
    EXPECT_EQ(CountInColumns(*pMask, 5 * 6, 6 * 6), 0) << "the space";
}

TEST_F(TextRasterTest, SpacesSetNoPixel)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    std::shared_ptr<const CTextMask> pSpace = pFace->RenderText(U" ");
    EXPECT_EQ(pSpace->GetWidth(), 6);
    EXPECT_EQ(pSpace->CountSetPixels(), 0);
    // The full-width space has to advance by a whole cell and stay blank; it must not turn into
    // the box that stands for a missing glyph.
    std::shared_ptr<const CTextMask> pIdeographicSpace = pFace->RenderText(U"\u3000");
    EXPECT_EQ(pIdeographicSpace->GetWidth(), 12);
    EXPECT_EQ(pIdeographicSpace->CountSetPixels(), 0);
}

TEST_F(TextRasterTest, GlyphsStandOnTheBaselineAtTheAscent)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(24));
    // At height 24 the ascent is 21, so rows 0 to 20 are above the baseline and rows 21 to 23
    // below it.
    int nAscent = pFace->GetAscent();
    std::shared_ptr<const CTextMask> pCapital = pFace->RenderText(U"AH");
    EXPECT_GT(CountInRows(*pCapital, 0, nAscent), 0);
    // Capitals have no descender, so a set pixel here would mean that glyphs are placed too low.
    EXPECT_EQ(CountInRows(*pCapital, nAscent, pCapital->GetHeight()), 0);
    std::shared_ptr<const CTextMask> pDescender = pFace->RenderText(U"gjpqy");
    // The counterpart: these letters reach below the baseline, and without pixels there they would
    // be cut off or placed too high.
    EXPECT_GT(CountInRows(*pDescender, nAscent, pDescender->GetHeight()), 0);
}

TEST_F(TextRasterTest, EmptyTextIsAnEmptyBoxOfTheCellHeight)
{
    // A text without characters has no columns but keeps the height of its line, here 14.
    std::shared_ptr<const CTextMask> pMask = m_library.GetFace(Gothic(14))->RenderText(U"");
    EXPECT_EQ(pMask->GetWidth(), 0);
    EXPECT_EQ(pMask->GetHeight(), 14);
}

// One request and the metrics it must lead to. nFullWidth is the advance of a full-width
// character; a half-width one takes half of it.
struct HeightCase {
    int nHeight;
    int nCell;
    int nAscent;
    int nFullWidth;
};

// googletest finds this overload by its argument's type and prints a failing parameter with it;
// otherwise it would show the struct's raw bytes.
void PrintTo(const HeightCase& c, std::ostream* pOut)
{
    *pOut << "height " << c.nHeight;
}

class TextHeightTest : public testing::TestWithParam<HeightCase> {
protected:
    CFontLibrary m_library;
};

// A positive height is the cell, a negative one the em, 0 the default cell;
// IPAGothic's ascender and descender add up to its em.
const HeightCase heightCases[] = {
    {12, 12, 11, 12}, {14, 14, 12, 14}, {24, 24, 21, 24}, {-16, 16, 14, 16}, {-20, 20, 18, 20}, {0, 16, 14, 16},
};

TEST_P(TextHeightTest, CellHeightFollowsTheRequestedHeight)
{
    const HeightCase& c = GetParam();
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(c.nHeight));
    EXPECT_EQ(pFace->GetCellHeight(), c.nCell);
    EXPECT_EQ(pFace->GetAscent(), c.nAscent);
    std::shared_ptr<const CTextMask> pMask = pFace->RenderText(U"相手：グー SCORE");
    EXPECT_EQ(pMask->GetHeight(), c.nCell);
    // Five full-width characters, then the space and SCORE as six half-width ones: 5 * 12 + 6 * 6
    // = 96 at height 12, and 5 * 20 + 6 * 10 = 160 at height -20.
    EXPECT_EQ(pMask->GetWidth(), 5 * c.nFullWidth + 6 * (c.nFullWidth / 2));
    EXPECT_TRUE(OnlyZeroAndOne(*pMask));
    EXPECT_GT(pMask->CountSetPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, TextHeightTest, testing::ValuesIn(heightCases),
                         [](const testing::TestParamInfo<HeightCase>& testCase) {
                             // A test name may hold only letters, digits and underscores, so the
                             // minus sign becomes a prefix: -16 gives Em16, 12 gives Cell12 and 0
                             // gives Cell0. The prefix also keeps a height apart from its
                             // negative.
                             int n = testCase.param.nHeight;
                             return n < 0 ? "Em" + std::to_string(-n) : "Cell" + std::to_string(n);
                         });

// szName names the test, szFace is the requested name in code page 932 and szFamily the family
// that must be chosen. bFallback is true only where nothing matched: an alias such as MS Gothic
// leads to IPAGothic too, but counts as a match.
struct FaceCase {
    const char* szName;
    const char* szFace;
    const char* szFamily;
    bool bFallback;
};

void PrintTo(const FaceCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class TextFaceTest : public testing::TestWithParam<FaceCase> {
protected:
    CFontLibrary m_library;
};

// The Windows names are IPAGothic by the alias, an installed face is used as
// it is asked for, and anything else falls back to IPAGothic rather than to
// the Latin face fontconfig would offer.
const FaceCase faceCases[] = {
    {"MsGothicInCodePage932", szMsGothic, "IPAGothic", false},
    {"MsGothicInAscii", "MS Gothic", "IPAGothic", false},
    {"MsGothicInOtherCase", "ms gothic", "IPAGothic", false},
    {"InstalledGothicByName", "IPAGothic", "IPAGothic", false},
    {"InstalledProportionalGothic", "IPAPGothic", "IPAPGothic", false},
    {"UnknownFace", "Quorvel No Such Face", "IPAGothic", true},
    {"NoFaceName", "", "IPAGothic", true},
    {"UndecodableFaceName", "\x80\xFF", "IPAGothic", true},
};

TEST_P(TextFaceTest, ResolvesToTheExpectedFamily)
{
    CFontDescription description = Gothic(12);
    // Each name takes the same conversion as the default one, so the case with undecodable bytes
    // covers what the converter makes of them as well.
    description.m_faceName = host::Cp932ToUtf8(GetParam().szFace);
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(description);
    ASSERT_TRUE(pFace->HasFont());
    EXPECT_EQ(pFace->GetFamily(), GetParam().szFamily);
    EXPECT_EQ(pFace->IsFallback(), GetParam().bFallback);
    EXPECT_EQ(pFace->GetCellHeight(), 12);
    // The right family name alone would not show that the face can draw, so two Japanese
    // characters must leave pixels, in the fallback cases too.
    EXPECT_GT(pFace->RenderText(U"相手")->CountSetPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faces, TextFaceTest, testing::ValuesIn(faceCases),
                         [](const testing::TestParamInfo<FaceCase>& testCase) {
                             // The names in the table become part of the test names, so a new case
                             // needs a unique one made of letters, digits or underscores.
                             return std::string(testCase.param.szName);
                         });

TEST_F(TextRasterTest, ProportionalFaceHasItsOwnAdvances)
{
    CFontDescription description = Gothic(12);
    description.m_faceName = "IPAPGothic";
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(description);
    ASSERT_EQ(pFace->GetFamily(), "IPAPGothic");
    // In a fixed-pitch face both letters would be equally wide; a narrower "i" shows that the
    // advances come from the proportional face and are not forced into half cells.
    EXPECT_LT(pFace->MeasureText(U"i"), pFace->MeasureText(U"W"));
}

TEST_F(TextRasterTest, BadCodePageByteShowsTheMissingGlyphBox)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    // The literal is split because a hex escape takes in all hex digits that follow it: written in
    // one piece, the B would become part of the escape.
    std::u32string text = FromCp932("A\x80"
                                    "B");
    ASSERT_EQ(text, U"A\uFFFDB");
    std::shared_ptr<const CTextMask> pMask = pFace->RenderText(text);
    // The undecodable byte becomes U+FFFD, which is drawn in a full-width cell, so the box lies in
    // columns 6 to 17 between the A and the B.
    ASSERT_EQ(pMask->GetWidth(), 6 + 12 + 6);
    // More than 20 set pixels rule out a blank cell or a few stray dots.
    EXPECT_GT(CountInColumns(*pMask, 6, 18), 20);
    // The same box as any other character that the face lacks.
    std::shared_ptr<const CTextMask> pMissing = pFace->RenderText(U"\U0010FFFD");
    EXPECT_TRUE(SamePixels(*pMask, 6, *pMissing, 0, 12));
    // A lead byte cut off at the end shows the box too.
    std::shared_ptr<const CTextMask> pCut = pFace->RenderText(FromCp932("A\x82"));
    // The A takes columns 0 to 5 and the box for the lone lead byte columns 6 to 17, so the
    // unfinished character is not dropped from the width.
    ASSERT_EQ(pCut->GetWidth(), 6 + 12);
    EXPECT_TRUE(SamePixels(*pCut, 6, *pMissing, 0, 12));
}

TEST_F(TextRasterTest, SameTextTwiceIsRasterisedOnce)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    std::u32string text = FromCp932(szOpponentRock);
    std::shared_ptr<const CTextMask> pFirst = pFace->RenderText(text);
    // Taken after the first rendering, which had to load the glyphs; any load from here on would
    // mean that the second call did work again.
    uint64_t nGlyphLoads = pFace->GetGlyphLoadCount();
    std::shared_ptr<const CTextMask> pSecond = pFace->RenderText(text);
    EXPECT_EQ(pFace->GetRenderCount(), 1u);
    // This compares pointers: the second call must return the very same mask, not an equal copy.
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFace->GetGlyphLoadCount(), nGlyphLoads);

    // A different text is a second rendering, and it joins the first in the cache without pushing
    // it out.
    pFace->RenderText(U"SCORE : 100");
    EXPECT_EQ(pFace->GetRenderCount(), 2u);
    EXPECT_EQ(pFace->GetCachedTextCount(), 2u);

    std::shared_ptr<CFontFace> pLarger = m_library.GetFace(Gothic(14));
    // Another height is another face with a cache and counters of its own: the same text is
    // rendered once more there, while the first face's count stays at 2.
    ASSERT_NE(pLarger, pFace);
    std::shared_ptr<const CTextMask> pOther = pLarger->RenderText(text);
    EXPECT_EQ(pLarger->GetRenderCount(), 1u);
    EXPECT_EQ(pOther->GetHeight(), 14);
    EXPECT_EQ(pFace->GetRenderCount(), 2u);
}

TEST_F(TextRasterTest, NewTextOfKnownCharactersLoadsNoGlyph)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    // This text brings in the letters of SCORE, the space, the colon and all ten digits, which is
    // all that the later scores are made of.
    pFace->RenderText(U"SCORE : 0123456789");
    uint64_t nGlyphLoads = pFace->GetGlyphLoadCount();
    pFace->RenderText(U"SCORE : 180");
    pFace->RenderText(U"SCORE : 179");
    // The two scores are new texts and are rendered, but from glyphs already loaded: glyphs are
    // kept apart from the cache of whole texts.
    EXPECT_EQ(pFace->GetRenderCount(), 3u);
    EXPECT_EQ(pFace->GetGlyphLoadCount(), nGlyphLoads);
}

TEST_F(TextRasterTest, CacheForgetsTheLeastRecentlyUsedTextBeyondItsBound)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    pFace->SetTextCacheLimit(4);
    // The texts end in 1 to 10 asterisks. With room for four, those with 7 to 10 remain after the
    // loop.
    for (int i = 0; i < 10; ++i)
        pFace->RenderText(U"text " + std::u32string(size_t(i + 1), U'*'));
    EXPECT_EQ(pFace->GetCachedTextCount(), 4u);
    EXPECT_EQ(pFace->GetRenderCount(), 10u);

    // The newest are still there; the oldest is rasterised anew.
    pFace->RenderText(U"text " + std::u32string(10, U'*'));
    // Seven asterisks is the oldest text that should have survived; had the cache dropped one text
    // too many or a wrong one, the count would rise to 11 here.
    pFace->RenderText(U"text " + std::u32string(7, U'*'));
    EXPECT_EQ(pFace->GetRenderCount(), 10u);
    pFace->RenderText(U"text *");
    EXPECT_EQ(pFace->GetRenderCount(), 11u);
    // The text rendered anew takes the place of another, so the cache stays at its bound.
    EXPECT_EQ(pFace->GetCachedTextCount(), 4u);
}

TEST_F(TextRasterTest, DefaultCacheBoundHolds)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    size_t nLimit = pFace->GetTextCacheLimit();
    // A bound near zero would let the loop below pass without showing much of a cache.
    ASSERT_GE(nLimit, 6u);
    // The digit is i % 10 and the number of exclamation marks i / 10, so no two texts are alike: i
    // = 57 gives "SCORE : 7" with five marks. A repeated text would be a cache hit and spoil the
    // count of renderings.
    for (size_t i = 0; i < nLimit + 50; ++i)
        pFace->RenderText(U"SCORE : " + std::u32string(1, char32_t(U'0' + i % 10)) + std::u32string(i / 10, U'!'));
    EXPECT_EQ(pFace->GetCachedTextCount(), nLimit);
    EXPECT_EQ(pFace->GetRenderCount(), nLimit + 50);
}

TEST_F(TextRasterTest, EqualDescriptionsShareOneFace)
{
    std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(12));
    EXPECT_EQ(m_library.GetFace(Gothic(12)), pFace);
    CFontDescription underlined = Gothic(12);
    // A single differing field is enough to make it another face.
    underlined.m_bUnderline = true;
    std::shared_ptr<CFontFace> pUnderlined = m_library.GetFace(underlined);
    EXPECT_NE(pUnderlined, pFace);
    EXPECT_EQ(m_library.GetLiveFaceCount(), 2u);

    // Letting go of the last pointer to a face from GetFace takes it out of the count; pFace is
    // still held, so one remains.
    pUnderlined.reset();
    EXPECT_EQ(m_library.GetLiveFaceCount(), 1u);
    // A face that outlives its library still draws.
    auto pLibrary = std::make_unique<CFontLibrary>();
    std::shared_ptr<CFontFace> pOrphan = pLibrary->GetFace(Gothic(12));
    // The face is used after its library is destroyed, so drawing may not depend on the library
    // object still being there.
    pLibrary.reset();
    EXPECT_EQ(pOrphan->RenderText(U"相")->GetWidth(), 12);
}

TEST_F(TextRasterTest, SystemFontIsIpaGothicInASixteenPixelCell)
{
    std::shared_ptr<CFontFace> pSystem = m_library.GetSystemFont();
    EXPECT_EQ(pSystem, m_library.GetSystemFont());
    EXPECT_EQ(pSystem->GetFamily(), "IPAGothic");
    EXPECT_EQ(pSystem->GetCellHeight(), 16);
    EXPECT_FALSE(pSystem->IsEmboldened());
    // Two full-width characters of 16 pixels, then a space and an A of 8 each: 48 in all.
    EXPECT_EQ(pSystem->RenderText(U"相手 A")->GetWidth(), 16 + 16 + 8 + 8);
    // The library keeps it although no one else holds it.
    pSystem.reset();
    EXPECT_EQ(m_library.GetLiveFaceCount(), 1u);
}

// The library the GDI functions use lives until exit and frees everything
// then, which the sanitizers' leak check sees.
TEST(TextRasterShared, OneLibraryServesTheWholeProgram)
{
    // This library is shared by all tests in the process, so no counts are checked on it; they
    // would depend on what ran earlier.
    CFontLibrary& library = CFontLibrary::GetShared();
    EXPECT_EQ(&CFontLibrary::GetShared(), &library);
    std::shared_ptr<CFontFace> pFace = library.GetFace(Gothic(12));
    EXPECT_EQ(pFace->GetFamily(), "IPAGothic");
    // pFace is still held here, so asking again must find that same face.
    EXPECT_EQ(CFontLibrary::GetShared().GetFace(Gothic(12)), pFace);
    EXPECT_EQ(library.GetSystemFont()->RenderText(U"相")->GetWidth(), 16);
}

TEST(TextRasterWithoutFonts, TextsAreEmptyMasks)
{
    // With no fonts the library still hands out faces, so callers get an object to use and can ask
    // HasFont about it.
    CFontLibrary library(CFontLibrary::EFonts::None);
    std::shared_ptr<CFontFace> pFace = library.GetFace(Gothic(12));
    EXPECT_FALSE(pFace->HasFont());
    EXPECT_EQ(pFace->GetFamily(), "");
    std::shared_ptr<const CTextMask> pMask = pFace->RenderText(FromCp932(szOpponentRock));
    // No glyph means no advance, so the width is 0, while the height still follows the requested
    // 12.
    EXPECT_EQ(pMask->GetWidth(), 0);
    EXPECT_EQ(pMask->GetHeight(), 12);
    EXPECT_EQ(pFace->MeasureText(U"SCORE"), 0);
    EXPECT_FALSE(library.GetSystemFont()->HasFont());
}

TEST_F(TextRasterTest, BoldIsEmboldenedByAPixelWhenTheFaceHasNoBold)
{
    std::shared_ptr<CFontFace> pRegular = m_library.GetFace(Gothic(12));
    CFontDescription bold = Gothic(12);
    bold.m_nWeight = CFontDescription::nBoldWeight;
    std::shared_ptr<CFontFace> pBold = m_library.GetFace(bold);
    ASSERT_EQ(pBold->GetFamily(), "IPAGothic");
    EXPECT_TRUE(pBold->IsEmboldened());
    EXPECT_FALSE(pRegular->IsEmboldened());
    std::shared_ptr<const CTextMask> pRegularMask = pRegular->RenderText(U"相手");
    std::shared_ptr<const CTextMask> pBoldMask = pBold->RenderText(U"相手");
    // Emboldening widens each cell by one pixel, 12 + 1, so two characters take 26 columns instead
    // of 24.
    EXPECT_EQ(pBoldMask->GetWidth(), 2 * 13);
    EXPECT_EQ(pBoldMask->GetHeight(), 12);
    // The bold text must have over a quarter more set pixels than the regular one: with 80 in the
    // regular mask, at least 101.
    EXPECT_GT(pBoldMask->CountSetPixels(), pRegularMask->CountSetPixels() * 5 / 4);
    EXPECT_TRUE(OnlyZeroAndOne(*pBoldMask));

    CFontDescription semibold = Gothic(12);
    // A weight of 599 is above normal but must not be emboldened yet, so the change sets in
    // somewhere above it and no later than nBoldWeight.
    semibold.m_nWeight = 599;
    EXPECT_FALSE(m_library.GetFace(semibold)->IsEmboldened());
}

TEST_F(TextRasterTest, ItalicIsSlantedWithinTheSameCells)
{
    std::shared_ptr<CFontFace> pRegular = m_library.GetFace(Gothic(24));
    CFontDescription italic = Gothic(24);
    italic.m_bItalic = true;
    std::shared_ptr<CFontFace> pItalic = m_library.GetFace(italic);
    EXPECT_TRUE(pItalic->IsSlanted());
    std::shared_ptr<const CTextMask> pRegularMask = pRegular->RenderText(U"H");
    std::shared_ptr<const CTextMask> pItalicMask = pItalic->RenderText(U"H");
    // The slant moves pixels but not advances, so an italic text takes as much room as an upright
    // one.
    EXPECT_EQ(pItalicMask->GetWidth(), pRegularMask->GetWidth());
    // The top of an upright H leans right: its leftmost pixel in the top row moves.
    auto leftmostInRow = [](const CTextMask& mask, int y) {
        for (int x = 0; x < mask.GetWidth(); ++x)
            if (mask.GetPixel(x, y))
                return x;
        return -1;
    };
    int nTop = 0;
    while (nTop < pRegularMask->GetHeight() && leftmostInRow(*pRegularMask, nTop) < 0)
        ++nTop;
    int nBottom = pRegularMask->GetHeight() - 1;
    while (nBottom > nTop && leftmostInRow(*pRegularMask, nBottom) < 0)
        --nBottom;
    // The slant moves a row by an amount that grows with its distance from the baseline, so the
    // letter has to be tall enough for a shift of whole pixels.
    ASSERT_GT(nBottom - nTop, 10);
    // The upright stem must start in the same column at top and bottom; only then does a
    // difference in the italic come from the slant.
    ASSERT_EQ(leftmostInRow(*pRegularMask, nTop), leftmostInRow(*pRegularMask, nBottom));
    // The margin of 1 asks for a shift of at least two pixels: if the bottom starts in column 2,
    // the upper row must start in column 4 or later.
    EXPECT_GT(leftmostInRow(*pItalicMask, nTop + 1), leftmostInRow(*pItalicMask, nBottom) + 1);
}

TEST_F(TextRasterTest, UnderlineAndStrikeOutRunTheWholeText)
{
    std::shared_ptr<CFontFace> pPlain = m_library.GetFace(Gothic(24));
    // The gap between the letters matters: a line drawn only under or through glyphs would leave
    // the space open, and its row would not be full.
    std::shared_ptr<const CTextMask> pPlainMask = pPlain->RenderText(U"a b");
    CFontDescription underlined = Gothic(24);
    underlined.m_bUnderline = true;
    std::shared_ptr<const CTextMask> pUnderlined = m_library.GetFace(underlined)->RenderText(U"a b");
    CFontDescription struck = Gothic(24);
    struck.m_bStrikeOut = true;
    std::shared_ptr<const CTextMask> pStruck = m_library.GetFace(struck)->RenderText(U"a b");

    int nAscent = pPlain->GetAscent();
    int nUnderlineRow = -1;
    int nStrikeRow = -1;
    for (int y = 0; y < 24; ++y) {
        // The plain text has no full row, so a full row in the other masks can only come from the
        // line.
        EXPECT_FALSE(IsRowFull(*pPlainMask, y));
        // Keeps the topmost full row, since a line may be more than one pixel thick. If none is
        // found, the -1 fails the checks below.
        if (IsRowFull(*pUnderlined, y) && nUnderlineRow < 0)
            nUnderlineRow = y;
        if (IsRowFull(*pStruck, y) && nStrikeRow < 0)
            nStrikeRow = y;
    }
    EXPECT_GE(nUnderlineRow, nAscent);
    EXPECT_GT(nStrikeRow, 0);
    EXPECT_LT(nStrikeRow, nAscent);
    // With an ascent of 21 the strike-out has to be in row 16 or above, well clear of the
    // baseline.
    EXPECT_GT(nAscent - nStrikeRow, 4);
}

TEST_F(TextRasterTest, WidthScalesTheAverageCharacter)
{
    CFontDescription wide = Gothic(12);
    // The regular average width at height 12 is 6. Asking for 8 stretches the text sideways only:
    // half-width characters become 8 wide and full-width ones 16, and the cell stays 12 high.
    wide.m_nWidth = 8;
    std::shared_ptr<CFontFace> pWide = m_library.GetFace(wide);
    EXPECT_EQ(pWide->GetAverageCharWidth(), 8);
    EXPECT_EQ(pWide->GetCellHeight(), 12);
    EXPECT_EQ(pWide->MeasureText(U"A"), 8);
    EXPECT_EQ(pWide->MeasureText(U"相"), 16);
    EXPECT_EQ(pWide->RenderText(U"相")->GetHeight(), 12);
}

TEST_F(TextRasterTest, OutlandishSizesAreCutAndStillDraw)
{
    // This is the smallest int, written as a difference because 2147483648 does not fit an int.
    // Negating it to get the em would overflow, so it tests the order of limiting and negating;
    // the result is cut to 1000.
    std::shared_ptr<CFontFace> pHuge = m_library.GetFace(Gothic(-2147483647 - 1));
    EXPECT_EQ(pHuge->GetCellHeight(), 1000);
    EXPECT_EQ(pHuge->RenderText(U"相")->GetWidth(), 1000);
    CFontDescription thin = Gothic(1);
    // The same extreme as a width, together with the smallest cell. Only the height is checked:
    // the point is that rendering still gives a mask.
    thin.m_nWidth = -2147483647 - 1;
    std::shared_ptr<CFontFace> pThin = m_library.GetFace(thin);
    EXPECT_EQ(pThin->GetCellHeight(), 1);
    EXPECT_EQ(pThin->RenderText(U"相手")->GetHeight(), 1);
}

// Reads back an RGB PNG as EncodePng writes it: chunk CRCs checked, the image
// data inflated and unfiltered (filter 0 only).
bool DecodeOwnPng(const std::vector<unsigned char>& png, int& nWidth, int& nHeight, std::vector<uint32_t>& pixels)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0)
        return false;
    // PNG stores its numbers with the highest byte first. The caller makes sure that four bytes
    // are there from n on.
    auto readBigEndian = [&png](size_t n) {
        return uint32_t(png[n]) << 24 | uint32_t(png[n + 1]) << 16 | uint32_t(png[n + 2]) << 8 | uint32_t(png[n + 3]);
    };
    std::vector<unsigned char> packed;
    bool bEnd = false;
    // A chunk is a 4-byte size, a 4-byte type, the data and a 4-byte CRC, so 12 bytes must be left
    // before the size and the type may be read.
    for (size_t n = 8; n + 12 <= png.size() && !bEnd;) {
        uint32_t nSize = readBigEndian(n);
        // The size comes from the data itself and has to be checked before the CRC and the
        // contents are reached through it.
        if (n + 12 + nSize > png.size())
            return false;
        std::string type(reinterpret_cast<const char*>(&png[n + 4]), 4);
        // The CRC covers the type and the data but not the size field, hence 4 + nSize bytes from
        // n + 4; the stored value follows the data.
        if (crc32(0L, &png[n + 4], uInt(4 + nSize)) != readBigEndian(n + 8 + nSize))
            return false;
        const unsigned char* pData = &png[n + 8];
        if (type == "IHDR") {
            nWidth = int(readBigEndian(n + 8));
            nHeight = int(readBigEndian(n + 12));
            // The header is 13 bytes long; after the two dimensions come the bit depth, 8, and the
            // colour type, 2 for RGB without alpha.
            if (nSize != 13 || pData[8] != 8 || pData[9] != 2)
                return false;
        } else if (type == "IDAT") {
            // The image data may be spread over several chunks that form one zlib stream, so they
            // are joined before inflating.
            packed.insert(packed.end(), pData, pData + nSize);
        } else if (type == "IEND") {
            bEnd = true;
        }
        n += 12 + nSize;
    }
    // Without an end chunk the file was cut short. The dimensions stay at the caller's values if
    // no header came, so the caller passes in zeros to have that refused here.
    if (!bEnd || nWidth <= 0 || nHeight <= 0)
        return false;
    // Each row starts with a byte naming its filter, followed by three bytes a pixel: 7 bytes for
    // a row of two pixels.
    size_t nRowBytes = 1 + size_t(nWidth) * 3;
    std::vector<unsigned char> raw(nRowBytes * size_t(nHeight));
    uLongf nRawSize = uLongf(raw.size());
    // nRawSize goes in as the room available and comes back as the bytes written. Too much data is
    // an error from zlib, but too little is not, so the size is compared as well.
    if (uncompress(raw.data(), &nRawSize, packed.data(), uLong(packed.size())) != Z_OK || nRawSize != raw.size())
        return false;
    pixels.clear();
    for (int y = 0; y < nHeight; ++y) {
        const unsigned char* pRow = &raw[size_t(y) * nRowBytes];
        if (pRow[0] != 0)
            return false;
        for (int x = 0; x < nWidth; ++x) {
            const unsigned char* p = pRow + 1 + x * 3;
            // Packed as 0xRRGGBB with a zero top byte, the layout of the sheet, so that both
            // vectors can be compared directly.
            pixels.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return true;
}

TEST_F(TextRasterTest, SheetOfTextsRoundTripsThroughPng)
{
    // The game's kinds of text at its three sizes, dark on light, each pixel
    // three times over so that a person can read the file.
    const std::u32string texts[] = {FromCp932(szOpponentRock), U"SCORE : 100", U"じゃんけん　ランキング",
                                    U"ＭＳ ゴシック 0123"};
    const int heights[] = {12, 14, 24};
    const int nScale = 3;
    int nWidth = 0;
    int nHeight = 2;
    std::vector<std::shared_ptr<const CTextMask>> masks;
    // Keeps the mask and lets the sheet grow: two pixels of margin on the left and right, and a
    // gap of two rows below each text after the two at the top. The twelve plain texts take 4 *
    // (14 + 16 + 26) = 224 rows.
    auto add = [&](const std::shared_ptr<const CTextMask>& pMask) {
        masks.push_back(pMask);
        nWidth = std::max(nWidth, pMask->GetWidth() + 4);
        nHeight += pMask->GetHeight() + 2;
    };
    for (int nTextHeight : heights) {
        std::shared_ptr<CFontFace> pFace = m_library.GetFace(Gothic(nTextHeight));
        for (const std::u32string& text : texts)
            add(pFace->RenderText(text));
    }
    CFontDescription bold = Gothic(14);
    bold.m_nWeight = CFontDescription::nBoldWeight;
    CFontDescription italic = Gothic(14);
    italic.m_bItalic = true;
    CFontDescription lined = Gothic(14);
    lined.m_bUnderline = true;
    lined.m_bStrikeOut = true;
    for (const CFontDescription& description : {bold, italic, lined})
        add(m_library.GetFace(description)->RenderText(texts[0] + U" " + texts[1]));
    // The sheet can only be allocated now, when the widest text and the sum of the heights are
    // known.
    std::vector<uint32_t> sheet(size_t(nWidth * nScale) * size_t(nHeight * nScale), 0xF0F0E0);
    int nTop = 2;
    for (const auto& pMask : masks) {
        for (int y = 0; y < pMask->GetHeight(); ++y) {
            for (int x = 0; x < pMask->GetWidth(); ++x) {
                if (!pMask->GetPixel(x, y))
                    continue;
                // One mask pixel fills a block of 3 by 3: pixel (0, 0) of the first text covers
                // columns 6 to 8 of rows 6 to 8.
                for (int dy = 0; dy < nScale; ++dy)
                    for (int dx = 0; dx < nScale; ++dx)
                        sheet[size_t((nTop + y) * nScale + dy) * size_t(nWidth * nScale) +
                              size_t((2 + x) * nScale + dx)] = 0x102040;
            }
        }
        // Must advance exactly as the sum in add did, or later texts would run past the end of the
        // sheet.
        nTop += pMask->GetHeight() + 2;
    }

    std::vector<unsigned char> png;
    // The fourth argument is the length of a row in bytes, four for each pixel.
    ASSERT_TRUE(host::EncodePng(sheet.data(), nWidth * nScale, nHeight * nScale, size_t(nWidth * nScale) * 4, png));
    int nReadWidth = 0;
    int nReadHeight = 0;
    std::vector<uint32_t> readBack;
    ASSERT_TRUE(DecodeOwnPng(png, nReadWidth, nReadHeight, readBack));
    EXPECT_EQ(nReadWidth, nWidth * nScale);
    EXPECT_EQ(nReadHeight, nHeight * nScale);
    EXPECT_EQ(readBack, sheet);

    std::string path = testing::TempDir() + "text_raster_sheet.png";
    ASSERT_TRUE(
        host::WritePng(path.c_str(), sheet.data(), nWidth * nScale, nHeight * nScale, size_t(nWidth * nScale) * 4));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::vector<unsigned char> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file must hold the same bytes as the encoding in memory, so what was decoded above holds
    // for the file too.
    EXPECT_EQ(written, png);
}

TEST(PngWriter, RefusesImagesWithoutPixels)
{
    uint32_t pixel = 0;
    // Starts out filled so that the check for an empty vector proves that a refused call clears
    // it.
    std::vector<unsigned char> png{1, 2, 3};
    EXPECT_FALSE(host::EncodePng(&pixel, 0, 1, 4, png));
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(host::EncodePng(&pixel, 1, -1, 4, png));
    EXPECT_FALSE(host::EncodePng(nullptr, 1, 1, 4, png));
    // The image itself is fine here; the call fails because the folder does not exist.
    EXPECT_FALSE(host::WritePng("/nonexistent-folder/x.png", &pixel, 1, 1, 4));
}

}  // namespace
