/*
 * Probes the sizes at which the reader stops keeping values, thumbnail directories, thumbnails and
 * colour maps. Each test writes a little-endian block whose entries state a type and a count,
 * parses it and looks at what is left. Values too long for their entry are plain zeros, so the
 * outcome rests on the numbers in the entries.
 */
#include <gmock/gmock.h>

#include "common/pimage/metadata/exif_reader.h"

namespace ovk::test {
namespace {

using Bytes = std::vector<BYTE>;
using enum TiffType;

struct Entry {
    WORD tag;
    TiffType type;
    DWORD count;
    DWORD value = 0;  // Of a value of four bytes or less.
};

// The bytes of one element of each TIFF type, BYTE (1) to DOUBLE (12).
std::size_t BytesPerElement(TiffType type) {
    // Indexed by the type's number less one, so the type must be one of the twelve.
    constexpr std::size_t kSizes[] = {1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return kSizes[static_cast<int>(type) - 1];
}

void Put(Bytes& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<BYTE>(value >> 8 * i));
}

// A little-endian block: IFD0 with `first`, then IFD1 with `second` if there is any. Each value is zeros, placed
// after the directories when it needs more than four bytes.
Bytes Block(const std::vector<Entry>& first, const std::vector<Entry>& second = {}) {
    const auto directorySize = [](const std::vector<Entry>& entries) { return 2 + 12 * entries.size() + 4; };
    const std::size_t secondAt = 8 + directorySize(first);
    // Offsets are settled before anything is written. With a single entry the only directory takes
    // 18 bytes from 8 on, so the first long value starts at 26.
    std::size_t valueAt = secondAt + (second.empty() ? 0 : directorySize(second));
    Bytes block{'I', 'I', 42, 0, 8, 0, 0, 0};
    for (const auto* entries : {&first, &second}) {
        // Only `second` may be empty: an empty `first` would leave out six bytes that secondAt has
        // counted.
        if (entries->empty()) continue;
        Put(block, entries->size(), 2);
        for (const Entry& entry : *entries) {
            // Widened before multiplying, so a large count cannot wrap at 32 bits.
            const std::size_t size = std::size_t{entry.count} * BytesPerElement(entry.type);
            Put(block, entry.tag, 2);
            Put(block, static_cast<WORD>(entry.type), 2);
            Put(block, entry.count, 4);
            Put(block, size > 4 ? valueAt : entry.value, 4);
            if (size > 4) valueAt += size;
        }
        Put(block, entries == &first && !second.empty() ? secondAt : 0, 4);
    }
    // Adds all the long values at once, as zeros.
    block.resize(valueAt);
    return block;
}

std::vector<int> TagsOf(const CExifReader& reader) {
    std::vector<int> tags;
    for (const CExifTag& tag : reader.GetTags(ExifDirectory::Image)) tags.push_back(tag.GetTag());
    return tags;
}

TEST(ExifLimits, ValuesUpToTheElementLimitAreKeptAndLargerOnlyForTheMakerNoteAndDngData) {
    // 524287 elements pass and 524288 do not, but tags 37500 and 50740 may go beyond. The maker
    // note has a lower bound as well: 12 bytes pass and 11 do not.
    constexpr DWORD kLimit = 0x80000;
    const struct {
        Entry entry;
        bool kept;
    } cases[] = {
        {{1, Undefined, kLimit - 1}, true}, {{1, Undefined, kLimit}, false},    {{1, Byte, kLimit - 1}, true},
        {{1, Byte, kLimit}, false},         {{37500, Undefined, kLimit}, true}, {{50740, Byte, kLimit}, true},
        {{37500, Undefined, 12}, true},     {{37500, Undefined, 11}, false},
    };
    for (const auto& c : cases) {
        CExifReader reader;
        ASSERT_TRUE(reader.Parse(Block({c.entry}), false));
        EXPECT_EQ(TagsOf(reader).size(), c.kept ? 1u : 0u) << c.entry.tag << ' ' << c.entry.count;
    }
}

TEST(ExifLimits, AThumbnailDirectoryHoldsAtMost32EntriesOf1024ElementsUnlessBytesOrText) {
    const auto thumbnail = [](std::vector<Entry> entries) {
        // This entry counts too, so 31 others make 32 and pass, while 32 others make 33 and fail.
        entries.push_back({259, Short, 1});
        CExifReader reader;
        EXPECT_TRUE(reader.Parse(Block({{271, Ascii, 4}}, entries), true));
        return !reader.GetThumbnail().bytes.empty();
    };
    const struct {
        std::vector<Entry> entries;
        bool sound;
    } cases[] = {
        {std::vector<Entry>(31, {1, Short, 1}), true},
        {std::vector<Entry>(32, {1, Short, 1}), false},
        {{{1, Short, 1024}}, true},
        {{{1, Short, 1025}}, false},
        {{{1, Long, 1025}}, false},
        {{{1, Byte, 5000}}, true},
        {{{1, Ascii, 5000}}, true},
        {{{1, Undefined, 1025}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thumbnail(c.entries), c.sound) << &c - cases;
    }
}

TEST(ExifLimits, AJpegThumbnailIsKeptOnlyIfItLiesWhollyWithinTheBlock) {
    const auto thumbnail = [](DWORD offset, DWORD length) {
        const std::vector<Entry> entries{{259, Short, 1, 6}, {513, Long, 1, offset}, {514, Long, 1, length}};
        CExifReader reader;
        EXPECT_TRUE(reader.Parse(Block({{271, Ascii, 4}}, entries), true));
        return reader.GetThumbnail().bytes.size();
    };
    // The numbers inside the entries do not change the size, so this matches the blocks made
    // above: 68 bytes. Offset 63 with length 5 ends exactly there, and length 6 runs one byte
    // over.
    const auto size =
        static_cast<DWORD>(Block({{271, Ascii, 4}}, {{259, Short, 1}, {513, Long, 1}, {514, Long, 1}}).size());
    EXPECT_EQ(thumbnail(size - 5, 5), 5u);
    EXPECT_EQ(thumbnail(size - 5, 6), 0u);
    EXPECT_EQ(thumbnail(size - 1, 1), 1u);
    // Offset 0 and length 0 are refused although neither reaches past the end of the block.
    EXPECT_EQ(thumbnail(0, 4), 0u);
    EXPECT_EQ(thumbnail(8, 0), 0u);
    EXPECT_EQ(thumbnail(0x80000000u, 4), 0u);
}

TEST(ExifLimits, AColorMapKeepsItsFirst256Elements) {
    // Unlike a value over the general limit, a long colour map is shortened and not dropped: 768
    // elements leave 256.
    for (const DWORD count : {255u, 256u, 257u, 768u}) {
        CExifReader reader;
        ASSERT_TRUE(reader.Parse(Block({{320, Short, count}}), false));
        ASSERT_EQ(TagsOf(reader), std::vector{320});
        EXPECT_EQ(reader.GetTags(ExifDirectory::Image)[0].GetCount(), std::min(count, 256u));
    }
}

}  // namespace
}  // namespace ovk::test
