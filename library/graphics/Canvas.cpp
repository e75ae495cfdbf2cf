// Shapes in COLORREF colours, written straight into the target's pixels
// through Lock, in the target's own format and clipped to it.

#include "quorvelLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvelLibrary {

namespace {

// The virtual screen, reached the way every derived class reaches it.
struct CCanvasAccess : CGameObject {
    static IDirectDrawSurface7* BackBuffer() { return m_pBB; }
};

// One channel of an 8-bit colour in a mask of the target: its top bits.
DWORD Channel(DWORD dwValue, DWORD dwMask)
{
    if (dwMask == 0)
        return 0;
    const int nShift = __builtin_ctz(dwMask);
    const int nBits = __builtin_popcount(dwMask);
    const DWORD dwChannel = nBits >= 8 ? dwValue << (nBits - 8) : dwValue >> (8 - nBits);
    return (dwChannel << nShift) & dwMask;
}

DWORD PixelOf(const DDPIXELFORMAT& format, COLORREF color)
{
    return Channel(color & 0xFF, format.dwRBitMask) | Channel((color >> 8) & 0xFF, format.dwGBitMask) |
           Channel((color >> 16) & 0xFF, format.dwBBitMask);
}

// The target's pixels while it is locked; unlocked when it goes.
class CLockedPixels {
public:
    CLockedPixels(IDirectDrawSurface7* pSurface, COLORREF color) : m_pSurface(pSurface)
    {
        std::memset(&m_desc, 0, sizeof m_desc);
        m_desc.dwSize = sizeof m_desc;
        if (m_pSurface == nullptr || m_pSurface->Lock(nullptr, &m_desc, DDLOCK_WAIT, nullptr) != DD_OK) {
            m_pSurface = nullptr;
            return;
        }
        m_nBits = int(m_desc.ddpfPixelFormat.dwRGBBitCount);
        // Only the display's own formats are drawn on; a surface of another depth is left alone.
        if (m_desc.lpSurface == nullptr || (m_nBits != 16 && m_nBits != 32)) {
            m_pSurface->Unlock(nullptr);
            m_pSurface = nullptr;
            return;
        }
        m_dwPixel = PixelOf(m_desc.ddpfPixelFormat, color);
        // Eight bytes of the pixel repeated, which long spans are filled with.
        const uint64_t nPixel = m_nBits == 32 ? uint64_t(m_dwPixel) : uint64_t(m_dwPixel & 0xFFFF) * 0x00010001u;
        m_nPattern = nPixel | (nPixel << 32);
    }
    ~CLockedPixels()
    {
        if (m_pSurface != nullptr)
            m_pSurface->Unlock(nullptr);
    }
    CLockedPixels(const CLockedPixels&) = delete;
    CLockedPixels& operator=(const CLockedPixels&) = delete;

    bool IsLocked() const { return m_pSurface != nullptr; }
    int64_t GetWidth() const { return int64_t(m_desc.dwWidth); }
    int64_t GetHeight() const { return int64_t(m_desc.dwHeight); }

    // One pixel, or nothing where it falls outside.
    void Plot(int64_t x, int64_t y) const
    {
        if (x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight())
            Span(x, x + 1, y);
    }

    // The pixels [nLeft, nRight) of row y, clipped to the target.
    void Span(int64_t nLeft, int64_t nRight, int64_t y) const
    {
        if (y < 0 || y >= GetHeight())
            return;
        nLeft = std::max<int64_t>(nLeft, 0);
        nRight = std::min<int64_t>(nRight, GetWidth());
        if (nRight <= nLeft)
            return;
        BYTE* pRow = static_cast<BYTE*>(m_desc.lpSurface) + y * int64_t(m_desc.lPitch);
        const int nBytes = m_nBits / 8;
        FillBytes(pRow + nLeft * nBytes, size_t(nRight - nLeft) * size_t(nBytes));
    }

private:
    // A run of whole pixels from pBytes on: eight bytes a store, then what is left.
    void FillBytes(BYTE* pBytes, size_t nBytes) const
    {
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen bytes a store where the processor has them.
        const __m128i pattern = _mm_set1_epi64x(static_cast<long long>(m_nPattern));
        for (; i + 64 <= nBytes; i += 64) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pBytes + i), pattern);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pBytes + i + 16), pattern);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pBytes + i + 32), pattern);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pBytes + i + 48), pattern);
        }
