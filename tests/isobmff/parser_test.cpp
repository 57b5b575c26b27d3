/*
 * Tests the parser itself: which files it accepts, how it bounds sizes and nesting, and which
 * class it creates for a box type. Much of this concerns state that stays in a parser between
 * calls, namely the last tree, the options, the registered types, the info entries and the string
 * type set by the brand. Several tests therefore reuse one parser on purpose, and the order of
 * their calls matters.
 */
#include <set>
#include <sstream>

#include "isobmff/file_type.h"
#include "tests/isobmff/read_box.h"

namespace ISOBMFF {
namespace {

// Matches a callable that throws runtime_error with exactly this message, which is why its users
// wrap the call in a lambda.
auto Refuses(const char* message) {
    return testing::ThrowsMessage<std::runtime_error>(testing::StrEq(message));
}

// Applied to a reference, typeid gives the class of the object itself, so a class derived from
// BoxClass does not count. The parser must return a box here, as the pointer is dereferenced
// unchecked.
template <class BoxClass>
bool Creates(const Parser& parser, const std::string& type) {
    const auto box = parser.CreateBox(type);
    const Box& made = *box;
    return typeid(made) == typeid(BoxClass) && made.GetName() == type;
}

TEST(Parser, RefusesOtherFilesAndKeepsItsTree) {
    Parser parser;
    EXPECT_FALSE(parser.GetFile());
    const auto root = ParseFile(FileTypeBox(), parser);
    EXPECT_THAT([&] { ParseFile({}, parser); }, Refuses("Cannot read file"));
    EXPECT_THAT([&] { ParseFile(Bytes(7), parser); }, Refuses("File is not an ISO media file"));
    EXPECT_THAT([&] { ParseFile(MakeBox("moov"), parser); }, Refuses("File is not an ISO media file"));
    // Input refused at its start leaves the earlier tree in place, unlike a failure in a later
    // box.
    EXPECT_EQ(parser.GetFile(), root);
}

TEST(Parser, ReadsBothSizeFormsAndCanSkipMediaData) {
    // A size of 1 means that a 64-bit size follows the type: 4 + 4 + 8 header bytes and 2 of data
    // make 18. GetBox returns the first of the two `mdat` boxes.
    const Bytes bytes =
        Concat({FileTypeBox(), U32(1), Text("mdat"), U64(18), {7, 8}, MakeBox("mdat", {{9}}), MakeBox("free", {{5}})});
    Parser parser;
    EXPECT_THAT(ParseFile(bytes, parser)->GetBox("mdat")->GetData(), ElementsAre(7, 8));
    EXPECT_FALSE(parser.GetFile()->GetBox("mda"));
    EXPECT_FALSE(parser.GetFile()->GetBox("MDAT"));
    parser.SetOptions(Parser::kSkipMediaData);
    EXPECT_THAT(ParseFile(bytes, parser)->GetBox("mdat")->GetData(), IsEmpty());
    // Skipped data must still be stepped over by its exact size, or this next box would not be
    // found.
    EXPECT_THAT(parser.GetFile()->GetBox("free")->GetData(), ElementsAre(5));
}

TEST(Parser, RefusesImpossibleSizesAndKeepsTheBoxesBefore) {
    // In order: zero, less than a header, one byte past the end, less than the 16-byte long
    // header, a size that would overflow when added to a position, and an incomplete header. In
    // the last two a whole box follows, whose bytes must not make up for the missing ones.
    const Bytes tails[] = {Concat({U32(0), Text("free")}),
                           Concat({U32(5), Text("free")}),
                           Concat({U32(9), Text("free")}),
                           Concat({U32(1), Text("free"), U64(15)}),
                           Concat({U32(1), Text("free"), U64(UINT64_MAX)}),
                           Bytes(7),
                           Concat({MakeBox("url "), MakeBox("free")}),
                           Concat({MakeBox("moov", {U32(16), Text("free")}), MakeBox("free")})};
    for (const Bytes& tail : tails) {
        Parser parser;
        EXPECT_THROW(ParseFile(Concat({FileTypeBox(), tail}), parser), std::length_error);
        // The new tree stays in the parser with what was read before the failure, here the file
        // type box.
        EXPECT_EQ(parser.GetFile()->GetBoxes().size(), 1u);
    }
}

TEST(Parser, EveryTruncationInsideABoxThrows) {
    const Bytes whole = HeifFile{.items = {{.id = 1, .data = {1, 2}, .properties = {SpatialExtentBox(4, 3)}},
                                           {.id = 2, .type = "grid", .data = Bytes(8), .inItemData = true}},
                                 .references = {{"dimg", 2, {1}}}}
                            .Write();
    // A cut is valid only between top-level boxes. The box after the file type takes ten bytes, an
    // 8-byte header and the two data bytes of item 1; item 2 keeps its data elsewhere.
    const std::set<std::size_t> boundaries = {FileTypeBox().size(), FileTypeBox().size() + 10, whole.size()};
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const Bytes front(whole.begin(), whole.begin() + size);
        if (boundaries.contains(size)) {
            EXPECT_NO_THROW(ParseFile(front)) << size;
        } else {
            EXPECT_THROW(ParseFile(front), std::exception) << size;
        }
    }
}

TEST(Parser, NestingEndsAt64LevelsForEveryKindOfContainer) {
    // The number is how many bytes precede the children: none, version and flags, or these plus a
    // count of two or four bytes.
    const std::pair<const char*, int> containers[] = {{"moov", 0}, {"ipco", 0}, {"meta", 4},
                                                      {"iinf", 6}, {"stsd", 8}, {"dref", 8}};
    Parser parser;
    for (const auto& container : containers) {
        // The innermost `free` box counts as a level, so nested(64) wraps it in 63 containers.
        const auto nested = [&](int levels) {
            Bytes box = MakeBox("free");
            while (--levels > 0) box = MakeBox(container.first, {Bytes(container.second), box});
            return Concat({FileTypeBox(), box});
        };
        // The failing run comes first on the same parser, so the second also shows that no depth
        // is carried over.
        EXPECT_THROW(ParseFile(nested(65), parser), std::runtime_error) << container.first;
        EXPECT_NO_THROW(ParseFile(nested(64), parser)) << container.first;
    }
}

TEST(Parser, KnowsTheContainerTypes) {
    const Parser parser;
    std::istringstream types(
        "moov trak edts mdia minf stbl mvex moof traf mfra skip meco mere dinf ipro sinf iprp fiin paen strk tapt "
        "schi");
    for (std::string type; types >> type;) EXPECT_TRUE(Creates<ContainerBox>(parser, type)) << type;
    EXPECT_TRUE(Creates<Box>(parser, "uuid"));
}

TEST(Parser, RegistrationsReplaceAndACopyRestoresTheBuiltInOnes) {
    Parser parser;
    for (const char* type : {"abc", "abcde"}) {
        EXPECT_THAT([&] { parser.RegisterContainerBox(type); }, Refuses("Box name should be 4 characters long"));
    }
    // A null creator makes the type a plain Box, whereas a creator that returns null leaves the
    // box out of the tree.
    parser.RegisterBox("ftyp", nullptr);
    parser.RegisterBox("mine", [] { return nullptr; });
    EXPECT_EQ(ParseFile(Concat({FileTypeBox(), MakeBox("mine")}), parser)->GetBoxes().size(), 1u);
    parser.RegisterContainerBox("mine");
    parser.SetInfo("key", &parser);

    // Copying puts the built-in types back, so `ftyp` is an FTYP again, and keeps added types such
    // as `mine`. The tree is shared, but the info entries are separate: clearing one later does
    // not change the other.
    const Parser copy = parser;
    EXPECT_TRUE(Creates<Box>(parser, "ftyp"));
    EXPECT_TRUE(Creates<FTYP>(copy, "ftyp"));
    EXPECT_TRUE(Creates<ContainerBox>(copy, "mine"));
    EXPECT_EQ(copy.GetFile(), parser.GetFile());
    parser.SetInfo("key", nullptr);
    EXPECT_EQ(parser.GetInfo("key"), nullptr);
    EXPECT_EQ(copy.GetInfo("key"), &parser);
}

TEST(Parser, TheBrandChoosesTheStringTypeUntilTheNextBrand) {
    // The URI bytes are 1, u, 0. Read as a Pascal string they give "u" and leave the zero over;
    // read as a C string they give all three bytes.
    const Bytes scheme = MakeBox("sinf", {MakeFullBox("schm", 0, 1, {Text("cenc"), U32(2), PascalString("u"), U8(0)})});
    Parser parser;
    const auto uri = [&](const Bytes& fileType) {
        const auto sinf = ParseFile(Concat({fileType, scheme}), parser)->GetBox("sinf");
        return dynamic_cast<Container&>(*sinf).GetBox("schm")->GetDisplayableProperties().back().second;
    };
    EXPECT_EQ(uri(FileTypeBox("qt  ")), "u");
    // With no file type box the choice made by the previous file still holds.
    EXPECT_EQ(uri({}), "u");
    EXPECT_EQ(Text(uri(FileTypeBox())), CString("\1u"));
}

}  // namespace
}  // namespace ISOBMFF
