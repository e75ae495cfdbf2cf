// LoadImageA: bitmap files of every depth the framework may meet, the
// program's embedded resources, and files that are cut or corrupt.

#include "BitmapLoadingTest.h"

#include "System.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using test::CGraphicsTest;
using test::kFromFile;
using test::LoadFile;
using test::SBitmapPicture;

HBITMAP LoadResource(LPCSTR szName)
{
    return static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), szName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// A channel of 4 to 6 bits widened to 8, its top bits repeated below.
uint8_t Expand(uint32_t value, int nBits)
{
    const uint32_t wide = value << (8 - nBits);
    return uint8_t(wide | (wide >> nBits));
}

// The colour a pixel value of the picture stands for, as 0x00RRGGBB.
uint32_t ColorOfValue(const SBitmapPicture& picture, uint32_t value)
{
    if (picture.nBitsPerPixel <= 8) {
        const test::SRgb& entry = picture.palette[value];
        return (uint32_t(entry.r) << 16) | (uint32_t(entry.g) << 8) | entry.b;
    }
    if (picture.nBitsPerPixel != 16) {
        // Masks may put red in the low byte.
        if (picture.nCompression == BI_BITFIELDS && picture.masks[0] == 0xFF)
            return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
        return value & 0xFFFFFF;
    }
    const bool b565 = picture.nCompression == BI_BITFIELDS && picture.masks[1] == 0x07E0;
    const uint32_t red = b565 ? value >> 11 & 0x1F : value >> 10 & 0x1F;
    const uint32_t green = b565 ? value >> 5 & 0x3F : value >> 5 & 0x1F;
    return (uint32_t(Expand(red, 5)) << 16) | (uint32_t(Expand(green, b565 ? 6 : 5)) << 8) | Expand(value & 0x1F, 5);
}

uint32_t ColorOf(const SBitmapPicture& picture, int x, int y)
{
    return ColorOfValue(picture, picture.At(x, y));
}

// What Wine's LoadImageA makes of a file it reads otherwise than the host.
enum class EWineLoad {
    kAsTheHost,
    // The section has the file's size and depth, but every pixel value is 0:
    // Wine does not copy the rows of a top-down or a run-length file.
    kBlank,
    // A 5-6-5 file becomes a section with 5 bits of green.
    kFiveBitGreen,
    // Entries 1 and 2 of a core header's colour table come out wrong, and the
    // pixels of those values with them.
    kCoreTableGarbled,
    // Wine knows no 56-byte header.
    kRefused,
};

struct SDepthCase {
    const char* szName;
    int nBits;
    uint32_t nCompression;
    uint32_t masks[3];
    bool bTopDown;
    uint32_t nInfoSize;
    uint32_t nColorsUsed;
    // The depth of the DIB section made from it.
    int nLoadedBits;
    EWineLoad wine = EWineLoad::kAsTheHost;
};

void PrintTo(const SDepthCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

// 5 x 3 pictures: an odd width, so that rows are padded, and a pattern that
// differs in every pixel that the depth allows.
SBitmapPicture PictureFor(const SDepthCase& c)
{
    SBitmapPicture picture = test::BlankPicture(5, 3, c.nBits);
    picture.nCompression = c.nCompression;
    std::memcpy(picture.masks, c.masks, sizeof picture.masks);
    picture.bTopDown = c.bTopDown;
    picture.nInfoSize = c.nInfoSize;
    picture.nColorsUsed = c.nColorsUsed;
    if (c.nColorsUsed != 0)
        picture.palette.resize(c.nColorsUsed);
    const uint32_t nColors = uint32_t(picture.palette.size());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            uint32_t value;
            if (c.nBits <= 8)
                value = uint32_t(x * 7 + y * 3 + 1) % nColors;
            else if (c.nBits == 16)
                value = uint32_t(x * 0x1234 + y * 0x0F0F + 0x0421) & (c.masks[1] == 0x07E0 ? 0xFFFF : 0x7FFF);
            else
                value = (uint32_t(x * 50 + 5) << 16) | (uint32_t(y * 80 + 7) << 8) | uint32_t((x * y * 37 + 9) & 0xFF);
            picture.At(x, y) = value;
        }
    }
    return picture;
}

