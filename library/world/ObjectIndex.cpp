/*
 * Keeps three indexes, by priority, object and name, in step with the object list. Link places an
 * entry and enters it in all three; FirstOf and FirstNamed give the key of the first match, and
 * Remove takes such a key to forget the entry everywhere. Entries that share an object or a name
 * lie in one bucket, whose first must stay the earliest in list order, since lookups read only
 * that one.
 */
#include "ObjectIndex.h"

#include <iterator>
#include <utility>

namespace quorvelLibrary {

void CObjectIndex::SBucket::Add(const SKey& key)
{
    if (pRest == nullptr)
        pRest = std::make_unique<std::set<SKey, SLess, CNodeAllocator<SKey>>>();
    SLess less;
    // An entry linked later but with a smaller priority stands earlier in the list, so it takes
    // the first place and the old first goes to the head of the rest.
    if (less(key, first)) {
        pRest->insert(pRest->begin(), first);
        first = key;
    } else {
        // Most appends land behind every entry of the bucket.
        pRest->insert(pRest->end(), key);
    }
}

bool CObjectIndex::SBucket::Remove(const SKey& key)
{
    // nLinked is unique to each entry, so a key that differs from the first must be in pRest.
    if (key.nLinked != first.nLinked) {
        pRest->erase(key);
        if (pRest->empty())
            pRest.reset();
        return true;
    }
    if (pRest == nullptr)
        return false;
    first = *pRest->begin();
    pRest->erase(pRest->begin());
    if (pRest->empty())
        pRest.reset();
    return true;
}

CObjectIndex::Entry CObjectIndex::Link(std::list<ListData>& list, const ListData& data)
{
    const int nPriority = data.nPriority;
    // The new entry goes in front of the first entry of a greater priority,
    // or at the end; the last entry tells at once when it is the end.
    auto itPriority = m_firstOfPriority.end();
    Entry itBefore = list.end();
    if (!list.empty() && list.back().nPriority >= nPriority) {
        // With priorities 1, 5, 5, 9 listed, a new 5 goes in front of the 9, and a new 3 in front
        // of the first 5.
        itPriority = list.back().nPriority == nPriority ? std::prev(m_firstOfPriority.end())
                                                        : m_firstOfPriority.lower_bound(nPriority);
        if (itPriority->first != nPriority)
            itBefore = itPriority->second;
        else if (std::next(itPriority) != m_firstOfPriority.end())
            itBefore = std::next(itPriority)->second;
    }
    const Entry it = list.insert(itBefore, data);
    // A record whose name has no NUL is read as cut at 63 characters.
    it->szName[sizeof it->szName - 1] = '\0';
    if (itPriority == m_firstOfPriority.end() || itPriority->first != nPriority)
        itPriority = m_firstOfPriority.emplace_hint(itPriority, nPriority, it);
    const SKey key = {it->nPriority, m_nLinked++, it, itPriority};

    auto itObject = m_byObject.find(it->pObject);
    if (itObject == m_byObject.end())
        m_byObject.emplace(it->pObject, SBucket{key, nullptr});
    else
        itObject->second.Add(key);

    auto itName = m_byName.find(std::string_view(it->szName));
    if (itName == m_byName.end()) {
        m_byName.emplace(std::string_view(it->szName), SBucket{key, nullptr});
    } else {
        const Entry itFirst = itName->second.first.it;
        itName->second.Add(key);
        // The map's key views the name held by the bucket's first entry, so a new first needs the
        // key repointed, or it would dangle once the old first is erased.
        if (itName->second.first.it != itFirst) {
            auto node = m_byName.extract(itName);
            node.key() = std::string_view(it->szName);
            m_byName.insert(std::move(node));
        }
    }
    return it;
}

bool CObjectIndex::FirstOf(const CGameObject* pObject, SKey* pKey) const
{
    auto it = m_byObject.find(pObject);
    if (it == m_byObject.end())
        return false;
    *pKey = it->second.first;
    return true;
}

bool CObjectIndex::FirstNamed(const char* szName, SKey* pKey) const
{
    auto it = m_byName.find(std::string_view(szName));
    if (it == m_byName.end())
        return false;
    *pKey = it->second.first;
    return true;
}

void CObjectIndex::Remove(std::list<ListData>& list, const SKey& key)
{
    const Entry it = key.it;

    // The keys of other entries hold this itPriority too, so the map entry is passed on to the
    // next of the same priority and erased only with the last.
    if (key.itPriority->second == it) {
        const Entry itNext = std::next(it);
        if (itNext != list.end() && itNext->nPriority == it->nPriority)
            key.itPriority->second = itNext;
        else
            m_firstOfPriority.erase(key.itPriority);
    }

    // Only the pointer's value is used here, since RemoveObject may have deleted the object by
    // now.
    auto itObject = m_byObject.find(it->pObject);
    if (itObject != m_byObject.end() && !itObject->second.Remove(key))
        m_byObject.erase(itObject);

    auto itName = m_byName.find(std::string_view(it->szName));
    if (itName != m_byName.end()) {
        // Noted before the bucket's Remove, which may put another entry first.
        const bool bWasFirst = itName->second.first.nLinked == key.nLinked;
        if (!itName->second.Remove(key)) {
            m_byName.erase(itName);
        } else if (bWasFirst) {
            // The key viewed the name of the entry that goes; it now views the new first's.
            auto node = m_byName.extract(itName);
            node.key() = std::string_view(node.mapped().first.it->szName);
            m_byName.insert(std::move(node));
        }
    }
}

}  // namespace quorvelLibrary
