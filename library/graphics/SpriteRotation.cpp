// Sprites turned about their origin: every pixel of the virtual screen that
// the turned frame covers is mapped back into the frame, in fixed point, and
// the frame's pixel found there is written.

#include "PixelBlend.h"
#include "quorvelLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvelLibrary {

namespace {

// Source coordinates carry sixteen bits of fraction.
const int kFraction = 16;
const int64_t kOne = int64_t(1) << kFraction;
// Beyond these a step or a start no longer fits the 64-bit arithmetic below
// with room for a screen's width and height of steps.
const double kLargestStep = 17592186044416.0;    // 2^44
const double kLargestStart = 281474976710656.0;  // 2^48

// A surface's pixels while it is locked; unlocked when it goes.
class CLockedSurface {
public:
    explicit CLockedSurface(IDirectDrawSurface7* pSurface) : m_pSurface(pSurface)
    {
        std::memset(&m_desc, 0, sizeof m_desc);
        m_desc.dwSize = sizeof m_desc;
        if (m_pSurface == nullptr || m_pSurface->Lock(nullptr, &m_desc, DDLOCK_WAIT, nullptr) != DD_OK ||
            m_desc.lpSurface == nullptr) {
            if (m_pSurface != nullptr && m_desc.lpSurface == nullptr)
                m_pSurface->Unlock(nullptr);
            m_pSurface = nullptr;
        }
    }
    ~CLockedSurface()
    {
        if (m_pSurface != nullptr)
            m_pSurface->Unlock(nullptr);
    }
    CLockedSurface(const CLockedSurface&) = delete;
    CLockedSurface& operator=(const CLockedSurface&) = delete;

    bool IsLocked() const { return m_pSurface != nullptr; }
    const DDSURFACEDESC2& Desc() const { return m_desc; }
    int Bits() const { return int(m_desc.ddpfPixelFormat.dwRGBBitCount); }
    BYTE* Row(int64_t y) const { return static_cast<BYTE*>(m_desc.lpSurface) + y * int64_t(m_desc.lPitch); }

private:
    IDirectDrawSurface7* m_pSurface;
    DDSURFACEDESC2 m_desc;
};

// Where a pixel of the virtual screen samples the frame: at column i of row j
// the source point is (x00 + i * xi + j * xj, y00 + i * yi + j * yj), in fixed
// point, in the frame's own coordinates.
struct SMapping {
    int64_t x00, xi, xj;
    int64_t y00, yi, yj;
};

// The columns k in [nFirst, nLast] with 0 <= nStart + k * nStep < nLimit, as
// exact integer bounds; an empty range leaves nFirst > nLast.
void NarrowSpan(int64_t nStart, int64_t nStep, int64_t nLimit, int64_t& nFirst, int64_t& nLast)
{
    auto floorDiv = [](int64_t a, int64_t b) {
        const int64_t q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    };
    auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
    if (nStep == 0) {
        if (nStart < 0 || nStart >= nLimit)
            nLast = nFirst - 1;
        return;
    }
    // nStart + k * nStep >= 0 and nStart + k * nStep <= nLimit - 1.
    int64_t nLow, nHigh;
    if (nStep > 0) {
        nLow = ceilDiv(-nStart, nStep);
        nHigh = floorDiv(nLimit - 1 - nStart, nStep);
    } else {
        nLow = ceilDiv(nLimit - 1 - nStart, nStep);
        nHigh = floorDiv(-nStart, nStep);
    }
    nFirst = std::max(nFirst, nLow);
    nLast = std::min(nLast, nHigh);
}

// The frame's pixel nearest the point, kept where the frame shows it.
template <typename TPixel, bool bKeyed>
struct CNearest {
    typedef TPixel TValue;
    const BYTE* pFrame;
    int64_t nPitch;
    TPixel key;

