#pragma once
// The backends this host is built with, each made by a function of its own.

#include "backend_interface/Backend.h"

#include <memory>

namespace host {

// A real machine through SDL2: a window, keyboard and joysticks, sound, the monotonic clock.
std::unique_ptr<CBackend> CreateSdlBackend();
// A scripted machine for tests: a virtual desktop, clock, keyboard and joysticks.
std::unique_ptr<CBackend> CreateHeadlessBackend();
// A browser page, built with emscripten: a canvas, the page's keyboard,
// gamepads and sound, its clock.
std::unique_ptr<CBackend> CreateWebBackend();
// The template for a new backend: a machine with a clock and a display that
// shows nothing, chosen by name like the others so that it is run as a new one is.
std::unique_ptr<CBackend> CreateStubBackend();

// The backend as the environment asks: recording a replay into the file
// QUORVEL_RECORD names, playing the one QUORVEL_REPLAY names, or as it is.
std::unique_ptr<CBackend> WrapForReplay(std::unique_ptr<CBackend> pBackend);

}  // namespace host
