// For the source file of a wrapped class, which defines T::IMPL and then instantiates ovk::ImplObject<T>.
#pragma once

#include <type_traits>
#include <utility>

#include "isobmff/impl_object.h"

namespace ovk {

template <class T>
struct ImplBlock : T::IMPL {
    static ImplBlock& Of(const ImplObject<T>& wrapper) { return *wrapper.m_block; }
};

template <class T>
ImplObject<T>::ImplObject() : m_block(std::make_unique<ImplBlock<T>>()) {}

template <class T>
ImplObject<T>::ImplObject(const ImplObject& other) : m_block(std::make_unique<ImplBlock<T>>(*other.m_block)) {}

template <class T>
ImplObject<T>::ImplObject(ImplObject&& other) noexcept = default;

template <class T>
ImplObject<T>::~ImplObject() = default;

template <class T>
ImplObject<T>& ImplObject<T>::operator=(ImplObject other) noexcept {
    m_block.swap(other.m_block);
    return *this;
}

// The private data of the level that the static type of `object` names; const if the object is.
template <class Object>
auto& Impl(Object& object) {
    using Class = std::remove_const_t<Object>;
    using Data = std::conditional_t<std::is_const_v<Object>, const typename Class::IMPL, typename Class::IMPL>;
    return static_cast<Data&>(ImplBlock<Class>::Of(object));
}

}  // namespace ovk

namespace ISOBMFF {
using ovk::Impl;
}
