#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/RefCounted.h"
#include "core/TextUtil.h"

// Objects by name, compared without case: names are stored lower-cased.
template <class T>
class NamedRegistry : public RefCounted {
public:
    IntrusivePtr<T> Find(const std::string& name) const
    {
        auto found = m_entries.find(ToLower(name));
        return found != m_entries.end() ? found->second : nullptr;
    }
    // Replaces any object of that name.
    void Register(const std::string& name, const IntrusivePtr<T>& object)
    {
        m_entries[ToLower(name)] = object;
        m_longestName = std::max(m_longestName, name.size());
    }
    void Clear()
    {
        m_entries.clear();
        m_longestName = 0;
    }
    size_t Count() const { return m_entries.size(); }
    // No name registered since the last Clear is longer: a longer one needs no look-up.
    size_t GetLongestName() const { return m_longestName; }

private:
    std::map<std::string, IntrusivePtr<T>> m_entries;
    size_t m_longestName = 0;
};
