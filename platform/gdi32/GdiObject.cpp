#include "GdiObject.h"

#include "core/LiveObjects.h"

namespace host {

CGdiObject::CGdiObject(EGdiKind kind, bool bStock) : m_kind(kind), m_bStock(bStock)
{
    CLiveObjects::Add(this, EObjectFamily::kGdi, !bStock);
}

CGdiObject::~CGdiObject()
{
    CLiveObjects::Remove(this);
}

CGdiObject* CGdiObject::FromHandle(const void* pHandle)
{
    // A stale or made-up handle is answered with an error instead of being followed.
    if (pHandle == nullptr || !CLiveObjects::IsLive(pHandle, EObjectFamily::kGdi))
        return nullptr;
    return static_cast<CGdiObject*>(const_cast<void*>(pHandle));
}

int CGdiObject::Describe(int, void*) const
{
    return 0;
}

void CGdiObject::RemoveSelection(CGdiObject* pObject)
{
    if (pObject == nullptr || pObject->m_nSelections == 0)
        return;
    if (--pObject->m_nSelections == 0 && pObject->m_bDeletePending && !pObject->m_bStock)
        delete pObject;
}

}  // namespace host