    bool Sample(int64_t x, int64_t y, TPixel& value) const
    {
        value = reinterpret_cast<const TPixel*>(pFrame + (y >> kFraction) * nPitch)[x >> kFraction];
        return !bKeyed || value != key;
    }
};

// One channel of a pixel format: where it sits and how wide it is.
struct SChannel {
    int nShift;
    DWORD dwMask;
};

SChannel ChannelOf(DWORD dwMask)
{
    return SChannel{dwMask == 0 ? 0 : __builtin_ctz(dwMask), dwMask};
}

// Four pixels mixed by weights that sum to 256 (32 bits) or 32 (16 bits):
// the channels are spread apart so that one multiplication weighs them all.
struct CMix32 {
    static uint32_t Mix(const uint32_t (&p)[4], const uint32_t (&w)[4])
    {
        uint32_t rb = 0;
        uint32_t g = 0;
        for (int n = 0; n < 4; ++n) {
            rb += (p[n] & 0xFF00FF) * w[n];
            g += (p[n] & 0x00FF00) * w[n];
        }
        return ((rb >> 8) & 0xFF00FF) | ((g >> 8) & 0x00FF00);
    }
};

// The 16-bit formats' channels, each with five spare bits above it once spread.
struct CMix16 {
    uint32_t dwSpread;
    uint16_t Mix(const uint16_t (&p)[4], const uint32_t (&w)[4]) const
    {
        uint32_t sum = 0;
        for (int n = 0; n < 4; ++n)
            sum += ((uint32_t(p[n]) | uint32_t(p[n]) << 16) & dwSpread) * w[n];
        sum = (sum >> 5) & dwSpread;
        return uint16_t((sum & 0xFFFF) | (sum >> 16));
    }
};

// Weights of the four pixels around a point from its fractions (of 256),
// rounded to whole parts of nTotal that sum to it.
void Weigh(uint32_t wx, uint32_t wy, int nBits, uint32_t (&w)[4])
{
    const int nShift = 16 - nBits;
    const uint32_t nHalf = uint32_t(1) << (nShift - 1);
    w[1] = (wx * (256 - wy) + nHalf) >> nShift;
    w[2] = ((256 - wx) * wy + nHalf) >> nShift;
    w[3] = (wx * wy + nHalf) >> nShift;
    w[0] = (uint32_t(1) << nBits) - w[1] - w[2] - w[3];
}

// The four frame pixels around a fixed-point point and its fractions (of
// 256) toward the right and down. The pixel centres sit at half steps, so the
// point is moved back by half a pixel to weigh them; at the frame's edges the
// outermost pixels stand in for those beyond.
struct SCorners {
    int64_t m_xa, m_xb, m_ya, m_yb;
    uint32_t m_wx, m_wy;
};

__attribute__((always_inline)) inline SCorners CornersAround(int64_t x, int64_t y, int64_t nWidth, int64_t nHeight)
{
    const int64_t fx = x - kOne / 2;
    const int64_t fy = y - kOne / 2;
    const int64_t x0 = fx >> kFraction;
    const int64_t y0 = fy >> kFraction;
    return {std::max<int64_t>(x0, 0),
            std::min<int64_t>(x0 + 1, nWidth - 1),
            std::max<int64_t>(y0, 0),
            std::min<int64_t>(y0 + 1, nHeight - 1),
            uint32_t((fx >> (kFraction - 8)) & 0xFF),
            uint32_t((fy >> (kFraction - 8)) & 0xFF)};
}

// The four frame pixels around the point weighed by their nearness; in a
// keyed draw the key's pixels weigh nothing, and a point that is mostly key
// shows nothing.
template <typename TPixel, bool bKeyed>
struct CBilinear {
    typedef TPixel TValue;
    const BYTE* pFrame;
    int64_t nPitch;
    TPixel key;
    int64_t nWidth;
    int64_t nHeight;
    SChannel channels[3];
    CMix16 mix16;

    bool Sample(int64_t x, int64_t y, TPixel& value) const
    {
        const SCorners at = CornersAround(x, y, nWidth, nHeight);
        const int64_t xa = at.m_xa, xb = at.m_xb, ya = at.m_ya, yb = at.m_yb;
        const uint32_t wx = at.m_wx, wy = at.m_wy;
        const TPixel* pTop = reinterpret_cast<const TPixel*>(pFrame + ya * nPitch);
        const TPixel* pBottom = reinterpret_cast<const TPixel*>(pFrame + yb * nPitch);
        const TPixel corners[4] = {pTop[xa], pTop[xb], pBottom[xa], pBottom[xb]};
        if (bKeyed && (corners[0] == key || corners[1] == key || corners[2] == key || corners[3] == key))
            return SampleAtKey(corners, wx, wy, value);
        uint32_t w[4];
        if (sizeof(TPixel) == 4) {
            Weigh(wx, wy, 8, w);
            const uint32_t p[4] = {uint32_t(corners[0]), uint32_t(corners[1]), uint32_t(corners[2]),
                                   uint32_t(corners[3])};
            value = TPixel(CMix32::Mix(p, w));
        } else {
            Weigh(wx, wy, 5, w);
            const uint16_t p[4] = {uint16_t(corners[0]), uint16_t(corners[1]), uint16_t(corners[2]),
                                   uint16_t(corners[3])};
            value = TPixel(mix16.Mix(p, w));
        }
        return true;
    }

