#pragma once
// The real machine: the monotonic clock and, through SDL2, the display.

#include "../Backend.h"

namespace host {

class CSdlBackend : public CBackend {
public:
    const char* GetName() const override { return "windowed"; }

    DWORD ReadClock() override;
    void Sleep(DWORD dwMilliseconds) override;
    void WriteDebugOutput(const char*) override {}
};

}  // namespace host
