#pragma once
// The indexes that stand beside the object list, so that appending finds its
// place, and removing and finding by name find their entry, without walking
// the list. The list alone says what runs and in what order; the indexes only
// point into it, and every change of the list goes through them.

#include "NodePool.h"
#include "quorvelLibrary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

namespace quorvelLibrary {

class CObjectIndex {
public:
    typedef std::list<ListData>::iterator Entry;
    typedef std::map<int, Entry, std::less<int>, CNodeAllocator<std::pair<const int, Entry>>> PriorityMap;

    // An entry's place in list order: by priority, then by when it was linked
    // in, since each entry goes behind every one of smaller or equal priority.
    struct SKey {
        int nPriority;
        std::uint64_t nLinked;
        Entry it;
        // The first entry of the priority, which stays for as long as any entry of it is listed.
        PriorityMap::iterator itPriority;
    };

    // Links a copy of the record in where the walk from the first entry
    // would stop: in front of the first entry of a greater priority, or at
    // the end; and indexes it.
    Entry Link(std::list<ListData>& list, const ListData& data);
    // The first entry, in list order, that holds the object; false if none.
    bool FirstOf(const CGameObject* pObject, SKey* pKey) const;
    // The first entry, in list order, whose whole name is szName; false if none.
    bool FirstNamed(const char* szName, SKey* pKey) const;
    // Forgets an entry that is about to be unlinked; it must still be listed.
    void Remove(std::list<ListData>& list, const SKey& key);

private:
    struct SLess {
        bool operator()(const SKey& a, const SKey& b) const
        {
            return a.nPriority != b.nPriority ? a.nPriority < b.nPriority : a.nLinked < b.nLinked;
        }
    };

    // The entries that share an object or a name: the first one apart, since
    // most objects and names are listed once, and the others, if any, in list
    // order. Kept small: a small node is freed at a small cost.
    struct SBucket {
        SKey first;
        std::unique_ptr<std::set<SKey, SLess, CNodeAllocator<SKey>>> pRest;

        void Add(const SKey& key);
        // False when the bucket is left empty.
        bool Remove(const SKey& key);
    };

    // The first entry of each priority that is listed.
    PriorityMap m_firstOfPriority;
    std::unordered_map<const CGameObject*, SBucket, std::hash<const CGameObject*>, std::equal_to<const CGameObject*>,
                       CNodeAllocator<std::pair<const CGameObject* const, SBucket>>>
        m_byObject;
    // Keyed by a view of the name of the bucket's first entry, which the list
    // holds for as long as that entry is listed.
    std::unordered_map<std::string_view, SBucket, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       CNodeAllocator<std::pair<const std::string_view, SBucket>>>
        m_byName;
    std::uint64_t m_nLinked = 0;
};

// Beside objectlist; defined with the rest of the world, in its order.
extern CObjectIndex objectindex;

}  // namespace quorvelLibrary
