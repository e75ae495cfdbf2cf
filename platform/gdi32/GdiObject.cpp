#include "GdiObject.h"

#include <unordered_set>

namespace host {

namespace {

// Every live object by its handle, so that a stale or made-up handle is
// answered with an error instead of being followed.
std::unordered_set<const void*>& LiveHandles()
{
    static std::unordered_set<const void*> s_handles;
    return s_handles;
}

int& LiveCount()
{
    static int s_nLive = 0;
    return s_nLive;
}

}  // namespace

CGdiObject::CGdiObject(EGdiKind kind, bool bStock) : m_kind(kind), m_bStock(bStock)
{
    LiveHandles().insert(this);
    if (!m_bStock)
        ++LiveCount();
}

CGdiObject::~CGdiObject()
{
    LiveHandles().erase(this);
    if (!m_bStock)
        --LiveCount();
}

CGdiObject* CGdiObject::FromHandle(const void* pHandle)
{
    if (pHandle == nullptr || LiveHandles().count(pHandle) == 0)
        return nullptr;
    return static_cast<CGdiObject*>(const_cast<void*>(pHandle));
}

int CGdiObject::CountLive()
{
    return LiveCount();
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
