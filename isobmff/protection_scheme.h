// The children of a protection scheme information box.
#pragma once

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(SCHM);
ISOBMFF_WRAPPED_CLASS(FRMA);

namespace ISOBMFF {

// The kind of protection.
class SCHM : public FullBox, public ovk::ImplObject<SCHM> {
public:
    struct IMPL;

    SCHM() : FullBox("schm") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
};

// The sample entry type that the protection replaced.
class FRMA : public Box, public ovk::ImplObject<FRMA> {
public:
    struct IMPL;

    FRMA() : Box("frma") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
};

}  // namespace ISOBMFF
