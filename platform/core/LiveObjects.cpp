#include "LiveObjects.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

namespace {

constexpr int kFamilies = int(EObjectFamily::kGdi) + 1;

// An open-addressed table of addresses: adding and removing an object costs
// no allocation once the table has grown to the program's needs, so that a
// device context taken and given back every frame costs none either.
class CAddressTable {
public:
    struct SEntry {
        const void* m_pObject = nullptr;
        EObjectFamily m_family = EObjectFamily::kGdi;
        bool m_bCounted = false;
        // A removed entry keeps its place, so that the entries after it stay found.
        bool m_bRemoved = false;
    };

    CAddressTable() : m_entries(64) {}

    SEntry* Find(const void* pObject)
    {
        for (size_t i = Slot(pObject);; i = (i + 1) & (m_entries.size() - 1)) {
            SEntry& entry = m_entries[i];
            if (entry.m_pObject == pObject && !entry.m_bRemoved)
                return &entry;
            if (entry.m_pObject == nullptr)
                return nullptr;
        }
    }

    void Add(const void* pObject, EObjectFamily family, bool bCounted)
    {
        if (SEntry* pEntry = Find(pObject)) {
            *pEntry = SEntry{pObject, family, bCounted, false};
            return;
        }
        // Kept at most half full, counting the places of removed entries.
        if (2 * (m_nUsed + 1) > m_entries.size())
            Grow();
        for (size_t i = Slot(pObject);; i = (i + 1) & (m_entries.size() - 1)) {
            SEntry& entry = m_entries[i];
            if (entry.m_pObject == nullptr || entry.m_bRemoved) {
                if (entry.m_pObject == nullptr)
                    ++m_nUsed;
                entry = SEntry{pObject, family, bCounted, false};
                return;
            }
        }
    }

    static void Remove(SEntry& entry) { entry.m_bRemoved = true; }

private:
    size_t Slot(const void* pObject) const
    {
        // Objects lie at least 8 bytes apart; the multiplier spreads their addresses.
        const uint64_t nAddress = uint64_t(reinterpret_cast<uintptr_t>(pObject)) >> 3;
        return size_t((nAddress * 0x9E3779B97F4A7C15ull) >> 32) & (m_entries.size() - 1);
    }

    // The new table is had before the old one is let go, so that running
    // out of memory here leaves every entry where it was.
    void Grow()
    {
        size_t nLive = 0;
        for (const SEntry& entry : m_entries)
            nLive += entry.m_pObject != nullptr && !entry.m_bRemoved ? 1 : 0;
        std::vector<SEntry> old(nLive * 4 > m_entries.size() ? m_entries.size() * 2 : m_entries.size());
        old.swap(m_entries);
        m_nUsed = 0;
        for (const SEntry& entry : old) {
            if (entry.m_pObject != nullptr && !entry.m_bRemoved)
                Add(entry.m_pObject, entry.m_family, entry.m_bCounted);
        }
    }

    std::vector<SEntry> m_entries;
    // Places that hold an entry or once held one.
    size_t m_nUsed = 0;
};

struct SRegistry {
    CAddressTable m_objects;
    int m_counts[kFamilies] = {};
};

SRegistry& Registry()
{
    // Never destroyed: objects that a program's static objects hold are given
    // back while statics are destroyed, in no order the host controls.
    static SRegistry* s_pRegistry = new SRegistry;
    return *s_pRegistry;
}

}  // namespace

void CLiveObjects::Add(const void* pObject, EObjectFamily family, bool bCounted)
{
    SRegistry& registry = Registry();
    if (CAddressTable::SEntry* pEntry = registry.m_objects.Find(pObject)) {
        if (pEntry->m_bCounted)
            --registry.m_counts[int(pEntry->m_family)];
    }
    registry.m_objects.Add(pObject, family, bCounted);
    if (bCounted)
        ++registry.m_counts[int(family)];
}

void CLiveObjects::Remove(const void* pObject)
{
    SRegistry& registry = Registry();
    CAddressTable::SEntry* pEntry = registry.m_objects.Find(pObject);
    if (pEntry == nullptr)
        return;
    if (pEntry->m_bCounted)
        --registry.m_counts[int(pEntry->m_family)];
    CAddressTable::Remove(*pEntry);
}

bool CLiveObjects::IsLive(const void* pObject, EObjectFamily family)
{
    const CAddressTable::SEntry* pEntry = Registry().m_objects.Find(pObject);
    return pEntry != nullptr && pEntry->m_family == family;
}

int CLiveObjects::Count(EObjectFamily family)
{
    return Registry().m_counts[int(family)];
}

}  // namespace host
