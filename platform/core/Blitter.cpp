#include "Blitter.h"

#include "Assertion.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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

// One target row from one source row. The inner loops are made apart for each
// case, so that the common ones are as plain as a loop can be.
template <typename TTarget, typename TSource, bool bKeyed, bool bMirror, bool bConvert>
void StretchRow(const SCopy& copy, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    auto* pTarget = reinterpret_cast<TTarget*>(pTargetRow);
    const SStep columns = StepFor(copy.m_nSourceWidth, copy.m_nTargetWidth);
    uint64_t nColumn = columns.m_nStart;
    for (LONG x = 0; x < copy.m_nTargetWidth; ++x, nColumn += columns.m_nStep) {
        LONG nSourceX = LONG(nColumn >> 16);
        if (bMirror)
            nSourceX = copy.m_nSourceWidth - 1 - nSourceX;
        const uint32_t nPixel = Load<TSource>(pSourceRow + ptrdiff_t(nSourceX) * ptrdiff_t(sizeof(TSource)));
        if (bKeyed && nPixel == copy.m_options.m_dwKey)
            continue;
        Store<TTarget>(reinterpret_cast<uint8_t*>(pTarget + x),
                       TTarget(bConvert ? PixelOfRgb(copy.m_targetFormat, RgbOfPixel(copy.m_sourceFormat, nPixel))
                                        : nPixel));
    }
}

// The same rows without a stretch: each pixel is copied to its place.
template <typename TPixel, bool bKeyed>
void CopyRow(const SCopy& copy, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    if (!bKeyed) {
        std::memcpy(pTargetRow, pSourceRow, size_t(copy.m_nTargetWidth) * sizeof(TPixel));
        return;
    }
    auto* pTarget = reinterpret_cast<TPixel*>(pTargetRow);
    const auto* pSource = reinterpret_cast<const TPixel*>(pSourceRow);
    const TPixel nKey = TPixel(copy.m_options.m_dwKey);
    // A key beyond the pixel's bits matches none of its values.
    const bool bKeyFits = TPixel(copy.m_options.m_dwKey) == copy.m_options.m_dwKey;
    LONG x = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time, the keyed pixels kept from the target by a
    // mask: a sprite's edge mixes both, and a branch for each pixel is
    // mispredicted at every change.
    if (bKeyFits) {
        const __m128i key = sizeof(TPixel) == 4 ? _mm_set1_epi32(int(nKey)) : _mm_set1_epi16(short(nKey));
        const LONG nWide = copy.m_nTargetWidth - LONG(16 / sizeof(TPixel)) + 1;
        for (; x < nWide; x += LONG(16 / sizeof(TPixel))) {
            const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + x));
            __m128i* pOut = reinterpret_cast<__m128i*>(pTarget + x);
            const __m128i keyed = sizeof(TPixel) == 4 ? _mm_cmpeq_epi32(source, key) : _mm_cmpeq_epi16(source, key);
            const __m128i kept = _mm_and_si128(keyed, _mm_loadu_si128(pOut));
            _mm_storeu_si128(pOut, _mm_or_si128(kept, _mm_andnot_si128(keyed, source)));
        }
    }
#endif
    for (; x < copy.m_nTargetWidth; ++x) {
        if (!bKeyFits || pSource[x] != nKey)
            pTarget[x] = pSource[x];
    }
}

// Twice the width, the common stretch of a virtual screen onto its window:
// each pixel goes out as one store of two.
template <typename TPixel>
struct SPairOf;
template <>
struct SPairOf<uint16_t> {
    using Type = uint32_t;
};
template <>
struct SPairOf<uint32_t> {
    using Type = uint64_t;
};

template <typename TPixel>
void DoubleRow(const SCopy& copy, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    using TPair = typename SPairOf<TPixel>::Type;
    LONG x = 0;
#if defined(__SSE2__)
    // Sixteen bytes of source make thirty-two of target, each pixel paired with itself.
    const LONG nWide = copy.m_nSourceWidth - LONG(16 / sizeof(TPixel)) + 1;
    for (; x < nWide; x += LONG(16 / sizeof(TPixel))) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSourceRow + x * sizeof(TPixel)));
        __m128i* pOut = reinterpret_cast<__m128i*>(pTargetRow + 2 * x * sizeof(TPixel));
        if (sizeof(TPixel) == 4) {
            _mm_storeu_si128(pOut, _mm_unpacklo_epi32(source, source));
            _mm_storeu_si128(pOut + 1, _mm_unpackhi_epi32(source, source));
        } else {
            _mm_storeu_si128(pOut, _mm_unpacklo_epi16(source, source));
            _mm_storeu_si128(pOut + 1, _mm_unpackhi_epi16(source, source));
        }
    }
#endif
    const auto* pSource = reinterpret_cast<const TPixel*>(pSourceRow);
    for (; x < copy.m_nSourceWidth; ++x) {
        const TPair nPair = TPair(pSource[x]) | TPair(pSource[x]) << (8 * sizeof(TPixel));
        Store<TPair>(pTargetRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TPair)), nPair);
    }
}

typedef void (*RowFn)(const SCopy& copy, uint8_t* pTargetRow, const uint8_t* pSourceRow);

template <typename TTarget, typename TSource, bool bConvert>
RowFn ChooseStretch(bool bKeyed, bool bMirror)
{
    if (bKeyed)
        return bMirror ? StretchRow<TTarget, TSource, true, true, bConvert>
                       : StretchRow<TTarget, TSource, true, false, bConvert>;
    return bMirror ? StretchRow<TTarget, TSource, false, true, bConvert>
                   : StretchRow<TTarget, TSource, false, false, bConvert>;
}

