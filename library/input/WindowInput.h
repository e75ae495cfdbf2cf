#pragma once
// What the framework's window procedure gathers of the mouse and the typed
// characters between two frames, for CMouse and CTextInput to take.

#include "platform.h"

#include <string>

namespace quorvelLibrary {

struct SWindowMouse {
    // The last point the mouse moved to over the client area, and whether
    // it has moved there at all.
    POINT ptClient = {0, 0};
    bool bSeen = false;
    // Indexed 0 left, 1 right, 2 middle: down now, and the presses and
    // releases since last taken, so that a click within one frame counts.
    bool down[3] = {false, false, false};
    int nPressed[3] = {0, 0, 0};
    int nReleased[3] = {0, 0, 0};
    // In WHEEL_DELTA's units, away from the player above 0.
    int nWheel = 0;
};

struct SWindowText {
    // Whether a started CTextInput takes them: until then they are dropped.
    bool bTaking = false;
    // The characters typed since last taken, in UTF-8, up to kMostBytes.
    std::string utf8;
    static constexpr size_t kMostBytes = 4096;
    // The lead byte of a double-byte character whose trail byte is to come.
    int nLeadByte = -1;
};

SWindowMouse& GetWindowMouse();
SWindowText& GetWindowTyping();

// Handles the window's mouse and character messages, setting lResult; false
// for any other message.
bool HandleWindowInput(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

}  // namespace quorvelLibrary
