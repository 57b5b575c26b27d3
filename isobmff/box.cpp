/*
 * Keeps a box's name and raw payload, and splits the leading word of a full box into version and
 * flags. A subclass that reads its own fields overrides ReadData, and its payload here then stays
 * empty.
 */
#include "isobmff/box.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"

namespace ISOBMFF {

struct Box::IMPL {
    std::string name = "????";
    SharedBytes payload;
};

Box::Box(std::string name) {
    Impl(*this).name = std::move(name);
}

void Box::ReadData(Parser&, BinaryStream& stream) {
    Impl(*this).payload = stream.ReadAllShared();
}

std::vector<std::uint8_t> Box::GetData() const {
    return Impl(*this).payload.ToVector();
}

SharedBytes Box::GetSharedData() const {
    return Impl(*this).payload;
}

std::string Box::GetName() const {
    return Impl(*this).name;
}

struct FullBox::IMPL {
    std::uint8_t version = 0;
    std::uint32_t flags = 0;
};

void FullBox::ReadData(Parser&, BinaryStream& stream) {
    // Consumes just these four bytes, so a subclass can go on with its own fields. 0x01000002
    // gives version 1 and flags 2.
    const std::uint32_t header = stream.ReadBigEndianUInt32();
    Impl(*this) = {.version = static_cast<std::uint8_t>(header >> 24), .flags = header & 0x00FFFFFF};
}

Properties FullBox::GetDisplayableProperties() const {
    // The flags are held in 32 bits and so show eight digits, as in 0x00000002.
    return ListProperties({{"Version", GetVersion()}, {"Flags", Hex(GetFlags())}});
}

std::uint8_t FullBox::GetVersion() const {
    return Impl(*this).version;
}

std::uint32_t FullBox::GetFlags() const {
    return Impl(*this).flags;
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::Box>;
template class ovk::ImplObject<ISOBMFF::FullBox>;
