// Typed references from one item to others.
#pragma once

#include "isobmff/container.h"

ISOBMFF_WRAPPED_CLASS(IREF);
ISOBMFF_WRAPPED_CLASS(SingleItemTypeReferenceBox);
ISOBMFF_WRAPPED_CLASS(DIMG);
ISOBMFF_WRAPPED_CLASS(THMB);
ISOBMFF_WRAPPED_CLASS(CDSC);

namespace ISOBMFF {

// A child's name is its reference type. Children other than DIMG, THMB and CDSC are plain boxes.
class IREF : public FullContainerBox<IREF> {
public:
    struct IMPL;

    IREF() : FullContainerBox("iref") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
};

// Has no IDs outside an IREF, where it keeps its payload, or in an IREF of a version above 1.
class SingleItemTypeReferenceBox : public Box, public ovk::ImplObject<SingleItemTypeReferenceBox> {
public:
    struct IMPL;

    explicit SingleItemTypeReferenceBox(std::string name) : Box(std::move(name)) {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    std::uint32_t GetFromItemID() const;
    std::vector<std::uint32_t> GetToItemIDs() const;
};

// From a derived image to its sources.
class DIMG : public SingleItemTypeReferenceBox, public ovk::ImplObject<DIMG> {
public:
    struct IMPL;

    DIMG() : SingleItemTypeReferenceBox("dimg") {}
};

// From a thumbnail to the images that it shows.
class THMB : public SingleItemTypeReferenceBox, public ovk::ImplObject<THMB> {
public:
    struct IMPL;

    THMB() : SingleItemTypeReferenceBox("thmb") {}
};

// From metadata to the items that it describes.
class CDSC : public SingleItemTypeReferenceBox, public ovk::ImplObject<CDSC> {
public:
    struct IMPL;

    CDSC() : SingleItemTypeReferenceBox("cdsc") {}
};

}  // namespace ISOBMFF
