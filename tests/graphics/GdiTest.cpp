// GDI as the host and the system give it: memory and surface device
// contexts, bitmaps and DIB sections, selection and deletion, and the blits
// between contexts. What the host's controls count or break is in
// GdiHostTest.cpp.

#include "GdiTest.h"

#include "System.h"

#include <climits>
#include <cstring>

namespace {

using test::CDisplayAccess;
using test::CGraphicsTest;
using test::CScopedContext;
using test::EDisplay;
using test::kDark;
using test::kGreen;
using test::kRed;
using test::MakeSection;
using test::MakeXrgbSection;
using test::SSection;
using test::XrgbBits;

class Gdi : public CGraphicsTest {};

TEST_F(Gdi, NewMemoryContextHoldsTheOneByOneMonochromeStockBitmap)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    SSection section = MakeXrgbSection(4, 2);
    ASSERT_NE(section.hBitmap, nullptr);

    // Selecting something else is how a context's initial bitmap is reached: SelectObject returns
    // the object it replaces.
    HGDIOBJ hStock = SelectObject(hdc, section.hBitmap);
    ASSERT_NE(hStock, nullptr);
    BITMAP stock;
    // GetObjectA returns the number of bytes it wrote, so equality with the structure's size means
    // that it was filled in completely.
    ASSERT_EQ(GetObjectA(hStock, sizeof stock, &stock), int(sizeof stock));
    EXPECT_EQ(stock.bmType, 0);
    EXPECT_EQ(stock.bmWidth, 1);
    EXPECT_EQ(stock.bmHeight, 1);
    EXPECT_EQ(stock.bmWidthBytes, 2) << "device bitmap rows end on a 16-bit boundary";
    EXPECT_EQ(stock.bmPlanes, 1);
    EXPECT_EQ(stock.bmBitsPixel, 1);
    EXPECT_EQ(stock.bmBits, nullptr);

    EXPECT_EQ(SelectObject(hdc, hStock), static_cast<HGDIOBJ>(section.hBitmap)) << "the previous object comes back";
    // Stock objects are never deleted: deleting one is harmless.
    EXPECT_TRUE(DeleteObject(hStock));
    EXPECT_EQ(GetObjectA(hStock, sizeof stock, &stock), int(sizeof stock));
    // The section was taken out of the first context just above, which is what allows the second
    // one to take it.
    HDC hdcOther = CreateCompatibleDC(hdc);
    ASSERT_NE(hdcOther, nullptr);
    EXPECT_EQ(SelectObject(hdcOther, section.hBitmap), hStock) << "every new context holds the same stock bitmap";

    // Contexts go before the section, because the host refuses to delete a bitmap that is still
    // selected.
    EXPECT_TRUE(DeleteDC(hdcOther));
    EXPECT_TRUE(DeleteDC(hdc));
    EXPECT_TRUE(DeleteObject(section.hBitmap));
}

TEST_F(Gdi, BitmapSelectedIntoAContextIsNotDeletedAndNotSelectedElsewhere)
{
    SSection section = MakeXrgbSection(2, 2);
    HDC hdcFirst = CreateCompatibleDC(nullptr);
    HDC hdcSecond = CreateCompatibleDC(nullptr);
    HGDIOBJ hStock = SelectObject(hdcFirst, section.hBitmap);
    ASSERT_NE(hStock, nullptr);

    // Wine takes the deletion of a selected bitmap and carries it out when the
    // context lets the bitmap go; the documentation says the call fails, and the
    // host's does.
    EXPECT_EQ(DeleteObject(section.hBitmap) != FALSE, test::kOnWindows) << "a bitmap a context draws on stays";
    // The second context must still hold its stock bitmap after this refusal; the selection after
    // DeleteDC below returns it natively.
    EXPECT_EQ(SelectObject(hdcSecond, section.hBitmap), nullptr) << "one context at a time";
    EXPECT_EQ(SelectObject(hdcFirst, section.hBitmap), static_cast<HGDIOBJ>(section.hBitmap))
        << "selecting it again into its own context changes nothing";

    // Deleting the context lets the bitmap go, without deleting it.
    EXPECT_TRUE(DeleteDC(hdcFirst));
    // The results part here: under Wine the earlier DeleteObject took effect when the context
    // went, so there is nothing left to select or delete; natively the section is still alive and
    // has to be deleted by the test.
    if (test::kOnWindows) {
        EXPECT_EQ(SelectObject(hdcSecond, section.hBitmap), nullptr) << "Wine deleted it as it went";
    } else {
        EXPECT_EQ(SelectObject(hdcSecond, section.hBitmap), hStock);
        // Putting the stock bitmap back frees the section, so that the DeleteObject that follows
        // is not refused.
        EXPECT_EQ(SelectObject(hdcSecond, hStock), static_cast<HGDIOBJ>(section.hBitmap));
        EXPECT_TRUE(DeleteObject(section.hBitmap));
    }
    EXPECT_TRUE(DeleteDC(hdcSecond));
}

