// The SDL backend's clock: the machine's monotonic clock, read in
// milliseconds, and sleeps to an absolute deadline.

#include "SdlBackend.h"

#include <cerrno>
#include <ctime>

namespace host {

uint64_t CSdlBackend::Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000 + uint64_t(now.tv_nsec);
}

uint32_t CSdlBackend::ReadClock()
{
    uint64_t nNow = Now();
    uint64_t nMillisecond = nNow / 1000000;
    // A loop that reads the clock again and again at once, spinning until the
    // next millisecond, sleeps until that millisecond begins instead: it reads
    // the same values, and the processor rests. A read after real work returns at once.
    const bool bTight = nMillisecond == m_nLastMillisecond.load(std::memory_order_relaxed) &&
                        nNow - m_nLastRead.load(std::memory_order_relaxed) < kTightReadNanoseconds;
    const unsigned nTightReads = bTight ? m_nTightReads.load(std::memory_order_relaxed) + 1 : 0;
    m_nTightReads.store(nTightReads, std::memory_order_relaxed);
    if (nTightReads >= kTightReadsInARow) {
        const uint64_t nBoundary = (nMillisecond + 1) * 1000000;
        const timespec boundary = {time_t(nBoundary / 1000000000), long(nBoundary % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &boundary, nullptr) == EINTR) {
        }
        nNow = Now();
        nMillisecond = nNow / 1000000;
    }
    m_nLastMillisecond.store(nMillisecond, std::memory_order_relaxed);
    m_nLastRead.store(nNow, std::memory_order_relaxed);
    return uint32_t(nMillisecond);
}

void CSdlBackend::Sleep(uint32_t nMilliseconds)
{
    // An absolute deadline keeps the overshoot to the scheduler's wake-up
    // latency (about 0.1 ms) instead of adding it to every relative slice.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += time_t(nMilliseconds / 1000);
    deadline.tv_nsec += long(nMilliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace host
