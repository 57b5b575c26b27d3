// Which items a file has, and of what type they are.
#pragma once

#include "isobmff/container.h"

ISOBMFF_WRAPPED_CLASS(INFE);
ISOBMFF_WRAPPED_CLASS(IINF);

namespace ISOBMFF {

// One item. Bit 0 of the flags marks it as hidden.
class INFE : public FullBox, public ovk::ImplObject<INFE> {
public:
    struct IMPL;

    INFE() : FullBox("infe") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    // 0 for an unknown version.
    std::uint32_t GetItemID() const;
    // Four characters; empty before version 2.
    std::string GetItemType() const;
};

// The list of items. Children that are not INFE boxes are dropped.
class IINF : public FullContainerBox<IINF> {
public:
    struct IMPL;

    IINF() : FullContainerBox("iinf") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    void AddBox(std::shared_ptr<Box> box) override;

    // Ignores an empty pointer.
    void AddEntry(std::shared_ptr<INFE> entry);
    std::vector<std::shared_ptr<INFE>> GetEntries() const;
    // The first entry that had this ID when it was added; empty if there is none.
    std::shared_ptr<INFE> GetItemInfo(std::uint32_t itemID) const;
};

}  // namespace ISOBMFF
