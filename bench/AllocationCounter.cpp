#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t nSize);
void* __libc_calloc(size_t nCount, size_t nSize);
void* __libc_realloc(void* p, size_t nSize);
void* __libc_memalign(size_t nAlignment, size_t nSize);
}

namespace {

std::atomic<uint64_t> g_nAllocations{0};

}  // namespace

namespace bench {

uint64_t CountAllocations()
{
    return g_nAllocations.load(std::memory_order_relaxed);
}

}  // namespace bench

// Every allocation of the process comes through these, operator new's too.
extern "C" void* malloc(size_t nSize)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(nSize);
}

extern "C" void* calloc(size_t nCount, size_t nSize)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(nCount, nSize);
}

extern "C" void* realloc(void* p, size_t nSize)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, nSize);
}

extern "C" void* aligned_alloc(size_t nAlignment, size_t nSize)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(nAlignment, nSize);
}
