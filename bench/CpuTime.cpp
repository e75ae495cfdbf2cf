#include "CpuTime.h"

#if defined(_WIN32)
#include "platform.h"

#include <cstdint>
#else
#include <sys/resource.h>
#endif

namespace bench {

#if defined(_WIN32)
double CpuSeconds()
{
    FILETIME creation, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    // FILETIMEs count 100-nanosecond ticks.
    auto Seconds = [](const FILETIME& time) {
        return double((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    return Seconds(kernel) + Seconds(user);
}
#else
double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
#endif

}  // namespace bench
