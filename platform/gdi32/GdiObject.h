#pragma once
// What every GDI object shares: its handle, its kind, whether it is a stock
// object, and the device contexts it is selected into. The host counts the
// objects a program made and has not deleted.

#include "win32/Gdi32.h"

namespace host {

enum class EGdiKind { kDeviceContext, kBitmap, kBrush, kFont };

class CGdiObject {
public:
    CGdiObject(EGdiKind kind, bool bStock);
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // The live object behind a handle, or null for a handle that names none.
    static CGdiObject* FromHandle(const void* pHandle);

    void* GetHandle() { return this; }
    EGdiKind GetKind() const { return m_kind; }
    bool IsStock() const { return m_bStock; }

    // GetObjectA's answer: bytes written into pBuffer, or needed when it is
    // null; 0 for a buffer too small or a kind that describes nothing.
    virtual int Describe(int nBytes, void* pBuffer) const;

    // Device contexts that hold the object selected.
    int GetSelections() const { return m_nSelections; }
    void AddSelection() { ++m_nSelections; }
    // The last deselection of an object whose deletion waited for it deletes it.
    static void RemoveSelection(CGdiObject* pObject);
    void DeleteWhenDeselected() { m_bDeletePending = true; }
    bool IsDeletePending() const { return m_bDeletePending; }

private:
    EGdiKind m_kind;
    bool m_bStock;
    bool m_bDeletePending = false;
    int m_nSelections = 0;
};

}  // namespace host
