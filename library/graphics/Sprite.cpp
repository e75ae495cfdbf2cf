// Sprites: one frame of a surface drawn onto the virtual screen, trimmed,
// scaled, mirrored or ORed.

#include "quorvelLibrary.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace quorvelLibrary {

namespace {

const unsigned char kOriginLeft = 0x01;
const unsigned char kOriginRight = 0x04;
const unsigned char kOriginTop = 0x08;
const unsigned char kOriginBottom = 0x20;

// A float to int, truncated toward zero; a value beyond int (or not a
// number) gives INT_MIN, as the processor's conversion does, which puts the
// frame far off the screen.
int Truncate(double dValue)
{
    if (!(dValue > -2147483649.0 && dValue < 2147483648.0))
        return INT_MIN;
    return int(dValue);
}

// Coordinates wrap in 32 bits as they would in the system's own arithmetic;
// working in 64 bits first keeps the overflow defined.
LONG Wrap(int64_t nValue)
{
    return LONG(int32_t(uint32_t(uint64_t(nValue))));
}

}  // namespace

CSprite::CSprite()
{
    Reset();
}

CSprite::CSprite(CSurface* pSurface)
{
    Reset();
    SetSurface(pSurface);
}

void CSprite::Reset()
{
    m_pSurface = nullptr;
    m_byCenterPosition = 0;
    m_fCenterX = 0;
    m_fCenterY = 0;
    m_nSurfaceWidth = 0;
    m_nWidth = 0;
    m_nHeight = 0;
    m_rcSprite = RECT{0, 0, 0, 0};
}

void CSprite::UpdateCenter()
{
    if ((m_byCenterPosition & kOriginLeft) != 0)
        m_fCenterX = 0;
    else if ((m_byCenterPosition & kOriginRight) != 0)
        m_fCenterX = float(m_nWidth);
    else
        m_fCenterX = float(m_nWidth * 0.5);
    if ((m_byCenterPosition & kOriginTop) != 0)
        m_fCenterY = 0;
    else if ((m_byCenterPosition & kOriginBottom) != 0)
        m_fCenterY = float(m_nHeight);
    else
        m_fCenterY = float(m_nHeight * 0.5);
}

void CSprite::SetSurface(CSurface* pSurface)
{
    if (pSurface == nullptr)
        return;
    m_pSurface = pSurface;
    int nWidth = 0;
    int nHeight = 0;
    pSurface->GetSurfaceSize(&nWidth, &nHeight);
    m_nSurfaceWidth = nWidth;
    SetSpriteSize(nWidth, nHeight);
}

void CSprite::SetSpriteSize(int nWidth, int nHeight)
{
    // A width of 0 would leave no frames to count.
    if (nWidth == 0)
        return;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    UpdateCenter();
    if (int64_t(m_nSurfaceWidth) / m_nWidth == 0)
        return;
    m_rcSprite = RECT{0, 0, nWidth, nHeight};
}

void CSprite::GetSpriteSize(int* pnWidth, int* pnHeight)
{
    if (pnWidth != nullptr)
        *pnWidth = m_nWidth;
    if (pnHeight != nullptr)
        *pnHeight = m_nHeight;
}

void CSprite::SetSpriteRect(int nLeft, int nTop, int nRight, int nBottom)
{
    m_nWidth = Wrap(int64_t(nRight) - nLeft);
    m_nHeight = Wrap(int64_t(nBottom) - nTop);
    m_rcSprite = RECT{nLeft, nTop, nRight, nBottom};
    UpdateCenter();
}

void CSprite::SetCenterPosition(unsigned char byCenterPosition)
{
    m_byCenterPosition = byCenterPosition;
    UpdateCenter();
}

unsigned char CSprite::GetCenterPosition()
{
    return m_byCenterPosition;
}

void CSprite::SetFrame(int nFrame)
{
    if (m_nWidth == 0)
        return;
    const int64_t nPerRow = int64_t(m_nSurfaceWidth) / m_nWidth;
    if (nPerRow == 0)
        return;
    const int64_t nColumn = nFrame % nPerRow;
    const int64_t nRow = nFrame / nPerRow;
    const int64_t nLeft = int64_t(m_nWidth) * nColumn;
    const int64_t nTop = int64_t(m_nHeight) * nRow;
    m_rcSprite = RECT{Wrap(nLeft), Wrap(nTop), Wrap(nLeft + m_nWidth), Wrap(nTop + m_nHeight)};
}