    // Where the key is among the four, the others share its weight.
    bool SampleAtKey(const TPixel (&corners)[4], uint32_t wx, uint32_t wy, TPixel& value) const
    {
        uint32_t weights[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
        uint32_t dwTotal = 0;
        for (int n = 0; n < 4; ++n) {
            if (corners[n] == key)
                weights[n] = 0;
            dwTotal += weights[n];
        }
        if (dwTotal < 32768)
            return false;
        DWORD dwResult = 0;
        for (const SChannel& channel : channels) {
            uint64_t nSum = 0;
            for (int n = 0; n < 4; ++n)
                nSum += uint64_t((DWORD(corners[n]) & channel.dwMask) >> channel.nShift) * weights[n];
            const DWORD dwLevel = DWORD((nSum + dwTotal / 2) / dwTotal);
            dwResult |= (dwLevel << channel.nShift) & channel.dwMask;
        }
        value = TPixel(dwResult);
        return true;
    }
};

// Writes one sampled pixel onto the screen: a plain copy, where a blend
// would mix it with what is there.
template <typename TPixel>
struct CCopyPixel {
    void operator()(TPixel* pTarget, TPixel value) const { *pTarget = value; }
};

// A frame pixel with the weight it is drawn by: its alpha times the draw's
// opacity, 0 where it shows nothing.
template <typename TPixel>
struct SWeighed {
    TPixel colour;
    uint32_t w;
};

// The weight of one frame pixel, from its alpha or, in a picture without
// one, from whether it is the key.
inline uint32_t WeightOf(uint32_t colour, const BYTE* pAlpha, uint32_t nOpacity, uint32_t nKey)
{
    return blend::Weight32(colour, pAlpha, nOpacity, nKey);
}

inline uint32_t WeightOf(uint16_t colour, const BYTE* pAlpha, uint32_t nOpacity, uint32_t nKey)
{
    if (pAlpha != nullptr)
        return blend::Weight(*pAlpha, nOpacity);
    return colour == nKey ? 0 : nOpacity;
}

// The alpha a frame pixel has: its own, or opaque but for the key.
inline uint32_t AlphaOf(uint32_t colour, uint32_t nKey)
{
    return (colour & 0x00FFFFFF) == nKey ? 0 : 255;
}

inline uint32_t AlphaOf(uint16_t colour, uint32_t nKey)
{
    return colour == nKey ? 0 : 255;
}

// The frame's pixel nearest the point with its weight.
template <typename TPixel>
struct CNearestWeighed {
    typedef SWeighed<TPixel> TValue;
    const BYTE* pFrame;
    int64_t nPitch;
    const BYTE* pAlpha;
    int64_t nAlphaPitch;
    uint32_t nKey;
    uint32_t nOpacity;

    bool Sample(int64_t x, int64_t y, TValue& value) const
    {
        const int64_t nColumn = x >> kFraction;
        const int64_t nRow = y >> kFraction;
        value.colour = reinterpret_cast<const TPixel*>(pFrame + nRow * nPitch)[nColumn];
        value.w = WeightOf(value.colour, pAlpha != nullptr ? pAlpha + nRow * nAlphaPitch + nColumn : nullptr, nOpacity,
                           nKey);
        return value.w != 0;
    }
};

// The four frame pixels around the point weighed by their nearness and by
// their alpha: each colour counts as much as it shows, so that a transparent
// neighbour lends its colour to no edge, and the alpha is weighed alike.
template <typename TPixel>
struct CBilinearWeighed {
    typedef SWeighed<TPixel> TValue;
    const BYTE* pFrame;
    int64_t nPitch;
    const BYTE* pAlpha;
    int64_t nAlphaPitch;
    uint32_t nKey;
    uint32_t nOpacity;
    int64_t nWidth;
    int64_t nHeight;
    SChannel channels[3];
    CMix16 mix16;

