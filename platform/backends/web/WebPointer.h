#pragma once
// The page's mouse and typed text for the web backend (WebPointer.js): the
// canvas's pixels are the client pixels of the window it shows.

#include "backend_interface/Pointer.h"

#include <vector>

namespace host {

// What the page's pointer and typing did since the last call, over the window the canvas shows.
void PumpWebPointer(WindowId canvasWindow, std::vector<SPointerEvent>& events);
void ReadWebMouse(SMouseReading& reading);
void ShowWebPointer(bool bShown);

}  // namespace host
