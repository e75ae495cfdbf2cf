/*
 * Hands out nodes from large blocks and keeps freed ones in a list per size class for reuse; the
 * blocks go back only with the pool.
 */
#include "NodePool.h"

namespace quorvelLibrary {

CNodePool::~CNodePool()
{
    for (char* pBlock : m_blocks)
        ::operator delete(pBlock);
}

void* CNodePool::Allocate(std::size_t nBytes)
{
    // Rounds up to classes of 16 bytes: 40 bytes give class 3, a node of 48.
    const std::size_t nClass = (nBytes + kGrain - 1) / kGrain;
    if (SFree* pFree = m_free[nClass]) {
        m_free[nClass] = pFree->pNext;
        return pFree;
    }
    const std::size_t nSize = nClass * kGrain;
    if (m_nUsed + nSize > kBlock) {
        m_blocks.push_back(static_cast<char*>(::operator new(kBlock)));
        m_nUsed = 0;
    }
    void* p = m_blocks.back() + m_nUsed;
    m_nUsed += nSize;
    return p;
}

void CNodePool::Free(void* p, std::size_t nBytes)
{
    // nBytes must be what the node was allocated with, or it joins the wrong list.
    const std::size_t nClass = (nBytes + kGrain - 1) / kGrain;
    SFree* pFree = static_cast<SFree*>(p);
    pFree->pNext = m_free[nClass];
    m_free[nClass] = pFree;
}

}  // namespace quorvelLibrary