    __attribute__((always_inline)) bool Sample(int64_t x, int64_t y, TValue& value) const
    {
        const SCorners at = CornersAround(x, y, nWidth, nHeight);
        const int64_t xa = at.m_xa, xb = at.m_xb, ya = at.m_ya, yb = at.m_yb;
        const uint32_t wx = at.m_wx, wy = at.m_wy;
        const TPixel* pTop = reinterpret_cast<const TPixel*>(pFrame + ya * nPitch);
        const TPixel* pBottom = reinterpret_cast<const TPixel*>(pFrame + yb * nPitch);
        const TPixel corners[4] = {pTop[xa], pTop[xb], pBottom[xa], pBottom[xb]};
        uint32_t alphas[4];
        if (pAlpha != nullptr) {
            const BYTE* pAlphaTop = pAlpha + ya * nAlphaPitch;
            const BYTE* pAlphaBottom = pAlpha + yb * nAlphaPitch;
            alphas[0] = pAlphaTop[xa];
            alphas[1] = pAlphaTop[xb];
            alphas[2] = pAlphaBottom[xa];
            alphas[3] = pAlphaBottom[xb];
        } else {
            for (int n = 0; n < 4; ++n)
                alphas[n] = AlphaOf(corners[n], nKey);
        }
        uint32_t nAlpha = alphas[0];
        if (alphas[1] == nAlpha && alphas[2] == nAlpha && alphas[3] == nAlpha) {
            // Four pixels of one alpha mix as the unweighed ones do.
            if (nAlpha == 0)
                return false;
            uint32_t w[4];
            if (sizeof(TPixel) == 4) {
                Weigh(wx, wy, 8, w);
                const uint32_t p[4] = {uint32_t(corners[0]), uint32_t(corners[1]), uint32_t(corners[2]),
                                       uint32_t(corners[3])};
                value.colour = TPixel(CMix32::Mix(p, w));
            } else {
                Weigh(wx, wy, 5, w);
                const uint16_t p[4] = {uint16_t(corners[0]), uint16_t(corners[1]), uint16_t(corners[2]),
                                       uint16_t(corners[3])};
                value.colour = TPixel(mix16.Mix(p, w));
            }
        } else if (!MixByAlpha(corners, alphas, wx, wy, value.colour, nAlpha)) {
            return false;
        }
        value.w = blend::Weight(nAlpha, nOpacity);
        return value.w != 0;
    }

