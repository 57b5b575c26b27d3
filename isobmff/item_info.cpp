/*
 * Reads the list of items and finds an entry by its item ID. AddBox passes on to AddEntry, which
 * puts an entry into the child list and the index together, so that GetEntries and GetItemInfo
 * share the same objects. The index goes by the ID at that moment, so an entry should be read
 * before it is added.
 */
#include "isobmff/item_info.h"

#include "isobmff/container_definition.h"
#include "isobmff/description.h"
#include "isobmff/parser.h"
#include "isobmff/records.h"

namespace ISOBMFF {

struct INFE::IMPL {
    std::uint32_t itemID = 0;
    std::uint16_t protectionIndex = 0;
    std::string itemType;
    std::string itemName;
    std::string contentType;
    std::string contentEncoding;
    std::string uriType;
};

void INFE::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    // Some fields below are read only for certain versions and types; the reset keeps them from
    // holding values of an earlier read.
    data = {};
    const int version = GetVersion();
    const bool hasType = version >= 2;
    // 16 bits up to version 2, 32 in version 3. In later versions no bytes are taken for it.
    if (version <= 3) data.itemID = stream.ReadUInt16Or32(version == 3);
    data.protectionIndex = stream.ReadBigEndianUInt16();
    if (hasType) data.itemType = stream.ReadFourCC();

    // A box may end before its last strings; those come out empty. Each call tests again, as the
    // string before may have used up the bytes.
    const auto optionalString = [&] { return stream.HasBytesAvailable() ? parser.ReadString(stream) : std::string(); };
    data.itemName = optionalString();
    // Versions 0 and 1 have no type and may always carry the content strings. From version 2 on
    // the type decides: "hvc1", for example, ends with the name.
    if (!hasType || data.itemType == "mime") {
        data.contentType = optionalString();
        data.contentEncoding = optionalString();
    } else if (data.itemType == "uri ") {
        data.uriType = optionalString();
    }
}

Properties INFE::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Item ID", data.itemID},
                           {"Item protection index", data.protectionIndex},
                           {"Item type", data.itemType},
                           {"Item name", data.itemName},
                           {"Content type", data.contentType},
                           {"Content encoding", data.contentEncoding},
                           {"Item URI type", data.uriType}},
                          FullBox::GetDisplayableProperties());
}

std::uint32_t INFE::GetItemID() const {
    return Impl(*this).itemID;
}

std::string INFE::GetItemType() const {
    return Impl(*this).itemType;
}

struct IINF::IMPL {
    BoxList children;
    ItemIndex<INFE> index;
};

void IINF::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    // The entries are the children that are there, whatever this count says.
    stream.ReadUInt16Or32(GetVersion() > 0);
    // The children start behind the count, which is why it is read even though its value is
    // dropped.
    ReadChildren(parser, stream);
}

void IINF::AddBox(std::shared_ptr<Box> box) {
    // The cast gives null for a box of any other class, and AddEntry ignores null.
    AddEntry(std::dynamic_pointer_cast<INFE>(std::move(box)));
}

void IINF::AddEntry(std::shared_ptr<INFE> entry) {
    if (!entry) return;
    Impl(*this).index.Add(entry);
    // Must name the base class: a plain AddBox would come back here without end. The move comes
    // last because it empties the pointer that the index needs.
    FullContainerBox::AddBox(std::move(entry));
}

Records<INFE> IINF::GetEntries() const {
    Records<INFE> entries;
    entries.reserve(Children().size());
    // The static cast relies on AddBox letting nothing but INFE boxes into the list.
    for (const auto& child : Children()) entries.push_back(std::static_pointer_cast<INFE>(child));
    return entries;
}

std::shared_ptr<INFE> IINF::GetItemInfo(std::uint32_t itemID) const {
    return Impl(*this).index.Find(itemID);
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::INFE>;
template class ovk::ImplObject<ISOBMFF::IINF>;
template class ISOBMFF::FullContainerBox<ISOBMFF::IINF>;
