#pragma once

#include "isobmff/binary_stream.h"
#include "isobmff/displayable_object.h"

ISOBMFF_WRAPPED_CLASS(ImageGrid);

namespace ISOBMFF {

// The data of a "grid" item: how its tiles are laid out.
class ImageGrid : public ovk::ImplObject<ImageGrid>, public DisplayableObject {
public:
    struct IMPL;

    ImageGrid() = default;
    explicit ImageGrid(BinaryStream& stream);

    Properties GetDisplayableProperties() const override;
    std::string GetName() const override { return "ImageGrid"; }

    // As stored: one less than the number of rows and of columns.
    std::uint8_t GetRows() const;
    std::uint8_t GetColumns() const;
    std::uint64_t GetOutputWidth() const;
    std::uint64_t GetOutputHeight() const;
};

}  // namespace ISOBMFF
