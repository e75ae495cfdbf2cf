// LoadImageA: bitmap files of every depth the framework may meet, the
// program's embedded resources, and files that are cut or corrupt.

#include "GraphicsTest.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using test::CGraphicsTest;
using test::SBitmapPicture;

const UINT kFromFile = LR_LOADFROMFILE | LR_CREATEDIBSECTION;

HBITMAP LoadFile(const char* szName, UINT fuLoad = kFromFile, int cx = 0, int cy = 0)
{
    return static_cast<HBITMAP>(LoadImageA(nullptr, szName, IMAGE_BITMAP, cx, cy, fuLoad));
}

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

// The colour a pixel of the picture stands for, as 0x00RRGGBB.
uint32_t ColorOf(const SBitmapPicture& picture, int x, int y)
{
    const uint32_t value = picture.At(x, y);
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
    const SBitmapPicture picture = PictureFor(c);
    ASSERT_TRUE(WriteFile("picture.bmp", test::EncodeBitmapFile(picture)));
    HBITMAP hBitmap = LoadFile("picture.bmp");
    ASSERT_NE(hBitmap, nullptr) << GetLastError();

    DIBSECTION section;
    ASSERT_EQ(GetObjectA(hBitmap, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 5);
    EXPECT_EQ(section.dsBm.bmHeight, 3);
    EXPECT_EQ(section.dsBm.bmBitsPixel, c.nLoadedBits);
    EXPECT_NE(section.dsBm.bmBits, nullptr);
    EXPECT_EQ(section.dsBmih.biClrUsed, c.nBits <= 8 ? DWORD(picture.palette.size()) : 0u);

    const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
    ASSERT_EQ(colors.size(), 15u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(colors[size_t(y * 5 + x)], ColorOf(picture, x, y)) << x << "," << y;
    }

    if (c.nBits <= 8) {
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = SelectObject(hdc, hBitmap);
        std::vector<RGBQUAD> table(256);
        ASSERT_EQ(GetDIBColorTable(hdc, 0, 256, table.data()), UINT(picture.palette.size()));
        for (size_t i = 0; i < picture.palette.size(); ++i) {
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
    ::testing::Values(SDepthCase{"Mono", 1, BI_RGB, {}, false, 40, 0, 1},
                      SDepthCase{"Sixteen", 4, BI_RGB, {}, false, 40, 0, 4},
                      SDepthCase{"Paletted", 8, BI_RGB, {}, false, 40, 0, 8},
                      SDepthCase{"ShortPalette", 8, BI_RGB, {}, false, 40, 6, 8},
                      SDepthCase{"PalettedTopDown", 8, BI_RGB, {}, true, 40, 0, 8},
                      SDepthCase{"RunLength8", 8, BI_RLE8, {}, false, 40, 0, 8},
                      SDepthCase{"RunLength4", 4, BI_RLE4, {}, false, 40, 0, 4},
                      SDepthCase{"CoreHeader", 8, BI_RGB, {}, false, 12, 0, 8},
                      SDepthCase{"CoreHeader24", 24, BI_RGB, {}, false, 12, 0, 24},
                      SDepthCase{"V5Header", 8, BI_RGB, {}, false, 124, 0, 8},
                      SDepthCase{"Rgb555", 16, BI_RGB, {}, false, 40, 0, 16},
                      SDepthCase{"Rgb565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, false, 40, 0, 16},
                      SDepthCase{"Rgb555Masks", 16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, false, 40, 0, 16},
                      SDepthCase{"Bgr24", 24, BI_RGB, {}, false, 40, 0, 24},
                      SDepthCase{"Bgr24TopDown", 24, BI_RGB, {}, true, 40, 0, 24},
                      SDepthCase{"Xrgb32", 32, BI_RGB, {}, false, 40, 0, 32},
                      SDepthCase{"Xrgb32Masks", 32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}, false, 56, 0, 32},
                      SDepthCase{"Xbgr32Masks", 32, BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}, false, 40, 0, 32}),
    [](const ::testing::TestParamInfo<SDepthCase>& testCase) { return testCase.param.szName; });

// The colour BlankPicture's palette gives index i.
uint32_t BlankColorOf(uint32_t i)
{
    return (i << 16) | ((255 - i) << 8) | (i / 2);
}

struct SRunLengthCase {
    const char* szName;
    int nBits;
    int nWidth;
    int nHeight;
    std::vector<uint8_t> stream;
    // Indices row by row from the top; what no run reaches stays 0.
    std::vector<uint32_t> indices;
};

void PrintTo(const SRunLengthCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class RunLengthStreams : public CGraphicsTest, public ::testing::WithParamInterface<SRunLengthCase> {};

TEST_P(RunLengthStreams, PlaceEveryRunEscapeAndMove)
{
    const SRunLengthCase& c = GetParam();
    SBitmapPicture picture = test::BlankPicture(c.nWidth, c.nHeight, c.nBits);
    picture.nCompression = c.nBits == 8 ? BI_RLE8 : BI_RLE4;
    std::vector<uint8_t> bytes = test::EncodeBitmapFile(picture);
    bytes.resize(bytes[10] | (bytes[11] << 8));
    bytes.insert(bytes.end(), c.stream.begin(), c.stream.end());
    ASSERT_TRUE(WriteFile("runs.bmp", bytes));
    HBITMAP hBitmap = LoadFile("runs.bmp");
    ASSERT_NE(hBitmap, nullptr) << GetLastError();
    const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
    ASSERT_EQ(colors.size(), c.indices.size());
    for (size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(colors[i], BlankColorOf(c.indices[i])) << "pixel " << i;
    DeleteObject(hBitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RunLengthStreams,
    ::testing::Values(
        // A run, an odd absolute run with its pad byte, a line ended early,
        // and a move up and right.
        SRunLengthCase{"Rle8",
                       8,
                       6,
                       3,
                       {3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 1, 2, 4, 0, 1},
                       {0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 7, 8, 9}},
        // Runs alternate their two nibbles; an odd absolute run leaves the
        // low nibble of its last byte unused.
        SRunLengthCase{
            "Rle4", 4, 6, 2, {6, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x7F, 0, 0, 1}, {3, 4, 5, 6, 7, 0, 1, 2, 1, 2, 1, 2}}),
    [](const ::testing::TestParamInfo<SRunLengthCase>& testCase) { return testCase.param.szName; });

struct SMaskCase {
    const char* szName;
    int nBits;
    uint32_t nInfoSize;
    uint32_t masks[4];
    uint32_t pixels[4];
    int nLoadedBits;
    uint32_t colors[4];
};

void PrintTo(const SMaskCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

class MaskedBitmaps : public CGraphicsTest, public ::testing::WithParamInterface<SMaskCase> {};

TEST_P(MaskedBitmaps, WidenTheirChannelsOrKeepTheirPixels)
{
    const SMaskCase& c = GetParam();
    SBitmapPicture picture = test::BlankPicture(4, 1, c.nBits);
    picture.nCompression = BI_BITFIELDS;
    picture.nInfoSize = c.nInfoSize;
    std::memcpy(picture.masks, c.masks, sizeof picture.masks);
    picture.pixels.assign(c.pixels, c.pixels + 4);
    std::vector<uint8_t> bytes = test::EncodeBitmapFile(picture);
    // The alpha mask follows the colour masks in a V3 header and the larger ones.
    for (size_t i = 0; i < 4 && c.nInfoSize >= 56; ++i)
        bytes[66 + i] = uint8_t(c.masks[3] >> (8 * i));
    ASSERT_TRUE(WriteFile("masked.bmp", bytes));
    HBITMAP hBitmap = LoadFile("masked.bmp");
    ASSERT_NE(hBitmap, nullptr) << GetLastError();
    BITMAP bitmap;
    ASSERT_EQ(GetObjectA(hBitmap, sizeof bitmap, &bitmap), int(sizeof bitmap));
    EXPECT_EQ(bitmap.bmBitsPixel, c.nLoadedBits);
    const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
    ASSERT_EQ(colors.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(colors[i], c.colors[i]) << "pixel " << i;
    DeleteObject(hBitmap);
}

// A channel of n bits widens to 8 as value * 255 / (2^n - 1), rounded down.
INSTANTIATE_TEST_SUITE_P(Files, MaskedBitmaps,
                         ::testing::Values(SMaskCase{"Argb1555",
                                                     16,
                                                     56,
                                                     {0x7C00, 0x03E0, 0x001F, 0x8000},
                                                     {0xFFFF, 0xFC00, 0x4210, 0x0001},
                                                     32,
                                                     {0xFFFFFF, 0xFF0000, 0x838383, 0x000008}},
                                           SMaskCase{"Argb4444",
                                                     16,
                                                     108,
                                                     {0x0F00, 0x00F0, 0x000F, 0xF000},
                                                     {0x0F00, 0x0087, 0xF000, 0x0FFF},
                                                     32,
                                                     {0xFF0000, 0x008877, 0x000000, 0xFFFFFF}},
                                           SMaskCase{"Bgr565",
                                                     16,
                                                     40,
                                                     {0x001F, 0x07E0, 0xF800, 0},
                                                     {0x001F, 0x0400, 0xF800, 0x0841},
                                                     32,
                                                     {0xFF0000, 0x008100, 0x0000FF, 0x080808}},
                                           // Files that claim 6-5-5 with red at the bottom hold 5-6-5 pixels.
                                           SMaskCase{"Bgr556",
                                                     16,
                                                     40,
                                                     {0x003F, 0x07C0, 0xF800, 0},
                                                     {0xF800, 0x07E0, 0x001F, 0x0000},
                                                     16,
                                                     {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}},
                                           SMaskCase{"Rgba8888",
                                                     32,
                                                     124,
                                                     {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
                                                     {0x11223344, 0xFF000000, 0x000000FF, 0x00FFFF00},
                                                     32,
                                                     {0x112233, 0xFF0000, 0x000000, 0x00FFFF}}),
                         [](const ::testing::TestParamInfo<SMaskCase>& testCase) { return testCase.param.szName; });

TEST_F(BitmapLoading, WithoutDibSectionABitmapTakesTheDisplaysFormat)
{
    ASSERT_TRUE(WriteFile("hands.bmp", test::EncodeBitmapFile(test::JankenPicture())));
    for (int nDesktopBits : {32, 16}) {
        SCOPED_TRACE(nDesktopBits);
        host::headless::SetDesktop(RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, nDesktopBits);
        HBITMAP hBitmap = LoadFile("hands.bmp", LR_LOADFROMFILE);
        ASSERT_NE(hBitmap, nullptr);
        EXPECT_EQ(GetObjectA(hBitmap, 0, nullptr), int(sizeof(BITMAP)));
        BITMAP bitmap;
        ASSERT_EQ(GetObjectA(hBitmap, sizeof(DIBSECTION), &bitmap), int(sizeof bitmap));
        EXPECT_EQ(bitmap.bmWidth, 72);
        EXPECT_EQ(bitmap.bmBitsPixel, nDesktopBits);
        EXPECT_EQ(bitmap.bmBits, nullptr) << "a device bitmap keeps its bits to itself";
        const std::vector<uint32_t> colors = test::ColorsOf(hBitmap);
        EXPECT_EQ(colors[0], 0x00FF00u);
        EXPECT_EQ(colors[10 * 72 + 10], 0xFF0000u);
        EXPECT_TRUE(DeleteObject(hBitmap));
    }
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
    EXPECT_EQ(LoadFile("hands.bmp", kFromFile, -1, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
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
    ASSERT_EQ(mkdir("folder.bmp", 0700), 0);
    struct Case {
        const char* szName;
        UINT type;
        DWORD dwError;
    };
    const Case cases[] = {
        {"missing.bmp", IMAGE_BITMAP, ERROR_FILE_NOT_FOUND}, {"", IMAGE_BITMAP, ERROR_FILE_NOT_FOUND},
        {"folder.bmp", IMAGE_BITMAP, ERROR_ACCESS_DENIED},   {"missing.ico", IMAGE_ICON, ERROR_NOT_SUPPORTED},
        {nullptr, IMAGE_BITMAP, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName != nullptr ? c.szName : "null");
        SetLastError(0);
        EXPECT_EQ(LoadImageA(nullptr, c.szName, c.type, 0, 0, kFromFile), nullptr);
        EXPECT_EQ(GetLastError(), c.dwError);
    }
}

// Run twice by CTest: as every test, and with QUORVEL_TRACE=user32, when each
// failed load writes one line to the debugger output naming the file and why.
TEST_F(BitmapLoading, FailedLoadsAreTracedOnlyWhenAskedFor)
{
    std::vector<uint8_t> cut = test::EncodeBitmapFile(test::BlankPicture(5, 3, 24));
    cut.resize(cut.size() - 4);
    ASSERT_TRUE(WriteFile("cut.bmp", cut));
    ASSERT_TRUE(WriteFile("text.bmp", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                                       'd', '!', '!', '!', '!', '!', '!', '!', '!', '!'}));
    host::headless::TakeDebugOutput();
    EXPECT_EQ(LoadFile("missing.bmp"), nullptr);
    EXPECT_EQ(LoadFile("cut.bmp"), nullptr);
    EXPECT_EQ(LoadFile("text.bmp"), nullptr);
    const std::string output = host::headless::TakeDebugOutput();

    const char* szTrace = std::getenv("QUORVEL_TRACE");
    if (szTrace == nullptr || std::string(szTrace) != "user32") {
        EXPECT_EQ(output, "");
        return;
    }
    EXPECT_EQ(output, "quorvel trace: user32 LoadImageA: \"missing.bmp\": there is no such file\n"
                      "quorvel trace: user32 LoadImageA: \"cut.bmp\": the pixel rows end before the last one\n"
                      "quorvel trace: user32 LoadImageA: \"text.bmp\": the file does not begin with \"BM\"\n");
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
    };
    const Case cases[] = {
        {"unknown name", GetModuleHandleA(nullptr), "NOPE", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"an icon, not a bitmap", GetModuleHandleA(nullptr), "MAIN", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"unknown number", GetModuleHandleA(nullptr), MAKEINTRESOURCEA(8), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no module", nullptr, "JANKEN", ERROR_RESOURCE_NAME_NOT_FOUND},
        {"not a module", reinterpret_cast<HMODULE>(&nNotAModule), "JANKEN", ERROR_INVALID_HANDLE},
        // The libraries carry no resources of their own.
        {"the host", GetModuleHandleA("libquorvelHost.so"), "JANKEN", ERROR_RESOURCE_DATA_NOT_FOUND},
        {"the framework", GetModuleHandleA("libquorvelLibrary.so"), "JANKEN", ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetLastError(0);
        EXPECT_EQ(LoadImageA(c.hModule, c.szName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
        EXPECT_EQ(GetLastError(), c.dwError);
    }
    EXPECT_NE(GetModuleHandleA("libquorvelHost.so"), nullptr);
}

TEST_F(BitmapLoading, IconsOfTheProgramAreSharedHandles)
{
    HICON hIcon = LoadIconA(GetModuleHandleA(nullptr), "MAIN");
    ASSERT_NE(hIcon, nullptr);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "main"), hIcon) << "loading again gives the same icon";
    SetLastError(0);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "JANKEN"), nullptr) << "a bitmap is not an icon";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadIconA(GetModuleHandleA("libquorvelLibrary.so"), "MAIN"), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
}

TEST_F(BitmapLoading, AWindowShowsItsClassIcon)
{
    // The world's window class carries the program's icon "MAIN": one red
    // pixel, opaque, at 32 bits.
    ASSERT_TRUE(Open());
    const host::SImage icon = host::GetWindowIcon(test::MainWindow());
    ASSERT_EQ(icon.m_nWidth, 1);
    ASSERT_EQ(icon.m_nHeight, 1);
    EXPECT_EQ(icon.At(0, 0), 0xFFFF0000u);
    Close();

    // A class with the stock icon, or none, leaves the window manager's own.
    for (bool bStock : {false, true}) {
        SCOPED_TRACE(bStock);
        const std::string name = std::string("icon-") + (bStock ? "stock" : "none");
        WNDCLASSA windowClass;
        std::memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hIcon = bStock ? LoadIconA(nullptr, IDI_APPLICATION) : nullptr;
        windowClass.lpszClassName = name.c_str();
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        const HWND hWnd = CreateWindowExA(0, name.c_str(), name.c_str(), WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                          GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hWnd, nullptr);
        EXPECT_EQ(host::GetWindowIcon(hWnd).m_nWidth, 0);
        DestroyWindow(hWnd);
    }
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

struct SBadCase {
    const char* szName;
    std::function<std::vector<uint8_t>()> make;
};

void PrintTo(const SBadCase& c, std::ostream* pStream)
{
    *pStream << c.szName;
}

// Offsets in the file: 2 size, 10 pixel offset, 14 header size, 18 width,
// 22 height, 26 planes, 28 depth, 30 compression, 46 colours used.
const SBadCase kBadCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }},
    {"MagicOnly",
     [] {
         return std::vector<uint8_t>{'B', 'M'};
     }},
    {"NotABitmap", [] { return With16(Paletted(), 0, 'M' | ('B' << 8)); }},
    {"CutFileHeader", [] { return Cut(Paletted(), 10); }},
    {"CutInfoHeader", [] { return Cut(Paletted(), 30); }},
    {"CutPalette", [] { return Cut(Paletted(), 600); }},
    {"CutPixels", [] { return Cut(Paletted(), 1078 + 800); }},
    {"LastByteMissing", [] { return Cut(Paletted(), Paletted().size() - 1); }},
    {"LastRowCut", [] { return Cut(Colour24(), Colour24().size() - 8); }},
    // Rows of 8 bits and more are read whole, the last one's padding too.
    {"LastPaddingCut", [] { return Cut(Colour24(), Colour24().size() - 1); }},
    {"ZeroWidth", [] { return With32(Paletted(), 18, 0); }},
    {"NegativeWidth", [] { return With32(Paletted(), 18, uint32_t(-72)); }},
    {"ZeroHeight", [] { return With32(Paletted(), 22, 0); }},
    {"SmallestHeight", [] { return With32(Paletted(), 22, 0x80000000u); }},
    {"HugeWidth", [] { return With32(Paletted(), 18, 1u << 30); }},
    {"TooWide", [] { return With32(Paletted(), 18, 16385); }},
    {"TooManyPixels", [] { return With32(With32(Colour24(), 18, 16384), 22, 16384); }},
    {"TallerThanItsBytes", [] { return With32(Paletted(), 22, 25); }},
    {"DepthZero", [] { return With16(Paletted(), 28, 0); }},
    {"DepthTwo", [] { return With16(Paletted(), 28, 2); }},
    {"DepthSeven", [] { return With16(Paletted(), 28, 7); }},
    {"DepthFifteen", [] { return With16(Paletted(), 28, 15); }},
    {"DepthThirtyThree", [] { return With16(Paletted(), 28, 33); }},
    {"DepthSixtyFour", [] { return With16(Colour24(), 28, 64); }},
    {"Jpeg", [] { return With32(Colour24(), 30, 4); }},
    {"Png", [] { return With32(Colour24(), 30, 5); }},
    {"UnknownCompression", [] { return With32(Paletted(), 30, 99); }},
    {"RunLength8At24Bits", [] { return With32(Colour24(), 30, BI_RLE8); }},
    {"RunLength4At8Bits", [] { return With32(Paletted(), 30, BI_RLE4); }},
    {"MasksAt8Bits", [] { return With32(Paletted(), 30, BI_BITFIELDS); }},
    {"ZeroMasks", [] { return Masked32(0, 0, 0); }},
    {"OverlappingMasks", [] { return Masked32(0xFF0000, 0x0FF000, 0x0000FF); }},
    // Masks SDL's loader has no pixel format for are not taken either.
    {"UnusualMasks",
     [] {
         SDepthCase c{"", 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F}, false, 40, 0, 16};
         return test::EncodeBitmapFile(PictureFor(c));
     }},
    // Ten-bit channels have no layout here.
    {"TenBitMasks",
     [] {
         SDepthCase c{"", 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF}, false, 56, 0, 32};
         return With32(test::EncodeBitmapFile(PictureFor(c)), 66, 0xC0000000u);
     }},
    {"RunLengthTopDown", [] { return With32(RunLength(), 22, uint32_t(-24)); }},
    {"MoreColoursThanTheDepth", [] { return With32(Paletted(), 46, 300); }},
    {"PixelsBeyondTheEnd", [] { return With32(Paletted(), 10, uint32_t(Paletted().size() + 10)); }},
    {"PixelsAtTheEnd", [] { return With32(Paletted(), 10, uint32_t(Paletted().size())); }},
    {"PixelsInTheHeader", [] { return With32(Paletted(), 10, 20); }},
    {"PixelsInThePalette", [] { return With32(Paletted(), 10, 600); }},
    {"HeaderSizeZero", [] { return With32(Paletted(), 14, 0); }},
    {"HeaderSizeTwenty", [] { return With32(Paletted(), 14, 20); }},
    {"HeaderSizeOs2", [] { return With32(Paletted(), 14, 64); }},
    {"HeaderSizeLarge", [] { return With32(Paletted(), 14, 1000); }},
    {"HeaderSizeHuge", [] { return With32(Paletted(), 14, 0xFFFFFFFFu); }},
    {"IndexBeyondAShortPalette",
     [] {
         SBitmapPicture picture = test::BlankPicture(4, 2, 8);
         picture.palette.resize(4);
         picture.nColorsUsed = 4;
         picture.At(3, 1) = 9;
         return test::EncodeBitmapFile(picture);
     }},
    {"IndexBeyondAShortPaletteAt4Bits",
     [] {
         SBitmapPicture picture = test::BlankPicture(4, 2, 4);
         picture.palette.resize(3);
         picture.nColorsUsed = 3;
         picture.At(1, 0) = 5;
         return test::EncodeBitmapFile(picture);
     }},
    {"RunLengthCut", [] { return Cut(RunLength(), 1078 + (RunLength().size() - 1078) / 2); }},
    {"RunLengthWithoutEnd", [] { return Cut(RunLength(), RunLength().size() - 2); }},
    {"CoreHeaderCut",
     [] {
         SBitmapPicture picture = test::JankenPicture();
         picture.nInfoSize = 12;
         return Cut(test::EncodeBitmapFile(picture), 20);
     }},
};

class BadBitmaps : public CGraphicsTest, public ::testing::WithParamInterface<SBadCase> {};

TEST_P(BadBitmaps, AreRefusedAsInvalidData)
{
    ASSERT_TRUE(WriteFile("bad.bmp", GetParam().make()));
    SetLastError(0);
    HBITMAP hBitmap = LoadFile("bad.bmp");
    EXPECT_EQ(hBitmap, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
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
            EXPECT_EQ(hBitmap, nullptr) << "cut to " << nSize << " of " << whole.size() << " bytes";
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
    EXPECT_GT(nLoaded, 100) << "changed pixels still make a picture";
    EXPECT_GT(nRefused, 100) << "changed headers mostly do not";
}

}  // namespace
