// Sprites: one frame of a surface drawn onto the virtual screen, trimmed,
// scaled, mirrored, ORed, blended or added.

#include "graphics/PixelBlend.h"
#include "quorvelLibrary.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace quorvelLibrary {

namespace {

// Bits of m_byCenterPosition. Left wins over right and top over bottom when both are set; with
// neither, the origin lies in the middle of that axis.
const unsigned char kOriginLeft = 0x01;
const unsigned char kOriginRight = 0x04;
const unsigned char kOriginTop = 0x08;
const unsigned char kOriginBottom = 0x20;

// A float to int, truncated toward zero; a value beyond int (or not a
// number) gives INT_MIN, as the processor's conversion does, which puts the
// frame far off the screen.
int Truncate(double dValue)
{
    // The lower bound lies one below INT_MIN because -2147483648.5 still truncates to a valid int.
    // Written as a negation, the test also catches a NaN, for which both comparisons are false.
    if (!(dValue > -2147483649.0 && dValue < 2147483648.0))
        return INT_MIN;
    return int(dValue);
}

// Coordinates wrap in 32 bits as they would in the system's own arithmetic;
// working in 64 bits first keeps the overflow defined.
LONG Wrap(int64_t nValue)
{
    // For example 2147483648 comes out as -2147483648.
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

// Leaves a sprite with no surface and a width of 0: the draws then return at once and SetFrame
// does nothing. The surface itself is not released.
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

// Derives the origin, in frame pixels, from the size and the origin bits, so it must run after a
// change to either. A centred frame 33 wide gets 16.5; the draws truncate only after subtracting
// it.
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

// A null surface leaves the former one in place. Otherwise the whole picture becomes a single
// frame, replacing an earlier frame size; the origin bits stay.
void CSprite::SetSurface(CSurface* pSurface)
{
    if (pSurface == nullptr)
        return;
    m_pSurface = pSurface;
    int nWidth = 0;
    int nHeight = 0;
    pSurface->GetSurfaceSize(&nWidth, &nHeight);
    // Must be set before SetSpriteSize, which divides it by the frame's width.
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
    // A frame wider than the surface leaves not one frame to a row; the size and origin are then
    // already changed, but the rectangle stays as it was.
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

// Shows any rectangle of the surface, on the frame grid or off it. Its size also becomes the frame
// size by which a later SetFrame counts, starting from the surface's top left corner.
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

// Frames are numbered from 0, left to right and then down. On a surface 256 wide with frames of 64
// x 64 there are four to a row, so frame 6 is column 2, row 1: the rectangle {128, 64, 192, 128}.
// The row is not checked against the surface's height.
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

// Trims the frame's rectangle by what would hang over each screen edge when its corner is at (x,
// y). On a screen from 0 to 640, a frame 64 wide at x = -10 loses 10 columns on the left, and at x
// = 600 it loses 24 on the right. A frame wholly off the screen yields a rectangle whose edges
// have met or crossed.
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

// BltFast does not clip, so Clip trims the source first. Its result is ignored: a failed blit just
// shows nothing.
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
    // Clip has already cut away the part left of or above the screen, so what remains starts at 0.
    // A negative value cast to DWORD would become a huge coordinate.
    const DWORD dwX = dx < 0 ? 0 : DWORD(ix);
    const DWORD dwY = dy < 0 ? 0 : DWORD(iy);
    m_pBB->BltFast(dwX, dwY, pSource, &rc, DDBLTFAST_WAIT | (bKey ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY));
}

// Clip plays no part here: the full target rectangle goes to Blt. The scaled size is truncated, so
// 33 pixels at 1.5 become 49.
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

// The frame is flipped within its own rectangle, so the origin is not mirrored: the corner lies
// where the plain Draw would put it.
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
    // Without DDBLT_DDFX the mirror flag in effects would not be looked at.
    m_pBB->Blt(&rcTarget, pSource, &rcSource, DDBLT_DDFX | (bKey ? DDBLT_KEYSRC : 0), &effects);
}

// SRCPAINT ORs the bits rather than summing them: 0x80 over 0x80 stays 0x80, and 0x0F over 0xF0
// gives 0xFF. Black source pixels leave the screen as it is, and the bool is ignored.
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
        // Each context is released only if it was obtained, the source's before the screen's.
        pSource->ReleaseDC(hdcSource);
    }
    m_pBB->ReleaseDC(hdcScreen);
}

