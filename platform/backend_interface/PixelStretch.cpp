#include "PixelStretch.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// What every row of one stretch needs, held apart from the target's bytes
// so that the row loops keep it in registers.
struct SRows {
    int32_t m_nWidth;
    const int32_t* m_pColumns;
    uint64_t m_nStart;
    uint64_t m_nStep;
    EPixelFormat m_targetFormat;
    EPixelFormat m_sourceFormat;
    uint32_t m_nKey;
    const uint32_t* m_pTable;
};

// How a stretched row turns source values into target values.
enum class EConvert {
    kNone,
    // A 16-bit source on an XRGB target, looked up.
    kTable,
    kChannels,
};

// One target row from one source row; the inner loops are made apart for
// each case, so that the common ones are as plain as a loop can be. A
// stepped map is stepped through as it was made, which costs a shift where
// a look-up of the map costs a load.
template <typename TTarget, typename TSource, bool bKeyed, EConvert convert, bool bStepped>
void StretchRow(const SRows& rows, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    const SRows job = rows;
    uint64_t nPosition = job.m_nStart;
    for (int32_t x = 0; x < job.m_nWidth; ++x, nPosition += job.m_nStep) {
        const ptrdiff_t nColumn = bStepped ? ptrdiff_t(nPosition >> 16) : ptrdiff_t(job.m_pColumns[x]);
        const uint32_t nPixel = Load<TSource>(pSourceRow + nColumn * ptrdiff_t(sizeof(TSource)));
        if (bKeyed && nPixel == job.m_nKey)
            continue;
        uint32_t nValue = nPixel;
        if (convert == EConvert::kTable)
            nValue = job.m_pTable[nPixel];
        else if (convert == EConvert::kChannels)
            nValue = ConvertPixel(job.m_targetFormat, job.m_sourceFormat, nPixel);
        Store<TTarget>(pTargetRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TTarget)), TTarget(nValue));
    }
}

// The columns one to one: each pixel is copied to its place.
template <typename TPixel, bool bKeyed>
void CopyRow(const SRows& rows, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    const int32_t nWidth = rows.m_nWidth;
    pSourceRow += ptrdiff_t(rows.m_pColumns[0]) * ptrdiff_t(sizeof(TPixel));
    if (!bKeyed) {
        std::memcpy(pTargetRow, pSourceRow, size_t(nWidth) * sizeof(TPixel));
        return;
    }
    auto* pTarget = reinterpret_cast<TPixel*>(pTargetRow);
    const auto* pSource = reinterpret_cast<const TPixel*>(pSourceRow);
    const TPixel nKey = TPixel(rows.m_nKey);
    // A key beyond the pixel's bits matches none of its values.
    const bool bKeyFits = nKey == rows.m_nKey;
    for (int32_t x = 0; x < nWidth; ++x) {
        if (!bKeyFits || pSource[x] != nKey)
            pTarget[x] = pSource[x];
    }
}

// The columns one to one between formats.
void ConvertedRow(const SRows& rows, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    ConvertRow(RowFormatOf(rows.m_targetFormat), pTargetRow, rows.m_sourceFormat,
               pSourceRow + ptrdiff_t(rows.m_pColumns[0]) * BytesPerPixel(rows.m_sourceFormat), rows.m_nWidth);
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
void DoubleRow(const SRows& rows, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    using TPair = typename SPairOf<TPixel>::Type;
    pSourceRow += ptrdiff_t(rows.m_pColumns[0]) * ptrdiff_t(sizeof(TPixel));
    const int32_t nSourceWidth = rows.m_nWidth / 2;
    int32_t x = 0;
#if defined(__SSE2__)
    // Sixteen bytes of source make thirty-two of target, each pixel paired with itself.
    const int32_t nWide = nSourceWidth - int32_t(16 / sizeof(TPixel)) + 1;
    for (; x < nWide; x += int32_t(16 / sizeof(TPixel))) {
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
    for (; x < nSourceWidth; ++x) {
        const TPair nPair = TPair(pSource[x]) | TPair(pSource[x]) << (8 * sizeof(TPixel));
        Store<TPair>(pTargetRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TPair)), nPair);
    }
}

