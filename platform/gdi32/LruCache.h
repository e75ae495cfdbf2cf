#pragma once
// A map of bounded size that forgets the entry used longest ago, so that a
// program drawing ever new texts cannot grow the host without end.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace host {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class CLruCache {
public:
    explicit CLruCache(size_t nLimit) : m_nLimit(nLimit < 1 ? 1 : nLimit) {}

    // The value kept for the key, now the most recently used; null when absent.
    Value* Find(const Key& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->second;
    }

    // Keeps the value as the most recently used, replacing one kept for the key
    // and forgetting the least recently used beyond the limit.
    Value& Insert(const Key& key, Value value)
    {
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_entries.splice(m_entries.begin(), m_entries, found->second);
            found->second->second = std::move(value);
            return found->second->second;
        }
        m_entries.emplace_front(key, std::move(value));
        m_index.emplace(key, m_entries.begin());
        Trim();
        return m_entries.front().second;
    }

    size_t GetSize() const { return m_entries.size(); }
    size_t GetLimit() const { return m_nLimit; }
    void SetLimit(size_t nLimit)
    {
        m_nLimit = nLimit < 1 ? 1 : nLimit;
        Trim();
    }
    void Clear()
    {
        m_index.clear();
        m_entries.clear();
    }

private:
    using CEntries = std::list<std::pair<Key, Value>>;

    void Trim()
    {
        while (m_entries.size() > m_nLimit) {
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
    }

    size_t m_nLimit;
    CEntries m_entries;
    std::unordered_map<Key, typename CEntries::iterator, Hash> m_index;
};

}  // namespace host
