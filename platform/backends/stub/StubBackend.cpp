// The smallest backend there can be, and the one to start a new one from:
// copy this folder, rename it, fill in what the machine offers, and list the
// new backend in backends/Backends.cpp and platform/CMakeLists.txt. Every
// part it leaves out keeps the backend interface's default, which is a
// machine without it: no keyboard, mouse, typed text, joysticks or sound,
// windows that show nothing. See platform/ARCHITECTURE.md.

#include "backends/Backends.h"

#include <chrono>
#include <thread>

namespace host {

namespace {

class CStubBackend final : public CBackend {
public:
    const char* GetName() const override { return "stub"; }

    uint32_t ReadClock() override
    {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    void Sleep(uint32_t nMilliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
    }

    // A display that is always there, of a common size, which shows nothing.
    bool OpenDisplay() override { return true; }
    SRect GetDesktopRect() override { return SRect{0, 0, 1024, 768}; }
};

}  // namespace

std::unique_ptr<CBackend> CreateStubBackend()
{
    return std::make_unique<CStubBackend>();
}

}  // namespace host