class BitmapLoading : public CGraphicsTest {};

class BitmapDepths : public CGraphicsTest, public ::testing::WithParamInterface<SDepthCase> {};

TEST_P(BitmapDepths, LoadWithTheirDepthPaletteAndPixels)
{
    const SDepthCase& c = GetParam();
    const EWineLoad wine = test::kOnWindows ? c.wine : EWineLoad::kAsTheHost;
    const SBitmapPicture picture = PictureFor(c);
    ASSERT_TRUE(WriteFile("picture.bmp", test::EncodeBitmapFile(picture)));
    HBITMAP hBitmap = LoadFile("picture.bmp");
    if (wine == EWineLoad::kRefused) {
        EXPECT_EQ(hBitmap, nullptr);
        return;
    }
    ASSERT_NE(hBitmap, nullptr) << GetLastError();
    // Wine's sections keep a colour table of every entry their depth has, the file's first.
    const size_t nTable = test::kOnWindows ? size_t(1) << c.nBits : picture.palette.size();
    // The colour Wine shows for a pixel of the picture.
    auto expected = [&](int x, int y) {
        switch (wine) {
        case EWineLoad::kBlank:
            return ColorOfValue(picture, 0);
        case EWineLoad::kFiveBitGreen:
            return (ColorOf(picture, x, y) & 0xFF00FF) | uint32_t(Expand(picture.At(x, y) >> 6 & 0x1F, 5)) << 8;
        default:
            return ColorOf(picture, x, y);
        }
    };
    auto garbled = [&](uint32_t value) { return wine == EWineLoad::kCoreTableGarbled && (value == 1 || value == 2); };

    DIBSECTION section;
    ASSERT_EQ(GetObjectA(hBitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 5);
    EXPECT_EQ(section.dsBm.bmHeight, 3);
    EXPECT_EQ(section.dsBm.bmBitsPixel, c.nLoadedBits);
    EXPECT_NE(section.dsBm.bmBits, nullptr);
    EXPECT_EQ(section.dsBmih.biClrUsed, c.nBits <= 8 ? DWORD(nTable) : 0u);

    const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
    ASSERT_EQ(colors.size(), 15u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            if (garbled(picture.At(x, y)))
                EXPECT_NE(colors[size_t(y * 5 + x)], ColorOf(picture, x, y)) << x << "," << y;
            else
                EXPECT_EQ(colors[size_t(y * 5 + x)], expected(x, y)) << x << "," << y;
        }
    }

    if (c.nBits <= 8) {
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = SelectObject(hdc, hBitmap);
        std::vector<RGBQUAD> table(256);
        ASSERT_EQ(GetDIBColorTable(hdc, 0, 256, table.data()), UINT(nTable));
        for (size_t i = 0; i < picture.palette.size(); ++i) {
            if (garbled(uint32_t(i))) {
                const test::SRgb& entry = picture.palette[i];
                EXPECT_FALSE(table[i].rgbRed == entry.r && table[i].rgbGreen == entry.g && table[i].rgbBlue == entry.b)
                    << i;
                continue;
            }
            EXPECT_EQ(table[i].rgbRed, picture.palette[i].r) << i;
            EXPECT_EQ(table[i].rgbGreen, picture.palette[i].g) << i;
            EXPECT_EQ(table[i].rgbBlue, picture.palette[i].b) << i;
        }
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
    }
    EXPECT_TRUE(DeleteObject(hBitmap));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BitmapDepths,
    ::testing::Values(
        SDepthCase{"Mono", 1, BI_RGB, {}, false, 40, 0, 1}, SDepthCase{"Sixteen", 4, BI_RGB, {}, false, 40, 0, 4},
        SDepthCase{"Paletted", 8, BI_RGB, {}, false, 40, 0, 8},
        SDepthCase{"ShortPalette", 8, BI_RGB, {}, false, 40, 6, 8},
        SDepthCase{"PalettedTopDown", 8, BI_RGB, {}, true, 40, 0, 8, EWineLoad::kBlank},
        SDepthCase{"RunLength8", 8, BI_RLE8, {}, false, 40, 0, 8, EWineLoad::kBlank},
        SDepthCase{"RunLength4", 4, BI_RLE4, {}, false, 40, 0, 4, EWineLoad::kBlank},
        SDepthCase{"CoreHeader", 8, BI_RGB, {}, false, 12, 0, 8, EWineLoad::kCoreTableGarbled},
        SDepthCase{"CoreHeader24", 24, BI_RGB, {}, false, 12, 0, 24},
        SDepthCase{"V5Header", 8, BI_RGB, {}, false, 124, 0, 8}, SDepthCase{"Rgb555", 16, BI_RGB, {}, false, 40, 0, 16},
        SDepthCase{"Rgb565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false, 40, 0, 16, EWineLoad::kFiveBitGreen},
        SDepthCase{"Rgb555Masks", 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, false, 40, 0, 16},
        SDepthCase{"Bgr24", 24, BI_RGB, {}, false, 40, 0, 24},
        SDepthCase{"Bgr24TopDown", 24, BI_RGB, {}, true, 40, 0, 24, EWineLoad::kBlank},
        SDepthCase{"Xrgb32", 32, BI_RGB, {}, false, 40, 0, 32},
        SDepthCase{
            "Xrgb32Masks", 32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}, false, 56, 0, 32, EWineLoad::kRefused},
        SDepthCase{"Xbgr32Masks", 32, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}, false, 40, 0, 32}),
    [](const ::testing::TestParamInfo<SDepthCase>& testCase) { return testCase.param.szName; });

