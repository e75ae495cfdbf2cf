#pragma once
// QUORVEL_ASSERT(condition): a precondition of the host's own code that its
// callers make sure of, such as a rectangle already checked against its
// picture. Builds that run the tests compile it in (QUORVEL_ASSERTIONS), and
// there a condition that does not hold is printed with its file and line on
// stderr and the process aborts, at the call that broke it rather than at the
// memory it went on to spoil. Elsewhere the condition is not evaluated.

#if defined(QUORVEL_ASSERTIONS)

#include <cstdio>
#include <cstdlib>

namespace host {

[[noreturn]] inline void AssertionFailed(const char* szCondition, const char* szFile, int nLine)
{
    std::fprintf(stderr, "quorvel host: assertion failed: %s at %s:%d\n", szCondition, szFile, nLine);
    std::fflush(stderr);
    std::abort();
}

}  // namespace host

#define QUORVEL_ASSERT(condition) ((condition) ? (void)0 : ::host::AssertionFailed(#condition, __FILE__, __LINE__))

#else

// The condition still compiles, so that it stays right, and a value that only
// it reads is not taken for an unused one.
#define QUORVEL_ASSERT(condition) ((void)sizeof(!(condition)))

#endif
