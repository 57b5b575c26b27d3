#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/never_destroyed.h"

namespace platform {

// The live objects of one kind in the process, by handle. A handle is looked up and never followed, so a stale or
// foreign one is harmless. For the platform's own sources only.
template <class Object>
class HandleTable {
public:
    static HandleTable& Instance() {
        static NeverDestroyed<HandleTable> table;
        return *table;
    }

    void Add(const void* handle, std::unique_ptr<Object> object) {
        const std::scoped_lock lock(m_mutex);
        m_objects.emplace(handle, std::move(object));
    }

    // Adds an object whose handle is its own address.
    Object* Add(std::unique_ptr<Object> object) {
        Object* handle = object.get();
        Add(handle, std::move(object));
        return handle;
    }

    // Null if there is no such object.
    std::unique_ptr<Object> Remove(const void* handle) {
        const std::scoped_lock lock(m_mutex);
        auto node = m_objects.extract(handle);
        return node ? std::move(node.mapped()) : nullptr;
    }

    // What `action` makes of the object under the table's lock, or a zero value if there is no such object.
    template <class Action, class Result = std::invoke_result_t<Action, Object&>>
    Result With(const void* handle, Action action) {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_objects.find(handle);
        return found != m_objects.end() ? action(*found->second) : Result{};
    }

    std::size_t Count() {
        const std::scoped_lock lock(m_mutex);
        return m_objects.size();
    }

private:
    std::mutex m_mutex;
    std::unordered_map<const void*, std::unique_ptr<Object>> m_objects;
};

}  // namespace platform