#endif
        for (; i + 32 <= nBytes; i += 32) {
            std::memcpy(pBytes + i, &m_nPattern, 8);
            std::memcpy(pBytes + i + 8, &m_nPattern, 8);
            std::memcpy(pBytes + i + 16, &m_nPattern, 8);
            std::memcpy(pBytes + i + 24, &m_nPattern, 8);
        }
        for (; i + 8 <= nBytes; i += 8)
            std::memcpy(pBytes + i, &m_nPattern, 8);
        // At most three 16-bit pixels or one 32-bit one are left.
        const BYTE* pPattern = reinterpret_cast<const BYTE*>(&m_nPattern);
        for (; i + 2 <= nBytes; i += 2)
            std::memcpy(pBytes + i, pPattern + (i & 7), 2);
    }

    IDirectDrawSurface7* m_pSurface;
    DDSURFACEDESC2 m_desc;
    uint64_t m_nPattern = 0;
    int m_nBits = 0;
    DWORD m_dwPixel = 0;
};

// The half-width of the disc of that radius in the row dy from its centre:
// the largest x with x^2 + dy^2 <= r^2 + r, or -1 outside the disc.
int64_t HalfWidth(int64_t nRadius, int64_t dy)
{
    if (dy < 0)
        dy = -dy;
    if (dy > nRadius)
        return -1;
    const int64_t nLimit = nRadius * nRadius + nRadius - dy * dy;
    auto x = int64_t(std::sqrt(double(nLimit)));
    while (x > 0 && x * x > nLimit)
        --x;
    while ((x + 1) * (x + 1) <= nLimit)
        ++x;
    return x;
}

// Hands each row of the target that the disc of that radius about row y
// crosses, with its distance from the centre row, to drawRow; false for a
// negative radius or a target that cannot be drawn on.
template <class FDrawRow>
bool ForEachDiscRow(IDirectDrawSurface7* pTarget, COLORREF color, int y, int nRadius, FDrawRow drawRow)
{
    if (nRadius < 0)
        return false;
    const CLockedPixels pixels(pTarget, color);
    if (!pixels.IsLocked())
        return false;
    const int64_t nTop = std::max<int64_t>(int64_t(y) - nRadius, 0);
    const int64_t nBottom = std::min<int64_t>(int64_t(y) + nRadius, pixels.GetHeight() - 1);
    for (int64_t ty = nTop; ty <= nBottom; ++ty)
        drawRow(pixels, ty, std::llabs(ty - y));
    return true;
}

}  // namespace

CCanvas::CCanvas() : m_pSurface(nullptr) {}

CCanvas::CCanvas(CSurface* pSurface) : m_pSurface(pSurface) {}

IDirectDrawSurface7* CCanvas::GetTarget()
{
    return m_pSurface != nullptr ? m_pSurface->GetSurface() : CCanvasAccess::BackBuffer();
}

bool CCanvas::FillRect(int nLeft, int nTop, int nRight, int nBottom, COLORREF color)
{
    const CLockedPixels pixels(GetTarget(), color);
    if (!pixels.IsLocked())
        return false;
    const int64_t nFirst = std::max<int64_t>(nTop, 0);
    const int64_t nLast = std::min<int64_t>(nBottom, pixels.GetHeight());
    for (int64_t y = nFirst; y < nLast && nLeft < nRight; ++y)
        pixels.Span(nLeft, nRight, y);
    return true;
}

bool CCanvas::DrawRect(int nLeft, int nTop, int nRight, int nBottom, COLORREF color)
{
    const CLockedPixels pixels(GetTarget(), color);
    if (!pixels.IsLocked())
        return false;
    if (nRight <= nLeft || nBottom <= nTop)
        return true;
    pixels.Span(nLeft, nRight, nTop);
    if (nBottom - 1 > nTop)
        pixels.Span(nLeft, nRight, int64_t(nBottom) - 1);
    for (int64_t y = std::max<int64_t>(int64_t(nTop) + 1, 0);
         y < std::min<int64_t>(int64_t(nBottom) - 1, pixels.GetHeight()); ++y) {
        pixels.Plot(nLeft, y);
        if (nRight - 1 > nLeft)
            pixels.Plot(int64_t(nRight) - 1, y);
    }
    return true;
}

