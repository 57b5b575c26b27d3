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
// impl_object_definition.h, for the one source file that knows T::IMPL.
template <class T>
class ImplObject {
public:
    ImplObject();
    ImplObject(const ImplObject& other);
    ImplObject(ImplObject&& other) noexcept;
    virtual ~ImplObject();
    ImplObject& operator=(ImplObject other) noexcept;

private:
    friend struct ImplBlock<T>;

    std::unique_ptr<ImplBlock<T>> m_block;
};

}  // namespace ovk

// Gives the wrapper of a declared class default visibility, which it would otherwise lose to its hidden argument.
// Must come before the class is defined, and outside any namespace.
#define ISOBMFF_EXPORT_WRAPPER(Class) \
    extern template class __attribute__((visibility("default"))) ovk::ImplObject<ISOBMFF::Class>

// The same for a class that is not nested, which it also declares.
#define ISOBMFF_WRAPPED_CLASS(Class) \
    namespace ISOBMFF {              \
    class Class;                     \
    }                                \
    ISOBMFF_EXPORT_WRAPPER(Class)
