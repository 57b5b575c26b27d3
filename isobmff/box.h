// The two bases of every box class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isobmff/binary_stream.h"
#include "isobmff/displayable_object.h"
#include "isobmff/impl_object.h"

ISOBMFF_WRAPPED_CLASS(Box);
ISOBMFF_WRAPPED_CLASS(FullBox);

namespace ISOBMFF {

class Parser;

// A box of any type. Unless a subclass reads the payload, it is kept as it is.
class Box : public ovk::ImplObject<Box>, public DisplayableObject {
public:
    struct IMPL;

    Box() = default;
    explicit Box(std::string name);

    // `stream` holds exactly the payload; what is left unread is dropped. Replaces what an earlier call read. Throws
    // std::length_error if the payload is too short, std::runtime_error if it is unreasonable.
    virtual void ReadData(Parser& parser, BinaryStream& stream);
    // The payload that was kept; empty for a class that reads its own fields.
    virtual std::vector<std::uint8_t> GetData() const;
    // The same bytes without a copy.
    SharedBytes GetSharedData() const;

    Properties GetDisplayableProperties() const override { return {}; }
    std::string GetName() const override;
};

// A box whose payload starts with a version and 24 flag bits.
class FullBox : public Box, public ovk::ImplObject<FullBox> {
public:
    struct IMPL;

    explicit FullBox(std::string name) : Box(std::move(name)) {}

    // Reads the version and flags only.
    void ReadData(Parser& parser, BinaryStream& stream) override;
    Properties GetDisplayableProperties() const override;

    std::uint8_t GetVersion() const;
    std::uint32_t GetFlags() const;
};

}  // namespace ISOBMFF
