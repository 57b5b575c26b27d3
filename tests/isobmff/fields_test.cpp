/*
 * Builds boxes byte by byte, runs them through the parser and compares the properties they display
 * with a one-line summary. A single table of cases feeds two tests: one reads each box whole, the
 * other cuts it at each possible length and expects a refusal. The remaining tests take up choices
 * that one table row cannot show, where a type, flag or name decides how the following bytes are
 * read.
 */
#include "isobmff/hevc_configuration.h"
#include "isobmff/image_grid.h"
#include "isobmff/image_properties.h"
#include "tests/isobmff/read_box.h"

namespace ISOBMFF {
namespace {

// A new case must keep to the rule on its bytes, because the truncation test expects a throw at
// every shorter length. With an optional field at the end, the cut just before that field would
// still parse and the test would fail.
struct FieldCase {
    // Ends with its last required field.
    Bytes box;
    std::string summary;
};

// Covers flags of zero only; the `schm` case with flag 1 spells its prefix out.
std::string Version(int version) {
    return "Version=" + std::to_string(version) + "|Flags=0x00000000";
}

// The filler is non-zero so that a reader which takes reserved bytes for a field shows a wrong
// value instead of a plausible 0.
Bytes Reserved(int size) {
    return Bytes(size, 0xEE);
}

std::vector<FieldCase> MovieCases() {
    Bytes matrix;
    // Nine different values make a swapped pair visible; in stored order they are a, b, u, c, d,
    // v, x, y, w.
    for (int value = 1; value <= 9; ++value) Append(matrix, U32(value));
    const std::string matrixText = "|Matrix={ a = 1, b = 2, u = 3, c = 4, d = 5, v = 6, x = 7, y = 8, w = 9 }";

    std::vector<FieldCase> cases;
    // Version 2 is there to show that the 64-bit times and duration belong to version 1 alone, and
    // not to every version above 0.
    for (const int version : {0, 1, 2}) {
        const auto time = version == 1 ? U64 : U32;
        const std::string times = Version(version) + "|Creation time=11|Modification time=12";
        cases.push_back({MakeFullBox("mvhd", version, 0,
                                     {time(11), time(12), U32(600), time(13), U32(65536), U16(256), Reserved(10),
                                      matrix, Reserved(24), U32(3)}),
                         times + "|Timescale=600|Duration=13|Rate=65536|Volume=256" + matrixText + "|Next track ID=3"});
        // Width and height are 16.16 fixed point: 0x07808000 is 0x0780 = 1920 plus 0x8000 / 65536
        // = 0.5. The height 0xFFFFFFFF lies just below 65536, and the expected text is what single
        // precision gives, since 24 significant bits round it up. Layer 0xFFFF is shown unsigned,
        // and rate and volume are shown raw.
        cases.push_back({MakeFullBox("tkhd", version, 0,
                                     {time(11), time(12), U32(2), Reserved(4), time(13), Reserved(8), U16(0xFFFF),
                                      U16(4), U16(256), Reserved(2), matrix, U32(0x07808000), U32(0xFFFFFFFF)}),
                         times + "|Track ID=2|Duration=13|Layer=65535|Alternate group=4|Volume=256" + matrixText +
                             "|Width=1920.500000|Height=65536.000000"});
    }
    return cases;
}

std::vector<FieldCase> FieldCases() {
    // Many rows pack several fields into a byte. In `iloc`, 0x4824 gives the sizes 4, 8 and 2, and
    // version 0 leaves the last 4 unshown, while version 2 shows it as the index size. `irot`
    // keeps the low two bits, so 0x07 is 3 and 0xFC is 0. In `hvcC`, 0xA4 is binary 10 1 00100:
    // space 2, tier 1, IDC 4. There 0xF102 loses its top four bits and gives 258, and 0x5E is 01
    // 011 1 10: rate 1, layers 3, nested 1, length size 2.
    std::vector<FieldCase> cases = {
        {MakeBox("ftyp", {Text("heic"), U32(7)}), "Major brand=heic|Minor version=7|Compatible brands="},
        {MakeFullBox("pitm", 0, 0, {U16(0x1234)}), Version(0) + "|Item ID=4660"},
        {MakeFullBox("pitm", 2, 0, {U32(65538)}), Version(2) + "|Item ID=65538"},
        {MakeFullBox("hdlr", 0, 0, {U32(0), Text("pict"), Bytes(12)}), Version(0) + "|Handler type=pict|Handler name="},
        {MakeFullBox("infe", 2, 0, {U16(1), U16(2), Text("hvc1")}),
         Version(2) + "|Item ID=1|Item protection index=2|Item type=hvc1|Item name=|Content type=|Content "
                      "encoding=|Item URI type="},
        {MakeFullBox("iloc", 0, 0, {U16(0x4824), U16(0)}),
         Version(0) + "|Offset size=4|Length size=8|Base offset size=2|Items=0"},
        {MakeFullBox("iloc", 2, 0, {U16(0x482F), U32(0)}),
         Version(2) + "|Offset size=4|Length size=8|Base offset size=2|Index size=15|Items=0"},
        {MakeFullBox("ipma", 0, 0, {U32(1), U16(1), U8(1), U8(1)}), "Entries=1"},
        {SpatialExtentBox(3840, 2160), Version(0) + "|Display width=3840|Display height=2160"},
        {MakeBox("irot", {U8(0x07)}), "Angle=3"},
        {MakeBox("irot", {U8(0xFC)}), "Angle=0"},
        {MakeBox("colr", {Text("nclx"), U16(1), U16(13), U16(6), U8(0x80)}),
         "Colour type=nclx|Colour primaries=1|Transfer characteristics=13|Matrix coefficients=6|Full range flag=yes"},
        {MakeBox("colr", {Text("rICC")}), "Colour type=rICC|ICC profile="},
        {MakeBox("colr", {Text("abcd")}), "Colour type=abcd"},
        {MakeFullBox("pixi", 0, 0, {{3, 8, 8, 8}}), "Channels=3"},
        {MakeFullBox("stsd", 0, 0, {U32(2)}), Version(0)},
        {MakeFullBox("urn ", 1, 0), Version(1)},
        {MakeBox("frma", {Text("hvc1")}), "Data format=hvc1"},
        {MakeFullBox("schm", 0, 0, {Text("cenc"), U32(2)}),
         Version(0) + "|Scheme type=cenc|Scheme version=2|Scheme URI="},
        {MakeFullBox("schm", 0, 1, {Text("cenc"), U32(2), CString("u")}),
         "Version=0|Flags=0x00000001|Scheme type=cenc|Scheme version=2|Scheme URI=u~"},
        {MakeBox("hvcC", {{1, 0xA4},
                          U32(0x60000001),
                          BigEndian(0x9000000000AB, 6),
                          {93, 0xF1, 0x02, 0xFE, 0xFD, 0xFA, 0xFC, 0x01, 0x00, 0x5E, 1, 0xA1, 0, 1, 0, 1, 0x42}}),
         "Configuration version=1|General profile space=2|General tier flag=0x01|General profile IDC=4|"
         "General profile compatibility flags=0x60000001|General constraint indicator flags=0x00009000000000AB|"
         "General level IDC=93|Min spacial segmentation IDC=258|Parallelism type=2|Chroma format=1|"
         "Bit depth luma minus 8=2|Bit depth chroma minus 8=4|Avg frame rate=256|Constant frame rate=1|"
         "Num temporal layers=3|Temporal id nested=1|Length size minus one=2|Arrays=1"},
    };
    for (const FieldCase& movieCase : MovieCases()) cases.push_back(movieCase);
    return cases;
}

// The file type box in front sets the brand, which decides how strings are read. The box under
// test is the last one at the top level, which also holds when it is a second file type box.
std::string SummaryOfBox(const Bytes& box) {
    return Summary(*ParseFile(Concat({FileTypeBox(), box}))->GetBoxes().back());
}

TEST(Fields, AreReadAndShown) {
    for (const FieldCase& test : FieldCases()) EXPECT_EQ(SummaryOfBox(test.box), test.summary);
    EXPECT_EQ(SummaryOfBox(FileTypeBox()), "Major brand=heic|Minor version=0|Compatible brands=mif1, heic");
}

TEST(Fields, AShortPayloadThrowsAndNeverReadsTheNextBox) {
    for (const FieldCase& test : FieldCases()) {
        // Starts at 8, a bare header with no payload, and stops one byte short of the whole box.
        for (std::size_t size = 8; size < test.box.size(); ++size) {
            // The size field is rewritten to match the cut, so the header is valid and the payload
            // alone is too short. The `free` box behind it offers 128 more bytes, so a reader that
            // runs past the end of its box would succeed and fail the test.
            const Bytes cut = Concat({U32(size), Bytes(test.box.begin() + 4, test.box.begin() + size)});
            EXPECT_THROW(ReadBox(Concat({cut, MakeBox("free", {Bytes(128)})})), std::length_error)
                << test.summary << size;
        }
    }
}

// The same bytes are read in two ways. As a Pascal string the leading 1 is a length and the name
// is "a"; as a C string the 1 is a character and the name runs to the zero byte, shown as ~.
// Either `mhlr` as component type or `appl` as manufacturer is enough to select the Pascal form.
TEST(Fields, QuickTimeHandlersHavePascalNames) {
    const auto name = [](const char* componentType, const char* manufacturer) {
        return SummaryOfBox(MakeFullBox(
            "hdlr", 0, 0, {Text(componentType), Text("vide"), Text(manufacturer), Bytes(8), CString("\1ab")}));
    };
    EXPECT_THAT(name("mhlr", "none"), testing::EndsWith("name=a"));
    EXPECT_THAT(name("none", "appl"), testing::EndsWith("name=a"));
    EXPECT_THAT(name("none", "none"), testing::EndsWith("name=\1ab~"));
}

TEST(Fields, TheColourTypeDecidesWhereTheRestGoes) {
    const Bytes rest = {0x0A, 0xFF, 0, 13, 0, 6, 0x7F};
    const auto read = [&](const char* type) { return ReadBox<COLR>(MakeBox("colr", {Text(type), rest})); };
    EXPECT_EQ(read("prof").GetICCProfile(), rest);
    EXPECT_EQ(Summary(read("prof")), "Colour type=prof|ICC profile=0A FF 00 0D 00 06 7F");
    EXPECT_EQ(read("abcd").GetData(), rest);
    EXPECT_THAT(read("abcd").GetICCProfile(), IsEmpty());

    // The same seven bytes now split into 0x0AFF, 0x000D and 0x0006, and 0x7F has its top bit
    // clear, so the range flag is false.
    const COLR described = read("nclx");
    EXPECT_EQ(described.GetColourPrimaries(), 0x0AFF);
    EXPECT_EQ(described.GetTransferCharacteristics(), 13);
    EXPECT_EQ(described.GetMatrixCoefficients(), 6);
    EXPECT_FALSE(described.GetFullRangeFlag());
    EXPECT_THAT(described.GetICCProfile(), IsEmpty());
}

TEST(Fields, HevcArraysHoldTheirUnits) {
    // The 22 zero bytes fill the fixed fields before the array count. In 0xE1 the top bit marks
    // completeness and the low six bits give type 33; 0x60 has the top bit clear and gives type
    // 32. The first array holds units of 3 and 0 bytes, and the empty unit is kept.
    const auto arrays =
        ReadBox<HVCC>(
            MakeBox("hvcC", {Bytes(22), U8(2), U8(0xE1), U16(2), U16(3), {0x42, 1, 0x0C}, U16(0), U8(0x60), U16(0)}))
            .GetArrays();
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(Summary(*arrays[0]), "Array completeness=yes|NAL unit type=33|NAL units=2");
    EXPECT_EQ(Summary(*arrays[1]), "Array completeness=no|NAL unit type=32|NAL units=0");
    const auto units = arrays[0]->GetNALUnits();
    EXPECT_THAT(units.at(0)->GetData(), ElementsAre(0x42, 1, 0x0C));
    EXPECT_EQ(Summary(*units.at(0)), "Data=42 01 0C|Size=3");
    EXPECT_EQ(Summary(*units.at(1)), "Data=|Size=0");
}

TEST(Fields, TheGridFlagChoosesTheWidthOfItsSizes) {
    const auto read = [](const Bytes& bytes) {
        BinaryStream stream(bytes);
        return ImageGrid(stream);
    };
    // Bit 0 of the flags selects the width, so 0xFE still means 16-bit sizes although all its
    // other bits are set.
    const ImageGrid narrow = read({0, 0xFE, 255, 2, 0x0F, 0, 0x08, 0x70});
    EXPECT_EQ(Summary(narrow), "Version=0|Flags=254|Rows=255|Columns=2|Output width=3840|Output height=2160");
    EXPECT_EQ(narrow.GetRows(), 255);
    EXPECT_EQ(narrow.GetColumns(), 2);
    // With bit 0 set each size takes four bytes: 0x00010000 is 65536 and 0x00008000 is 32768.
    const ImageGrid wide = read({0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0x80, 0});
    EXPECT_EQ(wide.GetOutputWidth(), 65536u);
    EXPECT_EQ(wide.GetOutputHeight(), 32768u);
    // Four bytes would be enough for two 16-bit sizes, but the flag asks for eight, so this must
    // throw.
    EXPECT_THROW(read({0, 1, 0, 0, 0, 1, 0, 1}), std::length_error);
}

}  // namespace
}  // namespace ISOBMFF
