/*
 * Checks metadata items as a host sees them, and the static tables for XMP properties and lens
 * names. The item tests call through the function table by position, since the host knows the
 * operations only by their order, and follow the reference count. The table tests look at distinct
 * keys, at the agreement between related tables and at lenses that share a number.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "common/pimage/metadata/lens_names.h"
#include "common/pimage/metadata/metadata_item.h"
#include "common/pimage/metadata/xmp_maps.h"

namespace ovk {
namespace {

// Calls a virtual function as a host that knows only its slot does.
template <class Result>
Result CallSlot(MD_MetadataItem* item, int slot) {
    // Takes the object's first bytes as the address of its function table and passes the item as
    // an ordinary argument. A virtual function added in front of the others would move every slot
    // behind it.
    Result (**slots)(MD_MetadataItem*) = nullptr;
    std::memcpy(&slots, static_cast<const void*>(item), sizeof slots);
    return slots[slot](item);
}

TEST(MetadataItem, TheHostReachesEachOperationByItsSlot) {
    const BYTE bytes[] = {7, 8, 9};
    const MetadataItemPtr item = MakeMetadataItem<CBlobMetadataItem>(kIccProfileFormat, bytes);
    EXPECT_EQ(CallSlot<GUID>(item.get(), 0), kIccProfileFormat);
    const auto* blob = CallSlot<const BYTE*>(item.get(), 1);
    // Four bytes of length, low byte first, stand before the data, so three bytes make seven.
    EXPECT_THAT(std::vector(blob, blob + 7), testing::ElementsAre(3, 0, 0, 0, 7, 8, 9));
    // The count goes from 1 to 2 here, back to 1 through slot 2, to 2 with AddRef and to 1 again
    // with Release, which leaves the one held by `item`.
    EXPECT_EQ(CallSlot<DWORD>(item.get(), 3), 2u);
    CallSlot<void>(item.get(), 2);
    EXPECT_EQ(item->AddRef(), 2u);
    item->Release();

    // Set up only now, because it refuses memory until the test ends. An item is still made, but
    // without data.
    const platform::ScopedAllocationFilter noMemory([](std::size_t) { return false; });
    EXPECT_EQ(MakeMetadataItem<CBlobMetadataItem>(kIccProfileFormat, bytes)->GetData(), nullptr);
}

TEST(MetadataItem, AnEmptyRequestMeansEveryFormat) {
    const GUID formats[] = {kIccProfileFormat, kExifMetadataFormat};
    EXPECT_TRUE(IsMetadataFormatRequested(kExifMetadataFormat, 0, formats));
    EXPECT_TRUE(IsMetadataFormatRequested(kExifMetadataFormat, 2, nullptr));
    EXPECT_TRUE(IsMetadataFormatRequested(kExifMetadataFormat, 2, formats));
    EXPECT_FALSE(IsMetadataFormatRequested(kExifMetadataFormat, 1, formats));
    EXPECT_FALSE(IsMetadataFormatRequested(kExifMetadataFormat, -1, formats));
}

TEST(XmpMaps, KeysAreUniqueAndEveryContactFieldHasItsStructure) {
    // Equal keys fall together in a set, so its size is the number of different keys.
    std::set<LONG> exifKeys, iptcKeys;
    for (const auto& row : ExifXmpMap()) exifKeys.insert(row.key);
    EXPECT_EQ(exifKeys.size(), 102u);
    EXPECT_EQ(std::ranges::count(ExifXmpMap(), 1u, &XmpPropertyMapEntry::isArray), 9);
    EXPECT_EQ(std::ranges::count(ExifXmpMap(), 1u, &XmpPropertyMapEntry::flagC), 3);
    for (const auto& row : IptcXmpMap()) {
        iptcKeys.insert(row.record << 16 | row.dataset);
        const auto holdsRow = [&](const auto& contact) {
            return contact.record == row.record && contact.dataset == row.dataset;
        };
        // The flag is used as a number: 1 asks for exactly one contact row and 0 for none.
        EXPECT_EQ(std::ranges::count_if(IptcContactXmpMap(), holdsRow), row.isStructureField);
    }
    EXPECT_EQ(iptcKeys.size(), 42u);
    EXPECT_STREQ(MetadataIdXmpMap()[4].property.namespaceUri, "http://ns.adobe.com/xap/1.0/");
    EXPECT_STRNE(MetadataIdXmpMap()[16].property.namespaceUri, MetadataIdXmpMap()[0].property.namespaceUri);
}

TEST(LensNames, SeveralLensesMayShareANumber) {
    EXPECT_EQ(std::ranges::count(PentaxLensNames(), 0x0317, &LensNameEntry::id), 4);
    EXPECT_EQ(std::ranges::find(NikonLensNames(), 0xE112u, &NikonLensNameEntry::id)->name, L"TC - 17E II");
}

}  // namespace
}  // namespace ovk
