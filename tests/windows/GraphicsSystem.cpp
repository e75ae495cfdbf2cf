// The system's side of the graphics fixture: Wine's desktop is taken as it
// is, Xvfb's 1024 x 768 screen at 24 bits, which Wine offers as 32-bit XRGB.
// Nothing makes it a 16-bit desktop, and Xvfb offers Wine no other size, so
// the 640 x 480 mode of the full-screen displays cannot be set; nothing counts
// the objects a test leaves behind.

#include "../graphics/GraphicsTest.h"

namespace test {

bool CanArrange(EDisplay display)
{
    return display == EDisplay::kXrgb32;
}

void BeginGraphicsTest() {}

void ArrangeDesktop(EDisplay display)
{
    if (!CanArrange(display))
        ADD_FAILURE() << "the system's desktop cannot be made ready for " << DisplayName(display);
}

void EndGraphicsTest() {}

}  // namespace test
