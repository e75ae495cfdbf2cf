// The system's side of the DirectSound fixture: Wine's DirectSound plays on
// the device WineRun.sh gives it, ALSA's null device; nothing counts its
// objects or listens to what it plays.

#include "../sound/DirectSoundTest.h"

namespace test {

void BeginDirectSoundTest() {}

int CountDirectSoundObjects()
{
    return 0;
}

void ExpectAudioOpen() {}

void EndDirectSoundTest(int) {}

}  // namespace test