TEST_F(Gdi, HandlesOfDeletedOrUnknownObjectsAreRefused)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    SSection section = MakeXrgbSection(2, 2);
    ASSERT_TRUE(DeleteObject(section.hBitmap));
    // Cleared first, so that the code read afterwards can only come from the failing DeleteObject.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(DeleteObject(section.hBitmap));
    // Wine sets no error code for a handle that is gone.
    EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_SUCCESS : ERROR_INVALID_HANDLE));

    BITMAP bitmap;
    int nUnknown = 0;
    EXPECT_EQ(SelectObject(hdc, section.hBitmap), nullptr);
    EXPECT_EQ(GetObjectA(section.hBitmap, sizeof bitmap, &bitmap), 0);
    // The address of a local variable is a handle nobody gave out. It must be refused by looking
    // it up, not by reading what it points to.
    EXPECT_EQ(GetObjectA(&nUnknown, sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(GetObjectA(hdc, sizeof bitmap, &bitmap), 0) << "a context is not described as an object";
    // Wine's DeleteObject deletes a memory context as DeleteDC does.
    EXPECT_EQ(DeleteObject(reinterpret_cast<HGDIOBJ>(hdc)) != FALSE, test::kOnWindows) << "contexts go with DeleteDC";
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(&nUnknown)), nullptr);
    // Under Wine the DeleteObject above has already taken the context, so this fails; natively
    // that call was refused and this is the first real deletion. The second DeleteDC fails on
    // both.
    EXPECT_EQ(DeleteDC(hdc) != FALSE, !test::kOnWindows);
    EXPECT_FALSE(DeleteDC(hdc));
    // Both handles are dead by now, and a blit through them has to fail instead of drawing.
    EXPECT_FALSE(BitBlt(hdc, 0, 0, 1, 1, hdc, 0, 0, SRCCOPY));
}

TEST_F(Gdi, StockBrushesAndTheSystemFontAreSelectedAndNeverDeleted)
{
    HGDIOBJ hBlack = GetStockObject(BLACK_BRUSH);
    HGDIOBJ hFont = GetStockObject(SYSTEM_FONT);
    ASSERT_NE(hBlack, nullptr);
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), hBlack);
    // An index that names no stock object gives null.
    EXPECT_EQ(GetStockObject(99), nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    // What a new context holds is seen from what SelectObject hands back when it is replaced.
    EXPECT_EQ(SelectObject(hdc, hBlack), GetStockObject(WHITE_BRUSH)) << "a new context holds the white brush";
    EXPECT_EQ(SelectObject(hdc, hFont), hFont) << "and the system font";
    // Deleting a stock brush reports success and does nothing, even while it is selected: the next
    // SelectObject still returns the same handle.
    EXPECT_TRUE(DeleteObject(hBlack));
    EXPECT_EQ(SelectObject(hdc, GetStockObject(WHITE_BRUSH)), hBlack);
    EXPECT_TRUE(DeleteDC(hdc));
}

