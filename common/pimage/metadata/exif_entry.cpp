/*
 * Builds a linked list of Exif entries from the tags that a reader has collected, and frees such
 * lists. BuildExifEntryList walks the directories in a fixed order, EntryId filters each tag and
 * gives it its list id, and AppendUnlessPresent adds it if that id is new. The order therefore
 * matters: the first tag to claim an id wins. The links and buffers are raw pointers, which
 * FreeExifEntryList takes back into owners.
 */
#include "common/pimage/metadata/exif_entry.h"

#include <algorithm>
#include <new>
#include <utility>

#include "common/pimage/metadata/exif_reader.h"

namespace ovk {
namespace {

// Both ends are included. The constructors are implicit so that the tables can list a lone tag as
// a bare number.
struct TagRange {
    constexpr TagRange(WORD only) : first(only), last(only) {}
    constexpr TagRange(WORD from, WORD to) : first(from), last(to) {}

    WORD first;
    WORD last;
};

// clang-format off
constexpr TagRange kImageTags[] = {
    {2, 3}, {270, 272}, 274, {282, 283}, 296, {305, 306}, 315, {318, 319}, 529, {531, 532}, 33432, 40965, 50740};
constexpr TagRange kExifTags[] = {
    33434, 33437, 34850, 34852, {34855, 34856}, {34864, 34869}, 36864, {36867, 36868}, {37121, 37122},
    {37377, 37386}, 37396, 37500, 37510, {37520, 37522}, {40960, 40965}, {41483, 41484}, {41486, 41488},
    {41492, 41493}, 41495, {41728, 41730}, {41985, 41996}, 42016, {42032, 42037}, 42240};
// clang-format on
constexpr TagRange kGpsIds[] = {{kGpsEntryIds, kGpsEntryIds | 31}};
constexpr TagRange kInteropIds[] = {{kInteropEntryIds | 1, kInteropEntryIds | 2}};

// `idMark` is ORed into the tag before the look-up, so `keptIds` are written with the mark. It
// keeps GPS tag 2 apart from image tag 2.
struct TagClass {
    WORD idMark;
    std::span<const TagRange> keptIds;
};

// Indexed by ExifDirectory.
constexpr TagClass kTagClasses[] = {
    {0, kImageTags}, {0, kExifTags}, {kGpsEntryIds, kGpsIds}, {kInteropEntryIds, kInteropIds}};

// The private-data tag is tested first because its number would otherwise put it in a later class.
// Tags below kExposureTime stay where they were found, so 271 found in the Exif directory is then
// dropped by EntryId.
ExifDirectory DirectoryByNumber(WORD tag, ExifDirectory foundIn) {
    if (tag == exif_tag::kDngPrivateData) return ExifDirectory::Image;
    if (tag >= kGpsEntryIds) return ExifDirectory::Gps;
    return tag >= exif_tag::kExposureTime ? ExifDirectory::Exif : foundIn;
}

// Nothing for a tag that the host does not know.
std::optional<WORD> EntryId(WORD tag, ExifDirectory directory) {
    const TagClass& tagClass = kTagClasses[static_cast<int>(directory)];
    const WORD id = tag | tagClass.idMark;
    if (std::ranges::none_of(tagClass.keptIds, [id](TagRange ids) { return id >= ids.first && id <= ids.last; })) {
        return std::nullopt;
    }
    // Some RAW formats keep the picture's size in these two.
    if (id == 2) return exif_tag::kPixelXDimension;
    if (id == 3) return exif_tag::kPixelYDimension;
    return id;
}

ExifEntryList MakeEntry(WORD id, const CExifTag& tag) {
    // The list owns the entry from the start, so it is not leaked if allocating the buffer throws.
    ExifEntryList entry(std::make_unique<MD_ExifEntry>().release());
    entry->id = id;
    entry->type = tag.GetType();
    entry->count = tag.GetCount();
    if (entry->HasBuffer()) entry->buffer = std::make_unique<BYTE[]>(entry->ValueSize()).release();
    std::ranges::copy(tag.GetValue(), entry->HasBuffer() ? entry->buffer : entry->inlineValue);
    return entry;
}

void AppendUnlessPresent(ExifEntryList& list, WORD id, const CExifTag& tag) {
    if (!list) {
        list = MakeEntry(id, tag);
        return;
    }
    MD_ExifEntry* entry = list.get();
    while (entry->id != id && entry->next) entry = entry->next;
    // The loop ends at a match or at the last entry. Ownership of a new entry passes to the raw
    // `next` link.
    if (entry->id != id) entry->next = MakeEntry(id, tag).release();
}

}  // namespace

void FreeExifEntryList(MD_ExifEntry* head) {
    while (head) {
        // The next link is read before the old head is handed to `entry`, which deletes it at the
        // end of the pass. A value stored inline has no buffer to delete.
        const std::unique_ptr<MD_ExifEntry> entry(std::exchange(head, head->next));
        const std::unique_ptr<BYTE[]> buffer(entry->HasBuffer() ? entry->buffer : nullptr);
    }
}

// Entries already in `list` are kept and block later tags with the same id.
void CExifReader::BuildExifEntryList(ExifEntryList& list, bool reclassifyByTagNumber) const try {
    using enum ExifDirectory;
    for (const ExifDirectory foundIn : {Image, Exif, Gps, Interop}) {
        for (const CExifTag& tag : GetTags(foundIn)) {
            const ExifDirectory directory = reclassifyByTagNumber ? DirectoryByNumber(tag.GetTag(), foundIn) : foundIn;
            if (const auto id = EntryId(tag.GetTag(), directory)) AppendUnlessPresent(list, *id, tag);
        }
    }
} catch (const std::bad_alloc&) {
    // The entries made so far are a valid list.
}

}  // namespace ovk
