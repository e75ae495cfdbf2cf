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

// How a stretched row turns source values into target values.
enum class EConvert {
    kNone,
    // A 16-bit source on an XRGB target, looked up.
    kTable,
    kChannels,
};

// One target row from one source row; the inner loops are made apart for
// each case, so that the common ones are as plain as a loop can be.
template <typename TTarget, typename TSource, bool bKeyed, EConvert convert>
void StretchRow(const SStretch& stretch, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    const uint32_t* pTable = convert == EConvert::kTable ? RgbTableOf(stretch.m_sourceFormat) : nullptr;
    for (int32_t x = 0; x < stretch.m_nWidth; ++x) {
        const uint32_t nPixel =
            Load<TSource>(pSourceRow + ptrdiff_t(stretch.m_pColumns[x]) * ptrdiff_t(sizeof(TSource)));
        if (bKeyed && nPixel == stretch.m_nKey)
            continue;
        uint32_t nValue = nPixel;
        if (convert == EConvert::kTable)
            nValue = pTable[nPixel];
        else if (convert == EConvert::kChannels)
            nValue = ConvertPixel(stretch.m_targetFormat, stretch.m_sourceFormat, nPixel);
        Store<TTarget>(pTargetRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TTarget)), TTarget(nValue));
    }
}

// The columns one to one: each pixel is copied to its place.
template <typename TPixel, bool bKeyed>
void CopyRow(const SStretch& stretch, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    pSourceRow += ptrdiff_t(stretch.m_pColumns[0]) * ptrdiff_t(sizeof(TPixel));
    if (!bKeyed) {
        std::memcpy(pTargetRow, pSourceRow, size_t(stretch.m_nWidth) * sizeof(TPixel));
        return;
    }
    const TPixel nKey = TPixel(stretch.m_nKey);
    // A key beyond the pixel's bits matches none of its values.
    const bool bKeyFits = nKey == stretch.m_nKey;
    for (int32_t x = 0; x < stretch.m_nWidth; ++x) {
        const TPixel nPixel = Load<TPixel>(pSourceRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TPixel)));
        if (!bKeyFits || nPixel != nKey)
            Store<TPixel>(pTargetRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TPixel)), nPixel);
    }
}

// The columns one to one between formats.
void ConvertedRow(const SStretch& stretch, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    ConvertRow(RowFormatOf(stretch.m_targetFormat), pTargetRow, stretch.m_sourceFormat,
               pSourceRow + ptrdiff_t(stretch.m_pColumns[0]) * BytesPerPixel(stretch.m_sourceFormat), stretch.m_nWidth);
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
void DoubleRow(const SStretch& stretch, uint8_t* pTargetRow, const uint8_t* pSourceRow)
{
    using TPair = typename SPairOf<TPixel>::Type;
    pSourceRow += ptrdiff_t(stretch.m_pColumns[0]) * ptrdiff_t(sizeof(TPixel));
    const int32_t nSourceWidth = stretch.m_nWidth / 2;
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
    for (; x < nSourceWidth; ++x) {
        const TPixel nPixel = Load<TPixel>(pSourceRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TPixel)));
        const TPair nPair = TPair(nPixel) | TPair(nPixel) << (8 * sizeof(TPixel));
        Store<TPair>(pTargetRow + ptrdiff_t(x) * ptrdiff_t(sizeof(TPair)), nPair);
    }
}

typedef void (*RowFn)(const SStretch& stretch, uint8_t* pTargetRow, const uint8_t* pSourceRow);

bool IsOneToOne(const SStretch& stretch)
{
    for (int32_t x = 1; x < stretch.m_nWidth; ++x) {
        if (stretch.m_pColumns[x] != stretch.m_pColumns[0] + x)
            return false;
    }
    return true;
}

bool IsDoubled(const SStretch& stretch)
{
    if (stretch.m_nWidth % 2 != 0)
        return false;
    for (int32_t x = 1; x < stretch.m_nWidth; ++x) {
        if (stretch.m_pColumns[x] != stretch.m_pColumns[0] + x / 2)
            return false;
    }
    return true;
}

template <typename TTarget, typename TSource, EConvert convert>
RowFn ChooseStretch(bool bKeyed)
{
    return bKeyed ? StretchRow<TTarget, TSource, true, convert> : StretchRow<TTarget, TSource, false, convert>;
}

template <typename TTarget, typename TSource>
RowFn ChooseRow(const SStretch& stretch)
{
    const bool bKeyed = stretch.m_bKeyed;
    if (stretch.m_targetFormat != stretch.m_sourceFormat) {
        if (!bKeyed && IsOneToOne(stretch))
            return ConvertedRow;
        if (sizeof(TSource) == 2 && stretch.m_targetFormat == EPixelFormat::kXrgb8888)
            return ChooseStretch<TTarget, TSource, EConvert::kTable>(bKeyed);
        return ChooseStretch<TTarget, TSource, EConvert::kChannels>(bKeyed);
    }
    if (sizeof(TTarget) == sizeof(TSource)) {
        if (IsOneToOne(stretch))
            return bKeyed ? CopyRow<TTarget, true> : CopyRow<TTarget, false>;
        if (!bKeyed && IsDoubled(stretch))
            return DoubleRow<TTarget>;
    }
    return ChooseStretch<TTarget, TSource, EConvert::kNone>(bKeyed);
}

template <typename TTarget, typename TSource>
void StretchRows(const SStretch& stretch)
{
    const RowFn pfnRow = ChooseRow<TTarget, TSource>(stretch);
    const size_t nRowBytes = size_t(stretch.m_nWidth) * sizeof(TTarget);
    for (int32_t y = 0; y < stretch.m_nHeight; ++y) {
        uint8_t* pTarget = stretch.m_pTarget + ptrdiff_t(y) * stretch.m_nTargetPitch;
        // A row from the same source row as the one above is that row again,
        // unless a key lets the old picture through.
        if (y > 0 && stretch.m_pRows[y] == stretch.m_pRows[y - 1] && !stretch.m_bKeyed)
            std::memcpy(pTarget, pTarget - stretch.m_nTargetPitch, nRowBytes);
        else
            pfnRow(stretch, pTarget, stretch.m_pSource + ptrdiff_t(stretch.m_pRows[y]) * stretch.m_nSourcePitch);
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
    for (int64_t i = 0; i < nCount; ++i) {
        const int64_t nIndex = (2 * (nFirst + i) + 1) * nSource / (2 * nTarget);
        pMap[i] = int32_t(bMirror ? nSource - 1 - nIndex : nIndex);
    }
}

void StretchPixels(const SStretch& stretch)
{
    if (stretch.m_nWidth <= 0 || stretch.m_nHeight <= 0)
        return;
    const bool bWideTarget = stretch.m_targetFormat == EPixelFormat::kXrgb8888;
    const bool bWideSource = stretch.m_sourceFormat == EPixelFormat::kXrgb8888;
    if (bWideTarget)
        bWideSource ? StretchRows<uint32_t, uint32_t>(stretch) : StretchRows<uint32_t, uint16_t>(stretch);
    else
        bWideSource ? StretchRows<uint16_t, uint32_t>(stretch) : StretchRows<uint16_t, uint16_t>(stretch);
}

}  // namespace host
