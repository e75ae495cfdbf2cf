#pragma once
// Counts the heap allocations of the whole process, the host's and the
// libraries' included: the program that links AllocationCounter.cpp takes
// malloc and its kin over from the C library and passes them on.

#include <cstdint>

namespace bench {

uint64_t CountAllocations();

}  // namespace bench