    bool MixByAlpha(const TPixel (&corners)[4], const uint32_t (&alphas)[4], uint32_t wx, uint32_t wy, TPixel& colour,
                    uint32_t& nAlpha) const
    {
        // Nearness in parts of 256 keeps every sum below within 32 bits.
        uint32_t nearness[4];
        Weigh(wx, wy, 8, nearness);
        uint32_t weights[4];
        uint32_t nTotal = 0;
        for (int n = 0; n < 4; ++n) {
            weights[n] = nearness[n] * alphas[n];
            nTotal += weights[n];
        }
        nAlpha = (nTotal + 128) >> 8;
        if (nAlpha == 0)
            return false;
        // One division for the three channels: each sum is scaled by the total's reciprocal.
        const uint64_t nReciprocal = ((uint64_t(1) << 24) + nTotal / 2) / nTotal;
        if (sizeof(TPixel) == 4) {
            uint32_t nRed = 0, nGreen = 0, nBlue = 0;
            for (int n = 0; n < 4; ++n) {
                const uint32_t p = uint32_t(corners[n]);
                nRed += ((p >> 16) & 0xFF) * weights[n];
                nGreen += ((p >> 8) & 0xFF) * weights[n];
                nBlue += (p & 0xFF) * weights[n];
            }
            auto level = [&](uint32_t nSum) {
                return std::min<uint32_t>(uint32_t((nSum * nReciprocal + (uint64_t(1) << 23)) >> 24), 255);
            };
            colour = TPixel((level(nRed) << 16) | (level(nGreen) << 8) | level(nBlue));
            return true;
        }
        DWORD dwResult = 0;
        for (const SChannel& channel : channels) {
            uint32_t nSum = 0;
            for (int n = 0; n < 4; ++n)
                nSum += ((DWORD(corners[n]) & channel.dwMask) >> channel.nShift) * weights[n];
            const DWORD dwLevel = std::min(DWORD((nSum * nReciprocal + (uint64_t(1) << 23)) >> 24),
                                           channel.dwMask >> channel.nShift);
            dwResult |= dwLevel << channel.nShift;
        }
        colour = TPixel(dwResult);
        return true;
    }
};

// Writes one weighed pixel onto the screen, blended or added as the
// straight draws blend and add.
template <bool bAdd>
struct CWeighPixel32 {
    void operator()(uint32_t* pTarget, const SWeighed<uint32_t>& value) const
    {
        const uint32_t s = value.colour & 0x00FFFFFF;
        if (bAdd)
            *pTarget = blend::Add32(s, *pTarget, value.w);
        else
            *pTarget = value.w == 255 ? s : blend::Mix32(s, *pTarget, value.w);
    }
};

template <bool bAdd>
struct CWeighPixel16 {
    blend::EFormat16 format;
    void operator()(uint16_t* pTarget, const SWeighed<uint16_t>& value) const
    {
        if (bAdd)
            *pTarget = blend::Add16(value.colour, *pTarget, value.w, format);
        else
            *pTarget = value.w == 255 ? value.colour : blend::Mix16(value.colour, *pTarget, value.w, format);
    }
};

template <bool bAdd>
CWeighPixel32<bAdd> WriterOf(uint32_t*, blend::EFormat16)
{
    return CWeighPixel32<bAdd>();
}

template <bool bAdd>
CWeighPixel16<bAdd> WriterOf(uint16_t*, blend::EFormat16 format)
{
    return CWeighPixel16<bAdd>{format};
}

// Every row of the screen that the frame reaches, each over the columns
// whose points fall inside the frame: found exactly first, so that no column
// of a span needs a test of its own.
template <typename TPixel, typename TSampler, typename TWrite>
void MapRows(const CLockedSurface& target, const SMapping& m, int64_t nFrameWidth, int64_t nFrameHeight,
             int64_t nFirstRow, int64_t nLastRow, const TSampler& sampler, const TWrite& write)
{
    const int64_t nScreenWidth = int64_t(target.Desc().dwWidth);
    const int64_t nLimitX = nFrameWidth << kFraction;
    const int64_t nLimitY = nFrameHeight << kFraction;
    for (int64_t j = nFirstRow; j <= nLastRow; ++j) {
        const int64_t x0 = m.x00 + j * m.xj;
        const int64_t y0 = m.y00 + j * m.yj;
        int64_t nFirst = 0;
        int64_t nLast = nScreenWidth - 1;
        NarrowSpan(x0, m.xi, nLimitX, nFirst, nLast);
        NarrowSpan(y0, m.yi, nLimitY, nFirst, nLast);
        if (nFirst > nLast)
            continue;
        TPixel* pTarget = reinterpret_cast<TPixel*>(target.Row(j)) + nFirst;
        int64_t x = x0 + nFirst * m.xi;
        int64_t y = y0 + nFirst * m.yi;
        for (int64_t i = nFirst; i <= nLast; ++i, ++pTarget, x += m.xi, y += m.yi) {
            typename TSampler::TValue value;
            if (sampler.Sample(x, y, value))
                write(pTarget, value);
        }
    }
}

template <typename TPixel, bool bKeyed>
void DrawPixels(const CLockedSurface& target, const CLockedSurface& source, const RECT& rcFrame, TPixel key,
                bool bSmooth, const SMapping& m, int64_t nFirstRow, int64_t nLastRow)
{
    const int64_t nWidth = int64_t(rcFrame.right) - rcFrame.left;
    const int64_t nHeight = int64_t(rcFrame.bottom) - rcFrame.top;
    const BYTE* pFrame = source.Row(rcFrame.top) + int64_t(rcFrame.left) * int64_t(sizeof(TPixel));
    const int64_t nPitch = int64_t(source.Desc().lPitch);
    const CCopyPixel<TPixel> write;
    if (bSmooth) {
        const DDPIXELFORMAT& format = source.Desc().ddpfPixelFormat;
        const CBilinear<TPixel, bKeyed> sampler{
            pFrame,
            nPitch,
            key,
            nWidth,
            nHeight,
            {ChannelOf(format.dwRBitMask), ChannelOf(format.dwGBitMask), ChannelOf(format.dwBBitMask)},
            CMix16{((format.dwRBitMask | format.dwBBitMask) & 0xFFFF) | (format.dwGBitMask & 0xFFFF) << 16}};
        MapRows<TPixel>(target, m, nWidth, nHeight, nFirstRow, nLastRow, sampler, write);
    } else {
        const CNearest<TPixel, bKeyed> sampler{pFrame, nPitch, key};
        MapRows<TPixel>(target, m, nWidth, nHeight, nFirstRow, nLastRow, sampler, write);
    }
}

template <typename TPixel>
void DrawIn(const CLockedSurface& target, const CLockedSurface& source, const RECT& rcFrame, bool bKeyed, DWORD dwKey,
            bool bSmooth, const SMapping& m, int64_t nFirstRow, int64_t nLastRow)
{
    if (bKeyed)
        DrawPixels<TPixel, true>(target, source, rcFrame, TPixel(dwKey), bSmooth, m, nFirstRow, nLastRow);
    else
        DrawPixels<TPixel, false>(target, source, rcFrame, TPixel(dwKey), bSmooth, m, nFirstRow, nLastRow);
}

// How a weighed draw reads its frame: the frame's alpha (or null), the key
// of a picture without alpha (or blend::kNoKey), the opacity and the mode.
struct SWeighing {
    const BYTE* pAlpha;
    int64_t nAlphaPitch;
    uint32_t nKey;
    uint32_t nOpacity;
    blend::EFormat16 format;
};

template <typename TPixel, bool bAdd>
void DrawWeighedPixels(const CLockedSurface& target, const CLockedSurface& source, const RECT& rcFrame,
                       const SWeighing& weighing, bool bSmooth, const SMapping& m, int64_t nFirstRow, int64_t nLastRow)
{
    const int64_t nWidth = int64_t(rcFrame.right) - rcFrame.left;
    const int64_t nHeight = int64_t(rcFrame.bottom) - rcFrame.top;
    const BYTE* pFrame = source.Row(rcFrame.top) + int64_t(rcFrame.left) * int64_t(sizeof(TPixel));
    const int64_t nPitch = int64_t(source.Desc().lPitch);
    const BYTE* pAlpha = weighing.pAlpha != nullptr
                             ? weighing.pAlpha + int64_t(rcFrame.top) * weighing.nAlphaPitch + rcFrame.left
                             : nullptr;
    const auto write = WriterOf<bAdd>(static_cast<TPixel*>(nullptr), weighing.format);
    if (bSmooth) {
        const DDPIXELFORMAT& format = source.Desc().ddpfPixelFormat;
        const CBilinearWeighed<TPixel> sampler{
            pFrame,
            nPitch,
            pAlpha,
            weighing.nAlphaPitch,
            weighing.nKey,
            weighing.nOpacity,
            nWidth,
            nHeight,
            {ChannelOf(format.dwRBitMask), ChannelOf(format.dwGBitMask), ChannelOf(format.dwBBitMask)},
            CMix16{((format.dwRBitMask | format.dwBBitMask) & 0xFFFF) | (format.dwGBitMask & 0xFFFF) << 16}};
        MapRows<TPixel>(target, m, nWidth, nHeight, nFirstRow, nLastRow, sampler, write);
    } else {
        const CNearestWeighed<TPixel> sampler{pFrame,        nPitch,           pAlpha, weighing.nAlphaPitch,
                                              weighing.nKey, weighing.nOpacity};
        MapRows<TPixel>(target, m, nWidth, nHeight, nFirstRow, nLastRow, sampler, write);
    }
}

template <typename TPixel>
void DrawWeighedIn(const CLockedSurface& target, const CLockedSurface& source, const RECT& rcFrame,
                   const SWeighing& weighing, bool bAdditive, bool bSmooth, const SMapping& m, int64_t nFirstRow,
                   int64_t nLastRow)
{
    if (bAdditive)
        DrawWeighedPixels<TPixel, true>(target, source, rcFrame, weighing, bSmooth, m, nFirstRow, nLastRow);
    else
        DrawWeighedPixels<TPixel, false>(target, source, rcFrame, weighing, bSmooth, m, nFirstRow, nLastRow);
}

// The sine and cosine of the angle, exact at every quarter turn, so that a
// quarter turn moves each pixel whole.
void SineCosine(double dDegrees, double& dSine, double& dCosine)
{
    double dTurn = std::fmod(dDegrees, 360.0);
    if (dTurn < 0)
        dTurn += 360.0;
    if (dTurn == 0.0 || dTurn == 360.0) {
        dSine = 0;
        dCosine = 1;
    } else if (dTurn == 90.0) {
        dSine = 1;
        dCosine = 0;
    } else if (dTurn == 180.0) {
        dSine = 0;
        dCosine = -1;
    } else if (dTurn == 270.0) {
        dSine = -1;
        dCosine = 0;
    } else {
        const double dRadians = dTurn * (3.14159265358979323846 / 180.0);
        dSine = std::sin(dRadians);
        dCosine = std::cos(dRadians);
    }
}

bool Fits(double dValue, double dLargest)
{
    return dValue > -dLargest && dValue < dLargest;
}

}  // namespace

bool CSprite::DrawRotated(float x, float y, double dDegrees, double dScale, bool bMirror, bool bKey, bool bSmooth)
{
    return DrawTurned(x, y, dDegrees, dScale, bMirror, bKey, bSmooth, false, 255, false);
}

bool CSprite::DrawRotatedBlended(float x, float y, double dDegrees, double dScale, bool bMirror, BYTE byOpacity,
                                 bool bSmooth)
{
    return DrawTurned(x, y, dDegrees, dScale, bMirror, true, bSmooth, true, byOpacity, false);
}

bool CSprite::DrawRotatedAdditive(float x, float y, double dDegrees, double dScale, bool bMirror, BYTE byOpacity,
                                  bool bSmooth)
{
    return DrawTurned(x, y, dDegrees, dScale, bMirror, true, bSmooth, true, byOpacity, true);
}

bool CSprite::DrawTurned(float x, float y, double dDegrees, double dScale, bool bMirror, bool bKey, bool bSmooth,
                         bool bWeighed, BYTE byOpacity, bool bAdditive)
{
    IDirectDrawSurface7* pSource = m_pSurface != nullptr ? m_pSurface->GetSurface() : nullptr;
    if (pSource == nullptr || m_pBB == nullptr || pSource == m_pBB)
        return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(dDegrees) || !std::isfinite(dScale) || dScale < 0)
        return false;
    const int64_t nFrameWidth = int64_t(m_rcSprite.right) - m_rcSprite.left;
    const int64_t nFrameHeight = int64_t(m_rcSprite.bottom) - m_rcSprite.top;
    if (nFrameWidth <= 0 || nFrameHeight <= 0)
        return false;
    if (dScale == 0)
        return true;

