/*
 * Keeps a table from names to objects, shared by all game objects, which holds bare pointers and
 * never deletes what they point to.
 */
#include "quorvelLibrary.h"

namespace quorvelLibrary {

namespace {

// A null name counts as the empty name.
std::string KeyOf(const char* szName)
{
    return szName != nullptr ? std::string(szName) : std::string();
}

}  // namespace

void CGameObject::AppendItemBox(const char* szName, CGameObject* pObject)
{
    // A name already present keeps its first object; emplace changes nothing then.
    itembox.emplace(KeyOf(szName), pObject);
}

void CGameObject::RemoveItemBox(const char* szName)
{
    itembox.erase(KeyOf(szName));
}

void CGameObject::ResetItemBox()
{
    itembox.clear();
}

CGameObject* CGameObject::FindItemBox(const char* szName)
{
    auto it = itembox.find(KeyOf(szName));
    return it != itembox.end() ? it->second : nullptr;
}

}  // namespace quorvelLibrary
