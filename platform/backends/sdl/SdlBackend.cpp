#include "SdlBackend.h"

#include <cerrno>
#include <ctime>

namespace host {

DWORD CSdlBackend::ReadClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t nMilliseconds = uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
    return DWORD(nMilliseconds);
}

void CSdlBackend::Sleep(DWORD dwMilliseconds)
{
    // An absolute deadline keeps the overshoot to the scheduler's wake-up
    // latency (about 0.1 ms) instead of adding it to every relative slice.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += time_t(dwMilliseconds / 1000);
    deadline.tv_nsec += long(dwMilliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace host
