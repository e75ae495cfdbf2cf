#pragma once
// A device context: a memory context that draws on the bitmap selected into
// it, or the context of a DirectDraw surface that draws on the surface's own
// pixels. It holds the objects selected into it and the colours and modes
// that drawing in it uses.

#include "Gdi32Host.h"
#include "GdiObject.h"
#include "PixelPlane.h"

#include <cstddef>
#include <new>

namespace host {

class CBitmap;

class CDeviceContext final : public CGdiObject {
public:
    // Background modes: text and hatches leave or fill what lies between.
    static const int kTransparent = 1;
    static const int kOpaque = 2;

    // A memory context holding the stock monochrome bitmap, the system font
    // and the white brush; null, with the error set, when none can be made.
    static CDeviceContext* CreateMemory();
    // A context that draws on a surface's pixels.
    static CDeviceContext* CreateForSurface(ISurfacePixels& surface);

    // The live context behind a handle, or null.
    static CDeviceContext* FromHandle(HDC hDC);
    // Deleting a context deselects what it holds; none of that is deleted
    // unless its deletion waited for this.
    ~CDeviceContext() override;
    // Contexts are taken and given back every frame, so their memory is kept
    // for the next instead of going back to the heap.
    static void* operator new(size_t nSize);
    static void* operator new(size_t nSize, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    // Gives the memory back when a constructor under the nothrow new throws.
    static void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
    HDC GetDCHandle() { return static_cast<HDC>(GetHandle()); }

    bool IsMemory() const { return m_pSurface == nullptr; }
    // The pixels that drawing in this context changes.
    SPixelPlane GetTarget();

    // SelectObject: the object selected before, or null when this context
    // cannot hold the object (a bitmap in a surface's context, or a bitmap
    // already selected into another context).
    HGDIOBJ Select(CGdiObject* pObject);
    CBitmap* GetBitmap() const;
    CGdiObject* GetFont() const { return m_pFont; }
    CGdiObject* GetBrush() const { return m_pBrush; }

    COLORREF GetTextColor() const { return m_dwTextColor; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_dwBkColor; }
    COLORREF SetBkColor(COLORREF color);
    int GetBkMode() const { return m_nBkMode; }
    int SetBkMode(int nMode);

private:
    explicit CDeviceContext(ISurfacePixels* pSurface);
    CGdiObject** SlotFor(EGdiKind kind);

    ISurfacePixels* m_pSurface;
    CGdiObject* m_pBitmap = nullptr;
    CGdiObject* m_pFont = nullptr;
    CGdiObject* m_pBrush = nullptr;
    COLORREF m_dwTextColor = 0x000000;
    COLORREF m_dwBkColor = 0xFFFFFF;
    int m_nBkMode = kOpaque;
};

}  // namespace host
