// Result codes and counted objects, as the graphics interfaces use them.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <utility>

#include "platform/guid.h"

using HRESULT = std::int32_t;
using UINT32 = std::uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr auto E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr auto E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr auto E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr auto E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr auto E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr auto E_NOT_SUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007A);
inline constexpr auto E_NOT_FOUND = static_cast<HRESULT>(0x80070490);

constexpr bool SUCCEEDED(HRESULT result) {
    return result >= 0;
}
constexpr bool FAILED(HRESULT result) {
    return result < 0;
}

// One reference to a counted object.
template <class Object>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(Object* object) : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <std::derived_from<Object> Derived>
    ComPtr(const ComPtr<Derived>& other) : ComPtr(other.Get()) {}
    ~ComPtr() {
        if (m_object) m_object->Release();
    }

    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    Object* Get() const { return m_object; }
    Object* operator->() const { return m_object; }
    Object& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    Object* m_object = nullptr;
};

// The base of every counted object. It is inherited virtually, so that an object has one count however many
// interfaces it has; an interface is identified by its type.
class IUnknown {
public:
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    // Both answer the new count.
    UINT32 AddRef() { return ++m_references; }
    UINT32 Release();

    template <class Interface>
    HRESULT QueryInterface(ComPtr<Interface>& result) {
        result = dynamic_cast<Interface*>(this);
        return result ? S_OK : E_NOINTERFACE;
    }

protected:
    IUnknown();
    virtual ~IUnknown();

private:
    std::atomic<UINT32> m_references = 0;
};

namespace platform {

// A new object and its first reference.
template <class Object, class... Arguments>
ComPtr<Object> MakeCounted(Arguments&&... arguments) {
    return new Object(std::forward<Arguments>(arguments)...);
}

// How many counted objects the module has. Leak checkers miss a cycle that is still reachable; this does not.
int CountedObjectsAlive();

}  // namespace platform
