// What the windowed backend shows, read back from SDL's window surface, with
// SDL's dummy video driver standing in for a display: the window's part of
// the screen after every present, when all of it changes, when some rows do,
// when none do, and a 16-bit full-screen mode stretched over the window.

#include "World.h"
#include "host/HostControl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using quorvelLibrary::CGameObject;

[[maybe_unused]] const int g_nDummyVideo = setenv("SDL_VIDEODRIVER", "dummy", 0);

struct CDisplayAccess : CGameObject {
    static IDirectDrawSurface7* Primary() { return m_pPS; }
    static IDirectDrawSurface7* BackBuffer() { return m_pBB; }
};

// Writes every pixel of the back buffer through Lock.
void DrawBackBuffer(const std::function<uint32_t(int, int)>& pixel)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    ASSERT_EQ(CDisplayAccess::BackBuffer()->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const int nBytes = int(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (int y = 0; y < int(desc.dwHeight); ++y) {
        for (int x = 0; x < int(desc.dwWidth); ++x) {
            const uint32_t nValue = pixel(x, y);
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * nBytes, &nValue, size_t(nBytes));
        }
    }
    CDisplayAccess::BackBuffer()->Unlock(nullptr);
}

// The frame tail's present: the back buffer stretched onto the window.
void Present()
{
    RECT rcSource = CGameObject::GetScreenSize();
    RECT rcTarget = CGameObject::GetWindowSize();
    RECT* pTarget = nullptr;
    if (!CGameObject::isFullScreen()) {
        POINT origin = {0, 0};
        ClientToScreen(CGameObject::GetHWnd(), &origin);
        rcTarget = RECT{rcTarget.left + origin.x, rcTarget.top + origin.y, rcTarget.right + origin.x,
                        rcTarget.bottom + origin.y};
        pTarget = &rcTarget;
    }
    ASSERT_EQ(CDisplayAccess::Primary()->Blt(pTarget, CDisplayAccess::BackBuffer(), &rcSource, DDBLT_WAIT, nullptr),
              DD_OK);
}

// SDL's window of the main window, found by its title.
SDL_Surface* ShownSurface()
{
    char szTitle[256] = "";
    GetWindowTextA(test::MainWindow(), szTitle, int(sizeof szTitle));
    for (Uint32 nId = 1; nId < 64; ++nId) {
        SDL_Window* pWindow = SDL_GetWindowFromID(nId);
        if (pWindow != nullptr && std::strcmp(SDL_GetWindowTitle(pWindow), szTitle) == 0)
            return SDL_GetWindowSurface(pWindow);
    }
    return nullptr;
}

// Every pixel of the window against the back buffer's pixel under its centre.
void ExpectShown(const std::function<uint32_t(int, int)>& backBuffer, int nBackWidth, int nBackHeight)
{
    SDL_Surface* pShown = ShownSurface();
    ASSERT_NE(pShown, nullptr);
    ASSERT_EQ(pShown->format->format, Uint32(SDL_PIXELFORMAT_RGB888));
    const uint64_t nStepX = (uint64_t(nBackWidth) << 16) / uint64_t(pShown->w);
    const uint64_t nStepY = (uint64_t(nBackHeight) << 16) / uint64_t(pShown->h);
    int nWrong = 0;
    for (int y = 0; y < pShown->h; ++y) {
        const int sy = int((nStepY / 2 + uint64_t(y) * nStepY) >> 16);
        for (int x = 0; x < pShown->w; ++x) {
            const int sx = int((nStepX / 2 + uint64_t(x) * nStepX) >> 16);
            uint32_t nShown = 0;
            std::memcpy(&nShown, static_cast<uint8_t*>(pShown->pixels) + y * pShown->pitch + x * 4, 4);
            if ((nShown & 0xFFFFFF) != backBuffer(sx, sy) && ++nWrong <= 3)
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << std::hex << nShown << " instead of "
                              << backBuffer(sx, sy);
        }
    }
    EXPECT_EQ(nWrong, 0);
}

uint32_t Pattern(int x, int y)
{
    return uint32_t(x * 3 & 0xFF) << 16 | uint32_t(y * 5 & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}

class WindowedDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_STREQ(host::GetBackendName(), "windowed"); }
    void TearDown() override { test::Uninitialize(); }
};

TEST_F(WindowedDisplay, TheWindowShowsEveryPresentWhetherAllSomeOrNoRowsChanged)
{
    ASSERT_TRUE(test::OpenGameDisplay("windowed-display"));
    DrawBackBuffer(Pattern);
    Present();
    ExpectShown(Pattern, 320, 240);

    // A band of rows changes, and the picture's last row.
    auto changed = [](int x, int y) {
        return (y >= 100 && y < 110) || y == 239 ? 0x00FF00u - uint32_t(x) : Pattern(x, y);
    };
    DrawBackBuffer(changed);
    Present();
    ExpectShown(changed, 320, 240);

    Present();
    ExpectShown(changed, 320, 240);
}

TEST_F(WindowedDisplay, ASixteenBitFullScreenModeIsStretchedOverTheWindowInItsColours)
{
    CGameObject::SetScreenMode(true);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    ASSERT_TRUE(test::Initialize("windowed-full-screen"));
    ShowWindow(test::MainWindow(), SW_SHOWNORMAL);
    test::HandleMessages();
    ASSERT_TRUE(CGameObject::isFullScreen());
    auto pattern = [](int x, int y) { return uint32_t((x * 7 + y * 13) & 0xFFFF); };
    DrawBackBuffer(pattern);
    Present();
    // The screen is 5-6-5; each channel is widened with its top bits repeated below.
    auto widened = [&pattern](int x, int y) {
        const uint32_t nPixel = pattern(x, y);
        const uint32_t nRed = nPixel >> 11 & 0x1F, nGreen = nPixel >> 5 & 0x3F, nBlue = nPixel & 0x1F;
        return (nRed << 3 | nRed >> 2) << 16 | (nGreen << 2 | nGreen >> 4) << 8 | (nBlue << 3 | nBlue >> 2);
    };
    ExpectShown(widened, 320, 240);
    CGameObject::SetScreenMode(false);
}

}  // namespace
