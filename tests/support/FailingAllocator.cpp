/*
 * Replaces the global operator new and delete so that a test can make allocations fail. Every form
 * of new goes through Allocate, which checks two thread-local limits, a countdown and a size,
 * before it asks the C heap; the throwing forms turn its null into std::bad_alloc. The limits are
 * independent and stay in force until StopFailingAllocations lifts both. Direct calls to malloc
 * are not affected.
 */
#include "FailingAllocator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Below 0: allocations succeed; else how many more succeed before they fail.
thread_local long t_nLeft = -1;
thread_local bool t_bFailed = false;
// Allocations of this size or more fail.
thread_local std::size_t t_nLargest = SIZE_MAX;

void* Allocate(std::size_t nSize, std::size_t nAlignment)
{
    // After FailAllocationsAfter(2) the count goes 2, 1, 0 over two successes, and it stays at 0,
    // so each later request fails. A request refused for its size leaves the count alone.
    if (t_nLeft == 0 || nSize >= t_nLargest) {
        t_bFailed = true;
        return nullptr;
    }
    if (t_nLeft > 0)
        --t_nLeft;
    // operator new must give a non-null pointer even for zero bytes, which malloc need not do.
    if (nSize == 0)
        nSize = 1;
    // The unaligned forms pass 0 and so take this branch; posix_memalign serves only stricter
    // alignments.
    if (nAlignment <= alignof(std::max_align_t))
        return std::malloc(nSize);
    void* p = nullptr;
    return posix_memalign(&p, nAlignment, nSize) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t nSize, std::size_t nAlignment)
{
    void* p = Allocate(nSize, nAlignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

namespace test {

void FailAllocationsAfter(long nSucceeding)
{
    t_bFailed = false;
    t_nLeft = nSucceeding;
}

void FailAllocationsOfAtLeast(size_t nBytes)
{
    t_bFailed = false;
    t_nLargest = nBytes;
}

bool StopFailingAllocations()
{
    t_nLeft = -1;
    t_nLargest = SIZE_MAX;
    // The flag outlives this call; the next FailAllocations call clears it.
    return t_bFailed;
}

}  // namespace test

void* operator new(std::size_t nSize)
{
    return AllocateOrThrow(nSize, 0);
}
void* operator new[](std::size_t nSize)
{
    return AllocateOrThrow(nSize, 0);
}
void* operator new(std::size_t nSize, std::align_val_t alignment)
{
    return AllocateOrThrow(nSize, std::size_t(alignment));
}
void* operator new[](std::size_t nSize, std::align_val_t alignment)
{
    return AllocateOrThrow(nSize, std::size_t(alignment));
}
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize, 0);
}
void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize, 0);
}
void* operator new(std::size_t nSize, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(nSize, std::size_t(alignment));
}
void* operator new[](std::size_t nSize, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Allocate(nSize, std::size_t(alignment));
}

void operator delete(void* p) noexcept
{
    // Both malloc and posix_memalign memory go back through free, so every delete form can ignore
    // size and alignment.
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
