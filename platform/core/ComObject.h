#pragma once
// IUnknown for every COM object of the host: reference counting that deletes
// the object with its last reference, QueryInterface for IUnknown and the
// object's own interface, and the object's place among the live objects.

#include "Guids.h"
#include "LiveObjects.h"

namespace host {

template <typename TInterface, const GUID& kInterfaceId, EObjectFamily kFamily>
class CComObject : public TInterface {
public:
    HRESULT WINAPI QueryInterface(REFIID riid, void** ppvObject) final
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        if (riid != kIidUnknown && riid != kInterfaceId) {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *ppvObject = static_cast<TInterface*>(this);
        return S_OK;
    }
    ULONG WINAPI AddRef() final { return ++m_nRefs; }
    ULONG WINAPI Release() final
    {
        const ULONG nRefs = --m_nRefs;
        if (nRefs == 0)
            delete this;
        return nRefs;
    }

protected:
    CComObject() { CLiveObjects::Add(this, kFamily); }
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;
    virtual ~CComObject() { CLiveObjects::Remove(this); }

private:
    ULONG m_nRefs = 1;
};

}  // namespace host
