#pragma once

#include <memory>

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(ILOC);

namespace ISOBMFF {

// Where the data of each item lies. Nothing here checks that the places exist.
class ILOC : public FullBox, public DisplayableObjectContainer, public ovk::ImplObject<ILOC> {
public:
    struct IMPL;
    class Item;

    ILOC() : FullBox("iloc") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }

    // The first with this ID; empty if there is none.
    std::shared_ptr<Item> GetItem(std::uint32_t itemID) const;
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(ILOC::Item);

namespace ISOBMFF {

class ILOC::Item : public ovk::ImplObject<Item>, public DisplayableObject, public DisplayableObjectContainer {
public:
    struct IMPL;
    class Extent;

    Item() = default;
    // Reads with the version and field sizes of `box`. Throws std::runtime_error for more than a few extents if they
    // take no bytes in the file.
    Item(BinaryStream& stream, const ILOC& box);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Item"; }
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }

    std::uint32_t GetItemID() const;
    // What the offsets count in: 0 the file, 1 the `idat` box, 2 another item.
    std::uint8_t GetConstructionMethod() const;
    std::uint64_t GetBaseOffset() const;
    std::vector<std::shared_ptr<Extent>> GetExtents() const;
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(ILOC::Item::Extent);

namespace ISOBMFF {

// One run of an item's bytes. A field that the file leaves out is 0.
class ILOC::Item::Extent : public ovk::ImplObject<Extent>, public DisplayableObject {
public:
    struct IMPL;

    Extent() = default;
    Extent(BinaryStream& stream, const ILOC& box);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Extent"; }

    std::uint64_t GetIndex() const;
    std::uint64_t GetOffset() const;
    std::uint64_t GetLength() const;
};

}  // namespace ISOBMFF
