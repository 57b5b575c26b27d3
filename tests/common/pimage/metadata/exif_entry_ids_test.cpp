/*
 * Checks which tags of a parsed block reach the host's entry list, under which id and in which
 * order. One block holds the same candidate tags in its image, EXIF and GPS directories; the
 * reader parses it once and builds a list for each setting of the by-number flag. A small model of
 * the rules predicts each list from the span tables, and the two must agree entry for entry.
 * Nearly every value names its directory, so the comparison also shows which copy of a repeated
 * tag was taken.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "common/pimage/metadata/exif_reader.h"
#include "tests/support/box_writer.h"

namespace ovk::test {
namespace {

struct Span {
    int first;
    int last;
};

// The tags that the host is given, by the directory that holds them.
constexpr Span kImageKept[] = {{2, 3},         {270, 272},     {274, 274},    {282, 283}, {296, 296},
                               {305, 306},     {315, 315},     {318, 319},    {529, 529}, {531, 532},
                               {33432, 33432}, {40965, 40965}, {50740, 50740}};
constexpr Span kExifKept[] = {{33434, 33434}, {33437, 33437}, {34850, 34850}, {34852, 34852}, {34855, 34856},
                              {34864, 34869}, {36864, 36864}, {36867, 36868}, {37121, 37122}, {37377, 37386},
                              {37396, 37396}, {37500, 37500}, {37510, 37510}, {37520, 37522}, {40960, 40965},
                              {41483, 41484}, {41486, 41488}, {41492, 41493}, {41495, 41495}, {41728, 41730},
                              {41985, 41996}, {42016, 42016}, {42032, 42037}, {42240, 42240}};
// Ored into a GPS tag to make its id, so tag 2 becomes 0xB002 and cannot clash with image tag 2.
// The last id kept is that of tag 31.
constexpr int kGps = 0xB000;
constexpr int kLastGpsId = 0xB01F;

bool Within(int tag, std::span<const Span> spans) {
    return std::ranges::any_of(spans, [tag](Span span) { return tag >= span.first && tag <= span.last; });
}

// Tags that lead elsewhere or that the reader itself acts on.
bool IsStructural(int tag) {
    return tag == 34303 || tag == 34310 || tag == 34665 || tag == 34853 || tag == 40965;
}

// Tries both ends of each span and the tag just outside each end, where a wrong bound would show.
// The set drops repeats and sorts, so a directory holds no candidate twice and the order is
// ascending.
std::vector<int> CandidateTags() {
    std::set<int> tags{0, 1, 30, 31, 32, 33, 0x1003, 0x4005, kGps, kGps | 1, kLastGpsId, kLastGpsId + 1, 0xFFFF};
    for (const auto spans : {std::span<const Span>(kImageKept), std::span<const Span>(kExifKept)}) {
        for (const Span span : spans) {
            for (const int tag : {span.first - 1, span.first, span.last, span.last + 1}) tags.insert(tag);
        }
    }
    std::erase_if(tags, IsStructural);
    return {tags.begin(), tags.end()};
}

// A big-endian block whose first directory points to an EXIF and a GPS directory, each holding every tag of `tags`
// as a SHORT that says which directory it came from. The maker note gets the twelve bytes below which it is dropped.
Bytes BlockWith(const std::vector<int>& tags) {
    constexpr WORD kShort = 3;
    constexpr WORD kLong = 4;
    constexpr WORD kUndefined = 7;
    constexpr std::size_t kMakerNoteSize = 12;
    Bytes block = Concat({Text("MM"), U16(42), U32(8)});
    // Room for the two pointers is counted in all three directories, though only the first has
    // them; zeros fill out the others, so that each start is a multiple of one size.
    const std::size_t directorySize = 2 + 12 * (tags.size() + 2) + 4;
    const auto entry = [](int tag, WORD type, DWORD count, Bytes value) {
        value.resize(4);
        return Concat({U16(tag), U16(type), U32(count), value});
    };
    for (int directory = 0; directory < 3; ++directory) {
        const std::size_t start = 8 + directory * directorySize;
        const std::size_t makerNote = 8 + 3 * directorySize + directory * kMakerNoteSize;
        Bytes table = U16(tags.size() + (directory == 0 ? 2 : 0));
        for (const int tag : tags) {
            Append(table, tag == 37500 ? entry(tag, kUndefined, kMakerNoteSize, U32(makerNote))
                                       : entry(tag, kShort, 1, U16(directory + 1)));
        }
        if (directory == 0) {
            Append(table, entry(34665, kLong, 1, U32(start + directorySize)));
            Append(table, entry(34853, kLong, 1, U32(start + 2 * directorySize)));
        }
        Append(table, U32(0));
        table.resize(directorySize);
        Append(block, table);
    }
    block.resize(block.size() + 3 * kMakerNoteSize);
    return block;
}

struct Kept {
    int id;
    int directory;  // 1 for the first, 2 for EXIF, 3 for GPS.

    bool operator==(const Kept&) const = default;
};

void PrintTo(const Kept& kept, std::ostream* out) {
    *out << kept.id << " from " << kept.directory;
}

std::vector<Kept> ExpectedEntries(const std::vector<int>& tags, bool byNumber) {
    std::vector<Kept> kept;
    for (int list = 0; list < 3; ++list) {
        for (const int tag : tags) {
            // By number, the tag picks the table and not the directory. 50740 is tested first
            // because it is above 0xB000, where GPS ids begin; tags below 33434 stay with the
            // table of their directory.
            int kind = list;
            if (byNumber && tag == 50740) {
                kind = 0;
            } else if (byNumber && tag >= kGps) {
                kind = 2;
            } else if (byNumber && tag >= 33434) {
                kind = 1;
            }
            // Tag 0x1003 gives 0xB003, which is kept, while 0x4005 gives 0xF005, which is not.
            int id = kind == 2 ? tag | kGps : tag;
            const bool keeps = kind == 0   ? Within(tag, kImageKept)
                               : kind == 1 ? Within(tag, kExifKept)
                                           : id <= kLastGpsId;
            if (!keeps) continue;
            if (id == 2) id = 40962;
            if (id == 3) id = 40963;
            // The first one wins: image tag 2 already has the id 40962 when EXIF tag 40962 turns
            // up, so the later one is dropped.
            if (std::ranges::find(kept, id, &Kept::id) == kept.end()) kept.push_back({id, list + 1});
        }
    }
    return kept;
}

std::vector<Kept> EntriesOf(const ExifEntryList& list) {
    std::vector<Kept> kept;
    for (const MD_ExifEntry* entry = list.get(); entry; entry = entry->next) {
        // A maker note of twelve bytes does not fit into the record, so there is no directory
        // number to read; 0 stands for that.
        kept.push_back({entry->id, entry->type == TiffType::Undefined ? 0 : int{entry->inlineValue[0]}});
    }
    return kept;
}

TEST(ExifEntryIds, EachDirectoryKeepsExactlyItsTableOfTags) {
    const std::vector<int> tags = CandidateTags();
    // With the two pointers the first directory then has at most 256 entries, the most that the
    // reader keeps of one directory.
    ASSERT_LE(tags.size(), 254u);
    CExifReader reader;
    ASSERT_TRUE(reader.Parse(BlockWith(tags), false));
    for (const bool byNumber : {false, true}) {
        // A new list for each pass, since BuildExifEntryList adds to what a list already holds.
        ExifEntryList list;
        reader.BuildExifEntryList(list, byNumber);
        std::vector<Kept> expected = ExpectedEntries(tags, byNumber);
        for (Kept& kept : expected) {
            if (kept.id == 37500) kept.directory = 0;
        }
        EXPECT_THAT(EntriesOf(list), testing::ElementsAreArray(expected)) << byNumber;
    }
}

}  // namespace
}  // namespace ovk::test