// Twice the width from a 16-bit source onto XRGB, the full-screen present
// of a 16-bit mode: each pixel looked up once and stored twice.
void DoubleLookedUpRow(const SRows& rows, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    const uint32_t* pTable = rows.m_pTable;
    const int32_t nSourceWidth = rows.m_nWidth / 2;
    pSourceRow += ptrdiff_t(rows.m_pColumns[0]) * 2;
    for (int32_t x = 0; x < nSourceWidth; ++x) {
        const uint64_t nRgb = pTable[Load<uint16_t>(pSourceRow + ptrdiff_t(x) * 2)];
        Store<uint64_t>(pTargetRow + ptrdiff_t(x) * 8, nRgb | nRgb << 32);
    }
}

typedef void (*RowFn)(const SRows& rows, uint8_t* pTargetRow, const uint8_t* pSourceRow);

template <typename TTarget, typename TSource, EConvert convert>
RowFn ChooseStretch(bool bKeyed, bool bStepped)
{
    if (bStepped)
        return bKeyed ? StretchRow<TTarget, TSource, true, convert, true>
                      : StretchRow<TTarget, TSource, false, convert, true>;
    return bKeyed ? StretchRow<TTarget, TSource, true, convert, false>
                  : StretchRow<TTarget, TSource, false, convert, false>;
}

template <typename TTarget, typename TSource>
RowFn ChooseRow(const SStretch& stretch)
{
    const bool bKeyed = stretch.m_bKeyed;
    const CAxisMap& columns = *stretch.m_pColumns;
    const bool bStepped = columns.IsStepped();
    if (stretch.m_targetFormat != stretch.m_sourceFormat) {
        if (!bKeyed && columns.IsOneToOne())
            return ConvertedRow;
        if (sizeof(TSource) == 2 && stretch.m_targetFormat == EPixelFormat::kXrgb8888) {
            if (!bKeyed && columns.IsDoubled())
                return DoubleLookedUpRow;
            return ChooseStretch<TTarget, TSource, EConvert::kTable>(bKeyed, bStepped);
        }
        return ChooseStretch<TTarget, TSource, EConvert::kChannels>(bKeyed, bStepped);
    }
    if (sizeof(TTarget) == sizeof(TSource)) {
        if (columns.IsOneToOne())
            return bKeyed ? CopyRow<TTarget, true> : CopyRow<TTarget, false>;
        if (!bKeyed && columns.IsDoubled())
            return DoubleRow<TTarget>;
    }
    return ChooseStretch<TTarget, TSource, EConvert::kNone>(bKeyed, bStepped);
}

template <typename TTarget, typename TSource>
void StretchRows(const SStretch& stretch)
{
    const RowFn pfnRow = ChooseRow<TTarget, TSource>(stretch);
    SRows rows;
    rows.m_nWidth = stretch.m_pColumns->GetCount();
    rows.m_pColumns = stretch.m_pColumns->GetPositions();
    rows.m_nStart = stretch.m_pColumns->GetStart();
    rows.m_nStep = stretch.m_pColumns->GetStep();
    rows.m_targetFormat = stretch.m_targetFormat;
    rows.m_sourceFormat = stretch.m_sourceFormat;
    rows.m_nKey = stretch.m_nKey;
    rows.m_pTable = sizeof(TSource) == 2 ? RgbTableOf(stretch.m_sourceFormat) : nullptr;
    const int32_t* pRows = stretch.m_pRows->GetPositions();
    const int32_t nHeight = stretch.m_pRows->GetCount();
    const size_t nRowBytes = size_t(rows.m_nWidth) * sizeof(TTarget);
    const ptrdiff_t nTargetPitch = stretch.m_nTargetPitch;
    const ptrdiff_t nSourcePitch = stretch.m_nSourcePitch;
    const uint8_t* const pSource = stretch.m_pSource;
    // A row from the same source row as the one above is that row again,
    // unless a key lets the old picture through.
    const bool bRepeatRows = !stretch.m_bKeyed;
    uint8_t* pTarget = stretch.m_pTarget;
    for (int32_t y = 0; y < nHeight; ++y, pTarget += nTargetPitch) {
        if (bRepeatRows && y > 0 && pRows[y] == pRows[y - 1])
            std::memcpy(pTarget, pTarget - nTargetPitch, nRowBytes);
        else
            pfnRow(rows, pTarget, pSource + ptrdiff_t(pRows[y]) * nSourcePitch);
    }
}

}  // namespace

