#include "LaunchTime.h"

#include <chrono>
#include <cstdlib>

namespace bench {

double MillisecondsSinceLaunch()
{
    const long long nNow =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const char* szLaunch = std::getenv("QUORVEL_BENCH_LAUNCH_NS");
    if (szLaunch == nullptr || *szLaunch == '\0')
        return -1;
    char* pEnd = nullptr;
    const long long nLaunch = std::strtoll(szLaunch, &pEnd, 10);
    if (*pEnd != '\0' || nLaunch <= 0 || nLaunch > nNow)
        return -1;
    return double(nNow - nLaunch) / 1e6;
}

}  // namespace bench
