#pragma once
// The processor time the whole process has used, user and system together,
// from the operating system's own count: getrusage, or GetProcessTimes on Windows.

namespace bench {

double CpuSeconds();

}  // namespace bench