bool CSprite::DrawBlended(float x, float y, BYTE byOpacity)
{
    return DrawWeighted(x, y, byOpacity, false);
}

bool CSprite::DrawAdditive(float x, float y, BYTE byOpacity)
{
    return DrawWeighted(x, y, byOpacity, true);
}

namespace {

// A surface locked for the length of one draw, unlocked when it goes.
class CLockedPixels {
public:
    // DirectDraw requires dwSize to be filled in before Lock, which then reports the memory,
    // pitch, size and pixel format in m_desc.
    explicit CLockedPixels(IDirectDrawSurface7* pSurface) : m_pSurface(pSurface)
    {
        std::memset(&m_desc, 0, sizeof m_desc);
        m_desc.dwSize = sizeof m_desc;
        m_bLocked = pSurface->Lock(nullptr, &m_desc, DDLOCK_WAIT, nullptr) == DD_OK && m_desc.lpSurface != nullptr;
    }
    ~CLockedPixels()
    {
        if (m_bLocked)
            m_pSurface->Unlock(nullptr);
    }
    // A copy would unlock the same surface a second time.
    CLockedPixels(const CLockedPixels&) = delete;
    CLockedPixels& operator=(const CLockedPixels&) = delete;

    bool IsLocked() const { return m_bLocked; }
    const DDSURFACEDESC2& Desc() const { return m_desc; }
    // lPitch counts bytes from one row to the next and can exceed the pixels' own width, so rows
    // must be reached through it.
    BYTE* Row(int64_t y) const { return static_cast<BYTE*>(m_desc.lpSurface) + y * int64_t(m_desc.lPitch); }

private:
    IDirectDrawSurface7* m_pSurface;
    DDSURFACEDESC2 m_desc;
    bool m_bLocked = false;
};

}  // namespace