    CLockedSurface target(m_pBB);
    if (!target.IsLocked())
        return false;
    CLockedSurface source(pSource);
    if (!source.IsLocked())
        return false;
    const int nBits = target.Bits();
    if ((nBits != 16 && nBits != 32) || source.Bits() != nBits)
        return false;
    // A frame reaching beyond its picture has nothing to show there.
    if (m_rcSprite.left < 0 || m_rcSprite.top < 0 || m_rcSprite.right > LONG(source.Desc().dwWidth) ||
        m_rcSprite.bottom > LONG(source.Desc().dwHeight))
        return false;

    // A picture with alpha is always drawn by it; one without leaves out its key when weighed, as DrawBlended does.
    const BYTE* pAlphaPlane = m_pSurface->GetAlpha();
    if (pAlphaPlane != nullptr)
        bWeighed = true;
    DDCOLORKEY key = {0, 0};
    const bool bKeyed = (bKey || bWeighed) && pAlphaPlane == nullptr &&
                        pSource->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;

    double dSine, dCosine;
    SineCosine(dDegrees, dSine, dCosine);
    // A quarter turn at full size moves pixels whole, where weighing would only blur them by half a pixel.
    if (dScale == 1.0 && (dSine == 0.0 || dCosine == 0.0))
        bSmooth = false;
    // The origin lands where the unturned frame's corner, placed as Draw places it, puts it.
    const double dCornerX = std::trunc(double(x) - m_fCenterX);
    const double dCornerY = std::trunc(double(y) - m_fCenterY);
    const double dPivotX = dCornerX + m_fCenterX;
    const double dPivotY = dCornerY + m_fCenterY;
    const double dWidth = double(nFrameWidth);
    const double dHeight = double(nFrameHeight);

