#include "Blitter.h"

#include "Assertion.h"
#include "backend_interface/PixelStretch.h"

#include <cstring>
#include <vector>

namespace host {

namespace {

template <typename TPixel>
void Store(uint8_t* p, TPixel value)
{
    std::memcpy(p, &value, sizeof value);
}

// The maps of both axes, kept from copy to copy, so that the copies of one
// size, a frame's sprites and its present, map nothing again. The library
// is loaded with the program, so its threads' variables can be reached as
// the program's own are, without a call to find them.
struct SMaps {
    CAxisMap m_columns;
    CAxisMap m_rows;
};
#if defined(__GNUC__)
__attribute__((tls_model("initial-exec")))
#endif
thread_local SMaps t_maps;

bool Overlap(const uint8_t* pA, size_t nA, const uint8_t* pB, size_t nB)
{
    return pA < pB + nB && pB < pA + nA;
}

}  // namespace

void FillPixels(CPixelBuffer& target, const RECT& rcTarget, DWORD dwPixel)
{
    QUORVEL_ASSERT(rcTarget.left >= 0 && rcTarget.top >= 0);
    QUORVEL_ASSERT(rcTarget.left < rcTarget.right && rcTarget.top < rcTarget.bottom);
    QUORVEL_ASSERT(rcTarget.right <= target.GetWidth() && rcTarget.bottom <= target.GetHeight());
    const size_t nBytes = target.GetFormat().GetBytesPerPixel();
    const size_t nWidth = size_t(rcTarget.right - rcTarget.left);
    if (nBytes == 2)
        dwPixel = (dwPixel & 0xFFFF) * 0x10001;
    // A pixel of one byte four times over, black above all, fills as memory does.
    const bool bBytes = dwPixel == (dwPixel & 0xFF) * 0x01010101;
    for (LONG y = rcTarget.top; y < rcTarget.bottom; ++y) {
        uint8_t* pRow = target.Row(y) + size_t(rcTarget.left) * nBytes;
        if (bBytes) {
            std::memset(pRow, int(dwPixel & 0xFF), nWidth * nBytes);
        } else if (nBytes == 4) {
            for (size_t x = 0; x < nWidth; ++x)
                Store<uint32_t>(pRow + 4 * x, dwPixel);
        } else {
            for (size_t x = 0; x < nWidth; ++x)
                Store<uint16_t>(pRow + 2 * x, uint16_t(dwPixel));
        }
    }
}

void CopyPixels(CPixelBuffer& target, const RECT& rcTarget, const CPixelBuffer& source, const RECT& rcSource,
                const SBlitOptions& options)
{
    QUORVEL_ASSERT(rcTarget.left >= 0 && rcTarget.top >= 0);
    QUORVEL_ASSERT(rcTarget.left < rcTarget.right && rcTarget.top < rcTarget.bottom);
    QUORVEL_ASSERT(rcTarget.right <= target.GetWidth() && rcTarget.bottom <= target.GetHeight());
    QUORVEL_ASSERT(rcSource.left >= 0 && rcSource.top >= 0);
    QUORVEL_ASSERT(rcSource.left < rcSource.right && rcSource.top < rcSource.bottom);
    QUORVEL_ASSERT(rcSource.right <= source.GetWidth() && rcSource.bottom <= source.GetHeight());
    const size_t nTargetBytes = target.GetFormat().GetBytesPerPixel();
    const size_t nSourceBytes = source.GetFormat().GetBytesPerPixel();
    SStretch stretch;
    stretch.m_pTarget = target.Row(rcTarget.top) + ptrdiff_t(rcTarget.left) * ptrdiff_t(nTargetBytes);
    stretch.m_nTargetPitch = target.GetPitch();
    stretch.m_targetFormat = target.GetFormat().m_id;
    const LONG nTargetWidth = rcTarget.right - rcTarget.left;
    const LONG nTargetHeight = rcTarget.bottom - rcTarget.top;
    stretch.m_pSource = source.Row(rcSource.top) + ptrdiff_t(rcSource.left) * ptrdiff_t(nSourceBytes);
    stretch.m_nSourcePitch = source.GetPitch();
    stretch.m_sourceFormat = source.GetFormat().m_id;
    stretch.m_bKeyed = options.m_bKeyed;
    stretch.m_nKey = options.m_dwKey;
    const LONG nSourceWidth = rcSource.right - rcSource.left;
    const LONG nSourceHeight = rcSource.bottom - rcSource.top;

    const size_t nTargetSpan = size_t(nTargetHeight - 1) * size_t(stretch.m_nTargetPitch) +
                               size_t(nTargetWidth) * nTargetBytes;
    const size_t nSourceSpan = size_t(nSourceHeight - 1) * size_t(stretch.m_nSourcePitch) +
                               size_t(nSourceWidth) * nSourceBytes;
    const bool bPlain = !options.m_bKeyed && !options.m_bMirrorLeftRight && !options.m_bMirrorUpDown &&
                        stretch.m_targetFormat == stretch.m_sourceFormat && nTargetWidth == nSourceWidth &&
                        nTargetHeight == nSourceHeight;
    if (bPlain) {
        // Row by row, in the order that reads every source row before it is
        // written over when the two share memory.
        const size_t nLength = size_t(nTargetWidth) * nTargetBytes;
        const bool bUpward = stretch.m_pTarget > stretch.m_pSource;
        for (LONG i = 0; i < nTargetHeight; ++i) {
            const LONG y = bUpward ? nTargetHeight - 1 - i : i;
            std::memmove(stretch.m_pTarget + ptrdiff_t(y) * stretch.m_nTargetPitch,
                         stretch.m_pSource + ptrdiff_t(y) * stretch.m_nSourcePitch, nLength);
        }
        return;
    }

    // A copy within one picture reads the picture as it was before the copy.
    std::vector<uint8_t> before;
    if (Overlap(stretch.m_pTarget, nTargetSpan, stretch.m_pSource, nSourceSpan)) {
        before.assign(stretch.m_pSource, stretch.m_pSource + nSourceSpan);
        stretch.m_pSource = before.data();
    }
    SMaps& maps = t_maps;
    maps.m_columns.Map(nSourceWidth, nTargetWidth, ESampling::kFixedPoint, options.m_bMirrorLeftRight, 0, nTargetWidth);
    maps.m_rows.Map(nSourceHeight, nTargetHeight, ESampling::kFixedPoint, options.m_bMirrorUpDown, 0, nTargetHeight);
    stretch.m_pColumns = &maps.m_columns;
    stretch.m_pRows = &maps.m_rows;
    StretchPixels(stretch);
}

}  // namespace host
