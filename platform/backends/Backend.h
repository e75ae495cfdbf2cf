#pragma once
// What the host needs from the machine it runs on. The services of platform/
// are written once against this; a backend supplies the real machine (SDL2)
// or a scripted one (headless).

#include "../types/WinTypes.h"

#include <cstdint>

namespace host {

class CBackend {
public:
    virtual ~CBackend() = default;

    virtual const char* GetName() const = 0;

    // Milliseconds since an arbitrary start, wrapping after 2^32 like timeGetTime.
    virtual DWORD ReadClock() = 0;
    virtual void Sleep(DWORD dwMilliseconds) = 0;

    // Debugger output as the program wrote it (code page 932 bytes).
    virtual void WriteDebugOutput(const char* pText) = 0;
};

// The backend of this process, chosen at the first call and kept for its life.
CBackend& GetBackend();

}  // namespace host
