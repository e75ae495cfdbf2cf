// What reading timeGetTime costs its callers. A loop that reads it until the
// millisecond changes would spin a whole core; the windowed host lets such a
// loop sleep to the next millisecond instead. A caller that does real work
// between its reads must not be slowed by that: its reads should return at
// once. Both are measured on the backend the environment chooses (the
// windowed backend's clock needs no display), and the same program runs under Wine.

#include "CpuTime.h"
#include "quorvelLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The result of the work, kept where the compiler must leave it.
volatile uint64_t g_nSink = 1;

// Work for the processor that reads no clock: nSteps of a xorshift generator.
void Work(int nSteps)
{
    uint64_t n = g_nSink;
    for (int i = 0; i < nSteps; ++i) {
        n ^= n << 13;
        n ^= n >> 7;
        n ^= n << 17;
    }
    g_nSink = n;
}

// Every loop calls the same copy of the work, not one inlined and laid out its own way.
void (*volatile g_pfnWork)(int) = Work;

// How many steps of Work take about dMicroseconds, from the fastest of a few tries.
int StepsFor(double dMicroseconds)
{
    const int kTrialSteps = 1 << 20;
    double dFastest = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        g_pfnWork(kTrialSteps);
        dFastest = std::min(dFastest, Microseconds(Clock::now() - start));
    }
    return std::max(1, int(dMicroseconds * kTrialSteps / dFastest));
}

// Waits for each next millisecond nChanges times over, reading the clock
// until it changes as a spinning frame limiter does.
void MeasureTightReads(int nChanges)
{
    uint64_t nReads = 1;
    const double dCpuStart = bench::CpuSeconds();
    const auto start = Clock::now();
    DWORD dwLast = timeGetTime();
    for (int i = 0; i < nChanges; ++i) {
        DWORD dwNow;
        do {
            dwNow = timeGetTime();
            ++nReads;
        } while (dwNow == dwLast);
        dwLast = dwNow;
    }
    const double dWall = Microseconds(Clock::now() - start);
    const double dCpu = bench::CpuSeconds() - dCpuStart;
    std::printf("reads until the millisecond changes: %d changes in %.1f ms, %.1f reads a change, "
                "cpu %.1f %% of one core\n",
                nChanges, dWall / 1000.0, double(nReads) / nChanges, 100.0 * dCpu * 1e6 / dWall);
}

// A read at once after another, as the frame limiter reads the clock again
// when its wait is over: how long the second read takes, after dWork µs of work.
void MeasureReadsInARow(double dWork, int nPairs)
{
    const int nSteps = StepsFor(dWork);
    std::vector<double> seconds;
    seconds.reserve(size_t(nPairs));
    for (int i = 0; i < nPairs; ++i) {
        g_pfnWork(nSteps);
        timeGetTime();
        const auto before = Clock::now();
        timeGetTime();
        seconds.push_back(Microseconds(Clock::now() - before));
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("two reads in a row: %d pairs, the second read takes median %.2f us, max %.1f us\n", nPairs,
                seconds[seconds.size() / 2], seconds.back());
}

// nReads rounds of about dWork µs of work and one clock read, against the same
// work without the reads; the fastest of a few tries of each, taken in turns.
void MeasureWorkBetweenReads(double dWork, int nReads)
{
    const int kTries = 3;
    const int nSteps = StepsFor(dWork);
    double dAlone = 1e30;
    double dWithReads = 1e30;
    std::vector<double> reads;
    reads.reserve(size_t(nReads * kTries));
    for (int nTry = 0; nTry < kTries; ++nTry) {
        auto start = Clock::now();
        for (int i = 0; i < nReads; ++i)
            g_pfnWork(nSteps);
        dAlone = std::min(dAlone, Microseconds(Clock::now() - start));

        start = Clock::now();
        for (int i = 0; i < nReads; ++i) {
            g_pfnWork(nSteps);
            const auto before = Clock::now();
            timeGetTime();
            reads.push_back(Microseconds(Clock::now() - before));
        }
        dWithReads = std::min(dWithReads, Microseconds(Clock::now() - start));
    }
    std::sort(reads.begin(), reads.end());
    std::printf("%.0f us of work between reads: %d reads, a read takes median %.2f us, max %.1f us; "
                "the loop takes %.2f times the work alone (%.1f ms against %.1f ms, the fastest of %d)\n",
                dWork, nReads, reads[reads.size() / 2], reads.back(), dWithReads / dAlone, dWithReads / 1000.0,
                dAlone / 1000.0, kTries);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The frame limiter's resolution, as the game runs.
    timeBeginPeriod(1);
    MeasureTightReads(1000);
    MeasureWorkBetweenReads(50, 2000);
    MeasureWorkBetweenReads(10, 500);
    MeasureReadsInARow(50, 1000);
    timeEndPeriod(1);
    return 0;
}
