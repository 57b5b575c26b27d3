// Boxes that hold other boxes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(ContainerBox);
ISOBMFF_WRAPPED_CLASS(File);

namespace ISOBMFF {

using BoxList = std::vector<std::shared_ptr<Box>>;

class Container {
public:
    virtual ~Container() = default;
    // Ignores an empty pointer.
    virtual void AddBox(std::shared_ptr<Box> box) = 0;
    // In the order in which they were added.
    virtual BoxList GetBoxes() const { return Children(); }

    // The first child of that name; empty if there is none.
    std::shared_ptr<Box> GetBox(std::string_view name) const;
    // The children's descriptions in braces, one level deeper; nothing if there are none.
    void WriteBoxes(std::ostream& out, std::size_t level) const;

protected:
    using TypeFilter = bool (*)(std::string_view type);

    virtual const BoxList& Children() const = 0;
    // Reads boxes to the end of `stream` and adds each once it has been read. If `isInterpreted` is given, the types
    // that it rejects stay plain boxes whatever the parser has registered.
    void ReadBoxes(Parser& parser, BinaryStream& stream, TypeFilter isInterpreted = nullptr);
};

// A box whose payload is nothing but boxes.
class ContainerBox : public Box, public Container, public ovk::ImplObject<ContainerBox> {
public:
    struct IMPL;

    explicit ContainerBox(std::string name) : Box(std::move(name)) {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    void WriteDescription(std::ostream& out, std::size_t level) const override;
    void AddBox(std::shared_ptr<Box> box) override;

protected:
    const BoxList& Children() const override;
};

// The root of the tree.
class File : public ContainerBox, public ovk::ImplObject<File> {
public:
    struct IMPL;

    File() : ContainerBox("????") {}

    std::string GetName() const override { return "ISOBMFF::File"; }
};

// What the full boxes with children have in common. T is the box class, whose IMPL has a BoxList `children`; its
// source file instantiates this template with container_definition.h.
template <class T>
class FullContainerBox : public FullBox, public Container, public ovk::ImplObject<T> {
public:
    void WriteDescription(std::ostream& out, std::size_t level) const override;
    void AddBox(std::shared_ptr<Box> box) override;

protected:
    explicit FullContainerBox(std::string name) : FullBox(std::move(name)) {}

    const BoxList& Children() const override;
    // Forgets what the box class had read, then reads the rest of `stream` as its children.
    void ReadChildren(Parser& parser, BinaryStream& stream, TypeFilter isInterpreted = nullptr);
};

}  // namespace ISOBMFF