template <typename TTarget, typename TSource>
RowFn ChooseRow(const SCopy& copy)
{
    const SBlitOptions& options = copy.m_options;
    const bool bKeyed = options.m_bKeyed;
    if (copy.m_targetFormat != copy.m_sourceFormat)
        return ChooseStretch<TTarget, TSource, true>(bKeyed, options.m_bMirrorLeftRight);
    if (!options.m_bMirrorLeftRight && sizeof(TTarget) == sizeof(TSource)) {
        if (copy.m_nTargetWidth == copy.m_nSourceWidth)
            return bKeyed ? CopyRow<TTarget, true> : CopyRow<TTarget, false>;
        if (!bKeyed && copy.m_nTargetWidth == 2 * copy.m_nSourceWidth)
            return DoubleRow<TTarget>;
    }
    return ChooseStretch<TTarget, TSource, false>(bKeyed, options.m_bMirrorLeftRight);
}

template <typename TTarget, typename TSource>
void CopyRows(const SCopy& copy)
{
    const RowFn pfnRow = ChooseRow<TTarget, TSource>(copy);
    const SStep rows = StepFor(copy.m_nSourceHeight, copy.m_nTargetHeight);
    const size_t nRowBytes = size_t(copy.m_nTargetWidth) * sizeof(TTarget);
    uint64_t nRow = rows.m_nStart;
    LONG nPreviousSourceY = -1;
    for (LONG y = 0; y < copy.m_nTargetHeight; ++y, nRow += rows.m_nStep) {
        LONG nSourceY = LONG(nRow >> 16);
        if (copy.m_options.m_bMirrorUpDown)
            nSourceY = copy.m_nSourceHeight - 1 - nSourceY;
        uint8_t* pTarget = copy.m_pTarget + ptrdiff_t(y) * copy.m_nTargetPitch;
        // A row stretched from the same source row as the one above is that
        // row again, unless a key lets the old picture through.
        if (nSourceY == nPreviousSourceY && !copy.m_options.m_bKeyed)
            std::memcpy(pTarget, pTarget - copy.m_nTargetPitch, nRowBytes);
        else
            pfnRow(copy, pTarget, copy.m_pSource + ptrdiff_t(nSourceY) * copy.m_nSourcePitch);
        nPreviousSourceY = nSourceY;
    }
}

// A keyed copy of the same size and format, a sprite's: the rows without a
// call and a stretch step each.
template <typename TPixel>
void CopyKeyedRows(const SCopy& copy)
{
    const uint8_t* pSource = copy.m_pSource;
    uint8_t* pTarget = copy.m_pTarget;
    for (LONG y = 0; y < copy.m_nTargetHeight; ++y) {
        CopyRow<TPixel, true>(copy, pTarget, pSource);
        pTarget += copy.m_nTargetPitch;
        pSource += copy.m_nSourcePitch;
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same for 32-bit pixels with AVX2, eight at a time, where the processor
// has it: a 24-pixel sprite row is then three steps.
__attribute__((target("avx2"))) void CopyKeyedRows32Avx2(const SCopy& copy)
{
    const __m256i key = _mm256_set1_epi32(int(copy.m_options.m_dwKey));
    const LONG nWide = copy.m_nTargetWidth - 7;
    const uint8_t* pSourceRow = copy.m_pSource;
    uint8_t* pTargetRow = copy.m_pTarget;
    for (LONG y = 0; y < copy.m_nTargetHeight; ++y) {
        auto* pTarget = reinterpret_cast<uint32_t*>(pTargetRow);
        const auto* pSource = reinterpret_cast<const uint32_t*>(pSourceRow);
        LONG x = 0;
        for (; x < nWide; x += 8) {
            const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSource + x));
            __m256i* pOut = reinterpret_cast<__m256i*>(pTarget + x);
            const __m256i keyed = _mm256_cmpeq_epi32(source, key);
            _mm256_storeu_si256(pOut, _mm256_blendv_epi8(source, _mm256_loadu_si256(pOut), keyed));
        }
        for (; x < copy.m_nTargetWidth; ++x) {
            if (pSource[x] != copy.m_options.m_dwKey)
                pTarget[x] = pSource[x];
        }
        pTargetRow += copy.m_nTargetPitch;
        pSourceRow += copy.m_nSourcePitch;
    }
}

bool HasAvx2()
{
    static const bool bHas = __builtin_cpu_supports("avx2");
    return bHas;
}
#endif

void CopyKeyedRows32(const SCopy& copy)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (HasAvx2()) {
        CopyKeyedRows32Avx2(copy);
        return;
    }
#endif
    CopyKeyedRows<uint32_t>(copy);
}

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
    const bool bSprite = options.m_bKeyed && !options.m_bMirrorLeftRight && !options.m_bMirrorUpDown &&
                         copy.m_targetFormat == copy.m_sourceFormat && copy.m_nTargetWidth == copy.m_nSourceWidth &&
                         copy.m_nTargetHeight == copy.m_nSourceHeight;
    if (bSprite)
        nTargetBytes == 4 ? CopyKeyedRows32(copy) : CopyKeyedRows<uint16_t>(copy);
    else if (nTargetBytes == 4)
        nSourceBytes == 4 ? CopyRows<uint32_t, uint32_t>(copy) : CopyRows<uint32_t, uint16_t>(copy);
    else
        nSourceBytes == 4 ? CopyRows<uint16_t, uint32_t>(copy) : CopyRows<uint16_t, uint16_t>(copy);
}

}  // namespace host
