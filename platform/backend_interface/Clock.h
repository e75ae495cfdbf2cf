#pragma once
// The machine's clock, as a backend offers it to the host.

#include <cstdint>

namespace host {

class IClock {
public:
    virtual ~IClock() = default;

    // Milliseconds since an arbitrary start, wrapping after 2^32 like timeGetTime.
    virtual uint32_t ReadClock() = 0;
    // Gives the processor up for about that long, to well under a millisecond.
    virtual void Sleep(uint32_t nMilliseconds) = 0;
};

}  // namespace host
