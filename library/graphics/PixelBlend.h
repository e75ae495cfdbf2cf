#pragma once
// Rows of display pixels mixed with rows of picture pixels by a weight a
// pixel (the picture's alpha times a draw's opacity), at 32 bits (0x00RRGGBB)
// and 16 bits (5-6-5 or 5-5-5). Every channel is rounded the same way, with
// SSE2 or without: (s * w + d * (255 - w)) / 255 to the nearest for a blend,
// d + s * w / 255 to the nearest, stopping at the channel's largest, for an
// addition. Row32 and Row16 take a row of the picture's alpha (one byte a
// pixel) or, for a picture without one, its colour key, whose pixels they
// leave out; a weight of 0 leaves the pixel as it is.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define QUORVEL_BLEND_SSE2 1
#endif

namespace quorvelLibrary {
namespace blend {

// No key: every source pixel is drawn.
const uint32_t kNoKey = 0xFFFFFFFFu;

enum class EFormat16 { kRgb565, kRgb555 };

// x / 255 rounded to the nearest, for x from 0 to 255 * 255.
inline uint32_t Div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The weight of one pixel: its alpha times the draw's opacity.
inline uint32_t Weight(uint32_t nAlpha, uint32_t nOpacity)
{
    return Div255(nAlpha * nOpacity);
}

inline uint32_t MixChannel(uint32_t s, uint32_t d, uint32_t w)
{
    return Div255(s * w + d * (255 - w));
}

inline uint32_t AddChannel(uint32_t s, uint32_t d, uint32_t w, uint32_t nLargest)
{
    const uint32_t n = d + Div255(s * w);
    return n > nLargest ? nLargest : n;
}

inline uint32_t Mix32(uint32_t s, uint32_t d, uint32_t w)
{
    return (MixChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, w) << 16) |
           (MixChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, w) << 8) | MixChannel(s & 0xFF, d & 0xFF, w);
}

inline uint32_t Add32(uint32_t s, uint32_t d, uint32_t w)
{
    return (AddChannel((s >> 16) & 0xFF, (d >> 16) & 0xFF, w, 255) << 16) |
           (AddChannel((s >> 8) & 0xFF, (d >> 8) & 0xFF, w, 255) << 8) | AddChannel(s & 0xFF, d & 0xFF, w, 255);
}

inline uint16_t Mix16(uint16_t s, uint16_t d, uint32_t w, EFormat16 format)
{
    if (format == EFormat16::kRgb565) {
        return uint16_t((MixChannel(s >> 11, d >> 11, w) << 11) |
                        (MixChannel((s >> 5) & 0x3F, (d >> 5) & 0x3F, w) << 5) | MixChannel(s & 0x1F, d & 0x1F, w));
    }
    return uint16_t((MixChannel((s >> 10) & 0x1F, (d >> 10) & 0x1F, w) << 10) |
                    (MixChannel((s >> 5) & 0x1F, (d >> 5) & 0x1F, w) << 5) | MixChannel(s & 0x1F, d & 0x1F, w));
}

inline uint16_t Add16(uint16_t s, uint16_t d, uint32_t w, EFormat16 format)
{
    if (format == EFormat16::kRgb565) {
        return uint16_t((AddChannel(s >> 11, d >> 11, w, 31) << 11) |
                        (AddChannel((s >> 5) & 0x3F, (d >> 5) & 0x3F, w, 63) << 5) |
                        AddChannel(s & 0x1F, d & 0x1F, w, 31));
    }
    return uint16_t((AddChannel((s >> 10) & 0x1F, (d >> 10) & 0x1F, w, 31) << 10) |
                    (AddChannel((s >> 5) & 0x1F, (d >> 5) & 0x1F, w, 31) << 5) | AddChannel(s & 0x1F, d & 0x1F, w, 31));
}

#if defined(QUORVEL_BLEND_SSE2)
// Eight 16-bit lanes, whose sums and differences the compiler's vector
// arithmetic gives on every processor it builds for.
typedef uint16_t TLanes16 __attribute__((vector_size(16)));

inline __m128i Add16x8(__m128i a, __m128i b)
{
    return __m128i(TLanes16(a) + TLanes16(b));
}

inline __m128i Sub16x8(__m128i a, __m128i b)
{
    return __m128i(TLanes16(a) - TLanes16(b));
}

