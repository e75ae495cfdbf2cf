#include "World.h"

#include <climits>

namespace test {

void ClearWorld()
{
    using quorvelLibrary::CGameObject;
    quorvelLibrary::CPrioEnum all;
    CGameObject::CreateEnumeration(INT_MIN, INT_MAX, &all);
    // Each removal takes the first entry of its object, which is the one the
    // walk has just passed, so the walk stays valid.
    while (CGameObject* pObject = all.GetNext())
        CGameObject::RemoveObject(pObject);
    CGameObject::ResetItemBox();
}

}  // namespace test
