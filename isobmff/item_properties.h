// The list of a file's properties, and which of them each item has.
#pragma once

#include "isobmff/container.h"

ISOBMFF_WRAPPED_CLASS(IPMA);

namespace ISOBMFF {

// Associates items with properties.
class IPMA : public FullBox, public DisplayableObjectContainer, public ovk::ImplObject<IPMA> {
public:
    struct IMPL;
    class Entry;

    IPMA() : FullBox("ipma") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }

    // The first for this item; empty if there is none.
    std::shared_ptr<Entry> GetEntry(std::uint32_t itemID) const;
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(IPMA::Entry);

namespace ISOBMFF {

// The associations of one item.
class IPMA::Entry : public ovk::ImplObject<Entry>, public DisplayableObject, public DisplayableObjectContainer {
public:
    struct IMPL;
    class Association;

    Entry() = default;
    // Reads with the field widths that the version and flags of `box` give.
    Entry(BinaryStream& stream, const IPMA& box);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Entry"; }
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }

    std::uint32_t GetItemID() const;
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(IPMA::Entry::Association);

namespace ISOBMFF {

class IPMA::Entry::Association : public ovk::ImplObject<Association>, public DisplayableObject {
public:
    struct IMPL;

    Association() = default;
    Association(BinaryStream& stream, const IPMA& box);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Association"; }
};

// Its children are the properties, which associations count from 1.
class IPCO : public ContainerBox {
public:
    IPCO() : ContainerBox("ipco") {}

    // Empty for index 0 and for an index beyond the list.
    std::shared_ptr<Box> GetProperty(const IPMA::Entry::Association& association) const;
    // In the entry's order, without the associations that name nothing.
    BoxList GetProperties(const IPMA::Entry& entry) const;
};

}  // namespace ISOBMFF
