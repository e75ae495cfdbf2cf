// The framework's smallest living program: a window, the frame head and tail,
// and one object that draws moving colour fills onto the virtual screen.

#include "quorvelLibrary.h"

#include <cstring>

using quorvelLibrary::CGameObject;

namespace {

class CColourFills : public CGameObject {
protected:
    void Init() override
    {
        DDPIXELFORMAT format;
        std::memset(&format, 0, sizeof format);
        format.dwSize = sizeof format;
        m_pBB->GetPixelFormat(&format);
        m_format = format;
    }

    void Exec() override
    {
        const RECT rcScreen = GetScreenSize();
        const LONG nWidth = rcScreen.right;
        const LONG nHeight = rcScreen.bottom;
        Fill(RECT{0, 0, nWidth, nHeight}, 24, 24, 48);
        // Three bars that cross the screen at their own speeds.
        const BYTE colours[3][3] = {{230, 60, 60}, {60, 200, 90}, {70, 110, 240}};
        for (int i = 0; i < 3; ++i) {
            const LONG nBar = nWidth / 6;
            const LONG nSpan = nWidth + nBar;
            const LONG x = LONG((m_nFrame * (i + 1) * 2) % unsigned(nSpan)) - nBar;
            const LONG top = nHeight / 8 + i * (nHeight / 4);
            RECT rc = {x < 0 ? 0 : x, top, x + nBar > nWidth ? nWidth : x + nBar, top + nHeight / 5};
            if (rc.right > rc.left)
                Fill(rc, colours[i][0], colours[i][1], colours[i][2]);
        }
        ++m_nFrame;
    }

private:
    // The fill value of an RGB colour in the virtual screen's own pixel format.
    DWORD Pixel(BYTE red, BYTE green, BYTE blue) const
    {
        // A channel's bits are the top bits of its 8-bit value.
        auto channel = [](BYTE value, DWORD dwMask) {
            if (dwMask == 0)
                return DWORD(0);
            int nShift = 0, nBits = 0;
            while (((dwMask >> nShift) & 1) == 0)
                ++nShift;
            while (((dwMask >> (nShift + nBits)) & 1) != 0)
                ++nBits;
            return (DWORD(value) >> (8 - nBits)) << nShift;
        };
        return channel(red, m_format.dwRBitMask) | channel(green, m_format.dwGBitMask) |
               channel(blue, m_format.dwBBitMask);
    }

    void Fill(RECT rc, BYTE red, BYTE green, BYTE blue)
    {
        DDBLTFX fill;
        std::memset(&fill, 0, sizeof fill);
        fill.dwSize = sizeof fill;
        fill.dwFillColor = Pixel(red, green, blue);
        m_pBB->Blt(&rc, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill);
    }

    DDPIXELFORMAT m_format = {};
    unsigned m_nFrame = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL COLOUR FILLS";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    CGameObject::AppendObject(new CColourFills, 1000, "fills", true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    // Messages first, then a frame, until the window is closed.
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
