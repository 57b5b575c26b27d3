/*
 * Runs the reader on blocks built in memory and checks its tags, its thumbnail, the entry list
 * made for the host and the setters of a single tag. TiffWriter appends values and directories to
 * one growing buffer and hands back their offsets, so a test places a thing before it points to
 * it; Finish comes last and fills in the header. Read then parses the bytes, and small helpers
 * reduce tags or list records to plain numbers that can be compared. Some tests change the
 * finished bytes or add to them, to reach cases the writer does not lay out itself.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/pimage/metadata/exif_reader.h"
#include "tests/support/box_writer.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum TiffType;
using enum ExifDirectory;

// Lays a block out front to back; a directory is written after what it points to.
class TiffWriter {
public:
    // `count` is written as given and not compared with `value`, which lets a test state a wrong
    // count or give an offset of its own as a four-byte value.
    struct Entry {
        WORD tag;
        TiffType type;
        DWORD count;
        Bytes value;  // Padded, and placed outside the entry if it is longer than four bytes.
    };

    // The zeros at offset 4 hold the place of the first directory's offset until Finish knows it.
    explicit TiffWriter(bool bigEndian = false)
        : m_bigEndian(bigEndian), m_bytes(Concat({Text(bigEndian ? "MM" : "II"), Number(42, 2), U32(0)})) {}

    Bytes Number(std::uint64_t value, int size) const {
        Bytes bytes = BigEndian(value, size);
        if (!m_bigEndian) std::ranges::reverse(bytes);
        return bytes;
    }
    Entry ShortEntry(WORD tag, WORD value = 1) const { return {tag, Short, 1, Number(value, 2)}; }
    Entry LongEntry(WORD tag, DWORD value) const { return {tag, Long, 1, Number(value, 4)}; }

    DWORD Place(const Bytes& bytes) {
        Append(m_bytes, bytes);
        return static_cast<DWORD>(m_bytes.size() - bytes.size());
    }

    DWORD Directory(const std::vector<Entry>& entries, DWORD next = 0) {
        Bytes table = Number(entries.size(), 2);
        for (const Entry& entry : entries) {
            // Place runs while the table is still a local, so long values land in front of the
            // directory that points to them. If nothing was placed before, the first long value is
            // thus at 8, right after the header.
            Bytes field = entry.value.size() > 4 ? Number(Place(entry.value), 4) : entry.value;
            field.resize(4);
            Append(table, Concat({Number(entry.tag, 2), Number(static_cast<WORD>(entry.type), 2),
                                  Number(entry.count, 4), field}));
        }
        return Place(Concat({table, Number(next, 4)}));
    }

    Bytes Finish(const std::vector<Entry>& entries, DWORD next = 0) {
        const DWORD first = Directory(entries, next);
        std::ranges::copy(Number(first, 4), &m_bytes[4]);
        return m_bytes;
    }

private:
    // Must stay declared before m_bytes, whose initializer calls Number, which reads it.
    bool m_bigEndian;
    Bytes m_bytes;
};

CExifReader Read(const Bytes& block) {
    CExifReader reader;
    EXPECT_TRUE(reader.Parse(block, true));
    return reader;
}

std::vector<int> Numbers(const CExifTagList& tags) {
    std::vector<int> numbers;
    for (const CExifTag& tag : tags) numbers.push_back(tag.GetTag());
    return numbers;
}

std::vector<int> Ids(const ExifEntryList& list) {
    std::vector<int> ids;
    for (const MD_ExifEntry* entry = list.get(); entry; entry = entry->next) ids.push_back(entry->id);
    return ids;
}

Bytes ValueOf(const CExifTag& tag) {
    return {tag.GetValue().begin(), tag.GetValue().end()};
}

TEST(ExifReader, ChecksTheHeader) {
    const auto parses = [](const Bytes& start, std::size_t size = 14) {
        // Fourteen bytes are the header and an empty directory: two for the count and four for the
        // next offset.
        Bytes block = start;
        block.resize(size);
        return CExifReader().Parse(block, false);
    };
    // These three show that 42, 85 and 82 all pass in the low byte, and that the high byte may be
    // 1.
    EXPECT_TRUE(parses({'I', 'I', 42, 1, 8}));
    EXPECT_TRUE(parses({'M', 'M', 1, 85, 0, 0, 0, 8}));
    EXPECT_TRUE(parses({'I', 'I', 82, 0, 8}));
    EXPECT_FALSE(parses({'I', 'I', 42, 0, 8}, 7));
    // At offset 6 the count is read from the upper half of the offset itself, which is zero. Eight
    // bytes end right after that count and are refused; one more is enough.
    EXPECT_FALSE(parses({'I', 'I', 42, 0, 6}, 8));
    EXPECT_TRUE(parses({'I', 'I', 42, 0, 6}, 9));
    EXPECT_FALSE(parses({'I', 'M', 42, 0, 8}));
    EXPECT_FALSE(parses({'I', 'I', 43, 0, 8}));
    EXPECT_FALSE(parses({'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    // One entry ends at 8 + 2 + 12 = 22. The four bytes of the next offset may be missing, but the
    // last byte of the entry may not.
    EXPECT_TRUE(parses({'I', 'I', 42, 0, 8, 0, 0, 0, 1}, 22));
    EXPECT_FALSE(parses({'I', 'I', 42, 0, 8, 0, 0, 0, 1}, 21));
}

TEST(ExifReader, ValuesArriveInTheMachinesOrderFromEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        TiffWriter w(bigEndian);
        const Bytes unicode = CString("UNICODE");
        // Text gains a zero if it has none and is cut after the first one: four letters become
        // five bytes, and nine bytes become six. After the UNICODE mark the 16-bit units are put
        // in the machine's order, but with an odd number of bytes the value is left as it stands.
        const struct {
            TiffWriter::Entry entry;
            Bytes stored;
        } cases[] = {
            {{1, Short, 2, Concat({w.Number(0x0102, 2), w.Number(0x0304, 2)})}, {2, 1, 4, 3}},
            {{1, SLong, 1, w.Number(0x01020304, 4)}, {4, 3, 2, 1}},
            {{1, SRational, 1, Concat({w.Number(-1, 4), w.Number(3, 4)})}, {255, 255, 255, 255, 3, 0, 0, 0}},
            {{1, Rational, 1, Concat({w.Number(1, 4), w.Number(120, 4)})}, {1, 0, 0, 0, 120, 0, 0, 0}},
            {{1, Float, 1, w.Number(0x3FC00000, 4)}, {0, 0, 0xC0, 0x3F}},
            {{1, Double, 1, w.Number(0x0102030405060708, 8)}, {8, 7, 6, 5, 4, 3, 2, 1}},
            {{1, Undefined, 5, {1, 0, 3, 4, 5}}, {1, 0, 3, 4, 5}},
            {{1, Ascii, 4, Text("Sony")}, CString("Sony")},
            {{1, Ascii, 9, Concat({CString("Canon"), Text("xyz")})}, CString("Canon")},
            {{37510, Undefined, 12, Concat({unicode, w.Number('A', 2), w.Number('B', 2)})},
             Concat({unicode, {'A', 0, 'B', 0}})},
            {{37510, Undefined, 13, Concat({unicode, w.Number('A', 2), w.Number('B', 2), {'C'}})},
             Concat({unicode, w.Number('A', 2), w.Number('B', 2), {'C'}})},
            {{320, Byte, 768, Bytes(768, 7)}, Bytes(256, 7)},
            {{37500, Undefined, 600000, Bytes(600000, 1)}, Bytes(600000, 1)},
            {{34303, Long, 1, U32(0)}, CString("Creo/Leaf")},
        };
        for (const auto& c : cases) {
            // Held by value because the reader is a temporary that ends with this statement.
            const CExifTagList tags = Read(TiffWriter(bigEndian).Finish({c.entry})).GetTags(Image);
            ASSERT_EQ(tags.size(), 1u) << &c - cases;
            EXPECT_EQ(ValueOf(tags[0]), c.stored) << &c - cases;
            EXPECT_EQ(tags[0].GetCount() * ElementSize(tags[0].GetType()), c.stored.size());
        }
    }
}

TEST(ExifReader, LeavesOutUnsoundEntriesAndReadsNumbersPastTheEndAsZero) {
    TiffWriter w;
    // Tags 37500 and 1 fail on their size, 2 on its count and 3 on its type. The four-byte value
    // of 4 is itself an offset far outside, and 5 starts inside the block but would end past it,
    // at 1000000.
    Bytes block = w.Finish({{37500, Undefined, 11, Bytes(11)},
                            {1, Byte, 600000, Bytes(600000)},
                            {2, Short, 0, {}},
                            {3, TiffType{13}, 1, {}},
                            {4, Long, 2, w.Number(0xFFFFFFF0, 4)},
                            {5, Ascii, 500000, w.Number(500000, 4)},
                            {6, Short, 3, U32(0)},
                            {7, Byte, 6, U32(0)},
                            {8, Short, 3, U32(0)}});
    // Tags 6 and 7 point at the five bytes appended below, tag 8 at the end of the block.
    const std::size_t tail = block.size();
    // Counting back from the end, four bytes of next offset and then 12 for each entry put the
    // value fields of tags 8, 7 and 6 at 8, 20 and 32. This holds only until the tail is appended.
    std::ranges::copy(w.Number(tail, 4), block.end() - 32);
    std::ranges::copy(w.Number(tail, 4), block.end() - 20);
    std::ranges::copy(w.Number(tail + 5, 4), block.end() - 8);
    Append(block, {1, 0, 2, 0, 3});
    const CExifReader reader = Read(block);
    ASSERT_THAT(Numbers(reader.GetTags(Image)), ElementsAre(6, 8));
    // Three SHORTs need six bytes and find five. The third would lie half outside and reads as
    // zero, not 3, while tag 7 with its six single BYTEs is dropped.
    EXPECT_THAT(ValueOf(reader.GetTags(Image)[0]), ElementsAre(1, 0, 2, 0, 0, 0));
    EXPECT_THAT(ValueOf(reader.GetTags(Image)[1]), ElementsAre(0, 0, 0, 0, 0, 0));
    // The note itself was too short to keep, yet its offset is known: it was placed first, right
    // after the header.
    EXPECT_EQ(reader.GetMakerNoteOffset(), 8u);

    // A short maker note stands in its entry, the first of the directory at 8.
    TiffWriter v;
    EXPECT_EQ(Read(v.Finish({{37500, Undefined, 3, {1, 2, 3}}})).GetMakerNoteOffset(), 8u + 2 + 8);
}

TEST(ExifReader, ALeafColourSpaceIsSrgbForRgbAndUncalibratedWhenSaidSo) {
    // The second text holds neither word and gives 5. A later test has both words, with a capital
    // letter, and there uncalibrated wins.
    const std::pair<const char*, int> cases[] = {{"sRGB IEC61966", 1}, {"Adobe 1998", 5}, {"uncalibrated", 65535}};
    for (const auto& [text, code] : cases) {
        const std::string packet =
            std::string("........<x:xmpmeta><leaf:ColorSpace>") + text + "</leaf:ColorSpace></x:xmpmeta>";
        TiffWriter w;
        const CExifReader reader = Read(Concat({w.Finish({w.LongEntry(34310, 0)}), Text(packet)}));
        ASSERT_THAT(Numbers(reader.GetTags(Exif)), ElementsAre(40961)) << text;
        EXPECT_EQ(reader.GetTags(Exif)[0].GetShort(), code) << text;
    }
}

TEST(ExifReader, RepeatedPointersAndValuesDoNotMultiplyTheBlock) {
    TiffWriter w;
    const DWORD value = w.Place(Bytes(100000));
    // 300 entries reached through 255 pointers would make 76500 tags; the result stops at 256.
    const DWORD exif = w.Directory(std::vector(300, w.ShortEntry(7)));
    // Each of these entries points to the same 100000 bytes. Copied 256 times, they would take
    // 25.6 million bytes from a block of about 110000.
    const DWORD gps = w.Directory(std::vector<TiffWriter::Entry>(256, {1, Byte, 100000, w.Number(value, 4)}));
    std::vector entries(255, w.LongEntry(34665, exif));
    entries.push_back(w.LongEntry(34853, gps));
    const CExifReader reader = Read(w.Finish(entries));
    EXPECT_EQ(reader.GetTags(Exif).size(), 256u);
    EXPECT_LT(reader.GetTags(Gps).size(), 20u);
}

TEST(ExifReader, KeepsTheThumbnailOnlyFromASoundDirectory) {
    // `more` goes in front of the five entries that describe the thumbnail and counts with them
    // towards the limit of 32, so 28 more give 33 and fail.
    const auto block = [](WORD compression, DWORD length, std::vector<TiffWriter::Entry> more = {}) {
        TiffWriter w;
        const DWORD jpeg = w.Place({1, 2, 3});
        more.insert(more.end(), {w.ShortEntry(259, compression),
                                 w.LongEntry(513, jpeg),
                                 w.LongEntry(514, length),
                                 w.ShortEntry(296, 2),
                                 {282, Rational, 1, Concat({w.Number(72, 4), w.Number(1, 4)})}});
        return w.Finish({}, w.Directory(more));
    };
    const ExifThumbnail thumbnail = Read(block(6, 3)).GetThumbnail();
    EXPECT_THAT(thumbnail.bytes, ElementsAre(1, 2, 3));
    EXPECT_EQ(thumbnail.xResolution, (ExifRational{72, 1}));
    EXPECT_EQ(thumbnail.yResolution, std::nullopt);
    EXPECT_EQ(thumbnail.resolutionUnit, 2);
    // Compression 6 gives the three bytes that 513 points to; with 1 the thumbnail's bytes are the
    // whole block.
    EXPECT_EQ(Read(block(1, 3)).GetThumbnail().bytes, block(1, 3));
    EXPECT_THAT(Read(block(6, 3, {{1, Short, 1024, Bytes(2048)}})).GetThumbnail().bytes, ElementsAre(1, 2, 3));
    for (const Bytes& unsound : {block(6, 500), block(6, 0xFFFFFFFF), block(6, 3, {{1, Short, 1025, Bytes(2050)}}),
                                 block(6, 3, std::vector(28, TiffWriter().ShortEntry(1)))}) {
        EXPECT_THAT(Read(unsound).GetThumbnail().bytes, IsEmpty());
    }
    EXPECT_FALSE(CExifReader().Parse(TiffWriter().Finish({}, 999), true));
    // The block is 14 bytes: a second directory at its very end fails, one that starts in it is only left out.
    EXPECT_FALSE(CExifReader().Parse(TiffWriter().Finish({}, 14), true));
    EXPECT_TRUE(CExifReader().Parse(TiffWriter().Finish({}, 13), true));

    TiffWriter w;
    const DWORD jpeg = w.Place({1, 2, 3});
    // The three numbers are taken from other types too: the compression is stored here as text
    // whose first byte is 6, the offset as SLONG and the length as SHORT.
    const Bytes otherTypes = w.Finish(
        {},
        w.Directory({{259, Ascii, 2, {6, 0}}, {513, SLong, 1, w.Number(jpeg, 4)}, {514, Short, 1, w.Number(3, 2)}}));
    EXPECT_THAT(Read(otherTypes).GetThumbnail().bytes, ElementsAre(1, 2, 3));
}

TEST(ExifReader, ALeafBlockIsReadFromItsXmpPacketAlone) {
    std::string packet = "........<x:xmpmeta>";
    const auto add = [&](const std::string& name, const std::string& text) {
        packet += "<" + name + ">" + text + "</" + name + ">";
    };
    // A list item outside the ISO element, which must not be taken for the speed of 100.
    add("rdf:li", "7");
    // Only the space inside the closed bracket goes; the open bracket at the end leaves the text
    // after it alone.
    add("tiff:Model", "Back 7 (22 MP) x (a b");
    add("tiff:Orientation", "6");
    add("leaf:Resolution", " 300");
    add("xmp:CreatorTool", "Tool;");
    add("tiff:DateTime", "2011/06/13 11:21:31Z");
    add("exif:FocalLength", "");
    add("exif:DateTimeOriginal", "2010-05-12T10:20:30Z");
    add("xmp:CreateDate", "2012-07-14T12:22:32Z");
    add("exif:PixelXDimension", "4000");
    add("exif:PixelYDimension", "3000");
    add("exif:ApertureValue", "50/10");
    add("exif:ExposureTime", "1/125");
    add("exif:FNumber", "56/10");
    add("exif:ExposureBiasValue", "-1/3");
    add("exif:ShutterSpeedValue", "7/1");
    add("exif:ExifVersion", "022");
    add("exif:ISOSpeedRatings", "<rdf:Seq><rdf:li>100</rdf:li></rdf:Seq>");
    add("exif:ExposureMode", "2");
    add("leaf:ColorSpace", "Uncalibrated RGB");
    packet += "</x:xmpmeta>";
    // Outside the packet, so it must not turn up as tag 271.
    add("tiff:Make", "Late");
    TiffWriter w;
    // Tag 315 is absent from the results below: with a packet present, this directory's plain tag
    // is not reported.
    const Bytes directory = w.Finish({w.ShortEntry(315), w.LongEntry(34310, 0)});
    const CExifReader reader = Read(Concat({directory, Text(packet)}));

    const CExifTagList& image = reader.GetTags(Image);
    ASSERT_THAT(Numbers(image), ElementsAre(272, 274, 282, 283, 305, 306));
    EXPECT_EQ(ValueOf(image[0]), CString("Back 7 (22MP) x (a b"));
    EXPECT_EQ(image[1].GetShort(), 6);
    EXPECT_EQ(image[3].GetLong(), 300u);
    EXPECT_EQ(ValueOf(image[4]), CString("Tool"));
    EXPECT_EQ(ValueOf(image[5]), CString("2011:06:13 11:21:31"));
    const CExifTagList& exif = reader.GetTags(Exif);
    ASSERT_THAT(Numbers(exif),
                ElementsAre(36867, 36868, 40962, 40963, 37378, 33434, 33437, 37380, 37377, 36864, 34855, 41986, 40961));
    EXPECT_EQ(ValueOf(exif[0]), CString("2010:05:12 10:20:30"));
    EXPECT_EQ(ValueOf(exif[1]), CString("2012:07:14 12:22:32"));
    EXPECT_EQ(exif[2].GetShort(), 4000);
    EXPECT_EQ(exif[3].GetShort(), 3000);
    EXPECT_EQ(exif[4].GetRational(), (ExifRational{50, 10}));
    EXPECT_EQ(exif[5].GetRational(), (ExifRational{1, 125}));
    EXPECT_EQ(exif[6].GetRational(), (ExifRational{56, 10}));
    EXPECT_EQ(exif[7].GetRational(), (ExifRational{DWORD(-1), 3}));
    EXPECT_EQ(exif[7].GetType(), SRational);
    EXPECT_EQ(exif[8].GetRational(), (ExifRational{7, 1}));
    // Three characters are followed by a zero, while the four of "0230" below have none, so the
    // value is four bytes long either way.
    EXPECT_EQ(ValueOf(exif[9]), CString("022"));
    EXPECT_EQ(exif[10].GetShort(), 100);
    EXPECT_EQ(exif[11].GetShort(), 2);
    EXPECT_EQ(exif[12].GetShort(), 65535);

    // An element closed only after the packet's end is missing; four characters of a version are all kept.
    const std::string second =
        "........<x:xmpmeta><tiff:Make>Leaf</tiff:Make><exif:FocalLength>80/1</exif:FocalLength>"
        "<exif:ExifVersion>0230</exif:ExifVersion><exif:ExposureMode>1</x:xmpmeta></exif:ExposureMode>";
    const CExifReader other = Read(Concat({directory, Text(second)}));
    ASSERT_THAT(Numbers(other.GetTags(Image)), ElementsAre(271));
    EXPECT_EQ(ValueOf(other.GetTags(Image)[0]), CString("Leaf"));
    ASSERT_THAT(Numbers(other.GetTags(Exif)), ElementsAre(37386, 36864));
    EXPECT_EQ(other.GetTags(Exif)[0].GetRational(), (ExifRational{80, 1}));
    EXPECT_EQ(ValueOf(other.GetTags(Exif)[1]), Text("0230"));

    // The search for the packet ends at the first zero byte, and the block is then read as TIFF.
    const CExifReader cut = Read(Concat({directory, Text("........"), Bytes{0}, Text(packet)}));
    // Without a packet, entry 34310 yields tag 271 itself, behind the plain 315.
    EXPECT_THAT(Numbers(cut.GetTags(Image)), ElementsAre(315, 271));
    EXPECT_THAT(Numbers(cut.GetTags(Exif)), IsEmpty());
}

Bytes FourDirectories() {
    TiffWriter w;
    // Placed first, so it starts at 8. The values 12 and 11 tell its tags 2 and 1 from those of
    // other directories.
    const DWORD interop = w.Directory({w.ShortEntry(0), w.ShortEntry(2, 12), w.ShortEntry(3), w.ShortEntry(1, 11),
                                       w.ShortEntry(4), w.ShortEntry(0x1001), w.ShortEntry(0xC001)});
    // The 99 must lose: image tag 2 takes the id 40962 first, with 64.
    const DWORD exif = w.Directory({w.ShortEntry(40962, 99), w.LongEntry(40965, interop), w.LongEntry(34665, 0),
                                    w.ShortEntry(50740), w.ShortEntry(42240)});
    const DWORD gps = w.Directory({w.ShortEntry(0), w.ShortEntry(2), w.ShortEntry(32)});
    return w.Finish({{271, Ascii, 6, CString("Canon")},
                     w.ShortEntry(2, 64),
                     w.ShortEntry(273),
                     w.ShortEntry(33434),
                     w.LongEntry(34853, gps),
                     w.LongEntry(34665, exif)});
}

TEST(ExifEntryList, HoldsTheFirstOfEachKnownTagUnderItsId) {
    const CExifReader reader = Read(FourDirectories());
    EXPECT_THAT(Numbers(reader.GetTags(Image)), ElementsAre(271, 2, 273, 33434));
    EXPECT_THAT(Numbers(reader.GetTags(Interop)), ElementsAre(2, 1));
    // Only the first directory follows an EXIF pointer; elsewhere it is a tag like any other.
    EXPECT_THAT(Numbers(reader.GetTags(Exif)), ElementsAre(40962, 40965, 34665, 50740, 42240));
    EXPECT_EQ(reader.GetInteropOffset(), 8u);

    ExifEntryList list;
    reader.BuildExifEntryList(list, false);
    ASSERT_THAT(Ids(list), ElementsAre(271, 40962, 40965, 42240, 0xB000, 0xB002, 0xC002, 0xC001));
    EXPECT_STREQ(reinterpret_cast<const char*>(list->buffer), "Canon");
    EXPECT_THAT(list->next->inlineValue, ElementsAre(64, 0, 0, 0, 0, 0, 0, 0));
    // Six steps on is 0xC002. The interop tags keep the order of the block, 2 before 1.
    const MD_ExifEntry* interop = list->next->next->next->next->next->next;
    EXPECT_THAT(interop->inlineValue, ElementsAre(12, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(interop->next->inlineValue, ElementsAre(11, 0, 0, 0, 0, 0, 0, 0));
    // Adds to the list already built: ids in it are passed over, and only 33434 and 50740, which
    // stand in directories whose own tables lack them, join at the end.
    reader.BuildExifEntryList(list, true);
    EXPECT_THAT(Ids(list), ElementsAre(271, 40962, 40965, 42240, 0xB000, 0xB002, 0xC002, 0xC001, 33434, 50740));
}

// The host reads each record as 24 bytes: id, type, count, an 8-byte value field and the next record's address.
struct HostRecord {
    int id;
    int type;
    DWORD count;
    std::array<BYTE, 8> field;
    const MD_ExifEntry* next;
};

HostRecord AsTheHostReads(const MD_ExifEntry* entry) {
    std::array<BYTE, 24> bytes;
    // Raw bytes are copied instead of reading the members by name, so a shifted field shows up.
    // The next address is taken to be eight bytes long, so this needs a 64-bit build.
    std::memcpy(bytes.data(), entry, bytes.size());
    HostRecord record{bytes[0] | bytes[1] << 8, bytes[2] | bytes[3] << 8, 0, {}, nullptr};
    std::memcpy(&record.count, &bytes[4], 4);
    std::copy_n(&bytes[8], 8, record.field.begin());
    std::memcpy(&record.next, &bytes[16], 8);
    return record;
}

TEST(ExifEntryList, AValueOfUpToFourBytesStandsInTheRecordAndALongerOneIsPointedTo) {
    const struct {
        WORD tag;
        TiffType type;
        DWORD count;
        Bytes value;
    } cases[] = {
        {270, Ascii, 4, CString("abc")},          {271, Ascii, 5, CString("abcd")},
        {272, Undefined, 4, {1, 2, 3, 4}},        {274, Undefined, 5, {1, 2, 3, 4, 5}},
        {282, Long, 1, {0x11, 0x22, 0x33, 0x44}}, {283, Short, 2, {0x55, 0x66, 0x77, 0x88}},
        {296, Short, 3, {1, 0, 2, 0, 3, 0}},      {305, Byte, 4, {9, 8, 7, 6}},
        {306, Byte, 5, {9, 8, 7, 6, 5}},
    };
    TiffWriter w;
    std::vector<TiffWriter::Entry> entries;
    for (const auto& c : cases) entries.push_back({c.tag, c.type, c.count, c.value});
    CExifReader reader;
    ASSERT_TRUE(reader.Parse(w.Finish(entries), false));
    ExifEntryList list;
    reader.BuildExifEntryList(list, false);

    const MD_ExifEntry* entry = list.get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(entry);
        const HostRecord record = AsTheHostReads(entry);
        EXPECT_EQ(record.id, c.tag);
        EXPECT_EQ(record.type, static_cast<int>(c.type));
        EXPECT_EQ(record.count, c.count);
        // Five bytes would fit into the eight of the field, but four is the limit. The rest of the
        // field after a short value must be zero.
        if (c.value.size() <= 4) {
            Bytes inlineField = c.value;
            inlineField.resize(8);
            EXPECT_THAT(record.field, testing::ElementsAreArray(inlineField));
        } else {
            const BYTE* buffer;
            std::memcpy(&buffer, record.field.data(), sizeof(buffer));
            EXPECT_EQ(Bytes(buffer, buffer + c.value.size()), c.value);
        }
        entry = record.next;
    }
    EXPECT_FALSE(entry);
}

TEST(ExifEntryList, IsSoundAfterAnyCutOrDamagedByte) {
    const Bytes block = FourDirectories();
    for (std::size_t position = 0; position < block.size(); ++position) {
        Bytes damaged = block;
        damaged[position] ^= 0xFF;
        // Each position gives two blocks: one with all bits of that byte flipped, and one that
        // ends just before it, which for position 0 is empty.
        for (const Bytes& input : {damaged, Bytes(block.data(), block.data() + position)}) {
            CExifReader reader;
            // The parse is allowed to fail, and the list built afterwards must be sound even then.
            reader.Parse(input, true);
            ExifEntryList list;
            reader.BuildExifEntryList(list, false);
            for (auto* entry = list.get(); entry; entry = entry->next) EXPECT_LE(entry->ValueSize(), block.size());
        }
    }
}

TEST(ExifTag, SettersWidenButRefuseOtherTypesAndMissingElements) {
    CExifTag number(1, Long, 1);
    EXPECT_TRUE(number.SetShort(0, 0xFFFF));
    // Element 1 is past the count of 1, and a LONG takes neither floats nor rationals. None of
    // these calls may disturb the 0xFFFF set above.
    EXPECT_FALSE(number.SetLong(1, 1) || number.SetFloat(0, 1) || number.SetRational(0, {}));
    EXPECT_EQ(number.GetLong(), 0xFFFFu);
    // Reading does not narrow: a LONG asked for as a SHORT gives 0, even though 65535 would fit.
    EXPECT_EQ(number.GetShort(), 0);
    CExifTag real(1, Double, 1);
    EXPECT_TRUE(real.SetFloat(0, 1.5f));
    // 1.5 is exact in both sizes, so the widened value can be compared bit by bit.
    EXPECT_EQ(ValueOf(real), TiffWriter().Number(std::bit_cast<std::uint64_t>(1.5), 8));
}

}  // namespace
}  // namespace ovk::test