TEST_F(BitmapLoading, WithoutDibSectionABitmapTakesTheDisplaysFormat)
{
    // The host's desktop is 32-bit XRGB here; under Wine, Xvfb's 24-bit screen is shown as that too.
    test::ExpectDeviceBitmap(32);
}

TEST_F(BitmapLoading, AskedSizeStretchesThePicture)
{
    ASSERT_TRUE(WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    HBITMAP hBitmap = LoadFile("hands.bmp", kFromFile, 36, 12);
    ASSERT_NE(hBitmap, nullptr);
    BITMAP bitmap;
    ASSERT_EQ(GetObjectA(hBitmap, sizeof bitmap, &bitmap), int(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 36);
    EXPECT_EQ(bitmap.bmHeight, 12);
    EXPECT_EQ(bitmap.bmBitsPixel, 8);
    const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
    EXPECT_EQ(colors[0], 0x00FF00u);
    EXPECT_EQ(colors[2 * 36 + 2], 0xFF0000u) << "the picture's (5, 5)";
    EXPECT_EQ(colors[2 * 36 + 14], 0x0000FFu) << "the picture's (29, 5)";
    EXPECT_TRUE(DeleteObject(hBitmap));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadFile("hands.bmp", kFromFile, -1, 0), nullptr);
    // Wine refuses a negative size without an error code.
    EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER));
}

TEST_F(BitmapLoading, FilesAreFoundByPathFromTheWorkingDirectory)
{
    ASSERT_TRUE(WriteFile("here.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    for (const char* szName : {"here.bmp", "./here.bmp"}) {
        HBITMAP hBitmap = LoadFile(szName);
        EXPECT_NE(hBitmap, nullptr) << szName;
        DeleteObject(hBitmap);
    }
    const std::string absolute = m_directory + "/here.bmp";
    std::filesystem::current_path("/");
    EXPECT_EQ(LoadFile("here.bmp"), nullptr) << "a relative name follows the working directory";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    HBITMAP hBitmap = LoadFile(absolute.c_str());
    EXPECT_NE(hBitmap, nullptr);
    DeleteObject(hBitmap);
    std::filesystem::current_path(m_directory);

    // A missing module handle does not matter to a file.
    hBitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), "here.bmp", IMAGE_BITMAP, 0, 0, kFromFile));
    EXPECT_NE(hBitmap, nullptr);
    DeleteObject(hBitmap);
}

