/*
 * Checks the boxes that describe the items of an image file: their types, where their data lies,
 * how they refer to each other and which properties they have. Most tests build one box in several
 * versions, because the version and flags set the width of IDs and counts and decide which fields
 * exist. Lookups by ID return the first match, or null if there is none. The last test joins the
 * lookups, going from the primary item's ID to its type, data and size.
 */
#include "isobmff/image_properties.h"
#include "isobmff/item_info.h"
#include "isobmff/item_location.h"
#include "isobmff/item_properties.h"
#include "isobmff/item_references.h"
#include "isobmff/meta.h"
#include "tests/isobmff/read_box.h"

namespace ISOBMFF {
namespace {

TEST(Meta, MayLackItsVersionAndFlags) {
    const Bytes handler = MakeFullBox("hdlr", 0, 0, {U32(0), Text("pict"), Bytes(12)});
    // Built with four bytes of version and flags, then again below without them; both forms must
    // print the same tree.
    const auto iso = ReadBox<META>(MakeFullBox("meta", 0, 0, {handler}));
    EXPECT_TRUE(iso.GetBox("hdlr"));
    EXPECT_EQ(ReadBox<META>(MakeBox("meta", {handler})).ToString(), iso.ToString());
    // Version and flags with no child box behind them are refused.
    EXPECT_THROW(ReadBox(MakeFullBox("meta", 0, 0)), std::length_error);
}

TEST(ItemInfo, EntriesOfEveryVersion) {
    const Bytes strings = Concat({CString("n"), CString("t"), CString("e")});
    // The values are item ID, protection index, type, name, content type, content encoding and URI
    // type. Versions 0 and 1 have three strings and no type, and the extension after them in
    // version 1 is ignored. From version 2 the type decides what follows the name: two strings for
    // `mime`, one for `uri `, none for the others. Strings missing at the end read as empty.
    // Version 3 widens the ID to 32 bits, and version 4 reads no ID, so its first two bytes are
    // the protection index.
    const struct {
        int version;
        Bytes fields;
        std::vector<std::string> values;
    } cases[] = {
        {0, Concat({U16(258), U16(3), strings}), {"258", "3", "", "n", "t", "e", ""}},
        {1, Concat({U16(258), U16(3), strings, Text("fdel")}), {"258", "3", "", "n", "t", "e", ""}},
        {2, Concat({U16(258), U16(3), Text("hvc1"), strings}), {"258", "3", "hvc1", "n", "", "", ""}},
        {2, Concat({U16(1), U16(0), Text("hvc1")}), {"1", "0", "hvc1", "", "", "", ""}},
        {2, Concat({U16(1), U16(0), Text("mime"), strings}), {"1", "0", "mime", "n", "t", "e", ""}},
        {2, Concat({U16(1), U16(0), Text("mime"), CString("n"), CString("t")}), {"1", "0", "mime", "n", "t", "", ""}},
        {3, Concat({U32(65538), U16(3), Text("uri "), strings}), {"65538", "3", "uri ", "n", "", "", "t"}},
        {4, Concat({U16(3), Text("grid")}), {"0", "3", "grid", "", "", "", ""}},
    };
    for (const auto& test : cases) {
        std::vector<std::string> values;
        for (const auto& property :
             ReadBox<INFE>(MakeFullBox("infe", test.version, 0, {test.fields})).GetDisplayableProperties()) {
            // Going through c_str() stops at the first zero byte, which drops the terminator that
            // a read string may still carry.
            values.emplace_back(property.second.c_str());
        }
        // Skips the first two properties, version and flags.
        EXPECT_EQ(std::vector(values.begin() + 2, values.end()), test.values) << test.version;
    }
    // The four zero bytes are the ID and protection index. A name may be absent, but one that
    // starts and never reaches its zero byte is refused.
    EXPECT_THROW(ReadBox(MakeFullBox("infe", 2, 0, {U32(0), Text("hvc1name")})), std::length_error);
}

TEST(ItemInfo, KeepsTheEntriesThatAreThereAndFindsTheFirst) {
    const auto entry = [](int id, const char* type) {
        return MakeFullBox("infe", 2, 0, {U16(id), U16(0), Text(type)});
    };
    for (const int version : {0, 1, 2}) {
        // Five entries are announced and three are present, which is accepted. The `free` box
        // among them is dropped, and of the two entries with ID 7 the first one is found.
        const auto box = ReadBox<IINF>(MakeFullBox(
            "iinf", version, 0,
            {version == 0 ? U16(5) : U32(5), entry(7, "grid"), MakeBox("free"), entry(2, "Exif"), entry(7, "hvc1")}));
        ASSERT_EQ(box.GetEntries().size(), 3u);
        EXPECT_EQ(box.GetBoxes().size(), 3u);
        EXPECT_EQ(box.GetEntries()[2]->GetItemType(), "hvc1");
        EXPECT_EQ(box.GetItemInfo(7)->GetItemType(), "grid");
        EXPECT_EQ(box.GetItemInfo(2)->GetItemType(), "Exif");
        EXPECT_FALSE(box.GetItemInfo(3));
    }
}

// Writes one item with two extents using the given field widths, then reads it back. It returns
// void because the ASSERT macros need that; a failed one ends this call but not the caller's loop,
// and the trace names the combination.
void CheckLocation(int version, int offsetSize, int lengthSize, int baseSize, int indexSize) {
    SCOPED_TRACE(testing::Message() << version << ": " << offsetSize << lengthSize << baseSize << indexSize);
    // Width 3 stands for an unsupported size: it is written in the header, but the field takes no
    // bytes and reads as 0.
    const auto stored = [](int size) { return size == 3 ? 0 : size; };
    // The top byte is 0xF0 and the low byte holds the tag, so width 2 with tag 1 gives 0xF001.
    // This exposes a value that is cut short or sign-extended, and the differing tags expose
    // swapped fields.
    const auto value = [&](int size, int tag) -> std::uint64_t {
        return stored(size) ? (0xF0ull << 8 * (size - 1)) + tag : 0;
    };
    const auto field = [&](int size, int tag) { return BigEndian(value(size, tag), stored(size)); };
    const bool hasMethod = version == 1 || version == 2;
    // The index size is written into the header for all versions, but extents carry an index in
    // versions 1 and 2 only.
    const int usedIndexSize = hasMethod ? indexSize : 0;
    // Version 3 stores no item ID, so its item is looked up as 0.
    const int idSize = std::array{2, 2, 4, 0}[version];

    // The item count grows to 32 bits from version 2 on. Of 0xFFF2 only the low four bits are the
    // construction method, hence the 2 expected below.
    Bytes fields =
        Concat({U8(offsetSize << 4 | lengthSize), U8(baseSize << 4 | indexSize), version < 2 ? U16(1) : U32(1),
                field(idSize, 9), hasMethod ? U16(0xFFF2) : Bytes(), U16(6), field(baseSize, 1), U16(2)});
    for (const int tag : {10, 20})
        Append(fields, Concat({field(usedIndexSize, tag), field(offsetSize, tag + 1), field(lengthSize, tag + 2)}));

    const auto item = ReadBox<ILOC>(MakeFullBox("iloc", version, 0, {fields})).GetItem(value(idSize, 9));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetConstructionMethod(), hasMethod ? 2 : 0);
    EXPECT_EQ(item->GetBaseOffset(), value(baseSize, 1));
    ASSERT_EQ(item->GetExtents().size(), 2u);
    // The last extent can be right only if all the fields before it were read with the right
    // widths.
    const auto last = item->GetExtents().back();
    EXPECT_EQ(last->GetIndex(), value(usedIndexSize, 20));
    EXPECT_EQ(last->GetOffset(), value(offsetSize, 21));
    EXPECT_EQ(last->GetLength(), value(lengthSize, 22));
}

TEST(ItemLocation, EveryVersionAndFieldWidth) {
    constexpr int kSizes[] = {0, 2, 3, 4, 8};
    for (const int version : {0, 1, 2, 3}) {
        // The digits of n in base 5 pick the four widths, so 625 steps cover every combination.
        // For example 38 = 3 + 2 * 5 + 1 * 25 gives offset size 4, length size 3, base size 2 and
        // index size 0.
        for (int n = 0; n < 625; ++n)
            CheckLocation(version, kSizes[n % 5], kSizes[n / 5 % 5], kSizes[n / 25 % 5], kSizes[n / 125]);
    }
}

TEST(ItemLocation, DescribesItemsAndFindsTheFirst) {
    // The sizes 0x2220 mean two bytes each for offset, length and base offset, and no index. The
    // second item also has ID 7, with eight zero bytes for its other fields; it is kept, but the
    // lookup returns the first.
    const auto box = ReadBox<ILOC>(MakeFullBox(
        "iloc", 1, 0, {U16(0x2220), U16(2), U16(7), U16(1), U16(3), U16(4), U16(1), U16(5), U16(6), U16(7), Bytes(8)}));
    EXPECT_EQ(box.GetDisplayableObjects().size(), 2u);
    EXPECT_EQ(Summary(*box.GetItem(7)),
              "Item ID=7|Construction method=1|Data reference index=3|Base offset=4|Extent count=1");
    EXPECT_EQ(Summary(*box.GetItem(7)->GetDisplayableObjects().at(0)), "Index=0|Offset=5|Length=6");
    EXPECT_THAT(box.ToString(), testing::HasSubstr("\n    [ Item ]\n"));
    EXPECT_THAT(box.ToString(), testing::HasSubstr("\n        [ Extent ]\n"));
    EXPECT_FALSE(box.GetItem(8));
}

TEST(ItemLocation, RefusesCountsThatTheBytesDoNotBack) {
    // Sizes of 0, sizes that read nothing, and an index size that version 0 ignores.
    for (const int sizes : {0x0000, 0x3100, 0x0004}) {
        EXPECT_THROW(ReadBox(MakeFullBox("iloc", 0, 0, {U16(sizes), U16(1), U16(1), U16(0), U16(65535)})),
                     std::runtime_error);
    }
    // Here the bytes do run out: an item takes ten bytes, so 40 hold four of the announced
    // 4294967295. In the `ipma` box an empty association entry takes three bytes, so 30 hold ten.
    EXPECT_THROW(ReadBox(MakeFullBox("iloc", 2, 0, {U16(0), U32(UINT32_MAX), Bytes(40)})), std::length_error);
    EXPECT_THROW(ReadBox(MakeFullBox("ipma", 0, 0, {U32(UINT32_MAX), Bytes(30)})), std::length_error);
}

TEST(ItemReferences, TheEnclosingVersionGivesTheWidthOfIDs) {
    // The IDs take 16 bits in version 0 and 32 in version 1, while the count stays at 16. Any
    // other version, here 2, leaves the fields unread without throwing.
    const struct {
        int version;
        Bytes fields;
        const char* summary;
    } cases[] = {
        {0, Concat({U16(1), U16(2), U16(2), U16(300)}), "From item ID=1|To item IDs=2, 300"},
        {0, Concat({U16(1), U16(0)}), "From item ID=1|To item IDs="},
        {1, Concat({U32(70000), U16(2), U32(2), U32(80000)}), "From item ID=70000|To item IDs=2, 80000"},
        {2, Concat({U32(1), U16(1), U32(2)}), "From item ID=0|To item IDs="},
    };
    for (const auto& test : cases) {
        for (const char* type : {"dimg", "thmb", "cdsc"}) {
            const auto child =
                ReadBox<IREF>(MakeFullBox("iref", test.version, 0, {MakeBox(type, {test.fields})})).GetBox(type);
            EXPECT_EQ(Summary(*child), test.summary);
            // Payload that belongs to a reference type is not offered as raw data as well, even
            // when it was left unread.
            EXPECT_THAT(child->GetData(), IsEmpty());
        }
    }
}

// Inside `iref` a child's type names a kind of reference, so `iloc` or `moov` there must not be
// parsed as the box of that name.
TEST(ItemReferences, OtherTypesStayPlainEvenIfABoxHasTheirName) {
    const Bytes fields = {0, 1, 0, 1, 0, 2};
    for (const char* type : {"auxl", "iloc", "iref", "moov"}) {
        EXPECT_EQ(ReadBox<IREF>(MakeFullBox("iref", 0, 0, {MakeBox(type, {fields})})).GetBox(type)->GetData(), fields);
    }
    // Without an enclosing `iref` no version tells the width of the IDs, so the bytes stay raw and
    // the list is empty.
    const auto stray = ReadBox<DIMG>(MakeBox("dimg", {fields}));
    EXPECT_EQ(stray.GetData(), fields);
    EXPECT_THAT(stray.GetToItemIDs(), IsEmpty());
}

// The reference announces nine IDs and holds none, so parsing throws midway. The parser outlives
// the refused box, and an entry left under its key could point at a destroyed object.
TEST(ItemReferences, AFailureLeavesNoPointerInTheParser) {
    Parser parser;
    EXPECT_THROW(
        ParseFile(Concat({FileTypeBox(), MakeFullBox("iref", 0, 0, {MakeBox("dimg", {U16(1), U16(9)})})}), parser),
        std::length_error);
    EXPECT_EQ(parser.GetInfo("iref"), nullptr);
}

TEST(ItemProperties, EveryVersionAndAssociationWidth) {
    for (const int version : {0, 1, 2}) {
        for (const bool wide : {false, true}) {
            const std::uint32_t id = version == 0 ? 258 : 70000;
            // Bit 0 of the flags selects two-byte associations, and flags of 2 keep them at one
            // byte. The top bit means essential and the rest is the index: 0x8101 gives 257,
            // 0x0082 gives 130, 0xFF gives 127.
            const Bytes associations = wide ? Bytes{0x81, 0x01, 0x00, 0x82} : Bytes{0xFF, 0x02};
            const auto box = ReadBox<IPMA>(MakeFullBox(
                "ipma", version, wide ? 1 : 2, {U32(1), version == 0 ? U16(id) : U32(id), U8(2), associations}));
            const auto entry = box.GetEntry(id);
            ASSERT_TRUE(entry);
            EXPECT_EQ(Summary(*entry), "Item ID=" + std::to_string(id) + "|Associations=2");
            const auto read = entry->GetDisplayableObjects();
            EXPECT_EQ(Summary(*read.at(0)),
                      wide ? "Essential=yes|Property index=257" : "Essential=yes|Property index=127");
            EXPECT_EQ(Summary(*read.at(1)), wide ? "Essential=no|Property index=130" : "Essential=no|Property index=2");
        }
    }
}

TEST(ItemProperties, IndicesCountFromOneAndBadOnesAreLeftOut) {
    const auto list = ReadBox<IPCO>(MakeBox("ipco", {MakeBox("clap"), MakeBox("imir"), MakeBox("auxC")}));
    // Item 1 has five associations: 0x83 is essential index 3, 0 means none, 4 lies past the three
    // properties, then come 1 and 3. The result keeps this order and the repeat. The second entry
    // for item 1 is empty and must not hide the first.
    const auto box = ReadBox<IPMA>(MakeFullBox("ipma", 0, 0, {U32(2), U16(1), {5, 0x83, 0, 4, 1, 3}, U16(1), U8(0)}));
    EXPECT_THAT(list.GetProperties(*box.GetEntry(1)),
                ElementsAre(list.GetBox("auxC"), list.GetBox("clap"), list.GetBox("auxC")));
    EXPECT_FALSE(box.GetEntry(2));
}

TEST(Items, AWholeFileLeadsFromThePrimaryItemToItsSizeAndData) {
    for (const bool wide : {false, true}) {
        // The two items differ in data and size, and the primary one is second, so a lookup that
        // just takes the first item is noticed.
        const Bytes bytes = HeifFile{.primary = 5,
                                     .items = {{.id = 1, .data = {1}, .properties = {SpatialExtentBox(1, 1)}},
                                               {.id = 5, .data = {7, 8}, .properties = {SpatialExtentBox(40, 30)}}},
                                     .references = {{"thmb", 1, {5}}},
                                     .wideIDs = wide}
                                .Write();
        // This copies the box, because the tree returned by ParseFile is a temporary that is gone
        // after this statement.
        const auto meta = dynamic_cast<META&>(*ParseFile(bytes)->GetBox("meta"));
        const std::uint32_t id = dynamic_cast<PITM&>(*meta.GetBox("pitm")).GetItemID();
        EXPECT_EQ(dynamic_cast<IINF&>(*meta.GetBox("iinf")).GetItemInfo(id)->GetItemType(), "hvc1");

        const auto extent = dynamic_cast<ILOC&>(*meta.GetBox("iloc")).GetItem(id)->GetExtents().at(0);
        // The extent's offset counts from the start of the file. Its last byte is 8, the end of
        // item 5's data.
        EXPECT_THAT(std::span(bytes).subspan(extent->GetOffset(), extent->GetLength()).back(), 8);
        const auto& group = dynamic_cast<Container&>(*meta.GetBox("iprp"));
        const auto entry = dynamic_cast<IPMA&>(*group.GetBox("ipma")).GetEntry(id);
        const auto size = dynamic_cast<IPCO&>(*group.GetBox("ipco")).GetProperties(*entry).at(0);
        EXPECT_EQ(dynamic_cast<ISPE&>(*size).GetDisplayWidth(), 40u);
    }
}

}  // namespace
}  // namespace ISOBMFF
