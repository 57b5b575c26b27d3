#pragma once

#include <cstddef>
#include <memory>

namespace platform {

// A static object that stays usable while other static objects are being destroyed, because its own destructor
// never runs.
template <class Value>
class NeverDestroyed {
public:
    NeverDestroyed() : m_value(std::construct_at(reinterpret_cast<Value*>(m_storage))) {}
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    Value& operator*() const { return *m_value; }
    Value* operator->() const { return m_value; }

private:
    alignas(Value) std::byte m_storage[sizeof(Value)];
    Value* m_value;
};

}  // namespace platform
