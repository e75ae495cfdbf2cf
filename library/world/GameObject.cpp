#include "ObjectIndex.h"
#include "quorvelLibrary.h"

#include <cstdio>
#include <cstring>

namespace quorvelLibrary {

namespace {

// Names hold at most 63 characters; a longer one is cut, and the field is
// always NUL-terminated and zero behind the name.
void CopyName(char (&szTarget)[64], const char* szSource)
{
    std::memset(szTarget, 0, sizeof szTarget);
    if (szSource != nullptr)
        std::strncpy(szTarget, szSource, sizeof szTarget - 1);
}

}  // namespace

void CGameObject::Init() {}

void CGameObject::Exec() {}

CGameObject::~CGameObject() {}

void CGameObject::AppendObject(ListData& data)
{
    if (data.pObject == nullptr)
        return;

    // Init comes before the entry exists, so the object does not find itself,
    // and whatever its Init appends is entered ahead of it.
    data.pObject->Init();

    objectindex.Link(objectlist, data);
}

void CGameObject::AppendObject(CGameObject* pObject, int nPriority, bool bAutoDelete)
{
    AppendObject(pObject, nPriority, nullptr, bAutoDelete);
}

void CGameObject::AppendObject(CGameObject* pObject, int nPriority, const char* szName, bool bAutoDelete)
{
    ListData data;
    data.nPriority = nPriority;
    CopyName(data.szName, szName);
    data.pObject = pObject;
    data.bAutoDelete = bAutoDelete;
    AppendObject(data);
}

void CGameObject::RemoveObject(CGameObject* pObject)
{
    CObjectIndex::SKey key;
    if (!objectindex.FirstOf(pObject, &key))
        return;
    const auto it = key.it;

    // The pass must not be left standing on an entry that is about to go.
    if (it == it_task) {
        ++it_task;
        it_moved = true;
    }
    // The entry stays listed while the destructor runs.
    if (it->bAutoDelete)
        delete it->pObject;
    objectindex.Remove(objectlist, key);
    objectlist.erase(it);
}

CGameObject* CGameObject::FindObject(char* szName)
{
    return FindObject(static_cast<const char*>(szName));
}

CGameObject* CGameObject::FindObject(const char* szName)
{
    if (szName == nullptr)
        return nullptr;
    CObjectIndex::SKey key;
    if (objectindex.FirstNamed(szName, &key))
        return key.it->pObject;
    // Told to no one, but kept for the report of the crash that using it may bring.
    char szMiss[128];
    std::snprintf(szMiss, sizeof szMiss, "FindObject: no object named \"%s\"", szName);
    QuorvelNoteFailure(szMiss);
    return nullptr;
}

void CGameObject::DoAllTasks()
{
    it_task = objectlist.begin();
    it_moved = false;
    if (!doTask)
        return;

    // The end is tested afresh after every Exec, so entries appended behind the
    // running one are reached in this pass and entries removed ahead are not.
    while (it_task != objectlist.end()) {
        it_task->pObject->Exec();
        if (it_moved)
            it_moved = false;
        else
            ++it_task;
    }
}

}  // namespace quorvelLibrary
