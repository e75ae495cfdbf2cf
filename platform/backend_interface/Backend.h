#pragma once
// What the host needs from the machine it runs on, in types of its own. The
// services of platform/ are written once against this; a backend supplies a
// real machine (SDL2), a scripted one (headless), a browser page (web) or
// nothing at all (the stub a port starts from). Where a backend has nothing to
// offer, the defaults of each part stand for a machine without it.

#include "Audio.h"
#include "Clock.h"
#include "Display.h"
#include "Input.h"
#include "Keys.h"
#include "Pointer.h"

namespace host {

class CBackend : public IClock, public IDisplay, public IInput, public IAudio, public IPointer {
public:
    // The name QUORVEL_BACKEND chooses it by.
    virtual const char* GetName() const = 0;

    // Debugger output as the program wrote it, in code page 932.
    virtual void WriteDebugOutput(const char* szText) { (void)szText; }

    // The program closed a file it wrote, moved or deleted one: a machine
    // whose files live in memory until stored elsewhere stores them now.
    virtual void OnFilesChanged() {}

    // The program is about to open a file to read it: what it finds there is
    // input from outside, which a replay notes or checks.
    virtual void OnFileRead(const char* szPath) { (void)szPath; }
};

// The backend of this process, chosen at the first call and kept for its life.
CBackend& GetBackend();

}  // namespace host
