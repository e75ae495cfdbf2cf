#include "LiveObjects.h"

#include <unordered_map>

namespace host {

namespace {

constexpr int kFamilies = int(EObjectFamily::kGdi) + 1;

struct SEntry {
    EObjectFamily m_family;
    bool m_bCounted;
};

struct SRegistry {
    std::unordered_map<const void*, SEntry> m_objects;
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
    registry.m_objects[pObject] = SEntry{family, bCounted};
    if (bCounted)
        ++registry.m_counts[int(family)];
}

void CLiveObjects::Remove(const void* pObject)
{
    SRegistry& registry = Registry();
    auto it = registry.m_objects.find(pObject);
    if (it == registry.m_objects.end())
        return;
    if (it->second.m_bCounted)
        --registry.m_counts[int(it->second.m_family)];
    registry.m_objects.erase(it);
}

bool CLiveObjects::IsLive(const void* pObject, EObjectFamily family)
{
    const SRegistry& registry = Registry();
    auto it = registry.m_objects.find(pObject);
    return it != registry.m_objects.end() && it->second.m_family == family;
}

int CLiveObjects::Count(EObjectFamily family)
{
    return Registry().m_counts[int(family)];
}

}  // namespace host
