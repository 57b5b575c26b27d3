#pragma once

#include <memory>

#include "isobmff/box.h"

ISOBMFF_WRAPPED_CLASS(HVCC);

namespace ISOBMFF {

// The HEVC decoder configuration record of ISO/IEC 14496-15. Its values are taken as they are.
class HVCC : public Box, public ovk::ImplObject<HVCC>, public DisplayableObjectContainer {
public:
    struct IMPL;
    class Array;

    HVCC() : Box("hvcC") {}

    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }

    std::vector<std::shared_ptr<Array>> GetArrays() const;
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(HVCC::Array);

namespace ISOBMFF {

// The NAL units of one type, such as the sequence parameter sets.
class HVCC::Array : public ovk::ImplObject<Array>, public DisplayableObject, public DisplayableObjectContainer {
public:
    struct IMPL;
    class NALUnit;

    Array() = default;
    explicit Array(BinaryStream& stream);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "Array"; }
    DisplayableObjects GetDisplayableObjects() const override;
    void WriteDescription(std::ostream& out, std::size_t level) const override { WriteWithRecords(*this, out, level); }

    const std::vector<std::shared_ptr<NALUnit>>& GetNALUnits() const;
};

}  // namespace ISOBMFF

ISOBMFF_EXPORT_WRAPPER(HVCC::Array::NALUnit);

namespace ISOBMFF {

class HVCC::Array::NALUnit : public ovk::ImplObject<NALUnit>, public DisplayableObject {
public:
    struct IMPL;

    NALUnit() = default;
    explicit NALUnit(BinaryStream& stream);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "NALUnit"; }

    // Without the length field.
    std::vector<std::uint8_t> GetData() const;
};

}  // namespace ISOBMFF
