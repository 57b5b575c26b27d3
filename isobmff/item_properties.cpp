/*
 * Parses the table that ties items to numbered properties, and looks those numbers up among the
 * children of IPCO. The version and flags of the IPMA box set the field widths in its entries and
 * associations, so they are read first. Numbers are stored unchecked and tested only in
 * GetProperty. To get the properties of an item, pass the result of GetEntry, if there is one, to
 * GetProperties.
 */
#include "isobmff/item_properties.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/records.h"

namespace ISOBMFF {
namespace {

// Bit 0 of the flags: an association takes two bytes instead of one.
constexpr std::uint32_t kWideAssociationsFlag = 1;

}  // namespace

struct IPMA::IMPL {
    Records<Entry> entries;
    ItemIndex<Entry> index;
};

void IPMA::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    data.entries = ReadRecords<Entry>(stream.ReadBigEndianUInt32(), stream, *this);
    // Must follow the reading of the entries, since it is built from them.
    data.index = ItemIndex(data.entries);
}

Properties IPMA::GetDisplayableProperties() const {
    return ListProperties({{"Entries", Impl(*this).entries.size()}});
}

DisplayableObjects IPMA::GetDisplayableObjects() const {
    return AsDisplayable(Impl(*this).entries);
}

std::shared_ptr<IPMA::Entry> IPMA::GetEntry(std::uint32_t itemID) const {
    return Impl(*this).index.Find(itemID);
}

struct IPMA::Entry::IMPL {
    std::uint32_t itemID = 0;
    Records<Association> associations;
};

IPMA::Entry::Entry(BinaryStream& stream, const IPMA& box) {
    IMPL& data = Impl(*this);
    // 16 bits in version 0, 32 in later ones.
    data.itemID = stream.ReadUInt16Or32(box.GetVersion() > 0);
    data.associations = ReadRecords<Association>(stream.ReadUInt8(), stream, box);
}

Properties IPMA::Entry::GetDisplayableProperties() const {
    return ListProperties({{"Item ID", GetItemID()}, {"Associations", Impl(*this).associations.size()}});
}

DisplayableObjects IPMA::Entry::GetDisplayableObjects() const {
    return AsDisplayable(Impl(*this).associations);
}

std::uint32_t IPMA::Entry::GetItemID() const {
    return Impl(*this).itemID;
}

struct IPMA::Entry::Association::IMPL {
    bool essential = false;
    std::uint16_t propertyIndex = 0;
};

IPMA::Entry::Association::Association(BinaryStream& stream, const IPMA& box) {
    const bool wide = (box.GetFlags() & kWideAssociationsFlag) != 0;
    const std::uint16_t field = wide ? stream.ReadBigEndianUInt16() : stream.ReadUInt8();
    // The top bit of the field says whether the property is essential, and the rest is its number.
    // 0x83 in one byte and 0x8003 in two both give essential, property 3. The narrow form reaches
    // up to 127, the wide one up to 32767.
    const std::uint16_t essentialBit = wide ? 0x8000 : 0x80;
    IMPL& data = Impl(*this);
    data.essential = (field & essentialBit) != 0;
    data.propertyIndex = field & ~essentialBit;
}

Properties IPMA::Entry::Association::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Essential", YesOrNo(data.essential)}, {"Property index", data.propertyIndex}});
}

std::shared_ptr<Box> IPCO::GetProperty(const IPMA::Entry::Association& association) const {
    const std::size_t index = Impl(association).propertyIndex;
    // Numbers count from 1, and 0 stands for no property. With three children, 3 gives the last
    // one, while 0 and 4 give null.
    return index == 0 || index > Children().size() ? nullptr : Children()[index - 1];
}

BoxList IPCO::GetProperties(const IPMA::Entry& entry) const {
    BoxList properties;
    for (const auto& association : Impl(entry).associations) {
        // Numbers without a property are skipped, so the result can be shorter than the list of
        // associations. The order of the associations is kept; it matters for properties that
        // transform the image, such as rotation.
        if (auto property = GetProperty(*association)) properties.push_back(std::move(property));
    }
    return properties;
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::IPMA>;
template class ovk::ImplObject<ISOBMFF::IPMA::Entry>;
template class ovk::ImplObject<ISOBMFF::IPMA::Entry::Association>;
