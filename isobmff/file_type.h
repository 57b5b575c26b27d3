#pragma once

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(FTYP);

namespace ISOBMFF {

// The brands of the file. Reading it sets the parser's string type: QuickTime files have Pascal strings.
class FTYP : public Box, public ovk::ImplObject<FTYP> {
public:
    struct IMPL;

    FTYP() : Box("ftyp") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
};

}  // namespace ISOBMFF
