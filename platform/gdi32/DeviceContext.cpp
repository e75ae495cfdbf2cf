#include "DeviceContext.h"

#include "Bitmap.h"
#include "win32/Kernel32.h"

#include <initializer_list>
#include <new>

namespace host {

CDeviceContext::CDeviceContext(ISurfacePixels* pSurface)
    : CGdiObject(EGdiKind::kDeviceContext, false), m_pSurface(pSurface)
{
    // A new context holds the stock objects, as in GDI.
    if (IsMemory())
        Select(&CBitmap::StockMonochrome());
    Select(CGdiObject::FromHandle(GetStockObject(SYSTEM_FONT)));
    Select(CGdiObject::FromHandle(GetStockObject(WHITE_BRUSH)));
}

CDeviceContext::~CDeviceContext()
{
    for (CGdiObject** ppSlot : {&m_pBitmap, &m_pFont, &m_pBrush}) {
        CGdiObject* pObject = *ppSlot;
        *ppSlot = nullptr;
        CGdiObject::RemoveSelection(pObject);
    }
}

namespace {

// The memory of contexts that are gone, each holding the next.
void* g_pFreeContexts = nullptr;

}  // namespace

void* CDeviceContext::operator new(size_t nSize)
{
    void* p = operator new(nSize, std::nothrow);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* CDeviceContext::operator new(size_t nSize, const std::nothrow_t&) noexcept
{
    if (nSize == sizeof(CDeviceContext) && g_pFreeContexts != nullptr) {
        void* p = g_pFreeContexts;
        g_pFreeContexts = *static_cast<void**>(p);
        return p;
    }
    return ::operator new(nSize, std::nothrow);
}

void CDeviceContext::operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    *static_cast<void**>(p) = g_pFreeContexts;
    g_pFreeContexts = p;
}

// A new context, or null when memory ran out for it or for the stock objects it holds.
CDeviceContext* CDeviceContext::CreateMemory()
{
    CDeviceContext* pContext = nullptr;
    try {
        pContext = new (std::nothrow) CDeviceContext(nullptr);
    } catch (const std::bad_alloc&) {
    }
    if (pContext == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return pContext;
}

CDeviceContext* CDeviceContext::CreateForSurface(ISurfacePixels& surface)
{
    try {
        return new (std::nothrow) CDeviceContext(&surface);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HDC CreateSurfaceDC(ISurfacePixels& surface)
{
    CDeviceContext* pContext = CDeviceContext::CreateForSurface(surface);
    return pContext != nullptr ? pContext->GetDCHandle() : nullptr;
}

void DestroySurfaceDC(HDC hDC)
{
    delete CDeviceContext::FromHandle(hDC);
}

CDeviceContext* CDeviceContext::FromHandle(HDC hDC)
{
    CGdiObject* pObject = CGdiObject::FromHandle(hDC);
    if (pObject == nullptr || pObject->GetKind() != EGdiKind::kDeviceContext)
        return nullptr;
    return static_cast<CDeviceContext*>(pObject);
}

SPixelPlane CDeviceContext::GetTarget()
{
    if (m_pSurface != nullptr)
        return SPixelPlane::OfBuffer(m_pSurface->GetSurfacePixels());
    CBitmap* pBitmap = GetBitmap();
    return pBitmap != nullptr ? pBitmap->GetPlane() : SPixelPlane();
}

CBitmap* CDeviceContext::GetBitmap() const
{
    return static_cast<CBitmap*>(m_pBitmap);
}

CGdiObject** CDeviceContext::SlotFor(EGdiKind kind)
{
    switch (kind) {
    case EGdiKind::kBitmap:
        return &m_pBitmap;
    case EGdiKind::kFont:
        return &m_pFont;
    case EGdiKind::kBrush:
        return &m_pBrush;
    default:
        return nullptr;
    }
}

HGDIOBJ CDeviceContext::Select(CGdiObject* pObject)
{
    if (pObject == nullptr || pObject->IsDeletePending())
        return nullptr;
    CGdiObject** ppSlot = SlotFor(pObject->GetKind());
    if (ppSlot == nullptr)
        return nullptr;
    if (*ppSlot == pObject)
        return static_cast<HGDIOBJ>(pObject->GetHandle());
    if (pObject->GetKind() == EGdiKind::kBitmap) {
        // A bitmap is drawn on through one memory context at a time.
        if (!IsMemory() || (!pObject->IsStock() && pObject->GetSelections() > 0))
            return nullptr;
    }
    CGdiObject* pPrevious = *ppSlot;
    HGDIOBJ hPrevious = pPrevious != nullptr ? static_cast<HGDIOBJ>(pPrevious->GetHandle()) : nullptr;
    pObject->AddSelection();
    *ppSlot = pObject;
    CGdiObject::RemoveSelection(pPrevious);
    return hPrevious;
}

COLORREF CDeviceContext::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_dwTextColor;
    m_dwTextColor = color;
    return previous;
}

COLORREF CDeviceContext::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_dwBkColor;
    m_dwBkColor = color;
    return previous;
}

int CDeviceContext::SetBkMode(int nMode)
{
    const int nPrevious = m_nBkMode;
    m_nBkMode = nMode;
    return nPrevious;
}

}  // namespace host