TEST_F(BitmapLoading, WhatCannotBeReadIsRefusedWithAReason)
{
    ASSERT_TRUE(std::filesystem::create_directory("folder.bmp"));
    struct Case {
        const char* szName;
        UINT type;
        DWORD dwError;
        DWORD dwWineError;
    };
    // Wine reports what CreateFileA reports: a path for an empty or missing
    // name. It reads icons from files too, where the host reads them only
    // from the program's resources.
    const Case cases[] = {
        {"missing.bmp", IMAGE_BITMAP, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {"", IMAGE_BITMAP, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND},
        {"folder.bmp", IMAGE_BITMAP, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {"missing.ico", IMAGE_ICON, ERROR_NOT_SUPPORTED, ERROR_FILE_NOT_FOUND},
        {nullptr, IMAGE_BITMAP, ERROR_INVALID_PARAMETER, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName != nullptr ? c.szName : "null");
        SetLastError(0);
        EXPECT_EQ(LoadImageA(nullptr, c.szName, c.type, 0, 0, kFromFile), nullptr);
        EXPECT_EQ(GetLastError(), test::kOnWindows ? c.dwWineError : c.dwError);
    }
}

TEST_F(BitmapLoading, ResourcesOfTheProgramAreFoundByNameOrNumber)
{
    HBITMAP hBitmap = LoadResource("JANKEN");
    ASSERT_NE(hBitmap, nullptr) << GetLastError();
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(hBitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 72);
    EXPECT_EQ(section.dsBm.bmHeight, 24);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(section.dsBmih.biClrUsed, 256u);
    const SBitmapPicture picture = test::JankenPicture();
    const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(colors[size_t(y * 72 + x)], ColorOf(picture, x, y)) << x << "," << y;
    }
    DeleteObject(hBitmap);

    // Names do not tell case apart; a number is also its "#" name.
    for (LPCSTR szName : std::initializer_list<LPCSTR>{"janken", "Janken", MAKEINTRESOURCEA(7), "#7"}) {
        hBitmap = LoadResource(szName);
        EXPECT_NE(hBitmap, nullptr);
        DeleteObject(hBitmap);
    }
    hBitmap = LoadResource(MAKEINTRESOURCEA(7));
    ASSERT_NE(hBitmap, nullptr);
    EXPECT_EQ(test::ColorsOf(hBitmap)[0], 0xFF0000u);
    DeleteObject(hBitmap);
}

TEST_F(BitmapLoading, ResourceLookupsThatFindNothingSayWhy)
{
    int nNotAModule = 0;
    struct Case {
        const char* szWhat;
        HMODULE hModule;
        LPCSTR szName;
        DWORD dwError;
        DWORD dwWineError;
    };
    const Case cases[] = {
        {"unknown name", GetModuleHandleA(nullptr), "NOPE", ERROR_RESOURCE_NAME_NOT_FOUND,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"an icon, not a bitmap", GetModuleHandleA(nullptr), "MAIN", ERROR_RESOURCE_NAME_NOT_FOUND,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"unknown number", GetModuleHandleA(nullptr), MAKEINTRESOURCEA(8), ERROR_RESOURCE_NAME_NOT_FOUND,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no module", nullptr, "JANKEN", ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND},
        // Wine reads the memory as a module without resources; the host knows its modules.
        {"not a module", reinterpret_cast<HMODULE>(&nNotAModule), "JANKEN", ERROR_INVALID_HANDLE,
         ERROR_RESOURCE_DATA_NOT_FOUND},
        // The host's libraries carry no resources of their own; Wine's user32 has bitmaps, none of that name.
        {"the host", GetModuleHandleA(test::kInterfaceModule), "JANKEN", ERROR_RESOURCE_DATA_NOT_FOUND,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"the framework", GetModuleHandleA(test::kFrameworkModule), "JANKEN", ERROR_RESOURCE_DATA_NOT_FOUND,
         ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetLastError(0);
        EXPECT_EQ(LoadImageA(c.hModule, c.szName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
        EXPECT_EQ(GetLastError(), test::kOnWindows ? c.dwWineError : c.dwError);
    }
    EXPECT_NE(GetModuleHandleA(test::kInterfaceModule), nullptr);
}

TEST_F(BitmapLoading, IconsOfTheProgramAreSharedHandles)
{
    HICON hIcon = LoadIconA(GetModuleHandleA(nullptr), "MAIN");
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "main"), hIcon) << "loading again gives the same icon";
    SetLastError(0);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "JANKEN"), nullptr) << "a bitmap is not an icon";
    // Wine looks for an animated icon of the name last, a type the program has none of.
    EXPECT_EQ(GetLastError(), DWORD(test::kOnWindows ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadIconA(GetModuleHandleA(test::kFrameworkModule), "MAIN"), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
}

void Set16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

void Set32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t nSize)
{
    bytes.resize(nSize);
    return bytes;
}

std::vector<uint8_t> Paletted()
{
    return test::EncodeBitmapFile(test::JankenPicture());
}

std::vector<uint8_t> RunLength()
{
    SBitmapPicture picture = test::JankenPicture();
    picture.nCompression = BI_RLE8;
    return test::EncodeBitmapFile(picture);
}

std::vector<uint8_t> Colour24()
{
    SDepthCase c{"", 24, BI_RGB, {}, false, 40, 0, 24};
    return test::EncodeBitmapFile(PictureFor(c));
}

std::vector<uint8_t> Masked32(uint32_t red, uint32_t green, uint32_t blue)
{
    SDepthCase c{"", 32, BI_BITFIELDS, {red, green, blue}, false, 40, 0, 32};
    return test::EncodeBitmapFile(PictureFor(c));
}

std::vector<uint8_t> With32(std::vector<uint8_t> bytes, size_t offset, uint32_t value)
{
    Set32(bytes, offset, value);
    return bytes;
}

std::vector<uint8_t> With16(std::vector<uint8_t> bytes, size_t offset, uint32_t value)
{
    Set16(bytes, offset, value);
    return bytes;
}

// What Wine's LoadImageA does with a file the host refuses. Wine checks the
// magic, the size of the header and the section it makes, and takes the rest
// as given: the compression, the masks, the colour count, the pixel offset,
// and the zeros that the file's mapping holds past the end of a cut file.
enum class EWineBad {
    kLoads,
    // No magic, a header size it does not know, or a width it cannot allocate;
    // it sets no error code.
    kRefusedSilently,
    // The section it would make cannot be made.
    kRefusedAsAParameter,
    // An empty file cannot be mapped.
    kRefusedAsAnInvalidFile,
    // Rows that reach past the page the file is mapped in: Wine reads them,
    // and loads what memory lies there, or dies where none is mapped.
    kReadsPastTheMapping,
};

// Windows's ERROR_FILE_INVALID, which the host never reports and does not declare.
const DWORD kErrorFileInvalid = 1006;

DWORD WineError(EWineBad wine)
{
    switch (wine) {
    case EWineBad::kRefusedAsAParameter:
        return ERROR_INVALID_PARAMETER;
    case EWineBad::kRefusedAsAnInvalidFile:
        return kErrorFileInvalid;
    default:
        return ERROR_SUCCESS;
    }
}

struct SBadCase {
    const char* szName;
    std::function<std::vector<uint8_t>()> make;
    EWineBad wine;
};

void PrintTo(const SBadCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

// Offsets in the file: 2 size, 10 pixel offset, 14 header size, 18 width,
// 22 height, 26 planes, 28 depth, 30 compression, 46 colours used.
const SBadCase kBadCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, EWineBad::kRefusedAsAnInvalidFile},
    {"MagicOnly",
     [] {
         return std::vector<uint8_t>{'B', 'M'};
     },
     EWineBad::kRefusedSilently},
    {"NotABitmap", [] { return With16(Paletted(), 0, 'M' | ('B' << 8)); }, EWineBad::kRefusedSilently},
    {"CutFileHeader", [] { return Cut(Paletted(), 10); }, EWineBad::kRefusedSilently},
    {"CutInfoHeader", [] { return Cut(Paletted(), 30); }, EWineBad::kLoads},
    {"CutPalette", [] { return Cut(Paletted(), 600); }, EWineBad::kLoads},
    {"CutPixels", [] { return Cut(Paletted(), 1078 + 800); }, EWineBad::kLoads},
    {"LastByteMissing", [] { return Cut(Paletted(), Paletted().size() - 1); }, EWineBad::kLoads},
    {"LastRowCut", [] { return Cut(Colour24(), Colour24().size() - 8); }, EWineBad::kLoads},
    // Rows of 8 bits and more are read whole, the last one's padding too.
    {"LastPaddingCut", [] { return Cut(Colour24(), Colour24().size() - 1); }, EWineBad::kLoads},
    {"ZeroWidth", [] { return With32(Paletted(), 18, 0); }, EWineBad::kRefusedAsAParameter},
    {"NegativeWidth", [] { return With32(Paletted(), 18, uint32_t(-72)); }, EWineBad::kRefusedAsAParameter},
    {"ZeroHeight", [] { return With32(Paletted(), 22, 0); }, EWineBad::kRefusedAsAParameter},
    {"SmallestHeight", [] { return With32(Paletted(), 22, 0x80000000u); }, EWineBad::kRefusedAsAParameter},
    {"HugeWidth", [] { return With32(Paletted(), 18, 1u << 30); }, EWineBad::kRefusedSilently},
    {"TooWide", [] { return With32(Paletted(), 18, 16385); }, EWineBad::kReadsPastTheMapping},
    {"TooManyPixels", [] { return With32(With32(Colour24(), 18, 16384), 22, 16384); }, EWineBad::kReadsPastTheMapping},
    {"TallerThanItsBytes", [] { return With32(Paletted(), 22, 25); }, EWineBad::kLoads},
    {"DepthZero", [] { return With16(Paletted(), 28, 0); }, EWineBad::kRefusedAsAParameter},
    {"DepthTwo", [] { return With16(Paletted(), 28, 2); }, EWineBad::kRefusedAsAParameter},
    {"DepthSeven", [] { return With16(Paletted(), 28, 7); }, EWineBad::kRefusedAsAParameter},
    {"DepthFifteen", [] { return With16(Paletted(), 28, 15); }, EWineBad::kRefusedAsAParameter},
    {"DepthThirtyThree", [] { return With16(Paletted(), 28, 33); }, EWineBad::kRefusedAsAParameter},
    {"DepthSixtyFour", [] { return With16(Colour24(), 28, 64); }, EWineBad::kRefusedAsAParameter},
    {"Jpeg", [] { return With32(Colour24(), 30, 4); }, EWineBad::kLoads},
    {"Png", [] { return With32(Colour24(), 30, 5); }, EWineBad::kLoads},
    {"UnknownCompression", [] { return With32(Paletted(), 30, 99); }, EWineBad::kLoads},
    {"RunLength8At24Bits", [] { return With32(Colour24(), 30, BI_RLE8); }, EWineBad::kLoads},
    {"RunLength4At8Bits", [] { return With32(Paletted(), 30, BI_RLE4); }, EWineBad::kLoads},
    {"MasksAt8Bits", [] { return With32(Paletted(), 30, BI_BITFIELDS); }, EWineBad::kLoads},
    {"ZeroMasks", [] { return Masked32(0, 0, 0); }, EWineBad::kLoads},
    {"OverlappingMasks", [] { return Masked32(0xFF0000, 0x0FF000, 0x0000FF); }, EWineBad::kLoads},
    // Masks of channels that are not whole bytes or 5-6-5 and 5-5-5 have no layout here.
    {"UnusualMasks",
     [] {
         SDepthCase c{"", 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, false, 40, 0, 16};
         return test::EncodeBitmapFile(PictureFor(c));
     },
     EWineBad::kLoads},
    // Ten-bit channels have no layout here.
    {"TenBitMasks",
     [] {
         SDepthCase c{"", 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF}, false, 56, 0, 32};
         return With32(test::EncodeBitmapFile(PictureFor(c)), 66, 0xC0000000u);
     },
     EWineBad::kRefusedSilently},
    {"RunLengthTopDown", [] { return With32(RunLength(), 22, uint32_t(-24)); }, EWineBad::kLoads},
    {"MoreColoursThanTheDepth", [] { return With32(Paletted(), 46, 300); }, EWineBad::kLoads},
    {"PixelsBeyondTheEnd", [] { return With32(Paletted(), 10, uint32_t(Paletted().size() + 10)); },
     EWineBad::kReadsPastTheMapping},
    {"PixelsAtTheEnd", [] { return With32(Paletted(), 10, uint32_t(Paletted().size())); },
     EWineBad::kReadsPastTheMapping},
    {"PixelsInTheHeader", [] { return With32(Paletted(), 10, 20); }, EWineBad::kLoads},
    {"PixelsInThePalette", [] { return With32(Paletted(), 10, 600); }, EWineBad::kLoads},
    {"HeaderSizeZero", [] { return With32(Paletted(), 14, 0); }, EWineBad::kRefusedSilently},
    {"HeaderSizeTwenty", [] { return With32(Paletted(), 14, 20); }, EWineBad::kRefusedSilently},
    {"HeaderSizeOs2", [] { return With32(Paletted(), 14, 64); }, EWineBad::kRefusedSilently},
    {"HeaderSizeLarge", [] { return With32(Paletted(), 14, 1000); }, EWineBad::kRefusedSilently},
    {"HeaderSizeHuge", [] { return With32(Paletted(), 14, 0xFFFFFFFFu); }, EWineBad::kRefusedSilently},
    {"IndexBeyondAShortPalette",
     [] {
         SBitmapPicture picture = test::BlankPicture(4, 2, 8);
         picture.palette.resize(4);
         picture.nColorsUsed = 4;
         picture.At(3, 1) = 9;
         return test::EncodeBitmapFile(picture);
     },
     EWineBad::kLoads},
    {"IndexBeyondAShortPaletteAt4Bits",
     [] {
         SBitmapPicture picture = test::BlankPicture(4, 2, 4);
         picture.palette.resize(3);
         picture.nColorsUsed = 3;
         picture.At(1, 0) = 5;
         return test::EncodeBitmapFile(picture);
     },
     EWineBad::kLoads},
    {"RunLengthCut", [] { return Cut(RunLength(), 1078 + (RunLength().size() - 1078) / 2); }, EWineBad::kLoads},
    {"RunLengthWithoutEnd", [] { return Cut(RunLength(), RunLength().size() - 2); }, EWineBad::kLoads},
    {"CoreHeaderCut",
     [] {
         SBitmapPicture picture = test::JankenPicture();
         picture.nInfoSize = 12;
         return Cut(test::EncodeBitmapFile(picture), 20);
     },
     EWineBad::kRefusedAsAParameter},
};

