#pragma once
// What the host remembers of a program's window between runs: the size and
// place the player gave it and whether it was full screen, in a small text
// file of its own per program, under $XDG_STATE_HOME/quorvel (or
// ~/.local/state/quorvel).

#include "Display.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct SWindowState {
    // The program's own size of the window's client area, which the rest is
    // remembered for: a program that asks for another size starts anew.
    int32_t m_nProgramWidth = 0;
    int32_t m_nProgramHeight = 0;
    // The client area as shown when last neither full screen nor maximized.
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bFullScreen = false;
};

// Whether the host remembers windows at all: not while QUORVEL_SCALE sets the
// display's scale by hand (a number, not "auto"), since that run's size is
// the setting's and not the player's.
bool IsWindowStateKept();

// The program's name as a file name: the running program's own, with any
// character other than a letter, digit, '-', '_' or '.' made '_'.
std::string WindowStateName(const char* szProgram);

// The file of the program's window state; empty where neither
// XDG_STATE_HOME (an absolute path) nor HOME names a folder for it.
std::string WindowStatePath(const std::string& name);

// The file's text, and reading it back: false, with the state untouched, for
// any text that is not exactly such a file with sizes the host can show.
std::string FormatWindowState(const SWindowState& state);
bool ParseWindowState(const std::string& text, SWindowState& state);

// False where the file is missing, unreadable, too long or damaged.
bool ReadWindowState(const std::string& path, SWindowState& state);
// Makes the folders it needs and replaces the file whole (a temporary file
// renamed over it), so that a run cut short leaves the old state or the new
// one, never half of one; false where it cannot.
bool WriteWindowState(const std::string& path, const SWindowState& state);

// Whether enough of the client area to take hold of (32 x 32 pixels, or all
// of a smaller one) lies on one of the screens.
bool IsOnAScreen(const SRect& rcClient, const std::vector<SRect>& screens);

}  // namespace host