    // The screen rows the turned frame's corners reach.
    double dTop = HUGE_VAL;
    double dBottom = -HUGE_VAL;
    const double cornersX[4] = {0, dWidth, 0, dWidth};
    const double cornersY[4] = {0, 0, dHeight, dHeight};
    for (int n = 0; n < 4; ++n) {
        const double dx = (cornersX[n] - m_fCenterX) * dScale;
        const double dy = (cornersY[n] - m_fCenterY) * dScale;
        const double dScreenY = dPivotY + dx * dSine + dy * dCosine;
        dTop = std::min(dTop, dScreenY);
        dBottom = std::max(dBottom, dScreenY);
    }
    const int64_t nScreenHeight = int64_t(target.Desc().dwHeight);
    const int64_t nFirstRow = dTop <= 0 ? 0 : dTop >= double(nScreenHeight) ? nScreenHeight : int64_t(dTop);
    const int64_t nLastRow = dBottom < 0                        ? -1
                             : dBottom >= double(nScreenHeight) ? nScreenHeight - 1
                                                                : int64_t(std::ceil(dBottom));
    if (nFirstRow > nLastRow)
        return true;

    // The screen point (sx, sy) comes from the frame point
    // origin + (dx * cos + dy * sin, -dx * sin + dy * cos) / scale, (dx, dy) from the pivot.
    const double dStepX = dCosine / dScale * double(kOne);
    const double dStepY = -dSine / dScale * double(kOne);
    const double dRowX = dSine / dScale * double(kOne);
    const double dRowY = dCosine / dScale * double(kOne);
    const double dx0 = 0.5 - dPivotX;
    const double dy0 = 0.5 - dPivotY;
    const double dStartX = (double(m_fCenterX) + (dx0 * dCosine + dy0 * dSine) / dScale) * double(kOne);
    const double dStartY = (double(m_fCenterY) + (-dx0 * dSine + dy0 * dCosine) / dScale) * double(kOne);
    if (!Fits(dStepX, kLargestStep) || !Fits(dStepY, kLargestStep) || !Fits(dRowX, kLargestStep) ||
        !Fits(dRowY, kLargestStep) || !Fits(dStartX, kLargestStart) || !Fits(dStartY, kLargestStart))
        return false;
    SMapping m;
    m.x00 = std::llround(dStartX);
    m.xi = std::llround(dStepX);
    m.xj = std::llround(dRowX);
    m.y00 = std::llround(dStartY);
    m.yi = std::llround(dStepY);
    m.yj = std::llround(dRowY);
    // A mirrored frame is read right to left.
    if (bMirror) {
        m.x00 = (int64_t(nFrameWidth) << kFraction) - (bSmooth ? 0 : 1) - m.x00;
        m.xi = -m.xi;
        m.xj = -m.xj;
    }