RECT CSprite::Clip(int x, int y)
{
    RECT rc = m_rcSprite;
    const RECT rcScreen = GetScreenSize();
    if (x < rcScreen.left)
        rc.left = Wrap(int64_t(rc.left) + (int64_t(rcScreen.left) - x));
    if (y < rcScreen.top)
        rc.top = Wrap(int64_t(rc.top) + (int64_t(rcScreen.top) - y));
    if (int64_t(x) + m_nWidth > rcScreen.right)
        rc.right = Wrap(int64_t(rc.right) - ((int64_t(x) + m_nWidth) - rcScreen.right));
    if (int64_t(y) + m_nHeight > rcScreen.bottom)
        rc.bottom = Wrap(int64_t(rc.bottom) - ((int64_t(y) + m_nHeight) - rcScreen.bottom));
    return rc;
}

void CSprite::Draw(float x, float y, bool bKey)
{
    IDirectDrawSurface7* pSource = m_pSurface != nullptr ? m_pSurface->GetSurface() : nullptr;
    if (pSource == nullptr || m_pBB == nullptr)
        return;
    const float dx = x - m_fCenterX;
    const float dy = y - m_fCenterY;
    const int ix = Truncate(dx);
    const int iy = Truncate(dy);
    RECT rc = Clip(ix, iy);
    const DWORD dwX = dx < 0 ? 0 : DWORD(ix);
    const DWORD dwY = dy < 0 ? 0 : DWORD(iy);
    m_pBB->BltFast(dwX, dwY, pSource, &rc, DDBLTFAST_WAIT | (bKey ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
}

void CSprite::Draw(float x, float y, double dScale, bool bKey)
{
    IDirectDrawSurface7* pSource = m_pSurface != nullptr ? m_pSurface->GetSurface() : nullptr;
    if (pSource == nullptr || m_pBB == nullptr)
        return;
    const int ix = Truncate(x - m_fCenterX);
    const int iy = Truncate(y - m_fCenterY);
    // The corner stays where the unscaled frame has it; the frame grows right and down.
    RECT rcTarget = {ix, iy, Wrap(int64_t(ix) + Truncate(m_nWidth * dScale)),
                     Wrap(int64_t(iy) + Truncate(m_nHeight * dScale))};
    RECT rcSource = m_rcSprite;
    m_pBB->Blt(&rcTarget, pSource, &rcSource, bKey ? DDBLT_KEYSRC : 0, nullptr);
}

void CSprite::DrawMirror(float x, float y, bool bKey)
{
    IDirectDrawSurface7* pSource = m_pSurface != nullptr ? m_pSurface->GetSurface() : nullptr;
    if (pSource == nullptr || m_pBB == nullptr)
        return;
    const int ix = Truncate(x - m_fCenterX);
    const int iy = Truncate(y - m_fCenterY);
    RECT rcTarget = {ix, iy, Wrap(int64_t(ix) + m_nWidth), Wrap(int64_t(iy) + m_nHeight)};
    RECT rcSource = m_rcSprite;
    DDBLTFX effects;
    std::memset(&effects, 0, sizeof effects);
    effects.dwSize = sizeof effects;
    effects.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    m_pBB->Blt(&rcTarget, pSource, &rcSource, DDBLT_DDFX | (bKey ? DDBLT_KEYSRC : 0), &effects);
}

void CSprite::DrawAdd(float x, float y, bool)
{
    IDirectDrawSurface7* pSource = m_pSurface != nullptr ? m_pSurface->GetSurface() : nullptr;
    if (pSource == nullptr || m_pBB == nullptr)
        return;
    const int ix = Truncate(x - m_fCenterX);
    const int iy = Truncate(y - m_fCenterY);
    // A context that cannot be had is neither used nor given back.
    HDC hdcScreen = nullptr;
    if (m_pBB->GetDC(&hdcScreen) != DD_OK)
        return;
    HDC hdcSource = nullptr;
    if (pSource->GetDC(&hdcSource) == DD_OK) {
        BitBlt(hdcScreen, ix, iy, m_nWidth, m_nHeight, hdcSource, m_rcSprite.left, m_rcSprite.top, SRCPAINT);
        pSource->ReleaseDC(hdcSource);
    }
    m_pBB->ReleaseDC(hdcScreen);
}

}  // namespace quorvelLibrary
