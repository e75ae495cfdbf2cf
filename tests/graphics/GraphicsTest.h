#pragma once
// What the graphics tests share: a display opened in one of the pixel
// formats, a working directory of the test's own for bitmap files, pixels
// read back from surfaces, and the check that every DirectDraw and GDI
// object a test made is gone at its end.

#include "BitmapFile.h"
#include "World.h"
#include "host/HostControl.h"

#include <gtest/gtest.h>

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
    std::string m_previousDirectory;
    int m_nGdiAtStart = 0;
    bool m_bOpen = false;
};

}  // namespace test
