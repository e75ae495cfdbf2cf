// The system's side of the display fixture: Wine's desktop is Xvfb's
// 1024 x 768 screen as it is; nothing counts the DirectDraw objects.

#include "../display/DisplayTest.h"

namespace test {

void BeginDisplayTest() {}

void EndDisplayTest() {}

}  // namespace test
