#pragma once
// What the graphics tests share: a display opened in one of the pixel
// formats, a working directory of the test's own for bitmap files, pixels
// read back from surfaces, and, on the host, the check that every DirectDraw
// and GDI object a test made is gone at its end.

#include "BitmapFile.h"
#include "ScratchFolder.h"
#include "World.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace test {

enum class EDisplay {
    // Windowed on a 32-bit desktop.
    kXrgb32,
    // Windowed on a 16-bit 5-6-5 desktop.
    kRgb565,
    // Full-screen 16-bit mode, 5-6-5 and 5-5-5.
    kFullScreen565,
    kFullScreen555,
};

const char* DisplayName(EDisplay display);
inline void PrintTo(EDisplay display, std::ostream* pStream)
{
    *pStream << DisplayName(display);
}

// What the platform under test does around each graphics test. The host's
// controls give a test the desktop its display needs and prove at its end
// that every object is gone; the system's own libraries (under Wine) are
// taken with the desktop they have, so only some displays can be opened there.
bool CanArrange(EDisplay display);
void BeginGraphicsTest();
void ArrangeDesktop(EDisplay display);
void EndGraphicsTest();

// The cases of a table whose display the platform can arrange; a case that is
// not a display itself names its display through a DisplayOf of its own.
inline EDisplay DisplayOf(EDisplay display)
{
    return display;
}
template <typename Case>
std::vector<Case> Arrangeable(const std::vector<Case>& cases)
{
    std::vector<Case> kept;
    for (const Case& c : cases) {
        if (CanArrange(DisplayOf(c)))
            kept.push_back(c);
    }
    return kept;
}

// The protected DirectDraw members, reached the way a derived class reaches them.
struct CDisplayAccess : quorvelLibrary::CGameObject {
    static IDirectDraw7* DirectDraw() { return m_pDD; }
    static IDirectDrawSurface7* Primary() { return m_pPS; }
    static IDirectDrawSurface7* BackBuffer() { return m_pBB; }
};

// A surface's pixels as Lock shows them, row by row.
struct SSurfacePixels {
    int nWidth = 0;
    int nHeight = 0;
    int nBitsPerPixel = 0;
    std::vector<uint32_t> values;

    uint32_t At(int x, int y) const { return values[size_t(y) * size_t(nWidth) + size_t(x)]; }
};

SSurfacePixels ReadSurface(IDirectDrawSurface7* pSurface);
void FillSurface(IDirectDrawSurface7* pSurface, const RECT* pRect, uint32_t dwValue);
// The source colour key, or 0xDEADBEEF when the surface has none.
uint32_t ColorKeyOf(IDirectDrawSurface7* pSurface);

// An off-screen surface in system memory of the open display's DirectDraw
// object; null (and a failure) when it cannot be made.
IDirectDrawSurface7* CreatePlainSurface(int nWidth, int nHeight);

// A DIB section of that depth with its bits; rows run top-down when asked.
struct SSection {
    HBITMAP hBitmap = nullptr;
    void* pBits = nullptr;
};
SSection MakeSection(int nWidth, int nHeight, int nBitsPerPixel, const std::vector<RGBQUAD>& palette = {},
                     DWORD dwCompression = BI_RGB, const DWORD* pMasks = nullptr, bool bTopDown = false);
// A 32-bit top-down DIB section: its bits are 0x00RRGGBB words, row by row.
SSection MakeXrgbSection(int nWidth, int nHeight);
uint32_t* XrgbBits(const SSection& section);
// The pixels of a bitmap as 0x00RRGGBB, row by row from the top, through a
// GDI copy into a 32-bit DIB section.
std::vector<uint32_t> ColorsOf(HBITMAP hBitmap);

class CGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Initializes the world on a 320 x 240 virtual screen in that display.
    bool Open(EDisplay display = EDisplay::kXrgb32);
    void Close();
    static IDirectDrawSurface7* BackBuffer() { return CDisplayAccess::BackBuffer(); }
    // A file of the test's working directory.
    bool WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

    std::string m_directory;

private:
    std::unique_ptr<CScratchFolder> m_pFolder;
    bool m_bOpen = false;
};

}  // namespace test
