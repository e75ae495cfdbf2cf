#pragma once
// The entry that a benchmark program of the framework can take instead of a
// WinMain of its own (link BenchMain.cpp): it opens the world on a 320 x 240
// virtual screen, runs the benchmarks the command line asks for and closes
// the world. The program names itself, for its messages, with
//     const char* const bench::kProgramName = "rotation_bench";

namespace bench {

extern const char* const kProgramName;

}  // namespace bench
