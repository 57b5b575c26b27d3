// The headers of a movie and of its tracks. Only their descriptions show their fields.
#pragma once

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(MVHD);
ISOBMFF_WRAPPED_CLASS(TKHD);

namespace ISOBMFF {

class MVHD : public FullBox, public ovk::ImplObject<MVHD> {
public:
    struct IMPL;

    MVHD() : FullBox("mvhd") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
};

class TKHD : public FullBox, public ovk::ImplObject<TKHD> {
public:
    struct IMPL;

    TKHD() : FullBox("tkhd") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
};

}  // namespace ISOBMFF
