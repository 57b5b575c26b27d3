/*
 * Turns a stream into a list of child boxes and searches and describes that list. ReadBoxes takes
 * a header, cuts out the payload, has a box created for the type and lets it read; a box that is
 * itself a container comes back here for its own payload. The list belongs to the derived class
 * and is reached through AddBox and Children.
 */
#include "isobmff/container.h"

#include <algorithm>

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/parser.h"

namespace ISOBMFF {
namespace {

struct BoxHeader {
    std::string type;
    std::uint64_t payloadLength;
};

// A size smaller than its own header wraps round to a length that no stream holds.
BoxHeader ReadHeader(BinaryStream& stream) {
    constexpr std::uint64_t kLargeSizeFollows = 1;
    constexpr std::uint64_t kHeaderSize = 8;
    constexpr std::uint64_t kLargeHeaderSize = 16;

    const std::uint64_t size = stream.ReadBigEndianUInt32();
    // Braced initialisers run from left to right, so the type is read before the 64-bit size that
    // follows it. A size of 24 leaves a payload of 16; a size of 1 followed by a large size of 24
    // leaves 8.
    return {.type = stream.ReadFourCC(),
            .payloadLength =
                size == kLargeSizeFollows ? stream.ReadBigEndianUInt64() - kLargeHeaderSize : size - kHeaderSize};
}

BinaryStream CutPayload(const Parser& parser, BinaryStream& stream, const BoxHeader& header) {
    if ((parser.GetOptions() & Parser::kSkipMediaData) != 0 && header.type == "mdat") {
        // The box is still created, but with an empty payload.
        stream.DeleteBytes(header.payloadLength);
        return {};
    }
    return {stream, header.payloadLength};
}

}  // namespace

std::shared_ptr<Box> Container::GetBox(std::string_view name) const {
    const BoxList& children = Children();
    const auto found = std::ranges::find(children, name, [](const auto& child) { return child->GetName(); });
    return found == children.end() ? nullptr : *found;
}

void Container::WriteBoxes(std::ostream& out, std::size_t level) const {
    WriteChildren(AsDisplayable(Children()), out, level);
}

void Container::ReadBoxes(Parser& parser, BinaryStream& stream, TypeFilter isInterpreted) {
    while (stream.HasBytesAvailable()) {
        // Lives until the end of the iteration, so it spans the ReadData call below, which may
        // recurse.
        const Parser::NestingLevel level(parser);
        const BoxHeader header = ReadHeader(stream);
        // Moves `stream` to the next header before the box reads, however little of the payload
        // the box then uses.
        BinaryStream payload = CutPayload(parser, stream, header);
        const bool staysPlain = isInterpreted && !isInterpreted(header.type);
        auto box = staysPlain ? std::make_shared<Box>(header.type) : parser.CreateBox(header.type);
        if (!box) continue;
        box->ReadData(parser, payload);
        // If ReadData throws, this box is left out, but the siblings before it stay in the list.
        AddBox(std::move(box));
    }
}

struct ContainerBox::IMPL {
    BoxList children;
};

void ContainerBox::ReadData(Parser& parser, BinaryStream& stream) {
    Impl(*this).children.clear();
    ReadBoxes(parser, stream);
}

void ContainerBox::WriteDescription(std::ostream& out, std::size_t level) const {
    Box::WriteDescription(out, level);
    WriteBoxes(out, level);
}

void ContainerBox::AddBox(std::shared_ptr<Box> box) {
    if (box) Impl(*this).children.push_back(std::move(box));
}

const BoxList& ContainerBox::Children() const {
    return Impl(*this).children;
}

struct File::IMPL {};

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::ContainerBox>;
template class ovk::ImplObject<ISOBMFF::File>;
