#include "Blitter.h"

#include "Assertion.h"
#include "backend_interface/PixelStretch.h"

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

// A keyed copy of the same size and format, a sprite's: its rows without a
// map, so that a frame of many sprites spends its time on their pixels.
struct SKeyedRows {
    uint8_t* m_pTarget;
    ptrdiff_t m_nTargetPitch;
    const uint8_t* m_pSource;
    ptrdiff_t m_nSourcePitch;
    LONG m_nWidth;
    LONG m_nHeight;
    DWORD m_dwKey;
};

template <typename TPixel>
void CopyKeyedRows(const SKeyedRows& rows)
{
    const TPixel nKey = TPixel(rows.m_dwKey);
    // A key beyond the pixel's bits matches none of its values.
    const bool bKeyFits = DWORD(nKey) == rows.m_dwKey;
    const uint8_t* pSourceRow = rows.m_pSource;
    uint8_t* pTargetRow = rows.m_pTarget;
    for (LONG y = 0; y < rows.m_nHeight; ++y) {
        auto* pTarget = reinterpret_cast<TPixel*>(pTargetRow);
        const auto* pSource = reinterpret_cast<const TPixel*>(pSourceRow);
        LONG x = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time, the keyed pixels kept from the target by a
        // mask: a sprite's edge mixes both, and a branch for each pixel is
        // mispredicted at every change.
        if (bKeyFits) {
            const __m128i key = sizeof(TPixel) == 4 ? _mm_set1_epi32(int(nKey)) : _mm_set1_epi16(short(nKey));
            const LONG nWide = rows.m_nWidth - LONG(16 / sizeof(TPixel)) + 1;
            for (; x < nWide; x += LONG(16 / sizeof(TPixel))) {
                const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + x));
                __m128i* pOut = reinterpret_cast<__m128i*>(pTarget + x);
                const __m128i keyed = sizeof(TPixel) == 4 ? _mm_cmpeq_epi32(source, key) : _mm_cmpeq_epi16(source, key);
                const __m128i kept = _mm_and_si128(keyed, _mm_loadu_si128(pOut));
                _mm_storeu_si128(pOut, _mm_or_si128(kept, _mm_andnot_si128(keyed, source)));
            }
        }
#endif
        for (; x < rows.m_nWidth; ++x) {
            if (!bKeyFits || pSource[x] != nKey)
                pTarget[x] = pSource[x];
        }
        pTargetRow += rows.m_nTargetPitch;
        pSourceRow += rows.m_nSourcePitch;
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same for 32-bit pixels with AVX2, eight at a time, where the processor
// has it: a 24-pixel sprite row is then three steps.
__attribute__((target("avx2"))) void CopyKeyedRows32Avx2(const SKeyedRows& rows)
{
    const __m256i key = _mm256_set1_epi32(int(rows.m_dwKey));
    const LONG nWide = rows.m_nWidth - 7;
    const uint8_t* pSourceRow = rows.m_pSource;
    uint8_t* pTargetRow = rows.m_pTarget;
    for (LONG y = 0; y < rows.m_nHeight; ++y) {
        auto* pTarget = reinterpret_cast<uint32_t*>(pTargetRow);
        const auto* pSource = reinterpret_cast<const uint32_t*>(pSourceRow);
        LONG x = 0;
        for (; x < nWide; x += 8) {
            const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSource + x));
            __m256i* pOut = reinterpret_cast<__m256i*>(pTarget + x);
            const __m256i keyed = _mm256_cmpeq_epi32(source, key);
            _mm256_storeu_si256(pOut, _mm256_blendv_epi8(source, _mm256_loadu_si256(pOut), keyed));
        }
        for (; x < rows.m_nWidth; ++x) {
            if (pSource[x] != rows.m_dwKey)
                pTarget[x] = pSource[x];
        }
        pTargetRow += rows.m_nTargetPitch;
        pSourceRow += rows.m_nSourcePitch;
    }
}

bool HasAvx2()
{
    static const bool bHas = __builtin_cpu_supports("avx2");
    return bHas;
}
#endif

void CopyKeyedRows32(const SKeyedRows& rows)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (HasAvx2()) {
        CopyKeyedRows32Avx2(rows);
        return;
    }
#endif
    CopyKeyedRows<uint32_t>(rows);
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
    const bool bSprite = options.m_bKeyed && !options.m_bMirrorLeftRight && !options.m_bMirrorUpDown &&
                         stretch.m_targetFormat == stretch.m_sourceFormat && nTargetWidth == nSourceWidth &&
                         nTargetHeight == nSourceHeight;
    if (bSprite) {
        const SKeyedRows rows{stretch.m_pTarget, stretch.m_nTargetPitch, stretch.m_pSource, stretch.m_nSourcePitch,
                              nTargetWidth,      nTargetHeight,          options.m_dwKey};
        nTargetBytes == 4 ? CopyKeyedRows32(rows) : CopyKeyedRows<uint16_t>(rows);
        return;
    }
    SMaps& maps = t_maps;
    maps.m_columns.Map(nSourceWidth, nTargetWidth, ESampling::kFixedPoint, options.m_bMirrorLeftRight, 0, nTargetWidth);
    maps.m_rows.Map(nSourceHeight, nTargetHeight, ESampling::kFixedPoint, options.m_bMirrorUpDown, 0, nTargetHeight);
    stretch.m_pColumns = &maps.m_columns;
    stretch.m_pRows = &maps.m_rows;
    StretchPixels(stretch);
}

}  // namespace host
