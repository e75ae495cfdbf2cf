// How evenly the frame limiter paces real frames: 600 frames at 60 frames per
// second on the machine's clock, with the intervals between the ends of
// consecutive frames and the processor time the waiting costs.

#include "CpuTime.h"
#include "quorvelLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const int kFrames = 600;
    quorvelLibrary::CFPS fps;
    fps.SetFPS(60);
    fps.Wait();

    std::vector<double> intervals;
    intervals.reserve(kFrames);
    const double dCpuStart = bench::CpuSeconds();
    auto previous = std::chrono::steady_clock::now();
    const auto start = previous;
    for (int i = 0; i < kFrames; ++i) {
        fps.Wait();
        const auto now = std::chrono::steady_clock::now();
        intervals.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
    }
    const double dWall = std::chrono::duration<double>(previous - start).count();
    const double dCpu = bench::CpuSeconds() - dCpuStart;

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
