#pragma once
// How long after its launch a program showed its first frame. The harness that
// starts a benchmark (bench/Compare.py) reads the real-time clock just before it
// spawns the process and hands the reading over in QUORVEL_BENCH_LAUNCH_NS, in
// nanoseconds since 1970: the real-time clock is the one clock that a Linux
// harness and a program under Wine read alike.

namespace bench {

// Milliseconds from the launch to now, or a negative number when no launch time was handed over.
double MillisecondsSinceLaunch();

}  // namespace bench
