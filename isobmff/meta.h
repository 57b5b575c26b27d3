// The box that holds a file's items, and its two simplest children.
#pragma once

#include "isobmff/container.h"

ISOBMFF_WRAPPED_CLASS(META);
ISOBMFF_WRAPPED_CLASS(HDLR);
ISOBMFF_WRAPPED_CLASS(PITM);

namespace ISOBMFF {

// In QuickTime files it has no version and flags, and starts directly with its handler.
class META : public FullContainerBox<META> {
public:
    struct IMPL;

    META() : FullContainerBox("meta") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
};

// The handler: what kind of content the enclosing box has.
class HDLR : public FullBox, public ovk::ImplObject<HDLR> {
public:
    struct IMPL;

    HDLR() : FullBox("hdlr") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
};

// Names the primary item.
class PITM : public FullBox, public ovk::ImplObject<PITM> {
public:
    struct IMPL;

    PITM() : FullBox("pitm") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    std::uint32_t GetItemID() const;
};

}  // namespace ISOBMFF
