// The mouse, typed text and pads through a recording and its playback: what
// a machine of the test's own answered is what the playback gives back, call
// for call and frame for frame.

#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using host::SJoystickInfo;
using host::SJoystickReading;
using host::SMouseReading;
using host::SPointerEvent;

// What the machine gives in one frame.
struct SMoment {
    // Handed out once, at the first PumpPointerEvents of the frame; the mouse and pads below are a
    // state that can be read repeatedly.
    std::vector<SPointerEvent> m_events;
    SMouseReading m_mouse;
    std::vector<SJoystickInfo> m_pads;
    // What ReadJoystick returns. While it is false, m_reading is not handed out.
    bool m_bRead = false;
    SJoystickReading m_reading = {};
};

SPointerEvent Event(SPointerEvent::EKind kind, int32_t x, int32_t y, host::EMouseButton button, int32_t nNotches,
                    const std::string& text)
{
    SPointerEvent event;
    event.m_kind = kind;
    // One window for all events; ExpectSameEvents checks that it comes back.
    event.m_window = 7;
    event.m_nX = x;
    event.m_nY = y;
    event.m_button = button;
    event.m_nNotches = nNotches;
    event.m_text = text;
    return event;
}

std::vector<SMoment> Moments()
{
    // Index 0 is what the failure messages call frame 1. The pad is absent, present twice, then
    // absent again, so playback has to follow both its arrival and its removal.
    std::vector<SMoment> moments(4);
    moments[0].m_events = {Event(SPointerEvent::kMoved, 12, -3, host::EMouseButton::kLeft, 0, ""),
                           Event(SPointerEvent::kButtonDown, 12, -3, host::EMouseButton::kMiddle, 0, "")};
    // Too large for 32 bits and negative, so a recording that narrowed it or lost its sign would
    // show.
    moments[0].m_mouse.m_nTravelX = -70000000000;
    moments[0].m_mouse.m_buttons[2] = true;
    SJoystickInfo pad;
    pad.m_nId = 3;
    pad.m_name = "Pad";
    pad.m_nAxes = 6;
    pad.m_nButtons = 11;
    pad.m_nHats = 1;
    pad.m_bStandard = true;
    moments[1].m_pads = {pad};
    // The pad can be read in this frame only. In frame 3 it is still listed but its read fails,
    // which keeps listing and reading apart.
    moments[1].m_bRead = true;
    // The lowest 16-bit value, on the last of the pad's six axes; the hat below holds two
    // directions at once.
    moments[1].m_reading.m_axes[5] = -32768;
    moments[1].m_reading.m_hats[0] = SJoystickReading::kHatUp | SJoystickReading::kHatLeft;
    // Text beyond ASCII takes several bytes a character, so its length in bytes is not its number
    // of characters.
    moments[1].m_events = {Event(SPointerEvent::kText, 0, 0, host::EMouseButton::kLeft, 0, "山田 Zoë"),
                           Event(SPointerEvent::kWheel, 640, 480, host::EMouseButton::kLeft, -2, "")};
    moments[1].m_mouse = moments[0].m_mouse;
    moments[1].m_mouse.m_nNotches = -2;
    moments[2].m_pads = moments[1].m_pads;
    moments[2].m_mouse = moments[1].m_mouse;
    // Frame 4: the pad unplugged, no events, the mouse left as it was.
    moments[3].m_mouse = moments[1].m_mouse;
    return moments;
}