bool CCanvas::DrawLine(int x0, int y0, int x1, int y1, COLORREF color)
{
    const CLockedPixels pixels(GetTarget(), color);
    if (!pixels.IsLocked())
        return false;
    // The line steps one pixel at a time along its longer axis; the other
    // coordinate of step i is its exact value rounded, so that a clipped
    // line keeps the pixels of the whole one and only the steps inside are walked.
    const bool bSteep = std::llabs(int64_t(y1) - y0) > std::llabs(int64_t(x1) - x0);
    const int64_t nMajor0 = bSteep ? y0 : x0;
    const int64_t nMajor1 = bSteep ? y1 : x1;
    const int64_t nMinor0 = bSteep ? x0 : y0;
    const int64_t nMinor1 = bSteep ? x1 : y1;
    const int64_t nMajorLimit = bSteep ? pixels.GetHeight() : pixels.GetWidth();
    const int64_t nSteps = std::llabs(nMajor1 - nMajor0);
    const int64_t nMajorStep = nMajor1 >= nMajor0 ? 1 : -1;
    const int64_t nMinorDelta = nMinor1 - nMinor0;
    // The steps whose major coordinate lies on the target.
    int64_t nFirst = 0;
    int64_t nLast = nSteps;
    if (nMajorStep > 0) {
        nFirst = std::max<int64_t>(nFirst, -nMajor0);
        nLast = std::min<int64_t>(nLast, nMajorLimit - 1 - nMajor0);
    } else {
        nFirst = std::max<int64_t>(nFirst, nMajor0 - (nMajorLimit - 1));
        nLast = std::min<int64_t>(nLast, nMajor0);
    }
    for (int64_t i = nFirst; i <= nLast; ++i) {
        int64_t nMinor = nMinor0;
        if (nSteps > 0) {
            // i * |delta| / steps rounded half away from the start; the product
            // of two spans of 32 bits fits 64 unsigned ones.
            const uint64_t nProduct = uint64_t(i) * uint64_t(std::llabs(nMinorDelta));
            const uint64_t nRemainder = nProduct % uint64_t(nSteps);
            const auto nOffset = int64_t(nProduct / uint64_t(nSteps) + (2 * nRemainder >= uint64_t(nSteps) ? 1 : 0));
            nMinor += nMinorDelta >= 0 ? nOffset : -nOffset;
        }
        const int64_t nMajor = nMajor0 + i * nMajorStep;
        if (bSteep)
            pixels.Plot(nMinor, nMajor);
        else
            pixels.Plot(nMajor, nMinor);
    }
    return true;
}

bool CCanvas::DrawPoint(int x, int y, COLORREF color)
{
    const CLockedPixels pixels(GetTarget(), color);
    if (!pixels.IsLocked())
        return false;
    pixels.Plot(x, y);
    return true;
}

bool CCanvas::FillCircle(int x, int y, int nRadius, COLORREF color)
{
    return ForEachDiscRow(GetTarget(), color, y, nRadius, [&](const CLockedPixels& pixels, int64_t ty, int64_t dy) {
        const int64_t nHalf = HalfWidth(nRadius, dy);
        pixels.Span(x - nHalf, x + nHalf + 1, ty);
    });
}

bool CCanvas::DrawCircle(int x, int y, int nRadius, COLORREF color)
{
    return ForEachDiscRow(GetTarget(), color, y, nRadius, [&](const CLockedPixels& pixels, int64_t ty, int64_t dy) {
        // A pixel of the disc is on its edge where the next one outward, across or along, is not.
        const int64_t nHalf = HalfWidth(nRadius, dy);
        const int64_t nInner = std::min(nHalf - 1, HalfWidth(nRadius, dy + 1));
        pixels.Span(x - nHalf, x - nInner, ty);
        pixels.Span(x + nInner + 1, x + nHalf + 1, ty);
    });
}

}  // namespace quorvelLibrary
