// A machine where fontconfig finds no font at all, made for real: the
// process's font configuration is an empty one, set before the first text.

#include "ScratchFolder.h"
#include "host/HostControl.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "ＭＳ ゴシック" in code page 932.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// "相手：グー" in code page 932.
const char kOpponentRock[] = "\x91\x8A\x8E\xE8\x81\x46\x83\x4F\x81\x5B";

// What the process writes to stderr while it lives.
class CCapturedStderr {
public:
    explicit CCapturedStderr(const std::string& path) : m_path(path)
    {
        std::fflush(stderr);
        m_nSaved = dup(2);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~CCapturedStderr() { Restore(); }
    std::string Take()
    {
        Restore();
        std::ifstream file(m_path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    void Restore()
    {
        if (m_nSaved < 0)
            return;
        std::fflush(stderr);
        dup2(m_nSaved, 2);
        close(m_nSaved);
        m_nSaved = -1;
    }
    std::string m_path;
    int m_nSaved = -1;
};

TEST(WithoutAnyFont, TextCallsFailAndOneLineSaysWhatIsMissing)
{
    test::CScratchFolder folder;
    const std::string config = (folder.GetPath() / "fonts.conf").string();
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    CCapturedStderr captured((folder.GetPath() / "stderr").string());

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(hBitmap, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ hOldBitmap = SelectObject(hdc, hBitmap);
    HFONT hFont = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, kGothic);
    ASSERT_NE(hFont, nullptr) << "a font object is made, as GDI always makes one";
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetTextColor(hdc, 0xFFFFFF);
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, 0xFF0000);

    const WCHAR wideText[] = {0x76F8, 0x624B, 0};
    EXPECT_FALSE(TextOutA(hdc, 0, 0, kOpponentRock, int(sizeof kOpponentRock - 1)));
    EXPECT_FALSE(TextOutW(hdc, 0, 0, wideText, 2));
    EXPECT_FALSE(TextOutA(hdc, 0, 0, "SCORE", 5));
    // The stock font has nothing to draw with either.
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    EXPECT_FALSE(TextOutA(hdc, 0, 0, "SCORE", 5));

    const uint32_t* pPixels = static_cast<const uint32_t*>(pBits);
    EXPECT_EQ(std::vector<uint32_t>(pPixels, pPixels + 64 * 16), std::vector<uint32_t>(64 * 16, 0u))
        << "a failed call draws nothing, not even its background";

    const std::string text = captured.Take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("\"ＭＳ ゴシック\" was asked for"), std::string::npos) << text;
    EXPECT_NE(text.find("IPAGothic"), std::string::npos) << text;
    EXPECT_NE(text.find("FONTCONFIG_FILE=" + config), std::string::npos) << text;
    EXPECT_NE(text.find("Debian package fonts-ipafont-gothic"), std::string::npos) << text;

    SelectObject(hdc, hOldFont);
    SelectObject(hdc, hOldBitmap);
    EXPECT_TRUE(DeleteObject(hFont));
    EXPECT_TRUE(DeleteObject(hBitmap));
    EXPECT_TRUE(DeleteDC(hdc));
    EXPECT_EQ(host::GetLiveGdiObjects(), 0);
}

}  // namespace
