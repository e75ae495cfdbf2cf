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
//   at <frame> key down|up <k> a key, by DirectInput key code (0x2C is Z)
// Actions of frame N happen right after its present, so the program sees them
// from frame N + 1 on. '#' starts a comment.

namespace host {

class CHeadlessBackend;

// Loads the script, if one is named, when the headless backend starts.
void StartHeadlessScript(CHeadlessBackend& backend);
// Runs the actions due after the given frame.
void RunHeadlessScript(unsigned nFrame);

}  // namespace host
