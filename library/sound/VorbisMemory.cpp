#include "VorbisMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quorvelLibrary {

namespace {

// A stream's setup of a few hundred kilobytes is usual; a damaged one can
// ask for gigabytes, or for a size that wrapped round below zero.
const size_t kMostPerPool = size_t(64) << 20;

thread_local CVorbisMemory* t_pInUse = nullptr;

}  // namespace

// Each block's header, before the memory the decoder sees; the alignment
// keeps that memory as aligned as malloc's.
struct alignas(16) CVorbisMemory::SBlock {
    SBlock* m_pPrevious;
    SBlock* m_pNext;
    CVorbisMemory* m_pPool;
    size_t m_nBytes;
};

CVorbisMemory::~CVorbisMemory()
{
    while (m_pFirst != nullptr) {
        SBlock* pBlock = m_pFirst;
        m_pFirst = pBlock->m_pNext;
        std::free(pBlock);
    }
}

CVorbisMemory::CInUse::CInUse(CVorbisMemory& memory) : m_pPrevious(t_pInUse)
{
    t_pInUse = &memory;
}

CVorbisMemory::CInUse::~CInUse()
{
    t_pInUse = m_pPrevious;
}

void* VorbisAllocate(size_t nBytes)
{
    CVorbisMemory* pPool = t_pInUse;
    const size_t nHeld = pPool != nullptr ? pPool->m_nHeld : 0;
    if (nBytes > kMostPerPool || nHeld + nBytes > kMostPerPool)
        return nullptr;
    // Zeros, since a decoder stopped halfway through a list of blocks gives
    // back the whole list, the entries it never filled too.
    auto* pBlock = static_cast<CVorbisMemory::SBlock*>(std::calloc(1, sizeof(CVorbisMemory::SBlock) + nBytes));
    if (pBlock == nullptr)
        return nullptr;
    pBlock->m_pPrevious = nullptr;
    pBlock->m_pNext = nullptr;
    pBlock->m_pPool = pPool;
    pBlock->m_nBytes = nBytes;
    if (pPool != nullptr) {
        pBlock->m_pNext = pPool->m_pFirst;
        if (pPool->m_pFirst != nullptr)
            pPool->m_pFirst->m_pPrevious = pBlock;
        pPool->m_pFirst = pBlock;
        pPool->m_nHeld += nBytes;
    }
    return pBlock + 1;
}

void VorbisFree(void* pMemory)
{
    if (pMemory == nullptr)
        return;
    CVorbisMemory::SBlock* pBlock = static_cast<CVorbisMemory::SBlock*>(pMemory) - 1;
    if (CVorbisMemory* pPool = pBlock->m_pPool) {
        if (pBlock->m_pPrevious != nullptr)
            pBlock->m_pPrevious->m_pNext = pBlock->m_pNext;
        else
            pPool->m_pFirst = pBlock->m_pNext;
        if (pBlock->m_pNext != nullptr)
            pBlock->m_pNext->m_pPrevious = pBlock->m_pPrevious;
        pPool->m_nHeld -= pBlock->m_nBytes;
    }
    std::free(pBlock);
}

void* VorbisReallocate(void* pMemory, size_t nBytes)
{
    if (pMemory == nullptr)
        return VorbisAllocate(nBytes);
    const CVorbisMemory::SBlock* pBlock = static_cast<CVorbisMemory::SBlock*>(pMemory) - 1;
    void* pMoved = VorbisAllocate(nBytes);
    if (pMoved == nullptr)
        return nullptr;
    std::memcpy(pMoved, pMemory, std::min(nBytes, pBlock->m_nBytes));
    VorbisFree(pMemory);
    return pMoved;
}

}  // namespace quorvelLibrary
