/*
 * Parses the table that maps item IDs to runs of bytes, in three nested levels. ILOC::ReadData
 * stores the field sizes and then builds the items, and each item builds its extents. Both
 * constructors are given the box and take the version and the sizes from it, so these must be in
 * place before the first item is read. Offsets are kept as stored, without the base offset added.
 */
#include "isobmff/item_location.h"

#include <stdexcept>

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/records.h"

namespace ISOBMFF {
namespace {

// The shortest item takes four bytes, so this keeps the number of extents within the size of the box.
constexpr std::uint16_t kMaxExtentsWithoutFields = 4;

// A field of any other size is absent.
bool IsReadableSize(std::uint8_t size) {
    return size == 2 || size == 4 || size == 8;
}

std::uint64_t ReadSizedField(BinaryStream& stream, std::uint8_t size) {
    // Returns without moving the stream, so the next field is read from the same place. A size of
    // 0 is the usual case.
    if (!IsReadableSize(size)) return 0;
    return size == 8 ? stream.ReadBigEndianUInt64() : stream.ReadUInt16Or32(size == 4);
}

// Reading and display both ask here, so that they agree on which versions have the construction
// method and the extent index.
bool HasMethodAndIndex(const ILOC& box) {
    return box.GetVersion() == 1 || box.GetVersion() == 2;
}

}  // namespace

struct ILOC::IMPL {
    std::uint8_t offsetSize = 0;
    std::uint8_t lengthSize = 0;
    std::uint8_t baseOffsetSize = 0;
    // 0 in the versions that have no extent index.
    std::uint8_t indexSize = 0;
    Records<Item> items;
    // Built from the items and shares them; it has to be rebuilt whenever they change.
    ItemIndex<Item> index;
};

void ILOC::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    const std::uint16_t sizes = stream.ReadBigEndianUInt16();
    // Four sizes of four bits each, from the top down: 0x4480 gives 4 for the offset, 4 for the
    // length, 8 for the base offset and 0 for the index.
    data.offsetSize = sizes >> 12;
    data.lengthSize = sizes >> 8 & 0x0F;
    data.baseOffsetSize = sizes >> 4 & 0x0F;
    // In other versions the low four bits are not a size. Taking them for one could make each
    // extent read an index that the file does not have, and shift all that follows.
    data.indexSize = HasMethodAndIndex(*this) ? sizes & 0x0F : 0;
    // The count has 16 bits before version 2 and 32 from then on. The items look up the sizes in
    // this box while they are read.
    data.items = ReadRecords<Item>(stream.ReadUInt16Or32(GetVersion() >= 2), stream, *this);
    data.index = ItemIndex(data.items);
}

Properties ILOC::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    Properties properties = ListProperties(
        {{"Offset size", data.offsetSize}, {"Length size", data.lengthSize}, {"Base offset size", data.baseOffsetSize}},
        FullBox::GetDisplayableProperties());
    if (HasMethodAndIndex(*this)) properties = ListProperties({{"Index size", data.indexSize}}, properties);
    return ListProperties({{"Items", data.items.size()}}, properties);
}

DisplayableObjects ILOC::GetDisplayableObjects() const {
    return AsDisplayable(Impl(*this).items);
}

std::shared_ptr<ILOC::Item> ILOC::GetItem(std::uint32_t itemID) const {
    return Impl(*this).index.Find(itemID);
}

struct ILOC::Item::IMPL {
    std::uint32_t itemID = 0;
    std::uint8_t constructionMethod = 0;
    std::uint16_t dataReferenceIndex = 0;
    std::uint64_t baseOffset = 0;
    Records<Extent> extents;
};

ILOC::Item::Item(BinaryStream& stream, const ILOC& box) {
    IMPL& data = Impl(*this);
    // The box is still in the middle of its ReadData here: its version and sizes are set, but its
    // items and index are not yet those of this read and must not be used.
    const ILOC::IMPL& layout = Impl(box);
    // 16 bits in versions 0 and 1, 32 in version 2. In a later version neither the ID nor the
    // method is read, which leaves an item of at least four bytes: the data reference index and
    // the extent count.
    if (box.GetVersion() <= 2) data.itemID = stream.ReadUInt16Or32(box.GetVersion() == 2);
    // The method is in the low four bits: 0x0001 gives 1.
    if (HasMethodAndIndex(box)) data.constructionMethod = stream.ReadBigEndianUInt16() & 0x0F;
    data.dataReferenceIndex = stream.ReadBigEndianUInt16();
    data.baseOffset = ReadSizedField(stream, layout.baseOffsetSize);

    const std::uint16_t extentCount = stream.ReadBigEndianUInt16();
    const bool extentsHaveFields =
        IsReadableSize(layout.indexSize) || IsReadableSize(layout.offsetSize) || IsReadableSize(layout.lengthSize);
    // Without a readable field an extent takes no bytes, so the count alone, up to 65535, would
    // decide how many objects are made. The test therefore comes before the extents are built.
    // With any readable field each extent takes at least two bytes.
    if (!extentsHaveFields && extentCount > kMaxExtentsWithoutFields)
        throw std::runtime_error("Too many empty extents");
    data.extents = ReadRecords<Extent>(extentCount, stream, box);
}

Properties ILOC::Item::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Item ID", data.itemID},
                           {"Construction method", data.constructionMethod},
                           {"Data reference index", data.dataReferenceIndex},
                           {"Base offset", data.baseOffset},
                           {"Extent count", data.extents.size()}});
}

DisplayableObjects ILOC::Item::GetDisplayableObjects() const {
    return AsDisplayable(Impl(*this).extents);
}

std::uint32_t ILOC::Item::GetItemID() const {
    return Impl(*this).itemID;
}

std::uint8_t ILOC::Item::GetConstructionMethod() const {
    return Impl(*this).constructionMethod;
}

std::uint64_t ILOC::Item::GetBaseOffset() const {
    return Impl(*this).baseOffset;
}

Records<ILOC::Item::Extent> ILOC::Item::GetExtents() const {
    return Impl(*this).extents;
}

struct ILOC::Item::Extent::IMPL {
    std::uint64_t index = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

ILOC::Item::Extent::Extent(BinaryStream& stream, const ILOC& box) {
    const ILOC::IMPL& layout = Impl(box);
    // Evaluated from left to right, which is the order in the file. With sizes 0, 4 and 4 an
    // extent takes eight bytes and its index is 0.
    Impl(*this) = {.index = ReadSizedField(stream, layout.indexSize),
                   .offset = ReadSizedField(stream, layout.offsetSize),
                   .length = ReadSizedField(stream, layout.lengthSize)};
}

Properties ILOC::Item::Extent::GetDisplayableProperties() const {
    return ListProperties({{"Index", GetIndex()}, {"Offset", GetOffset()}, {"Length", GetLength()}});
}

std::uint64_t ILOC::Item::Extent::GetIndex() const {
    return Impl(*this).index;
}

std::uint64_t ILOC::Item::Extent::GetOffset() const {
    return Impl(*this).offset;
}

std::uint64_t ILOC::Item::Extent::GetLength() const {
    return Impl(*this).length;
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::ILOC>;
template class ovk::ImplObject<ISOBMFF::ILOC::Item>;
template class ovk::ImplObject<ISOBMFF::ILOC::Item::Extent>;
