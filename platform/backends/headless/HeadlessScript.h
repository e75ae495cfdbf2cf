#pragma once
// A script for a whole program run on the headless backend, named by the
// environment variable QUORVEL_HEADLESS_SCRIPT: what the user does, and which
// frames to capture, frame by frame. A frame ends with each present to the
// screen; the first is frame 1. Lines:
//   clock <ms>                 the virtual clock at start
//   at <frame> capture <file>  the main window's picture of that frame, as PNG
//   at <frame> close           the user closes the main window
//   at <frame> focus on|off    the main window gains or loses the focus
//   at <frame> lose-surfaces   another program takes the display
//   at <frame> key down|up <k> a key, by its PC scan code, which is its
//                              DirectInput key code (0x2C is Z)
//   joystick <name>            a joystick attached at start (two axes, 32
//                              buttons), which the program finds when it
//                              looks for joysticks
//   at <frame> stick <x> <y>   the first joystick's two axes, each from
//                              -32768 to 32767, 0 at rest (y is down)
//   at <frame> button <b> down|up  the first joystick's button, 0 to 31
//   at <frame> pov <direction> the first joystick's hat: centre, up,
//                              up-right, right, down-right, down, down-left,
//                              left or up-left
//   at <frame> joystick-plug <name>  a game pad plugged in, in the standard
//                              layout: sticks on axes 0 1 (left) and 3 4
//                              (right), triggers on 2 and 5 (at rest
//                              -32768), buttons 0 to 10 (A B X Y first), the
//                              D-pad on its hat; listed after those attached
//   at <frame> joystick-unplug <index>|<name>  the joystick at that place in
//                              the list of those attached (0 is the first),
//                              or the first of that name, unplugged; those
//                              after it move up one place
//   at <frame> pad <index> stick <x> <y>   that joystick's axes 0 and 1
//   at <frame> pad <index> axis <a> <value>  its axis a, 0 to 7
//   at <frame> pad <index> button <b> down|up  its button, 0 to 31
//   at <frame> pad <index> pov <direction>   its hat, as pov above
//                              A line naming a joystick that is not
//                              attached at its frame refuses the script.
//   at <frame> capture-sound <file> <frames>
//                              the next <frames> sample frames (a left and a
//                              right sample each; not game frames) of the
//                              sound output as a WAV file, 16-bit stereo at
//                              the output's rate; the
//                              output plays only what is captured, so a sound
//                              started in frame N begins a capture made then
//   scale <n>                  the display's scale at start, 1 to 8: the
//                              window is shown at its size times that
//   scaling integer|aspect|stretch  how the host scales a window's picture
//                              shown larger (integer at start)
//   at <frame> show <w> <h>    the player or the window manager shows the main
//                              window at w x h (maximized, resized, full
//                              screen); "show own" gives back its own size
//   at <frame> capture-shown <file>  what the host shows of the main window,
//                              at the size it shows it, as PNG
//   screen <w> <h>             the machine's screen, 1 to 65535 each (1920
//                              x 1080 at start)
//   at <frame> full-screen on|off  the player shows the main window over the
//                              whole machine's screen, or back at the size
//                              it had
//   remember                   framed windows are remembered between runs
//                              as the windowed backend remembers them, in
//                              the same file: they open at the size, place
//                              and full screen they were last shown at
//   at <frame> mouse <x> <y>   the mouse goes to that point of the main
//                              window as the host shows it (its client
//                              area at scale 1; at the shown size otherwise)
//   at <frame> mouse-button left|right|middle down|up
//                              a mouse button, where the mouse is
//   at <frame> wheel <n>       the wheel turned n notches, away from the
//                              user above 0 (-1000 to 1000, not 0)
//   at <frame> text "<chars>"  characters typed into the window with the
//                              focus, in UTF-8; \" is a quote, \\ a backslash
//                              (no #, which starts a comment)
// Actions of frame N happen right after its present, so the program sees them
// from frame N + 1 on. '#' starts a comment. A capture whose file cannot be
// written ends the run with status 2; a program started through the host's
// main whose script has no close line ends 600 frames after its last line
// with status 3.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace host {

class IHeadlessControls;

class CHeadlessScript {
public:
    // Loads the script, if one is named; a script that cannot be read or
    // understood ends the program with status 2 after saying why.
    void Load(IHeadlessControls& controls);

    struct SError {
        int m_nLine = 0;
        std::string m_why;
    };
    // Reads a script's lines; false, with the line and the reason, for the
    // first that is not understood. Joysticks are attached by Load.
    bool Parse(std::istream& text, SError& error);
    size_t GetActionCount() const { return m_actions.size(); }
    // The frame of the earliest action, 0 when there is none.
    unsigned GetFirstActionFrame() const { return m_actions.empty() ? 0 : m_actions.begin()->first; }
    // The frame of the latest action, 0 when there is none.
    unsigned GetLastActionFrame() const { return m_actions.empty() ? 0 : m_actions.rbegin()->first; }
    // Runs the actions due after the given frame. A capture that cannot be
    // written ends the run with status 2, since its test would look at a
    // file that is not there.
    void Run(IHeadlessControls& controls, unsigned nFrame) const;
    // Frames a run goes on after the script's last line before it is ended.
    static constexpr unsigned kFramesLeftRunning = 600;
    // Ends the run with status 3, saying why, once kFramesLeftRunning frames
    // have passed after the last line of a script without a close line.
    void EndIfLeftRunning(unsigned nFrame) const;
    // Ends the run with status 3, saying why, when the program has polled
    // for messages nWaits times since its last frame, nFrame.
    [[noreturn]] void EndWithoutFrames(unsigned nFrame, unsigned nWaits) const;

private:
    struct SAction {
        int m_nLine = 0;
        std::string m_verb;
        std::string m_argument;
        int m_nKey = 0;
        bool m_bDown = false;
        long m_nX = 0;
        long m_nY = 0;
        std::string m_file;
        // A pad line's joystick and what it does to it.
        int m_nPad = -1;
        std::string m_padVerb;
        int m_nControl = 0;
        // mouse-button: the EMouseButton; text: the characters.
        int m_nButton = 0;
        std::string m_text;
    };
    struct SScriptPad {
        uint32_t m_nId;
        std::string m_name;
    };
    // Whether each line naming a joystick names one attached at its frame.
    bool CheckPads(SError& error) const;
    // The place in the list of attached joysticks that an unplug line names, or -1.
    static int FindUnplugged(const std::vector<std::string>& names, const std::string& argument);

    // The joystick that stick and button move: the first one attached.
    uint32_t m_nJoystick = 0;

    std::multimap<unsigned, SAction> m_actions;
    std::vector<std::string> m_joystickNames;
    // The joysticks the script has attached and not unplugged, in their
    // order; the actions of each frame change it as they run.
    mutable std::vector<SScriptPad> m_pads;
    std::string m_path;
    // Whether a line closes the window.
    bool m_bCloses = false;
    int32_t m_nScale = 0;
    std::string m_scaling;
    long m_nScreenWidth = 0;
    long m_nScreenHeight = 0;
    bool m_bRemember = false;
    bool m_bClock = false;
    uint32_t m_nClock = 0;
};

}  // namespace host