class BadBitmaps : public CGraphicsTest, public ::testing::WithParamInterface<SBadCase> {};

TEST_P(BadBitmaps, AreRefusedAsInvalidData)
{
    ASSERT_TRUE(WriteFile("bad.bmp", GetParam().make()));
    const EWineBad wine = GetParam().wine;
    if (test::kOnWindows && wine == EWineBad::kReadsPastTheMapping) {
        const int nAccessViolation = int(0xC0000005u);
        EXPECT_EXIT(
            std::exit(LoadFile("bad.bmp") != nullptr ? 0 : 1),
            [=](int nStatus) { return nStatus == 0 || nStatus == nAccessViolation; }, "");
        return;
    }
    SetLastError(0);
    HBITMAP hBitmap = LoadFile("bad.bmp");
    if (test::kOnWindows && wine == EWineBad::kLoads) {
        EXPECT_NE(hBitmap, nullptr);
    } else {
        EXPECT_EQ(hBitmap, nullptr);
        EXPECT_EQ(GetLastError(), test::kOnWindows ? WineError(wine) : DWORD(ERROR_INVALID_DATA));
    }
    DeleteObject(hBitmap);
}

INSTANTIATE_TEST_SUITE_P(Files, BadBitmaps, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<SBadCase>& testCase) { return testCase.param.szName; });