    if (bWeighed && byOpacity == 0)
        return true;
    if (bWeighed) {
        const SWeighing weighing{
            pAlphaPlane, int64_t(source.Desc().dwWidth),
            bKeyed ? key.dwColorSpaceLowValue & (nBits == 32 ? 0x00FFFFFFu : 0xFFFFu) : blend::kNoKey, byOpacity,
            target.Desc().ddpfPixelFormat.dwGBitMask == 0x03E0 ? blend::EFormat16::kRgb555 : blend::EFormat16::kRgb565};
        if (nBits == 32)
            DrawWeighedIn<uint32_t>(target, source, m_rcSprite, weighing, bAdditive, bSmooth, m, nFirstRow, nLastRow);
        else
            DrawWeighedIn<uint16_t>(target, source, m_rcSprite, weighing, bAdditive, bSmooth, m, nFirstRow, nLastRow);
        return true;
    }
    if (nBits == 32)
        DrawIn<uint32_t>(target, source, m_rcSprite, bKeyed, key.dwColorSpaceLowValue, bSmooth, m, nFirstRow, nLastRow);
    else
        DrawIn<uint16_t>(target, source, m_rcSprite, bKeyed, key.dwColorSpaceLowValue, bSmooth, m, nFirstRow, nLastRow);
    return true;
}

}  // namespace quorvelLibrary
