#pragma once
// Allocation failure on demand, for tests of what a call does when memory runs
// out: the program that links FailingAllocator.cpp has every operator new and
// delete of its own, and on the thread that asks, allocations fail from a
// chosen one on, as they do once memory is exhausted.

#include <cstddef>

namespace test {

// From now on this thread's allocations succeed nSucceeding times more, and
// every one after that fails (operator new throws std::bad_alloc, the
// nothrow forms give null).
void FailAllocationsAfter(long nSucceeding);
// From now on this thread's allocations of nBytes or more fail, and smaller ones succeed.
void FailAllocationsOfAtLeast(size_t nBytes);
// Allocations succeed again; true when at least one failed since either call above.
bool StopFailingAllocations();

}  // namespace test
