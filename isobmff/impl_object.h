#pragma once

#include <memory>

namespace ovk {

// T::IMPL, under a name that can be used while T is incomplete.
template <class T>
struct ImplBlock;

// Owns the private data of class T, which derives from it and declares a nested `struct IMPL`. Every level of a
// hierarchy has a wrapper, and so a block, of its own. Copies are member-wise: shared pointers stay shared. An object
// that was moved from may only be destroyed or assigned to.
//
// These five members and the virtual table are all that the module exports of the box library. They are defined in
// impl_object_definition.h, for the one source file that knows T::IMPL; T's header declares that instantiation extern.
template <class T>
class __attribute__((visibility("default"))) ImplObject {
public:
    ImplObject();
    ImplObject(const ImplObject& other);
    ImplObject(ImplObject&& other) noexcept;
    virtual ~ImplObject();
    ImplObject& operator=(ImplObject other) noexcept;

private:
    template <class Object>
    friend auto& Impl(Object& object);

    std::unique_ptr<ImplBlock<T>> m_block;
};

}  // namespace ovk