// Shared by DrawBlended and DrawAdditive. False means that the draw could not be done: no surface,
// a failed lock, or pixel formats it does not handle. True includes the draws that had nothing to
// show, at opacity 0 or wholly off the screen.
bool CSprite::DrawWeighted(float x, float y, BYTE byOpacity, bool bAdditive)
{
    IDirectDrawSurface7* pSource = m_pSurface != nullptr ? m_pSurface->GetSurface() : nullptr;
    // The screen cannot be its own source, as the two locks below would fall on one surface.
    if (pSource == nullptr || m_pBB == nullptr || pSource == m_pBB)
        return false;
    const int ix = Truncate(x - m_fCenterX);
    const int iy = Truncate(y - m_fCenterY);
    CLockedPixels target(m_pBB);
    if (!target.IsLocked())
        return false;
    CLockedPixels source(pSource);
    if (!source.IsLocked())
        return false;
    const DWORD dwBits = target.Desc().ddpfPixelFormat.dwRGBBitCount;
    if ((dwBits != 16 && dwBits != 32) || source.Desc().ddpfPixelFormat.dwRGBBitCount != dwBits)
        return false;
    // Tested after the locks and formats, so that an invisible draw still reports an unusable
    // surface.
    if (byOpacity == 0)
        return true;

    // The frame's rectangle of the picture, trimmed to the picture and then
    // to the screen, each trim moving the other side's corner with it.
    int64_t nSourceLeft = m_rcSprite.left;
    int64_t nSourceTop = m_rcSprite.top;
    int64_t nSourceRight = m_rcSprite.right;
    int64_t nSourceBottom = m_rcSprite.bottom;
    int64_t nTargetLeft = ix;
    int64_t nTargetTop = iy;
    const int64_t nPictureWidth = int64_t(source.Desc().dwWidth);
    const int64_t nPictureHeight = int64_t(source.Desc().dwHeight);
    const int64_t nScreenWidth = int64_t(target.Desc().dwWidth);
    const int64_t nScreenHeight = int64_t(target.Desc().dwHeight);
    // A frame that starts 5 columns left of its picture, drawn at 10, begins at source column 0
    // and screen column 15.
    if (nSourceLeft < 0) {
        nTargetLeft -= nSourceLeft;
        nSourceLeft = 0;
    }
    if (nSourceTop < 0) {
        nTargetTop -= nSourceTop;
        nSourceTop = 0;
    }
    // Trimming the right and bottom moves no corner; it only shortens the counts taken below.
    nSourceRight = std::min(nSourceRight, nPictureWidth);
    nSourceBottom = std::min(nSourceBottom, nPictureHeight);
    // Comes after the trim to the picture, which may have moved the target's corner. At screen
    // column -10 the first 10 source columns are skipped.
    if (nTargetLeft < 0) {
        nSourceLeft -= nTargetLeft;
        nTargetLeft = 0;
    }
    if (nTargetTop < 0) {
        nSourceTop -= nTargetTop;
        nTargetTop = 0;
    }
    // The smaller of what the picture still offers and what the screen still holds. Zero or less
    // means the two do not meet, and no row pointer is formed.
    const int64_t nColumns = std::min(nSourceRight - nSourceLeft, nScreenWidth - nTargetLeft);
    const int64_t nRows = std::min(nSourceBottom - nSourceTop, nScreenHeight - nTargetTop);
    if (nColumns <= 0 || nRows <= 0)
        return true;

    // A picture without alpha leaves out its colour key, as a keyed Draw does.
    const BYTE* pAlphaPlane = m_pSurface->GetAlpha();
    DDCOLORKEY key;
    uint32_t nKey = blend::kNoKey;
    // With an alpha plane nKey stays kNoKey, so the alpha alone decides what shows. The mask drops
    // the key's bits that hold no colour at this depth.
    if (pAlphaPlane == nullptr && pSource->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK)
        nKey = key.dwColorSpaceLowValue & (dwBits == 32 ? 0x00FFFFFFu : 0xFFFFu);
    const uint32_t nOpacity = byOpacity;

    if (dwBits == 32) {
        for (int64_t nRow = 0; nRow < nRows; ++nRow) {
            const uint32_t* pFrom = reinterpret_cast<const uint32_t*>(source.Row(nSourceTop + nRow)) + nSourceLeft;
            uint32_t* pTo = reinterpret_cast<uint32_t*>(target.Row(nTargetTop + nRow)) + nTargetLeft;
            // The alpha plane has one byte a pixel and rows of exactly the picture's width, with
            // no pitch: in a picture 64 wide, row 2, column 3 is byte 131.
            const BYTE* pAlpha =
                pAlphaPlane != nullptr ? pAlphaPlane + (nSourceTop + nRow) * nPictureWidth + nSourceLeft : nullptr;
            blend::Row32(pTo, pFrom, pAlpha, int(nColumns), nOpacity, nKey, bAdditive);
        }
        return true;
    }
    // A green mask of 0x03E0 is five bits wide and marks the 555 layout; any other mask is handled
    // as 565.
    const blend::EFormat16 format = target.Desc().ddpfPixelFormat.dwGBitMask == 0x03E0 ? blend::EFormat16::kRgb555
                                                                                       : blend::EFormat16::kRgb565;
    for (int64_t nRow = 0; nRow < nRows; ++nRow) {
        const uint16_t* pFrom = reinterpret_cast<const uint16_t*>(source.Row(nSourceTop + nRow)) + nSourceLeft;
        uint16_t* pTo = reinterpret_cast<uint16_t*>(target.Row(nTargetTop + nRow)) + nTargetLeft;
        const BYTE* pAlpha = pAlphaPlane != nullptr ? pAlphaPlane + (nSourceTop + nRow) * nPictureWidth + nSourceLeft
                                                    : nullptr;
        // The cast to int loses nothing, since nColumns is no more than the width of a surface.
        blend::Row16(pTo, pFrom, pAlpha, int(nColumns), nOpacity, nKey, format, bAdditive);
    }
    return true;
}

}  // namespace quorvelLibrary
