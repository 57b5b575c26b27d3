/*
 * Parses the payload of a grid item and hands its values out through getters. The constructor
 * reads the whole record in file order; a default-constructed object holds zeros.
 */
#include "isobmff/image_grid.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"

namespace ISOBMFF {
namespace {

// Bit 0 of the flags. If it is set, the output width and height take 32 bits each, otherwise 16.
constexpr std::uint8_t kWideSizesFlag = 1;

}  // namespace

struct ImageGrid::IMPL {
    std::uint8_t version = 0;
    std::uint8_t flags = 0;
    // A stored 1 means two rows, so the byte covers 1 to 256; the same goes for the columns.
    std::uint8_t rowsMinusOne = 0;
    std::uint8_t columnsMinusOne = 0;
    std::uint64_t outputWidth = 0;
    std::uint64_t outputHeight = 0;
};

ImageGrid::ImageGrid(BinaryStream& stream) {
    IMPL& data = Impl(*this);
    data.version = stream.ReadUInt8();
    data.flags = stream.ReadUInt8();
    data.rowsMinusOne = stream.ReadUInt8();
    data.columnsMinusOne = stream.ReadUInt8();
    // The flags must be read before the sizes: they decide whether the two take four bytes
    // together or eight.
    const bool wide = (data.flags & kWideSizesFlag) != 0;
    data.outputWidth = stream.ReadUInt16Or32(wide);
    data.outputHeight = stream.ReadUInt16Or32(wide);
}

Properties ImageGrid::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Version", data.version},
                           {"Flags", data.flags},
                           {"Rows", data.rowsMinusOne},
                           {"Columns", data.columnsMinusOne},
                           {"Output width", data.outputWidth},
                           {"Output height", data.outputHeight}});
}

std::uint8_t ImageGrid::GetRows() const {
    return Impl(*this).rowsMinusOne;
}

std::uint8_t ImageGrid::GetColumns() const {
    return Impl(*this).columnsMinusOne;
}

std::uint64_t ImageGrid::GetOutputWidth() const {
    return Impl(*this).outputWidth;
}

std::uint64_t ImageGrid::GetOutputHeight() const {
    return Impl(*this).outputHeight;
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::ImageGrid>;