// The smaller of each pair of lanes, through a comparison and a choice.
inline __m128i Min16x8(__m128i a, __m128i b)
{
    const __m128i greater = _mm_cmpgt_epi16(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

// Div255 on eight 16-bit lanes, each from 0 to 255 * 255.
inline __m128i Div255x8(__m128i x)
{
    x = Add16x8(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(Add16x8(x, _mm_srli_epi16(x, 8)), 8);
}

#endif

#if defined(QUORVEL_BLEND_SSE2)
// The weights of four 32-bit pixels, one in each 32-bit lane: their alpha
// times the opacity, or the opacity alone where there is no alpha and 0 for
// a keyed pixel.
inline __m128i Weights4(const uint32_t* pSource, const uint8_t* pAlpha, uint32_t nOpacity, uint32_t nKey)
{
    const __m128i zero = _mm_setzero_si128();
    if (pAlpha == nullptr) {
        const __m128i s = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource)),
                                        _mm_set1_epi32(0x00FFFFFF));
        const __m128i keyed = _mm_cmpeq_epi32(s, _mm_set1_epi32(int(nKey)));
        return _mm_andnot_si128(keyed, _mm_set1_epi32(int(nOpacity)));
    }
    int nFour;
    std::memcpy(&nFour, pAlpha, sizeof nFour);
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(nFour), zero);
    if (nOpacity != 255)
        a = Div255x8(_mm_mullo_epi16(a, _mm_set1_epi16(short(nOpacity))));
    return _mm_unpacklo_epi16(a, zero);
}
#endif

// The weight of one 32-bit pixel, as Weights4 gives four.
inline uint32_t Weight32(uint32_t nSource, const uint8_t* pAlpha, uint32_t nOpacity, uint32_t nKey)
{
    if (pAlpha != nullptr)
        return nOpacity == 255 ? *pAlpha : Weight(*pAlpha, nOpacity);
    return (nSource & 0x00FFFFFF) == nKey ? 0 : nOpacity;
}

// One row of 32-bit pixels blended (bAdd false) or added onto another, each
// weighed by its alpha (pAlpha, one byte a pixel, or null for none) times
// nOpacity; without alpha a pixel whose colour is nKey is left out. The
// high byte of each pixel drawn is 0.
inline void Row32(uint32_t* pTarget, const uint32_t* pSource, const uint8_t* pAlpha, int nCount, uint32_t nOpacity,
                  uint32_t nKey, bool bAdd)
{
    int i = 0;
#if defined(QUORVEL_BLEND_SSE2)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i full16 = _mm_set1_epi16(255);
    const __m128i full32 = _mm_set1_epi32(255);
    for (; i + 4 <= nCount; i += 4) {
        const __m128i w = Weights4(pSource + i, pAlpha != nullptr ? pAlpha + i : nullptr, nOpacity, nKey);
        // Four transparent pixels leave the row as it is; four opaque ones of a blend replace it.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, zero)) == 0xFFFF)
            continue;
        const __m128i s = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i)), colour);
        if (!bAdd && _mm_movemask_epi8(_mm_cmpeq_epi32(w, full32)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTarget + i));
        // Each weight over its pixel's four channel lanes.
        const __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        const __m128i wLow = _mm_unpacklo_epi32(w16, w16);
        const __m128i wHigh = _mm_unpackhi_epi32(w16, w16);
        const __m128i sLow = _mm_unpacklo_epi8(s, zero);
        const __m128i sHigh = _mm_unpackhi_epi8(s, zero);
        const __m128i dLow = _mm_unpacklo_epi8(d, zero);
        const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
        __m128i rLow, rHigh;
        if (bAdd) {
            rLow = Add16x8(dLow, Div255x8(_mm_mullo_epi16(sLow, wLow)));
            rHigh = Add16x8(dHigh, Div255x8(_mm_mullo_epi16(sHigh, wHigh)));
        } else {
            // s * w + d * (255 - w) stays within 255 * 255, which 16 unsigned bits hold.
            rLow = Div255x8(Add16x8(_mm_mullo_epi16(sLow, wLow), _mm_mullo_epi16(dLow, Sub16x8(full16, wLow))));
            rHigh = Div255x8(Add16x8(_mm_mullo_epi16(sHigh, wHigh), _mm_mullo_epi16(dHigh, Sub16x8(full16, wHigh))));
        }
        // packus stops each sum at 255; the high byte is cleared after it.
        const __m128i r = _mm_and_si128(_mm_packus_epi16(rLow, rHigh), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + i), r);
    }