// Plays the moments back as a backend. The frame number moves on only in OnScreenPresented, so
// whatever is asked between two presents is answered from the same moment.
class CScriptedMachine final : public host::CBackend {
public:
    explicit CScriptedMachine(std::vector<SMoment> moments) : m_moments(std::move(moments)) {}
    const char* GetName() const override { return "headless"; }
    // Time follows the frame number, 0, 16, 32 and so on, and Sleep does not move it, so that runs
    // do not depend on the real clock.
    uint32_t ReadClock() override { return m_nFrame * 16; }
    void Sleep(uint32_t) override {}
    bool OpenDisplay() override { return true; }
    host::SRect GetDesktopRect() override { return host::SRect{0, 0, 800, 600}; }
    void OnScreenPresented() override { ++m_nFrame; }
    void PumpPointerEvents(std::vector<SPointerEvent>& events) override
    {
        // Each frame's events come at its first look, none at the others.
        if (m_nEventsFrame != m_nFrame && m_nFrame < m_moments.size())
            events.insert(events.end(), m_moments[m_nFrame].m_events.begin(), m_moments[m_nFrame].m_events.end());
        // Marks the frame as looked at, so a second call before the next present adds nothing.
        m_nEventsFrame = m_nFrame;
    }
    void ReadMouse(SMouseReading& reading) override { reading = Now().m_mouse; }
    void ListJoysticks(std::vector<SJoystickInfo>& joysticks) override
    {
        joysticks.insert(joysticks.end(), Now().m_pads.begin(), Now().m_pads.end());
    }
    // The id is ignored: the moment alone decides whether a read succeeds, and a failed one leaves
    // the caller's reading untouched.
    bool ReadJoystick(uint32_t, SJoystickReading& reading) override
    {
        if (Now().m_bRead)
            reading = Now().m_reading;
        return Now().m_bRead;
    }

private:
    // Past the last moment the last one holds, where PumpPointerEvents gives nothing more. The
    // list must not be empty, since size() - 1 would then wrap round.
    const SMoment& Now() const { return m_moments[m_nFrame < m_moments.size() ? m_nFrame : m_moments.size() - 1]; }

    std::vector<SMoment> m_moments;
    size_t m_nFrame = 0;
    // No frame has this number, so the events of frame 0 count as not yet given.
    size_t m_nEventsFrame = size_t(-1);
};

// What a program saw in one frame, asking as a program does: the events
// twice, the mouse, the pads and the first pad's controls.
struct SSeen {
    std::vector<SPointerEvent> m_first;
    std::vector<SPointerEvent> m_second;
    SMouseReading m_mouse;
    std::vector<SJoystickInfo> m_pads;
    bool m_bRead = false;
    SJoystickReading m_reading = {};
};

// Recording and playback both go through this loop, so the backend gets the same calls in the same
// order each time, and the two results can be compared frame by frame.
std::vector<SSeen> RunFrames(host::CBackend& backend, size_t nFrames)
{
    std::vector<SSeen> seen(nFrames);
    backend.OpenDisplay();
    for (SSeen& frame : seen) {
        backend.ReadClock();
        backend.PumpPointerEvents(frame.m_first);
        backend.PumpPointerEvents(frame.m_second);
        backend.ReadMouse(frame.m_mouse);
        backend.ListJoysticks(frame.m_pads);
        // 3 is the id of the pad in Moments(). It is asked for in frames without a pad too, so
        // that failed reads are recorded and played as well.
        frame.m_bRead = backend.ReadJoystick(3, frame.m_reading);
        backend.OnScreenPresented();
    }
    return seen;
}

void ExpectSameEvents(const std::vector<SPointerEvent>& played, const std::vector<SPointerEvent>& recorded,
                      size_t nFrame)
{
    // Stops this helper before the loop could index past the shorter list; the calling test goes
    // on.
    ASSERT_EQ(played.size(), recorded.size()) << "frame " << nFrame + 1;
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].m_kind, recorded[i].m_kind) << "frame " << nFrame + 1 << " event " << i;
        EXPECT_EQ(played[i].m_window, recorded[i].m_window);
        EXPECT_EQ(played[i].m_nX, recorded[i].m_nX);
        EXPECT_EQ(played[i].m_nY, recorded[i].m_nY);
        EXPECT_EQ(played[i].m_button, recorded[i].m_button);
        EXPECT_EQ(played[i].m_nNotches, recorded[i].m_nNotches);
        EXPECT_EQ(played[i].m_text, recorded[i].m_text);
    }
}