TEST_F(Gdi, DibSectionDescribesItselfAndKeepsItsLayout)
{
    // Red in the top five bits, green in the middle six, blue in the low five; the description
    // read back below must repeat these masks.
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    SSection section = MakeSection(5, 3, 16, {}, BI_BITFIELDS, masks565);
    ASSERT_NE(section.hBitmap, nullptr);
    ASSERT_NE(section.pBits, nullptr);
    // Wine gives the size of a BITMAP when asked without a buffer, though a
    // buffer of a DIBSECTION's size gets the whole description.
    EXPECT_EQ(GetObjectA(section.hBitmap, 0, nullptr), int(test::kOnWindows ? sizeof(BITMAP) : sizeof(DIBSECTION)));

    BITMAP bitmap;
    ASSERT_EQ(GetObjectA(section.hBitmap, sizeof bitmap, &bitmap), int(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 5);
    EXPECT_EQ(bitmap.bmHeight, 3);
    // Five pixels of two bytes are 10 bytes, rounded up to 12. Three such rows make the
    // biSizeImage of 36 checked further down.
    EXPECT_EQ(bitmap.bmWidthBytes, 12) << "DIB rows end on a 32-bit boundary";
    EXPECT_EQ(bitmap.bmBitsPixel, 16);
    EXPECT_EQ(bitmap.bmBits, section.pBits);
    // One byte short of a BITMAP is refused as a whole: nothing is cut to fit.
    EXPECT_EQ(GetObjectA(section.hBitmap, sizeof bitmap - 1, &bitmap), 0) << "too small a buffer";

    DIBSECTION described;
    ASSERT_EQ(GetObjectA(section.hBitmap, sizeof described, &described), int(sizeof described));
    EXPECT_EQ(described.dsBmih.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(described.dsBmih.biHeight, 3);
    EXPECT_EQ(described.dsBmih.biCompression, DWORD(BI_BITFIELDS));
    EXPECT_EQ(described.dsBmih.biSizeImage, 36u);
    EXPECT_EQ(described.dsBitfields[0], 0xF800u);
    EXPECT_EQ(described.dsBitfields[1], 0x07E0u);
    EXPECT_EQ(described.dsBitfields[2], 0x001Fu);
    EXPECT_TRUE(DeleteObject(section.hBitmap));

    // A top-down section with two colours given, to see whether the sign of the height and the
    // number of colours survive.
    SSection paletted = MakeSection(3, 2, 8, {kGreen, kRed}, BI_RGB, nullptr, true);
    ASSERT_EQ(GetObjectA(paletted.hBitmap, sizeof described, &described), int(sizeof described));
    // Wine describes a top-down section with a positive height, and its
    // sections keep a colour table of every entry their depth has.
    EXPECT_EQ(described.dsBmih.biHeight, test::kOnWindows ? 2 : -2) << "a top-down section says so";
    EXPECT_EQ(described.dsBmih.biClrUsed, test::kOnWindows ? 256u : 2u);
    EXPECT_TRUE(DeleteObject(paletted.hBitmap));
}

TEST_F(Gdi, DibSectionsThatCannotBeMadeAreRefused)
{
    // One section that must not be made, with the values handed to MakeSection. The masks matter
    // only for BI_BITFIELDS; the other rows leave them zero.
    struct Case {
        const char* szName;
        int nWidth;
        int nHeight;
        int nBits;
        DWORD dwCompression;
        DWORD masks[3];
        // Wine makes sections of any masks and of any size its memory allows;
        // the host only those of the layouts and sizes it blits.
        bool bWineMakesIt;
    };
    // The first four rows are refused everywhere. The last two differ: one is a single row 16385
    // pixels wide, the other 16384 * 16384 * 4 bytes, which is 1 GiB.
    const Case cases[] = {
        {"zero width", 0, 4, 32, BI_RGB, {}, false},
        {"zero height", 4, 0, 32, BI_RGB, {}, false},
        {"two bits", 4, 4, 2, BI_RGB, {}, false},
        {"run-length", 4, 4, 8, BI_RLE8, {}, false},
        {"odd masks", 4, 4, 16, BI_BITFIELDS, {0xF000, 0x0F00, 0x00F0}, true},
        {"too wide", 16385, 1, 8, BI_RGB, {}, true},
        {"too large", 16384, 16384, 32, BI_RGB, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const SSection section = MakeSection(c.nWidth, c.nHeight, c.nBits, {}, c.dwCompression, c.masks);
        const bool bMade = test::kOnWindows && c.bWineMakesIt;
        EXPECT_EQ(section.hBitmap != nullptr, bMade);
        // The pointer to the bits must be null exactly when the handle is, so a failed call leaves
        // nothing to write through.
        EXPECT_EQ(section.pBits != nullptr, bMade);
        if (section.hBitmap != nullptr)
            DeleteObject(section.hBitmap);
    }
}

TEST_F(Gdi, DibSectionBitsRunBottomUpUnlessAskedOtherwise)
{
    for (bool bTopDown : {false, true}) {
        SCOPED_TRACE(bTopDown ? "top-down" : "bottom-up");
        // Entry 0 is green and entry 1 red, so setting one byte to 1 below turns a single pixel
        // red.
        SSection section = MakeSection(3, 2, 8, {kGreen, kRed}, BI_RGB, nullptr, bTopDown);
        ASSERT_NE(section.pBits, nullptr);
        // The first row in memory is the first of the file: the bottom one unless top-down.
        static_cast<uint8_t*>(section.pBits)[0] = 1;
        // The colours come back with the top row first, whichever way the section is stored. In a
        // picture 3 wide, index 3 is the first pixel of the bottom row.
        const std::vector<uint32_t> colors = test::ColorsOf(section.hBitmap);
        ASSERT_EQ(colors.size(), 6u);
        EXPECT_EQ(colors[bTopDown ? 0 : 3], 0xFF0000u);
        EXPECT_EQ(colors[bTopDown ? 3 : 0], 0x00FF00u);

        HDC hdc = CreateCompatibleDC(nullptr);
        // GetDIBColorTable reads the table of the section selected into the context, so the
        // selection has to come first.
        HGDIOBJ hOld = SelectObject(hdc, section.hBitmap);
        RGBQUAD table[4];
        // Wine's sections keep a colour table of every entry their depth has.
        EXPECT_EQ(GetDIBColorTable(hdc, 0, 4, table), test::kOnWindows ? 4u : 2u) << "the colour table as it was given";
        EXPECT_EQ(table[1].rgbRed, 255);
        // Starting at entry 1 leaves one of the two colours natively, and it is written to the
        // front of the buffer: table[0] is now red.
        EXPECT_EQ(GetDIBColorTable(hdc, 1, 4, table), test::kOnWindows ? 4u : 1u);
        EXPECT_EQ(table[0].rgbRed, 255);
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
        DeleteObject(section.hBitmap);
    }
}

// The pixel values of green, red and a dark blue-grey in each layout.
struct SConversionCase {
    const char* szName;
    int nBits;
    DWORD dwCompression;
    DWORD masks[3];
    uint32_t green;
    uint32_t red;
    // The dark colour is 0x204060. In 5-6-5 it is 4 << 11 | 16 << 5 | 12 = 0x220C, in 5-5-5 it is
    // 4 << 10 | 8 << 5 | 12 = 0x110C: the low bits are dropped, not rounded.
    uint32_t dark;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the structure.
void PrintTo(const SConversionCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class GdiConversion : public Gdi, public ::testing::WithParamInterface<SConversionCase> {};

TEST_P(GdiConversion, PalettedPixelsBecomeTheTargetsValues)
{
    const SConversionCase& c = GetParam();
    SSection source = MakeSection(3, 1, 8, {kGreen, kRed, kDark}, BI_RGB, nullptr, true);
    // One byte a pixel: the indices 0, 1 and 2 pick green, red and the dark colour from the table
    // above.
    std::memcpy(source.pBits, "\x00\x01\x02", 3);
    SSection target = MakeSection(3, 1, c.nBits, {}, c.dwCompression, c.masks, true);
    ASSERT_NE(target.hBitmap, nullptr);
    {
        CScopedContext from(source.hBitmap);
        CScopedContext to(target.hBitmap);
        ASSERT_TRUE(BitBlt(to.Get(), 0, 0, 3, 1, from.Get(), 0, 0, SRCCOPY));
    }
    // Two, three or four bytes a pixel. The target is one row high, so pixel i starts at i *
    // nBytes and row padding plays no part.
    const size_t nBytes = size_t(c.nBits / 8);
    // Zeroed because the copies below fill just the low bytes of each value for 16 and 24 bits.
    // This relies on a little-endian machine, where the bytes B, G, R read as 0xRRGGBB.
    uint32_t values[3] = {};
    for (size_t i = 0; i < 3; ++i)
        std::memcpy(&values[i], static_cast<uint8_t*>(target.pBits) + i * nBytes, nBytes);
    EXPECT_EQ(values[0], c.green);
    EXPECT_EQ(values[1], c.red);
    EXPECT_EQ(values[2], c.dark);
    DeleteObject(source.hBitmap);
    DeleteObject(target.hBitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GdiConversion,
    ::testing::Values(SConversionCase{"Rgb565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0xF800, 0x220C},
                      SConversionCase{"Rgb555", 16, BI_RGB, {}, 0x03E0, 0x7C00, 0x110C},
                      SConversionCase{"Bgr24", 24, BI_RGB, {}, 0x00FF00, 0xFF0000, 0x204060},
                      SConversionCase{"Xrgb32", 32, BI_RGB, {}, 0x00FF00, 0xFF0000, 0x204060}),
    [](const ::testing::TestParamInfo<SConversionCase>& testCase) { return testCase.param.szName; });

TEST_F(Gdi, ColorsBecomeTheNearestPaletteEntry)
{
    SSection source = MakeXrgbSection(3, 1);
    // The three source colours are one that is in the target's palette, one close to red and one a
    // single step per channel from the dark entry, so both exact and nearest matches are tried.
    XrgbBits(source)[0] = 0x00FF00;
    XrgbBits(source)[1] = 0xF00808;
    XrgbBits(source)[2] = 0x1F3F5F;
    // The palette's order is dark 0, red 1, green 2, so the row must become the indices 2, 1, 0.
    SSection target = MakeSection(3, 1, 4, {kDark, kRed, kGreen}, BI_RGB, nullptr, true);
    {
        CScopedContext from(source.hBitmap);
        CScopedContext to(target.hBitmap);
        ASSERT_TRUE(BitBlt(to.Get(), 0, 0, 3, 1, from.Get(), 0, 0, SRCCOPY));
    }
    const uint8_t* pBits = static_cast<uint8_t*>(target.pBits);
    // At four bits the left pixel is in the high nibble: 2 for green and 1 for red make 0x21.
    EXPECT_EQ(pBits[0], 0x21) << "green, then red, in the two nibbles";
    // Three pixels use a byte and a half, so the low nibble of the second byte lies outside the
    // picture and is shifted away.
    EXPECT_EQ(pBits[1] >> 4, 0) << "the dark entry is nearest";
    DeleteObject(source.hBitmap);
    DeleteObject(target.hBitmap);
}

TEST_F(Gdi, StretchBltTakesTheNearestPixelAndMirrorsNegativeExtents)
{
    SSection source = MakeXrgbSection(4, 1);
    // The pixels are 0x10, 0x20, 0x30 and 0x40, so a value found in the target tells which source
    // column it came from.
    for (uint32_t i = 0; i < 4; ++i)
        XrgbBits(source)[i] = 0x10 * (i + 1);
    SSection target = MakeXrgbSection(8, 2);
    const uint32_t* pOut = XrgbBits(target);
    {
        CScopedContext from(source.hBitmap);
        CScopedContext to(target.hBitmap);

        ASSERT_TRUE(StretchBlt(to.Get(), 0, 0, 8, 2, from.Get(), 0, 0, 4, 1, SRCCOPY));
        const uint32_t doubled[8] = {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0x40, 0x40};
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pOut[row * 8 + x], doubled[x]) << x << "," << row;
        }

        // Halving takes the pixel under each target pixel's centre. Wine
        // keeps the default stretching mode, BLACKONWHITE, which ANDs each
        // dropped pixel into the one kept; the host stretches as COLORONCOLOR.
        ASSERT_TRUE(StretchBlt(to.Get(), 0, 0, 2, 1, from.Get(), 0, 0, 4, 1, SRCCOPY));
        // Each target pixel covers two source pixels. The first has its centre at source position
        // 1.0, which is in pixel 1 (0x20), the second at 3.0, in pixel 3 (0x40). With AND both
        // pairs give 0.
        EXPECT_EQ(pOut[0], test::kOnWindows ? 0x10u & 0x20u : 0x20u);
        EXPECT_EQ(pOut[1], test::kOnWindows ? 0x30u & 0x40u : 0x40u);

        // A negative target width runs leftwards from the corner: the picture is
        // mirrored. Wine's mirror covers the corner's pixel and the three left
        // of it, as in the usual mirroring call that starts at the width less
        // one; the host's ends at the pixel left of the corner.
        ASSERT_TRUE(StretchBlt(to.Get(), 4, 1, -4, 1, from.Get(), 0, 0, 4, 1, SRCCOPY));
        // The mirror is drawn in row 1, which starts at pOut[8]. The halving above wrote to row 0
        // only, so this row still holds the doubled picture.
        const uint32_t mirrored[4] = {0x40, 0x30, 0x20, 0x10};
        // The first column of the mirror: 0 to 3 natively, 1 to 4 under Wine.
        const int nLeft = test::kOnWindows ? 1 : 0;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pOut[8 + nLeft + x], mirrored[x]) << x;
        // The column next to the mirror keeps its doubled value: column 0 has 0x10 and column 4
        // has 0x30. This catches a mirror one pixel too wide.
        if (test::kOnWindows)
            EXPECT_EQ(pOut[8], 0x10u) << "untouched left of the mirror";
        else
            EXPECT_EQ(pOut[8 + 4], 0x30u) << "untouched right of the corner";
    }
    DeleteObject(source.hBitmap);
    DeleteObject(target.hBitmap);
}

TEST_F(Gdi, BlitsAreClippedToTheTargetAndTheSource)
{
    SSection source = MakeXrgbSection(4, 4);
    // Every source pixel holds 0x100 plus its own index, so (x, y) reads 0x100 + 4 * y + x, and
    // (2, 2) is 0x10A.
    for (uint32_t i = 0; i < 16; ++i)
        XrgbBits(source)[i] = 0x100 + i;
    SSection target = MakeXrgbSection(4, 4);
    uint32_t* pOut = XrgbBits(target);
    {
        CScopedContext from(source.hBitmap);
        CScopedContext to(target.hBitmap);
        // Refills the target with a value no source pixel has, so that untouched pixels can be
        // told from copied ones. It is called before each group of blits.
        auto clear = [&] { std::fill(pOut, pOut + 16, 0xAAAAAAu); };

        clear();
        // Target columns and rows -2 and -1 are cut off and the source start moves along with
        // them, so two by two pixels remain. pOut[5], at (1, 1), takes source (3, 3), which is
        // 0x10F.
        ASSERT_TRUE(BitBlt(to.Get(), -2, -2, 4, 4, from.Get(), 0, 0, SRCCOPY));
        EXPECT_EQ(pOut[0], 0x10Au) << "the source's (2, 2) lands on the target's corner";
        EXPECT_EQ(pOut[5], 0x10Fu);
        EXPECT_EQ(pOut[2], 0xAAAAAAu);
        EXPECT_EQ(pOut[8], 0xAAAAAAu);

        clear();
        // Here the source runs out: from (3, 3) it has one pixel, and the other fifteen of the
        // target must stay as they were.
        ASSERT_TRUE(BitBlt(to.Get(), 0, 0, 4, 4, from.Get(), 3, 3, SRCCOPY));
        EXPECT_EQ(pOut[0], 0x10Fu);
        EXPECT_EQ(pOut[1], 0xAAAAAAu) << "nothing where the source has no pixels";

        clear();
        // Origin plus extent does not fit in a 32-bit int in these calls, so the clipping must not
        // wrap around. They succeed with nothing drawn, as does the zero width at the end, and the
        // loop below checks the whole target.
        EXPECT_TRUE(BitBlt(to.Get(), INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, from.Get(), 0, 0, SRCCOPY));
        EXPECT_TRUE(
            StretchBlt(to.Get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, from.Get(), INT_MIN, 0, -INT_MAX, 4, SRCCOPY));
        EXPECT_TRUE(StretchBlt(to.Get(), 0, 0, 4, 4, from.Get(), INT_MIN, INT_MIN, INT_MAX, -INT_MAX, SRCCOPY));
        EXPECT_TRUE(BitBlt(to.Get(), 0, 0, 0, 4, from.Get(), 0, 0, SRCCOPY));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pOut[i], 0xAAAAAAu) << i;
    }
    DeleteObject(source.hBitmap);
    DeleteObject(target.hBitmap);
}

TEST_F(Gdi, BlitWithinOneBitmapReadsThePictureAsItWas)
{
    SSection section = MakeXrgbSection(4, 1);
    for (uint32_t i = 0; i < 4; ++i)
        XrgbBits(section)[i] = i + 1;
    {
        CScopedContext context(section.hBitmap);
        // Source columns 0 to 2 overlap target columns 1 to 3. Copying from left to right in place
        // would smear the first pixel into {1, 1, 1, 1}; the result has to be {1, 1, 2, 3}.
        ASSERT_TRUE(BitBlt(context.Get(), 1, 0, 3, 1, context.Get(), 0, 0, SRCCOPY));
    }
    const uint32_t shifted[4] = {1, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(XrgbBits(section)[i], shifted[i]) << i;
    DeleteObject(section.hBitmap);
}

TEST_F(Gdi, SrcPaintOrsThePixelValuesAndOtherOperationsAreRefused)
{
    SSection source = MakeXrgbSection(2, 1);
    XrgbBits(source)[0] = 0x0F0F00;
    XrgbBits(source)[1] = 0x000000;
    SSection target = MakeXrgbSection(2, 1);
    XrgbBits(target)[0] = 0x00F00F;
    XrgbBits(target)[1] = 0x123456;
    {
        CScopedContext from(source.hBitmap);
        CScopedContext to(target.hBitmap);
        ASSERT_TRUE(BitBlt(to.Get(), 0, 0, 2, 1, from.Get(), 0, 0, SRCPAINT));
        // 0x0F0F00 | 0x00F00F = 0x0FFF0F.
        EXPECT_EQ(XrgbBits(target)[0], 0x0FFF0Fu);
        EXPECT_EQ(XrgbBits(target)[1], 0x123456u) << "black leaves the target as it was";

        // Wine's GDI does every raster operation; the host only those the framework uses.
        const DWORD dwBlackness = 0x00000042;
        // Cleared so that the error read below belongs to the refused operation and not to an
        // earlier call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(BitBlt(to.Get(), 0, 0, 2, 1, from.Get(), 0, 0, dwBlackness) != FALSE, test::kOnWindows);
        EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_SUCCESS : ERROR_NOT_SUPPORTED));
        // Blackness writes zeros under Wine. Natively the refused call must leave the result of
        // the SRCPAINT above in place.
        EXPECT_EQ(XrgbBits(target)[0], test::kOnWindows ? 0u : 0x0FFF0Fu);
    }
    DeleteObject(source.hBitmap);
    DeleteObject(target.hBitmap);
}

TEST_F(Gdi, MonochromeBitmapsMeetColourThroughTheContextsColours)
{
    // The stock bitmap of a new context is a monochrome one to draw on.
    SSection colour = MakeXrgbSection(2, 1);
    XrgbBits(colour)[0] = 0xFFFFFF;
    XrgbBits(colour)[1] = 0x808080;
    // Its one-by-one bitmap is a single bit, which serves as the store between the two blits of
    // each round trip.
    HDC hdcMono = CreateCompatibleDC(nullptr);
    {
        CScopedContext colourContext(colour.hBitmap);

        // Colour to monochrome: the source context's background colour (white) gives 1.
        ASSERT_TRUE(BitBlt(hdcMono, 0, 0, 1, 1, colourContext.Get(), 0, 0, SRCCOPY));
        // Overwritten before the blit back, so that the white found afterwards must have come from
        // the monochrome bit.
        XrgbBits(colour)[1] = 0x123456;
        ASSERT_TRUE(BitBlt(colourContext.Get(), 1, 0, 1, 1, hdcMono, 0, 0, SRCCOPY));
        EXPECT_EQ(XrgbBits(colour)[1], 0xFFFFFFu) << "1 becomes the target context's background colour";

        // Any other colour gives 0, which becomes the text colour (black).
        XrgbBits(colour)[1] = 0x808080;
        // Takes the grey pixel at (1, 0). It is not the background colour, so the bit becomes 0
        // even though grey is nearer to white than to black.
        ASSERT_TRUE(BitBlt(hdcMono, 0, 0, 1, 1, colourContext.Get(), 1, 0, SRCCOPY));
        XrgbBits(colour)[0] = 0x123456;
        ASSERT_TRUE(BitBlt(colourContext.Get(), 0, 0, 1, 1, hdcMono, 0, 0, SRCCOPY));
        // The grey has come back as black: a trip through one bit keeps nothing but whether the
        // pixel had the background colour.
        EXPECT_EQ(XrgbBits(colour)[0], 0x000000u);
    }
    DeleteDC(hdcMono);
    DeleteObject(colour.hBitmap);
}

TEST_F(Gdi, LstrlenACountsBytes)
{
    // "相手：グー" in code page 932: five characters, ten bytes.
    const char szShiftJis[] = "\x91\x8a\x8e\xe8\x81\x46\x83\x4f\x81\x5b";
    // The length is in bytes whatever the code page, so the two bytes of a Japanese character
    // count as two.
    EXPECT_EQ(lstrlenA(szShiftJis), 10);
    EXPECT_EQ(lstrlenA("Z"), 1);
    EXPECT_EQ(lstrlenA(""), 0);
    // A null pointer counts as an empty text instead of being read.
    EXPECT_EQ(lstrlenA(nullptr), 0);
}

class GdiOnSurfaces : public Gdi, public ::testing::WithParamInterface<EDisplay> {};

TEST_P(GdiOnSurfaces, SurfaceContextDrawsConvertedPixelsAndHoldsTheSurfaceBusy)
{
    ASSERT_TRUE(Open(GetParam()));
    IDirectDrawSurface7* pBack = BackBuffer();
    HDC hdc = nullptr;
    ASSERT_EQ(pBack->GetDC(&hdc), DD_OK);
    ASSERT_NE(hdc, nullptr);

    HDC hdcSecond = nullptr;
    // The second request is refused and its handle stays null, while the first context remains
    // usable for the blit further down.
    EXPECT_EQ(pBack->GetDC(&hdcSecond), DDERR_DCALREADYCREATED);
    EXPECT_EQ(hdcSecond, nullptr);
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    // DirectDraw identifies its structures by dwSize, so it has to be set after the memset and
    // before the call. The fill colour stays 0.
    fill.dwSize = sizeof fill;
    // Wine fills a surface whose context is out; it refuses a lock and a blit from it.
    EXPECT_EQ(pBack->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill),
              test::kOnWindows ? DD_OK : DDERR_SURFACEBUSY);
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // A lock would give the surface's memory to a second user while GDI may be drawing on it, so
    // it is refused until ReleaseDC.
    EXPECT_EQ(pBack->Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(CDisplayAccess::Primary()->Blt(nullptr, pBack, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY)
        << "busy as a source too";

    SSection source = MakeSection(2, 1, 8, {kGreen, kRed}, BI_RGB, nullptr, true);
    std::memcpy(source.pBits, "\x00\x01", 2);
    {
        CScopedContext from(source.hBitmap);
        // Two palette indices go into the surface at (10, 20) and (11, 20) and are converted to
        // its own pixel layout on the way.
        ASSERT_TRUE(BitBlt(hdc, 10, 20, 2, 1, from.Get(), 0, 0, SRCCOPY));
    }
    // Wine's DirectDraw answers a context it did not hand out with the
    // D3DERR_INVALIDCALL of the Direct3D layer it is built on.
    const HRESULT hrD3dInvalidCall = HRESULT(0x8876086C);
    // The address of desc is no context of this surface. Its refusal must leave the real one out,
    // which the successful ReleaseDC after it confirms.
    EXPECT_EQ(pBack->ReleaseDC(reinterpret_cast<HDC>(&desc)),
              test::kOnWindows ? hrD3dInvalidCall : DDERR_INVALIDPARAMS);
    EXPECT_EQ(pBack->ReleaseDC(hdc), DD_OK);
    EXPECT_EQ(pBack->ReleaseDC(hdc), DDERR_NODC);
    EXPECT_EQ(GetObjectA(hdc, 0, nullptr), 0) << "the handle is gone";

    // Read after ReleaseDC, since the surface refused locks until then.
    const test::SSurfacePixels pixels = test::ReadSurface(pBack);
    const bool b555 = GetParam() == EDisplay::kFullScreen555;
    const bool b16 = GetParam() != EDisplay::kXrgb32;
    // Full green is 0x07E0 with six green bits and 0x03E0 with five; full red is 0xF800 or 0x7C00
    // for the same reason.
    EXPECT_EQ(pixels.At(10, 20), b16 ? (b555 ? 0x03E0u : 0x07E0u) : 0x00FF00u);
    EXPECT_EQ(pixels.At(11, 20), b16 ? (b555 ? 0x7C00u : 0xF800u) : 0xFF0000u);
    DeleteObject(source.hBitmap);
}

TEST_P(GdiOnSurfaces, ASurfacesContextGoesBackThroughReleaseDC)
{
    ASSERT_TRUE(Open(GetParam()));
    IDirectDrawSurface7* pBack = BackBuffer();
    HDC hdc = nullptr;
    ASSERT_EQ(pBack->GetDC(&hdc), DD_OK);
    // Wine's DeleteDC deletes a surface's context as any other; the host keeps it for ReleaseDC.
    EXPECT_EQ(DeleteDC(hdc) != FALSE, test::kOnWindows) << "a surface's context goes back through ReleaseDC";
    // Must succeed on both, whether DeleteDC was refused natively or carried out under Wine.
    EXPECT_EQ(pBack->ReleaseDC(hdc), DD_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, GdiOnSurfaces,
    ::testing::ValuesIn(test::Arrangeable(std::vector<EDisplay>{EDisplay::kXrgb32, EDisplay::kRgb565,
                                                                EDisplay::kFullScreen565, EDisplay::kFullScreen555})),
    [](const ::testing::TestParamInfo<EDisplay>& testCase) { return test::DisplayName(testCase.param); });

TEST_F(Gdi, SurfaceContextsCanBeTakenFromTheScreenIntoASurface)
{
    ASSERT_TRUE(Open());
    IDirectDrawSurface7* pBack = BackBuffer();
    // Cleared so that the pixel at (0, 0) is black at first and can become 0xABCDEF only by the
    // trip over the screen.
    test::FillSurface(pBack, nullptr, 0x000000);
    RECT rc = {5, 5, 6, 6};
    test::FillSurface(pBack, &rc, 0x00ABCDEF);
    HDC hdcBack = nullptr;
    HDC hdcPrimary = nullptr;
    ASSERT_EQ(pBack->GetDC(&hdcBack), DD_OK);
    ASSERT_EQ(CDisplayAccess::Primary()->GetDC(&hdcPrimary), DD_OK);
    // The screen's pixel shows through the window's client area and is read back.
    POINT origin = {0, 0};
    ClientToScreen(test::MainWindow(), &origin);
    // The contexts of two different surfaces may be out at once. The first blit copies ten by ten
    // pixels to the window's place on the screen, with the marked one at origin + (5, 5).
    ASSERT_TRUE(BitBlt(hdcPrimary, origin.x, origin.y, 10, 10, hdcBack, 0, 0, SRCCOPY));
    // The way back: that one screen pixel goes to (0, 0) of the back buffer, so the order of the
    // two blits matters.
    ASSERT_TRUE(BitBlt(hdcBack, 0, 0, 1, 1, hdcPrimary, origin.x + 5, origin.y + 5, SRCCOPY));
    EXPECT_EQ(CDisplayAccess::Primary()->ReleaseDC(hdcPrimary), DD_OK);
    EXPECT_EQ(pBack->ReleaseDC(hdcBack), DD_OK);
    EXPECT_EQ(test::ReadSurface(pBack).At(0, 0), 0xABCDEFu);
}

TEST_F(Gdi, ASurfaceContextIsHandedOutOnlyWhereAskedFor)
{
    ASSERT_TRUE(Open());
    IDirectDrawSurface7* pBack = BackBuffer();
    HDC hdc = nullptr;
    // Refused for want of a place to put the handle, and without leaving a context out: the next
    // GetDC would otherwise report that one exists.
    EXPECT_EQ(pBack->GetDC(nullptr), DDERR_INVALIDPARAMS);
    ASSERT_EQ(pBack->GetDC(&hdc), DD_OK);
    EXPECT_EQ(pBack->ReleaseDC(hdc), DD_OK);
}

TEST_F(Gdi, ReleasingASurfaceEndsTheContextItHandedOut)
{
    ASSERT_TRUE(Open());
    IDirectDrawSurface7* pSurface = test::CreatePlainSurface(8, 8);
    ASSERT_NE(pSurface, nullptr);
    HDC hdc = nullptr;
    ASSERT_EQ(pSurface->GetDC(&hdc), DD_OK);
    // Released with its context still out and no ReleaseDC; from here on the value in hdc is a
    // dead handle.
    pSurface->Release();
    EXPECT_FALSE(BitBlt(hdc, 0, 0, 1, 1, hdc, 0, 0, SRCCOPY)) << "the context went with its surface";
}

}  // namespace
