// The host's side of the graphics fixture: its controls set the virtual
// desktop each display needs, and count the objects a test leaves behind.

#include "GraphicsTest.h"
#include "host/HostControl.h"

namespace test {

namespace headless = host::headless;

namespace {

int g_nGdiAtStart = 0;

void ResetDesktop()
{
    headless::SetSixteenBitFormat555(false);
    headless::SetDesktop(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}, 32);
}

}  // namespace

bool CanArrange(EDisplay)
{
    return true;
}

void BeginGraphicsTest()
{
    ASSERT_TRUE(headless::IsActive());
    headless::ClearFailures();
    headless::TakeDebugOutput();
    ResetDesktop();
    g_nGdiAtStart = host::GetLiveGdiObjects();
}

void ArrangeDesktop(EDisplay display)
{
    headless::SetSixteenBitFormat555(display == EDisplay::kFullScreen555);
    headless::SetDesktop(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}, display == EDisplay::kRgb565 ? 16 : 32);
}

void EndGraphicsTest()
{
    EXPECT_EQ(host::GetLiveDirectDrawObjects(), 0) << "every DirectDraw object is released";
    EXPECT_EQ(host::GetLiveGdiObjects(), g_nGdiAtStart) << "every GDI object is deleted";
    headless::ClearFailures();
    ResetDesktop();
}

}  // namespace test
