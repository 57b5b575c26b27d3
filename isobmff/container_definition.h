// For the source file of a class that derives from FullContainerBox.
#pragma once

#include "isobmff/container.h"
#include "isobmff/impl_object_definition.h"

namespace ISOBMFF {

template <class T>
void FullContainerBox<T>::WriteDescription(std::ostream& out, std::size_t level) const {
    // The box's own heading and properties come first, then its children.
    FullBox::WriteDescription(out, level);
    WriteBoxes(out, level);
}

template <class T>
void FullContainerBox<T>::AddBox(std::shared_ptr<Box> box) {
    // The list lives in the IMPL of T, so the cast selects that one and not the IMPL of FullBox.
    if (box) Impl(static_cast<T&>(*this)).children.push_back(std::move(box));
}

template <class T>
const BoxList& FullContainerBox<T>::Children() const {
    return Impl(static_cast<const T&>(*this)).children;
}

template <class T>
void FullContainerBox<T>::ReadChildren(Parser& parser, BinaryStream& stream, TypeFilter isInterpreted) {
    // Replaces the whole IMPL, not just `children`: a field that the box class stored before this
    // call is lost.
    Impl(static_cast<T&>(*this)) = {};
    ReadBoxes(parser, stream, isInterpreted);
}

}  // namespace ISOBMFF
