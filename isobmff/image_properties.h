// The item properties that describe an image.
#pragma once

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(ISPE);
ISOBMFF_WRAPPED_CLASS(IROT);
ISOBMFF_WRAPPED_CLASS(COLR);
ISOBMFF_WRAPPED_CLASS(PIXI);

namespace ISOBMFF {

// The size in pixels, before cropping and rotation.
class ISPE : public FullBox, public ovk::ImplObject<ISPE> {
public:
    struct IMPL;

    ISPE() : FullBox("ispe") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    std::uint32_t GetDisplayWidth() const;
    std::uint32_t GetDisplayHeight() const;
};

class IROT : public Box, public ovk::ImplObject<IROT> {
public:
    struct IMPL;

    IROT() : Box("irot") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    // Quarter turns anticlockwise, 0 to 3.
    std::uint8_t GetAngle() const;
};

// A colour description ("nclx") or an ICC profile ("rICC", "prof"). Of any other colour type the bytes that follow are
// kept as the payload.
class COLR : public Box, public ovk::ImplObject<COLR> {
public:
    struct IMPL;

    COLR() : Box("colr") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    std::string GetColourType() const;
    // The code points of ISO/IEC 23091-2; 0 and false unless the colour type is "nclx".
    std::uint16_t GetColourPrimaries() const;
    std::uint16_t GetTransferCharacteristics() const;
    std::uint16_t GetMatrixCoefficients() const;
    bool GetFullRangeFlag() const;
    // Empty unless the colour type is that of a profile.
    std::vector<std::uint8_t> GetICCProfile() const;
};

// The bit depth of each channel.
class PIXI : public FullBox, public ovk::ImplObject<PIXI>, public DisplayableObjectContainer {
public:
    struct IMPL;
    class Channel;

    PIXI() : FullBox("pixi") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(PIXI::Channel);

namespace ISOBMFF {

class PIXI::Channel : public ovk::ImplObject<Channel>, public DisplayableObject {
public:
    struct IMPL;

    Channel() = default;
    explicit Channel(BinaryStream& stream);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Channel"; }
};

}  // namespace ISOBMFF
