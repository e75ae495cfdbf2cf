// CFont::Create with a face name: the face asked for when it is installed,
// an installed stand-in when it is not, the size as asked either way, and the
// face kept by a copy.

#include "GraphicsTest.h"

#include <string>
#include <vector>

namespace {

using quorvelLibrary::CFont;
using test::CGraphicsTest;

const COLORREF kInk = RGB(255, 255, 255);
const char kSample[] = "Quorvel iiii WWW 123";

class FontFace : public CGraphicsTest {
protected:
    // The text drawn alone on a black screen: which pixels it inked, row by row.
    std::vector<bool> Inked(CFont& font)
    {
        test::FillSurface(BackBuffer(), nullptr, 0);
        font.DrawUtf8(kSample, 4, 4);
        const test::SSurfacePixels pixels = test::ReadSurface(BackBuffer());
        std::vector<bool> inked;
        for (const uint32_t value : pixels.values)
            inked.push_back(value != 0);
        return inked;
    }
    static size_t CountOf(const std::vector<bool>& inked)
    {
        size_t nCount = 0;
        for (const bool b : inked)
            nCount += b ? 1 : 0;
        return nCount;
    }
    static int WidthOf(CFont& font, const char* szText)
    {
        int nWidth = -1;
        EXPECT_TRUE(font.MeasureUtf8(szText, &nWidth, nullptr));
        return nWidth;
    }
};

TEST_F(FontFace, TwoInstalledFacesDrawDifferently)
{
    ASSERT_TRUE(Open());
    CFont sans, serif, mono;
    ASSERT_TRUE(sans.Create("DejaVu Sans", 16, kInk));
    ASSERT_TRUE(serif.Create("DejaVu Serif", 16, kInk));
    ASSERT_TRUE(mono.Create("DejaVu Sans Mono", 16, kInk));
    const std::vector<bool> sansInk = Inked(sans);
    const std::vector<bool> serifInk = Inked(serif);
    EXPECT_GT(CountOf(sansInk), 100u);
    EXPECT_GT(CountOf(serifInk), 100u);
    EXPECT_NE(sansInk, serifInk);
    // In the fixed-pitch face a narrow letter is as wide as a broad one.
    EXPECT_EQ(WidthOf(mono, "iiii"), WidthOf(mono, "WWWW"));
    EXPECT_LT(WidthOf(sans, "iiii"), WidthOf(sans, "WWWW"));
    int nHeight = 0;
    ASSERT_TRUE(sans.MeasureUtf8("Ag", nullptr, &nHeight));
    EXPECT_EQ(nHeight, 16) << "the height is the character cell's";
}

TEST_F(FontFace, AFaceThatIsNotInstalledFallsBackAndStillDraws)
{
    ASSERT_TRUE(Open());
    CFont missing;
    ASSERT_TRUE(missing.Create("No Such Face Anywhere", 16, kInk));
    EXPECT_GT(CountOf(Inked(missing)), 100u);
    int nHeight = 0;
    ASSERT_TRUE(missing.MeasureUtf8("Ag", nullptr, &nHeight));
    EXPECT_EQ(nHeight, 16);
    // A name longer than GDI reads is cut, not refused.
    CFont longName;
    ASSERT_TRUE(longName.Create("DejaVu Sans Mono with a name longer than thirty-one units", 16, kInk));
    EXPECT_GT(CountOf(Inked(longName)), 100u);
}

TEST_F(FontFace, NoNameIsRefusedAndLeavesTheFontAsItWas)
{
    ASSERT_TRUE(Open());
    CFont font;
    EXPECT_FALSE(font.Create(nullptr, 16, kInk));
    EXPECT_FALSE(font.Create("", 16, kInk));
    int nWidth = -1;
    EXPECT_FALSE(font.MeasureUtf8("AB", &nWidth, nullptr)) << "still no font";
    ASSERT_TRUE(font.Create("DejaVu Sans Mono", 16, kInk));
    const int nMono = WidthOf(font, "iiii");
    EXPECT_FALSE(font.Create("", 30, RGB(255, 0, 0)));
    EXPECT_EQ(WidthOf(font, "iiii"), nMono);
}

TEST_F(FontFace, ACopyKeepsTheFaceAndCreateWithoutOneGoesBackToTheGothic)
{
    ASSERT_TRUE(Open());
    CFont mono;
    ASSERT_TRUE(mono.Create("DejaVu Sans Mono", 16, kInk));
    CFont copy(mono);
    CFont assigned;
    assigned = mono;
    EXPECT_EQ(WidthOf(copy, "iiii"), WidthOf(copy, "WWWW"));
    EXPECT_EQ(WidthOf(assigned, "iiii"), WidthOf(mono, "iiii"));
    EXPECT_EQ(Inked(copy), Inked(mono));
    CFont gothic;
    gothic.Create(16, kInk);
    mono.Create(16, kInk);
    EXPECT_EQ(WidthOf(mono, kSample), WidthOf(gothic, kSample));
    EXPECT_EQ(Inked(mono), Inked(gothic));
}

}  // namespace
