#pragma once
// The memory of stb's Vorbis decoder, which it takes through these calls
// rather than the C library's: each block is kept in the pool of the stream
// being decoded, so that a decoder stopped halfway by a damaged stream
// leaves nothing behind, and no block or pool grows past what a real stream
// needs.

#include <cstddef>

namespace quorvelLibrary {

class CVorbisMemory {
public:
    CVorbisMemory() = default;
    // Gives back every block still held.
    ~CVorbisMemory();
    CVorbisMemory(const CVorbisMemory&) = delete;
    CVorbisMemory& operator=(const CVorbisMemory&) = delete;

    // While one lives, the decoder's blocks on this thread come from the pool.
    class CInUse {
    public:
        explicit CInUse(CVorbisMemory& memory);
        ~CInUse();
        CInUse(const CInUse&) = delete;
        CInUse& operator=(const CInUse&) = delete;

    private:
        CVorbisMemory* m_pPrevious;
    };

    struct SBlock;

private:
    friend void* VorbisAllocate(size_t nBytes);
    friend void VorbisFree(void* pMemory);

    SBlock* m_pFirst = nullptr;
    size_t m_nHeld = 0;
};

void* VorbisAllocate(size_t nBytes);
void VorbisFree(void* pMemory);
void* VorbisReallocate(void* pMemory, size_t nBytes);

}  // namespace quorvelLibrary