#endif
    for (; i < nCount; ++i) {
        const uint32_t w = Weight32(pSource[i], pAlpha != nullptr ? pAlpha + i : nullptr, nOpacity, nKey);
        if (w == 0)
            continue;
        const uint32_t s = pSource[i] & 0x00FFFFFF;
        if (bAdd)
            pTarget[i] = Add32(s, pTarget[i], w);
        else
            pTarget[i] = w == 255 ? s : Mix32(s, pTarget[i], w);
    }
}

// One row of 16-bit pixels blended or added onto another; a keyed pixel is
// left out where there is no alpha.
inline void Row16(uint16_t* pTarget, const uint16_t* pSource, const uint8_t* pAlpha, int nCount, uint32_t nOpacity,
                  uint32_t nKey, EFormat16 format, bool bAdd)
{
    int i = 0;
#if defined(QUORVEL_BLEND_SSE2)
    const bool b565 = format == EFormat16::kRgb565;
    const int nRedShift = b565 ? 11 : 10;
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i greenMask = _mm_set1_epi16(b565 ? 0x3F : 0x1F);
    const __m128i redShift = _mm_cvtsi32_si128(nRedShift);
    // Eight pixels at a time, each field mixed in its own 16-bit lane.
    for (; i + 8 <= nCount; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        __m128i w;
        if (pAlpha != nullptr) {
            w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pAlpha + i)), zero);
            if (nOpacity != 255)
                w = Div255x8(_mm_mullo_epi16(w, _mm_set1_epi16(short(nOpacity))));
        } else {
            const __m128i keyed = _mm_cmpeq_epi16(s, _mm_set1_epi16(short(nKey)));
            w = _mm_andnot_si128(keyed, _mm_set1_epi16(short(nOpacity)));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(w, zero)) == 0xFFFF)
            continue;
        if (!bAdd && _mm_movemask_epi8(_mm_cmpeq_epi16(w, full)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTarget + i));
        const __m128i sRed = _mm_and_si128(_mm_srl_epi16(s, redShift), five);
        const __m128i dRed = _mm_and_si128(_mm_srl_epi16(d, redShift), five);
        const __m128i sGreen = _mm_and_si128(_mm_srli_epi16(s, 5), greenMask);
        const __m128i dGreen = _mm_and_si128(_mm_srli_epi16(d, 5), greenMask);
        const __m128i sBlue = _mm_and_si128(s, five);
        const __m128i dBlue = _mm_and_si128(d, five);
        __m128i red, green, blue;
        if (bAdd) {
            red = Min16x8(Add16x8(dRed, Div255x8(_mm_mullo_epi16(sRed, w))), five);
            green = Min16x8(Add16x8(dGreen, Div255x8(_mm_mullo_epi16(sGreen, w))), greenMask);
            blue = Min16x8(Add16x8(dBlue, Div255x8(_mm_mullo_epi16(sBlue, w))), five);
        } else {
            const __m128i rest = Sub16x8(full, w);
            red = Div255x8(Add16x8(_mm_mullo_epi16(sRed, w), _mm_mullo_epi16(dRed, rest)));
            green = Div255x8(Add16x8(_mm_mullo_epi16(sGreen, w), _mm_mullo_epi16(dGreen, rest)));
            blue = Div255x8(Add16x8(_mm_mullo_epi16(sBlue, w), _mm_mullo_epi16(dBlue, rest)));
        }
        const __m128i r = _mm_or_si128(_mm_or_si128(_mm_sll_epi16(red, redShift), _mm_slli_epi16(green, 5)), blue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pTarget + i), r);
    }
#endif
    for (; i < nCount; ++i) {
        uint32_t w;
        if (pAlpha != nullptr) {
            w = Weight(pAlpha[i], nOpacity);
        } else {
            if (pSource[i] == nKey)
                continue;
            w = nOpacity;
        }
        if (w == 0)
            continue;
        if (bAdd)
            pTarget[i] = Add16(pSource[i], pTarget[i], w, format);
        else
            pTarget[i] = w == 255 ? pSource[i] : Mix16(pSource[i], pTarget[i], w, format);
    }
}

}  // namespace blend
}  // namespace quorvelLibrary
