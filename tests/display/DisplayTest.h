#pragma once
// What the display tests share, on the host and on the system: the world's
// display in the game's windowed mode, steps run in the frame pass, and the
// surfaces the display makes.

#include "World.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace test {

// What the platform under test does around each display test: the host's
// controls give it a 1024 x 768 XRGB desktop whose work area ends 40 pixels
// above the bottom, and prove at its end that every DirectDraw object is
// released; the system's desktop is taken as it is.
void BeginDisplayTest();
void EndDisplayTest();

// The protected DirectDraw members, reached the way a derived class reaches them.
struct CDisplay : quorvelLibrary::CGameObject {
    static IDirectDraw7* DirectDraw() { return m_pDD; }
    static IDirectDrawSurface7* Primary() { return m_pPS; }
    static IDirectDrawSurface7* BackBuffer() { return m_pBB; }
};

// Runs a step of the test in every frame pass.
class CStep : public quorvelLibrary::CGameObject {
public:
    explicit CStep(std::function<void()> step) : m_step(std::move(step)) {}
    ~CStep() override
    {
        if (onDestroy)
            onDestroy();
    }
    std::function<void()> onDestroy;
    int m_nRuns = 0;

protected:
    void Exec() override
    {
        ++m_nRuns;
        if (m_step)
            m_step();
    }

private:
    std::function<void()> m_step;
};

inline void FillBackBuffer(const RECT& rc, DWORD dwPixel)
{
    DDBLTFX fill;
    std::memset(&fill, 0, sizeof fill);
    fill.dwSize = sizeof fill;
    fill.dwFillColor = dwPixel;
    RECT target = rc;
    ASSERT_EQ(CDisplay::BackBuffer()->Blt(&target, nullptr, nullptr, DDBLT_WAIT | DDBLT_COLORFILL, &fill), DD_OK);
}

inline DDSURFACEDESC2 DescribeSurface(IDirectDrawSurface7* pSurface)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    EXPECT_EQ(pSurface->GetSurfaceDesc(&desc), DD_OK);
    return desc;
}

// An 8 x 8 off-screen surface in system memory of that DirectDraw object;
// null (and a failure) when it cannot be made.
inline IDirectDrawSurface7* CreatePlainSurface(IDirectDraw7* pDD)
{
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* pSurface = nullptr;
    EXPECT_EQ(pDD->CreateSurface(&desc, &pSurface, nullptr), DD_OK);
    return pSurface;
}

class CDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeginDisplayTest();
        quorvelLibrary::CGameObject::SetScreenMode(false);
        quorvelLibrary::CGameObject::SetScreenSize(320, 240);
        quorvelLibrary::CGameObject::SetWindowSize(640, 480);
    }
    void TearDown() override
    {
        if (m_bInitialized)
            Uninitialize();
        EndDisplayTest();
        quorvelLibrary::CGameObject::doTask = false;
    }

    // Each test registers a window class of its own name: classes outlive a test.
    bool Open()
    {
        m_bInitialized = Initialize(UniqueTitle().c_str());
        return m_bInitialized;
    }
    static std::string UniqueTitle()
    {
        return std::string("display-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // The game's frame tail and a step in front of it, owned by the list.
    CStep* ListFrame(std::function<void()> step = nullptr)
    {
        quorvelLibrary::CGameObject::AppendObject(new quorvelLibrary::CTaskTail, INT_MAX, true);
        CStep* pStep = new CStep(std::move(step));
        quorvelLibrary::CGameObject::AppendObject(pStep, 100, true);
        return pStep;
    }

    bool m_bInitialized = false;
};

}  // namespace test