void MapAxis(int64_t nSource, int64_t nTarget, ESampling sampling, bool bMirror, int64_t nFirst, int64_t nCount,
             int32_t* pMap)
{
    if (sampling == ESampling::kFixedPoint) {
        const uint64_t nStep = (uint64_t(nSource) << 16) / uint64_t(nTarget);
        uint64_t nPosition = nStep / 2 + uint64_t(nFirst) * nStep;
        for (int64_t i = 0; i < nCount; ++i, nPosition += nStep) {
            const int32_t nIndex = int32_t(nPosition >> 16);
            pMap[i] = bMirror ? int32_t(nSource - 1 - nIndex) : nIndex;
        }
        return;
    }
    // Position i is ((2 (nFirst + i) + 1) nSource) / (2 nTarget), worked out
    // by steps of quotient and remainder: two divisions in all, where one a
    // position costs more than the rest of the loop.
    const int64_t nDivisor = 2 * nTarget;
    const int64_t nNumerator = (2 * nFirst + 1) * nSource;
    int64_t nIndex = nNumerator / nDivisor;
    int64_t nRemainder = nNumerator % nDivisor;
    const int64_t nIndexStep = (2 * nSource) / nDivisor;
    const int64_t nRemainderStep = (2 * nSource) % nDivisor;
    for (int64_t i = 0; i < nCount; ++i) {
        pMap[i] = int32_t(bMirror ? nSource - 1 - nIndex : nIndex);
        nIndex += nIndexStep;
        nRemainder += nRemainderStep;
        if (nRemainder >= nDivisor) {
            nRemainder -= nDivisor;
            ++nIndex;
        }
    }
}

void CAxisMap::Map(int64_t nSource, int64_t nTarget, ESampling sampling, bool bMirror, int64_t nFirst, int64_t nCount)
{
    if (m_bMapped && nSource == m_nSource && nTarget == m_nTarget && sampling == m_sampling && bMirror == m_bMirror &&
        nFirst == m_nFirst && size_t(nCount) == m_positions.size())
        return;
    m_positions.resize(size_t(nCount));
    MapAxis(nSource, nTarget, sampling, bMirror, nFirst, nCount, m_positions.data());
    m_bMapped = true;
    m_nSource = nSource;
    m_nTarget = nTarget;
    m_sampling = sampling;
    m_bMirror = bMirror;
    m_nFirst = nFirst;
    m_nStep = sampling == ESampling::kFixedPoint ? (uint64_t(nSource) << 16) / uint64_t(nTarget) : 0;
    m_nStart = m_nStep / 2 + uint64_t(nFirst) * m_nStep;
    Classify();
}

void CAxisMap::Assign(const int32_t* pPositions, size_t nCount)
{
    m_positions.assign(pPositions, pPositions + nCount);
    m_bMapped = false;
    Classify();
}

void CAxisMap::Classify()
{
    const size_t nCount = m_positions.size();
    m_bOneToOne = nCount > 0;
    m_bDoubled = nCount > 0 && nCount % 2 == 0;
    for (size_t i = 1; i < nCount && (m_bOneToOne || m_bDoubled); ++i) {
        m_bOneToOne = m_bOneToOne && m_positions[i] == m_positions[0] + int32_t(i);
        m_bDoubled = m_bDoubled && m_positions[i] == m_positions[0] + int32_t(i / 2);
    }
}

void StretchPixels(const SStretch& stretch)
{
    if (stretch.m_pColumns == nullptr || stretch.m_pRows == nullptr || stretch.m_pColumns->GetCount() <= 0 ||
        stretch.m_pRows->GetCount() <= 0)
        return;
    const bool bWideTarget = stretch.m_targetFormat == EPixelFormat::kXrgb8888;
    const bool bWideSource = stretch.m_sourceFormat == EPixelFormat::kXrgb8888;
    if (bWideTarget)
        bWideSource ? StretchRows<uint32_t, uint32_t>(stretch) : StretchRows<uint32_t, uint16_t>(stretch);
    else
        bWideSource ? StretchRows<uint16_t, uint32_t>(stretch) : StretchRows<uint16_t, uint16_t>(stretch);
}

}  // namespace host
