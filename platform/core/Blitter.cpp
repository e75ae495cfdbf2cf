#include "Blitter.h"

#include <cstring>
#include <vector>

namespace host {

namespace {

template <typename TPixel>
TPixel Load(const uint8_t* p)
{
    TPixel value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename TPixel>
void Store(uint8_t* p, TPixel value)
{
    std::memcpy(p, &value, sizeof value);
}

// One copy, with everything its rows need.
struct SCopy {
    uint8_t* m_pTarget;
    ptrdiff_t m_nTargetPitch;
    LONG m_nTargetWidth;
    LONG m_nTargetHeight;
    const uint8_t* m_pSource;
    ptrdiff_t m_nSourcePitch;
    LONG m_nSourceWidth;
    LONG m_nSourceHeight;
    EPixelFormat m_targetFormat;
    EPixelFormat m_sourceFormat;
    SBlitOptions m_options;
};

// Positions in 16.16 fixed point: the first sample is half a step in, and
// each target pixel moves one step of source width over target width.
struct SStep {
    uint64_t m_nStart;
    uint64_t m_nStep;
};

SStep StepFor(LONG nSource, LONG nTarget)
{
    const uint64_t nStep = (uint64_t(nSource) << 16) / uint64_t(nTarget);
    return SStep{nStep / 2, nStep};
}

template <typename TTarget, typename TSource>
void CopyRows(const SCopy& copy)
{
    const bool bConvert = copy.m_targetFormat != copy.m_sourceFormat;
    const SStep columns = StepFor(copy.m_nSourceWidth, copy.m_nTargetWidth);
    const SStep rows = StepFor(copy.m_nSourceHeight, copy.m_nTargetHeight);
    uint64_t nRow = rows.m_nStart;
    for (LONG y = 0; y < copy.m_nTargetHeight; ++y, nRow += rows.m_nStep) {
        LONG nSourceY = LONG(nRow >> 16);
        if (copy.m_options.m_bMirrorUpDown)
            nSourceY = copy.m_nSourceHeight - 1 - nSourceY;
        const uint8_t* pSourceRow = copy.m_pSource + ptrdiff_t(nSourceY) * copy.m_nSourcePitch;
        uint8_t* pTarget = copy.m_pTarget + ptrdiff_t(y) * copy.m_nTargetPitch;
        uint64_t nColumn = columns.m_nStart;
        for (LONG x = 0; x < copy.m_nTargetWidth; ++x, nColumn += columns.m_nStep, pTarget += sizeof(TTarget)) {
            LONG nSourceX = LONG(nColumn >> 16);
            if (copy.m_options.m_bMirrorLeftRight)
                nSourceX = copy.m_nSourceWidth - 1 - nSourceX;
            const uint32_t nPixel = Load<TSource>(pSourceRow + ptrdiff_t(nSourceX) * ptrdiff_t(sizeof(TSource)));
            if (copy.m_options.m_bKeyed && nPixel == copy.m_options.m_dwKey)
                continue;
            const uint32_t nValue =
                bConvert ? PixelOfRgb(copy.m_targetFormat, RgbOfPixel(copy.m_sourceFormat, nPixel)) : nPixel;
            Store<TTarget>(pTarget, TTarget(nValue));
        }
    }
}

bool Overlap(const uint8_t* pA, size_t nA, const uint8_t* pB, size_t nB)
{
    return pA < pB + nB && pB < pA + nA;
}

}  // namespace

void FillPixels(CPixelBuffer& target, const RECT& rcTarget, DWORD dwPixel)
{
    const LONG nWidth = rcTarget.right - rcTarget.left;
    for (LONG y = rcTarget.top; y < rcTarget.bottom; ++y) {
        uint8_t* pRow = target.Row(y);
        if (target.GetFormat().GetBytesPerPixel() == 4) {
            auto* pPixels = reinterpret_cast<uint32_t*>(pRow) + rcTarget.left;
            for (LONG x = 0; x < nWidth; ++x)
                pPixels[x] = dwPixel;
        } else {
            auto* pPixels = reinterpret_cast<uint16_t*>(pRow) + rcTarget.left;
            for (LONG x = 0; x < nWidth; ++x)
                pPixels[x] = uint16_t(dwPixel);
        }
    }
}

void CopyPixels(CPixelBuffer& target, const RECT& rcTarget, const CPixelBuffer& source, const RECT& rcSource,
                const SBlitOptions& options)
{
    const size_t nTargetBytes = target.GetFormat().GetBytesPerPixel();
    const size_t nSourceBytes = source.GetFormat().GetBytesPerPixel();
    SCopy copy;
    copy.m_pTarget = target.Row(rcTarget.top) + ptrdiff_t(rcTarget.left) * ptrdiff_t(nTargetBytes);
    copy.m_nTargetPitch = target.GetPitch();
    copy.m_nTargetWidth = rcTarget.right - rcTarget.left;
    copy.m_nTargetHeight = rcTarget.bottom - rcTarget.top;
    copy.m_pSource = source.Row(rcSource.top) + ptrdiff_t(rcSource.left) * ptrdiff_t(nSourceBytes);
    copy.m_nSourcePitch = source.GetPitch();
    copy.m_nSourceWidth = rcSource.right - rcSource.left;
    copy.m_nSourceHeight = rcSource.bottom - rcSource.top;
    copy.m_targetFormat = target.GetFormat().m_id;
    copy.m_sourceFormat = source.GetFormat().m_id;
    copy.m_options = options;

    const size_t nTargetSpan = size_t(copy.m_nTargetHeight - 1) * size_t(copy.m_nTargetPitch) +
                               size_t(copy.m_nTargetWidth) * nTargetBytes;
    const size_t nSourceSpan = size_t(copy.m_nSourceHeight - 1) * size_t(copy.m_nSourcePitch) +
                               size_t(copy.m_nSourceWidth) * nSourceBytes;
    const bool bPlain = !options.m_bKeyed && !options.m_bMirrorLeftRight && !options.m_bMirrorUpDown &&
                        copy.m_targetFormat == copy.m_sourceFormat && copy.m_nTargetWidth == copy.m_nSourceWidth &&
                        copy.m_nTargetHeight == copy.m_nSourceHeight;
    if (bPlain) {
        // Row by row, in the order that reads every source row before it is
        // written over when the two share memory.
        const size_t nLength = size_t(copy.m_nTargetWidth) * nTargetBytes;
        const bool bUpward = copy.m_pTarget > copy.m_pSource;
        for (LONG i = 0; i < copy.m_nTargetHeight; ++i) {
            const LONG y = bUpward ? copy.m_nTargetHeight - 1 - i : i;
            std::memmove(copy.m_pTarget + ptrdiff_t(y) * copy.m_nTargetPitch,
                         copy.m_pSource + ptrdiff_t(y) * copy.m_nSourcePitch, nLength);
        }
        return;
    }

    // A copy within one picture reads the picture as it was before the copy.
    std::vector<uint8_t> before;
    if (Overlap(copy.m_pTarget, nTargetSpan, copy.m_pSource, nSourceSpan)) {
        before.assign(copy.m_pSource, copy.m_pSource + nSourceSpan);
        copy.m_pSource = before.data();
    }
    if (nTargetBytes == 4)
        nSourceBytes == 4 ? CopyRows<uint32_t, uint32_t>(copy) : CopyRows<uint32_t, uint16_t>(copy);
    else
        nSourceBytes == 4 ? CopyRows<uint16_t, uint32_t>(copy) : CopyRows<uint16_t, uint16_t>(copy);
}

}  // namespace host