TEST(ReplayPointer, PlaysBackTheMouseTextAndPadsAsRecorded)
{
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                             "/replay-pointer-" + std::to_string(getpid()) + ".qrp";
    const std::vector<SMoment> moments = Moments();
    std::vector<SSeen> recorded;
    {
        // The recorder lives only in this block, so it is destroyed before the player is given the
        // same path. The machine gets a copy of the moments.
        host::CReplayRecorder recorder(std::make_unique<CScriptedMachine>(moments), path.c_str());
        recorded = RunFrames(recorder, moments.size());
    }
    // What the machine gave reached the program through the recorder.
    ASSERT_EQ(recorded[1].m_first.size(), 2u);
    // Playback is compared with the recorded run alone, so two runs that both lost the events
    // would agree; these checks rule that out.
    EXPECT_EQ(recorded[1].m_first[0].m_text, "山田 Zoë");
    EXPECT_TRUE(recorded[1].m_second.empty());
    ASSERT_EQ(recorded[1].m_pads.size(), 1u);
    EXPECT_TRUE(recorded[1].m_pads[0].m_bStandard);

    std::vector<SSeen> played;
    {
        // The machine below the playback has nothing to say.
        host::CReplayPlayer player(std::make_unique<CScriptedMachine>(std::vector<SMoment>(1)), path.c_str());
        // The machine below has one blank moment, without events or pads, so the two events of
        // frame 1 can come only from the file.
        played = RunFrames(player, moments.size());
    }
    // Removed before the comparisons, because an ASSERT_ that fails in the loop leaves the test at
    // once.
    unlink(path.c_str());
    for (size_t i = 0; i < moments.size(); ++i) {
        ExpectSameEvents(played[i].m_first, recorded[i].m_first, i);
        // The second look is compared on its own: events played at the wrong look of the right
        // frame would fail here.
        ExpectSameEvents(played[i].m_second, recorded[i].m_second, i);
        EXPECT_EQ(played[i].m_mouse.m_nTravelX, recorded[i].m_mouse.m_nTravelX) << "frame " << i + 1;
        EXPECT_EQ(played[i].m_mouse.m_nTravelY, recorded[i].m_mouse.m_nTravelY);
        EXPECT_EQ(played[i].m_mouse.m_nNotches, recorded[i].m_mouse.m_nNotches);
        for (int nButton = 0; nButton < host::kMouseButtons; ++nButton)
            EXPECT_EQ(played[i].m_mouse.m_buttons[nButton], recorded[i].m_mouse.m_buttons[nButton]);
        ASSERT_EQ(played[i].m_pads.size(), recorded[i].m_pads.size()) << "frame " << i + 1;
        for (size_t nPad = 0; nPad < played[i].m_pads.size(); ++nPad) {
            EXPECT_EQ(played[i].m_pads[nPad].m_nId, recorded[i].m_pads[nPad].m_nId);
            EXPECT_EQ(played[i].m_pads[nPad].m_name, recorded[i].m_pads[nPad].m_name);
            EXPECT_EQ(played[i].m_pads[nPad].m_nHats, recorded[i].m_pads[nPad].m_nHats);
            EXPECT_EQ(played[i].m_pads[nPad].m_bStandard, recorded[i].m_pads[nPad].m_bStandard);
        }
        ASSERT_EQ(played[i].m_bRead, recorded[i].m_bRead) << "frame " << i + 1;
        // Without a successful read neither run has a reading to compare; in these moments only
        // frame 2 gets here.
        if (played[i].m_bRead) {
            EXPECT_EQ(played[i].m_reading.m_axes[5], recorded[i].m_reading.m_axes[5]);
            EXPECT_EQ(played[i].m_reading.m_hats[0], recorded[i].m_reading.m_hats[0]);
        }
    }
}

}  // namespace
