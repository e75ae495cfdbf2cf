#include "quorvelLibrary.h"

#include <cstring>

namespace quorvelLibrary {

CEnumeration::CEnumeration() : it_current(), it_end() {}

void CGameObject::CreateEnumeration(const char* szKey, CKeyEnum* pEnum)
{
    pEnum->it_current = objectlist.begin();
    pEnum->it_end = objectlist.end();
    // Keys hold at most 63 characters; a longer one is cut.
    std::memset(pEnum->szKey, 0, sizeof pEnum->szKey);
    std::strncpy(pEnum->szKey, szKey, sizeof pEnum->szKey - 1);
}

void CGameObject::CreateEnumeration(int nMinPrio, int nMaxPrio, CPrioEnum* pEnum)
{
    pEnum->it_current = objectlist.begin();
    pEnum->it_end = objectlist.end();
    pEnum->nMinPrio = nMinPrio;
    pEnum->nMaxPrio = nMaxPrio;
}

CGameObject* CKeyEnum::GetNext()
{
    const size_t nKeyLength = std::strlen(szKey);
    while (it_current != it_end) {
        auto itEntry = it_current++;
        // A prefix match: the entry's name may go on after the key.
        if (std::strncmp(itEntry->szName, szKey, nKeyLength) == 0)
            return itEntry->pObject;
    }
    return nullptr;
}

CGameObject* CPrioEnum::GetNext()
{
    while (it_current != it_end) {
        const int nPriority = it_current->nPriority;
        // The list is in ascending priority: past the range, the walk is over.
        if (nPriority > nMaxPrio) {
            it_current = it_end;
            return nullptr;
        }
        auto itEntry = it_current++;
        if (nPriority >= nMinPrio)
            return itEntry->pObject;
    }
    return nullptr;
}

}  // namespace quorvelLibrary