TEST_F(BitmapLoading, EveryCutOfAFileIsRefused)
{
    for (const std::vector<uint8_t>& whole : {Paletted(), RunLength()}) {
        ASSERT_TRUE(WriteFile("whole.bmp", whole));
        HBITMAP hWhole = LoadFile("whole.bmp");
        ASSERT_NE(hWhole, nullptr);
        DeleteObject(hWhole);
        for (size_t nSize = 0; nSize < whole.size(); ++nSize) {
            ASSERT_TRUE(WriteFile("cut.bmp", Cut(whole, nSize)));
            HBITMAP hBitmap = LoadFile("cut.bmp");
            // Wine takes a cut file once it holds the low byte of the depth, at 28,
            // and reads the rest of it as the zeros past the file's end.
            const bool bWineLoads = test::kOnWindows && nSize > 28;
            EXPECT_EQ(hBitmap != nullptr, bWineLoads) << "cut to " << nSize << " of " << whole.size() << " bytes";
            DeleteObject(hBitmap);
        }
    }
}

TEST_F(BitmapLoading, CorruptFilesLoadOrAreRefusedButNeverReadOutOfBounds)
{
    // A fixed sequence of changed bytes, half of them in the headers.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int nLoaded = 0;
    int nRefused = 0;
    const std::vector<uint8_t> bases[] = {Paletted(), RunLength(), Colour24(), Masked32(0xFF0000, 0xFF00, 0xFF)};
    auto loadEach = [&] {
        for (int i = 0; i < 1600; ++i) {
            std::vector<uint8_t> bytes = bases[size_t(i) % 4];
            const int nChanges = 1 + int(next() % 4);
            for (int j = 0; j < nChanges; ++j) {
                const size_t nRange = next() % 2 == 0 ? std::min<size_t>(70, bytes.size()) : bytes.size();
                bytes[next() % nRange] = uint8_t(next());
            }
            ASSERT_TRUE(WriteFile("corrupt.bmp", bytes));
            HBITMAP hBitmap = LoadFile("corrupt.bmp");
            if (hBitmap == nullptr) {
                ++nRefused;
                EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
                continue;
            }
            ++nLoaded;
            BITMAP bitmap;
            ASSERT_EQ(GetObjectA(hBitmap, sizeof bitmap, &bitmap), int(sizeof bitmap));
            EXPECT_LE(bitmap.bmWidth * int64_t(bitmap.bmHeight), int64_t(1) << 25);
            if (bitmap.bmWidth * int64_t(bitmap.bmHeight) <= 4096)
                test::ColorsOf(hBitmap);
            EXPECT_TRUE(DeleteObject(hBitmap));
        }
    };
    if (test::kOnWindows) {
        // Wine trusts a changed height or pixel offset and reads rows past the
        // end of the file's mapping: a few files in, the program dies.
        EXPECT_DEATH(loadEach(), "");
        return;
    }
    loadEach();
    EXPECT_GT(nLoaded, 100) << "changed pixels still make a picture";
    EXPECT_GT(nRefused, 100) << "changed headers mostly do not";
}

}  // namespace
