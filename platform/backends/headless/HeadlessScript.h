#pragma once
// A script for a whole program run on the headless backend, named by the
// environment variable QUORVEL_HEADLESS_SCRIPT: what the user does, and which
// frames to capture, frame by frame. A frame ends with each present to the
// screen. Lines:
//   clock <ms>                 the virtual clock at start
//   at <frame> capture <file>  the main window's picture of that frame, as PNG
//   at <frame> close           the user closes the main window
//   at <frame> focus on|off    the main window gains or loses the focus
//   at <frame> lose-surfaces   another program takes the display
//   at <frame> key down|up <k> a key, by its PC scan code, which is its
//                              DirectInput key code (0x2C is Z)
// Actions of frame N happen right after its present, so the program sees them
// from frame N + 1 on. '#' starts a comment.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>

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
    // first that is not understood.
    bool Parse(std::istream& text, SError& error);
    size_t GetActionCount() const { return m_actions.size(); }
    // Runs the actions due after the given frame.
    void Run(IHeadlessControls& controls, unsigned nFrame) const;

private:
    struct SAction {
        std::string m_verb;
        std::string m_argument;
        int m_nKey = 0;
        bool m_bDown = false;
    };

    std::multimap<unsigned, SAction> m_actions;
    bool m_bClock = false;
    uint32_t m_nClock = 0;
};

}  // namespace host
