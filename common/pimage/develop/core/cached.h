#pragma once

#include <optional>
#include <utility>

namespace ovk {

// A value that is kept with everything that it was built from.
template <class Key, class Value>
class Cached {
public:
    // Calls `build()` unless the kept value has this key. The reference holds until the next call.
    template <class Build>
    const Value& Get(const Key& key, Build build) {
        if (!m_key || !(*m_key == key)) {
            m_key.reset();
            m_value = build();
            m_key = key;
        }
        return m_value;
    }

private:
    std::optional<Key> m_key;
    Value m_value{};
};

}  // namespace ovk
