#pragma once
// The memory of the object list's indexes, apart from the list's own: their
// nodes come from blocks of their own, so that the list's entries, which the
// frame pass walks, lie as close together as they did without the indexes.

#include <cstddef>
#include <new>
#include <vector>

namespace quorvelLibrary {

class CNodePool {
public:
    CNodePool() = default;
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;
    ~CNodePool();

    // A node of nBytes, at most kLargest; freed nodes are used again.
    void* Allocate(std::size_t nBytes);
    void Free(void* p, std::size_t nBytes);

    static const std::size_t kLargest = 256;

private:
    static const std::size_t kGrain = 16;
    // Large enough that the C library maps each block apart from its heap,
    // and only the pages used become resident.
    static const std::size_t kBlock = 1024 * 1024;

    struct SFree {
        SFree* pNext;
    };

    SFree* m_free[kLargest / kGrain + 1] = {};
    std::vector<char*> m_blocks;
    std::size_t m_nUsed = kBlock;
};

// Constructed before the indexes and destroyed after them.
extern CNodePool nodepool;

// The indexes' allocator: single nodes from the pool, anything else (a hash
// table's bucket array) from the heap.
template <typename T>
class CNodeAllocator {
public:
    typedef T value_type;
    // An element's size, which is a pointer's where the elements are pointers.
    static constexpr std::size_t kElementSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

    CNodeAllocator() = default;
    template <typename U>
    CNodeAllocator(const CNodeAllocator<U>&)
    {
    }

    T* allocate(std::size_t n)
    {
        if (n == 1 && kElementSize <= CNodePool::kLargest)
            return static_cast<T*>(nodepool.Allocate(kElementSize));
        return static_cast<T*>(::operator new(n* kElementSize));
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n == 1 && kElementSize <= CNodePool::kLargest)
            nodepool.Free(p, kElementSize);
        else
            ::operator delete(p);
    }

    template <typename U>
    bool operator==(const CNodeAllocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const CNodeAllocator<U>&) const
    {
        return false;
    }
};

}  // namespace quorvelLibrary
