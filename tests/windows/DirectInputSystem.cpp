// The system's side of the DirectInput fixture: Wine's DirectInput is taken as
// it is, with its one keyboard and no joystick; nothing counts its objects.

#include "../input/DirectInputTest.h"

namespace test {

void BeginDirectInputTest() {}

void EndDirectInputTest() {}

}  // namespace test
