// LoadImageA as only the host answers it: on a desktop that only the host's
// controls can give a test, with the reasons its trace gives, and decoding
// run lengths and colour masks the way its own decoder does, where Wine loads
// run-length files blank and widens masks otherwise; and the class icon that
// the host gives a window for the window manager to show.

#include "BitmapLoadingTest.h"
#include "host/HostControl.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::CGraphicsTest;
using test::LoadFile;
using test::SBitmapPicture;

class HostBitmapLoading : public test::CGraphicsTest {};

TEST_F(HostBitmapLoading, WithoutDibSectionABitmapTakesTheFormatOfASixteenBitDisplay)
{
    host::headless::SetDesktop(RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, 16);
    test::ExpectDeviceBitmap(16);
}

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

// A channel of n bits widens to 8 as value * 255 / (2^n - 1), rounded down;
// a 32-bit file's alpha is the high byte of its pixels, a 16-bit one's is not kept.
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
                                                     {0x44112233, 0x00FF0000, 0xFF000000, 0x0000FFFF}}),
                         [](const ::testing::TestParamInfo<SMaskCase>& testCase) { return testCase.param.szName; });

// Run twice by CTest: as every test, and with QUORVEL_TRACE=user32, when each
// failed load writes one line to the debugger output naming the file and why.
TEST_F(HostBitmapLoading, FailedLoadsAreTracedOnlyWhenAskedFor)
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

// Run with QUORVEL_TRACE set the failed loads are said on stderr, once per
// name; run as ctest runs it, with stderr no terminal, nothing is.
TEST_F(HostBitmapLoading, FailedLoadsAreSaidOnStderrOncePerName)
{
    std::vector<uint8_t> cut = test::EncodeBitmapFile(test::BlankPicture(5, 3, 24));
    cut.resize(cut.size() - 4);
    ASSERT_TRUE(WriteFile("short.bmp", cut));
    ASSERT_TRUE(WriteFile("whole.bmp", test::EncodeBitmapFile(test::BlankPicture(5, 3, 24))));
    // ファイルが開けません, the framework's text for a sound file it cannot open.
    const char kTextCannotOpen[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hTarget = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(hTarget, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ hOldBitmap = SelectObject(hdc, hTarget);
    testing::internal::CaptureStderr();
    for (int nRound = 0; nRound < 2; ++nRound) {
        // A resource looked for alone is said once the program loads something else.
        EXPECT_EQ(LoadImageA(GetModuleHandleA(nullptr), "NORES", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
        // As the framework loads a bitmap: a resource of the name, else a file.
        EXPECT_EQ(LoadImageA(GetModuleHandleA(nullptr), "absent.bmp", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
                  nullptr);
        EXPECT_EQ(LoadFile("absent.bmp"), nullptr);
        EXPECT_EQ(LoadFile("short.bmp"), nullptr);
        HANDLE hJanken = LoadImageA(GetModuleHandleA(nullptr), "JANKEN", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        EXPECT_NE(hJanken, nullptr);
        DeleteObject(static_cast<HGDIOBJ>(hJanken));
        HBITMAP hWhole = LoadFile("whole.bmp");
        EXPECT_NE(hWhole, nullptr);
        DeleteObject(hWhole);
        // A file looked for that need not be there is no failed load.
        FILE* pFile = nullptr;
        EXPECT_NE(fopen_s(&pFile, "ranking.dat", "rb"), 0);
        EXPECT_NE(fopen_s(&pFile, "absent.wav", "rb"), 0);
        OutputDebugStringA(kTextCannotOpen);
        // A face that is not here is drawn in another, which is said.
        HFONT hFont = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, "NoSuchFace");
        HGDIOBJ hOldFont = SelectObject(hdc, hFont);
        TextOutA(hdc, 0, 0, "A", 1);
        SelectObject(hdc, hOldFont);
        DeleteObject(hFont);
        // A module without a resource table, as a program linked without it is.
        const HMODULE hBare = GetModuleHandleA("libquorvelHost.so");
        EXPECT_NE(hBare, nullptr);
        EXPECT_EQ(LoadImageA(hBare, "bare.bmp", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
        EXPECT_EQ(LoadFile("bare.bmp"), nullptr);
        // ... or handles its messages.
        EXPECT_EQ(LoadImageA(GetModuleHandleA(nullptr), "ALONE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    SelectObject(hdc, hOldBitmap);
    DeleteDC(hdc);
    DeleteObject(hTarget);
    host::headless::TakeDebugOutput();

    const char* szTrace = std::getenv("QUORVEL_TRACE");
    if (szTrace == nullptr || *szTrace == '\0' || std::string(szTrace) == "off") {
        EXPECT_EQ(said, "");
        return;
    }
    EXPECT_EQ(said, "quorvel: cannot load the bitmap resource \"NORES\": the program has no bitmap resource of "
                    "that name\n"
                    "quorvel: cannot load the bitmap \"absent.bmp\": there is no such file, and the program has no "
                    "bitmap resource of that name\n"
                    "quorvel: cannot load the bitmap \"short.bmp\": the pixel rows end before the last one\n"
                    "quorvel: cannot load the file \"absent.wav\": No such file or directory\n"
                    "quorvel: cannot load the font \"NoSuchFace\": no face of that name here; its texts are drawn "
                    "in IPAGothic\n"
                    "quorvel: cannot load the bitmap \"bare.bmp\": there is no such file, and the program has no "
                    "resources at all (it is linked without -Wl,--export-dynamic-symbol=quorvelResourceTable, which "
                    "quorvel_add_resources and quorvel.pc add)\n"
                    "quorvel: cannot load the bitmap resource \"ALONE\": the program has no bitmap resource of that "
                    "name\n");
}

// Run with QUORVEL_TRACE=user32, a failure that comes again is traced once;
// CTest also runs it with the trace on stderr, where the count of the
// repeated one follows as the program ends.
TEST_F(HostBitmapLoading, ARepeatedFailureIsTracedOnce)
{
    host::headless::TakeDebugOutput();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(LoadFile("again.bmp"), nullptr);
    EXPECT_EQ(LoadFile("once.bmp"), nullptr);
    const std::string output = host::headless::TakeDebugOutput();
    const char* szTrace = std::getenv("QUORVEL_TRACE");
    if (szTrace == nullptr || std::string(szTrace) != "user32") {
        EXPECT_EQ(output, "");
        return;
    }
    EXPECT_EQ(output, "quorvel trace: user32 LoadImageA: \"again.bmp\": there is no such file\n"
                      "quorvel trace: user32 LoadImageA: \"once.bmp\": there is no such file\n");
}

TEST_F(HostBitmapLoading, AWindowShowsItsClassIcon)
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

}  // namespace
