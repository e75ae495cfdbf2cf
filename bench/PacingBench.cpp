// How evenly the frame limiter paces real frames: 600 frames at 60 frames per
// second on the machine's clock, with the intervals between the ends of
// consecutive frames and the processor time the waiting costs.

#include "quorvelLibrary.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const int kFrames = 600;
    quorvelLibrary::CFPS fps;
    fps.SetFPS(60);
    fps.Wait();

    std::vector<double> intervals;
    intervals.reserve(kFrames);
    const double dCpuStart = CpuSeconds();
    auto previous = std::chrono::steady_clock::now();
    const auto start = previous;
    for (int i = 0; i < kFrames; ++i) {
        fps.Wait();
        const auto now = std::chrono::steady_clock::now();
        intervals.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
    }
    const double dWall = std::chrono::duration<double>(previous - start).count();
    const double dCpu = CpuSeconds() - dCpuStart;

    double dSum = 0;
    for (double d : intervals)
        dSum += d;
    const double dMean = dSum / kFrames;
    double dSquares = 0;
    for (double d : intervals)
        dSquares += (d - dMean) * (d - dMean);
    const auto range = std::minmax_element(intervals.begin(), intervals.end());
    std::printf("pacing over %d frames at 60 fps: mean %.3f ms, sd %.3f ms, min %.3f ms, max %.3f ms, "
                "cpu %.1f %% of one core, achieved %d fps\n",
                kFrames, dMean, std::sqrt(dSquares / kFrames), *range.first, *range.second, 100.0 * dCpu / dWall,
                fps.GetNowFPS());
    return 0;
}
