/*
 * Builds HEIF files in memory from byte vectors, with small pieces joined into boxes and boxes
 * nested as payloads of others. HeifFile::Write puts the media data before `meta`, so the item
 * offsets depend only on the size of `ftyp` and not on the size of the box that holds them. The
 * location box is built first because building it also gathers the data for `mdat` and `idat`. The
 * `wideIDs` setting has to reach each box with item IDs, since it selects both the box version and
 * the field width.
 */
#include "tests/support/box_writer.h"

#include <map>

namespace ovk::test {
namespace {

constexpr int kBoxHeaderSize = 8;

Bytes ItemID(const HeifFile& file, std::uint64_t id) {
    return file.wideIDs ? U32(id) : U16(id);
}

Bytes ItemInfoBox(const HeifFile& file) {
    Bytes entries;
    for (const HeifItem& item : file.items) {
        // Version 3 of `infe` has 32-bit IDs where version 2 has 16-bit ones. The lowest flag bit
        // marks a hidden item, so the bool serves directly as the flags.
        Append(entries, MakeFullBox("infe", file.wideIDs ? 3 : 2, item.hidden,
                                    {ItemID(file, item.id), U16(0), Text(item.type), CString("")}));
    }
    // The entry count has the same width as an ID here: 16 bits in version 0 and 32 bits in
    // version 1.
    return MakeFullBox("iinf", file.wideIDs, 0, {ItemID(file, file.items.size()), entries});
}

// Moves the items' data to `mediaData`, which will start at `mediaOffset` in the file, and to `itemData`.
Bytes ItemLocationBox(const HeifFile& file, std::size_t mediaOffset, Bytes& mediaData, Bytes& itemData) {
    // One hex digit for each field size in bytes: offsets 4, lengths 4, base offsets 0 and extent
    // indices 0. The zero sizes are why entries contain neither of the last two fields.
    constexpr int kFourByteOffsetsAndLengths = 0x4400;
    Bytes entries;
    for (const HeifItem& item : file.items) {
        Bytes& store = item.inItemData ? itemData : mediaData;
        // Offsets into `mdat` count from the start of the file and those into `idat` from the
        // start of its payload. With `mediaOffset` 32 and 100 bytes already stored, the next item
        // starts at 132 in the first case and at 100 in the second.
        const std::size_t offset = store.size() + (item.inItemData ? 0 : mediaOffset);
        // After the ID come the construction method (1 for `idat`), data reference 0 for this same
        // file, an extent count of 1, and the extent.
        Append(entries, Concat({ItemID(file, item.id), U16(item.inItemData), U16(0), U16(1), U32(offset),
                                U32(item.data.size())}));
        Append(store, item.data);
    }
    return MakeFullBox("iloc", file.wideIDs ? 2 : 1, 0,
                       {U16(kFourByteOffsetsAndLengths), ItemID(file, file.items.size()), entries});
}

Bytes ItemPropertiesBox(const HeifFile& file) {
    // This flag makes associations 16 bits wide: the top bit marks a property as essential, which
    // stays clear for indices below 32768, and the rest is the index.
    constexpr int kWideAssociations = 1;
    std::map<std::string, std::size_t> indices;
    Bytes properties;
    Bytes entries;
    for (const HeifItem& item : file.items) {
        Append(entries, Concat({ItemID(file, item.id), U8(item.properties.size())}));
        for (const Bytes& property : item.properties) {
            // Indices start at 1, as 0 means no property. A repeated box finds its earlier entry,
            // so two items with the same `ispe` both refer to one stored copy.
            const auto [place, isNew] =
                indices.try_emplace(std::string(property.begin(), property.end()), indices.size() + 1);
            if (isNew) Append(properties, property);
            Append(entries, U16(place->second));
        }
    }
    return MakeBox("iprp", {MakeBox("ipco", {properties}),
                            MakeFullBox("ipma", file.wideIDs, kWideAssociations, {U32(file.items.size()), entries})});
}

Bytes ItemReferenceBox(const HeifFile& file) {
    // An empty vector adds nothing to the enclosing payload, so the box is left out altogether.
    if (file.references.empty()) return {};
    Bytes references;
    for (const HeifReference& reference : file.references) {
        Bytes targets;
        for (const std::uint32_t id : reference.to) Append(targets, ItemID(file, id));
        Append(references, MakeBox(reference.type, {ItemID(file, reference.from), U16(reference.to.size()), targets}));
    }
    return MakeFullBox("iref", file.wideIDs, 0, {references});
}

}  // namespace

Bytes Concat(std::initializer_list<Bytes> pieces) {
    Bytes bytes;
    for (const Bytes& piece : pieces) Append(bytes, piece);
    return bytes;
}

// `more` must not be `bytes` itself, because a vector cannot insert a range of its own elements.
void Append(Bytes& bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

Bytes BigEndian(std::uint64_t value, int size) {
    Bytes bytes(size);
    // Fills from the last byte backwards, taking the lowest 8 bits each time: 0x1234 in 2 bytes
    // gives 12 34, and in 1 byte just 34.
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte, value >>= 8)
        *byte = static_cast<std::uint8_t>(value);
    return bytes;
}

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

Bytes CString(std::string_view text) {
    return Concat({Text(text), U8(0)});
}

Bytes PascalString(std::string_view text) {
    return Concat({U8(text.size()), Text(text)});
}

Bytes MakeBox(std::string_view type, std::initializer_list<Bytes> payload) {
    // The body is joined first because the size field in front of it covers header and body. For
    // `ispe` that is 8 + 4 + 8 = 20.
    const Bytes body = Concat(payload);
    return Concat({U32(kBoxHeaderSize + body.size()), Text(type), body});
}

Bytes MakeFullBox(std::string_view type, int version, std::uint32_t flags, std::initializer_list<Bytes> payload) {
    return MakeBox(type, {U8(version), BigEndian(flags, 3), Concat(payload)});
}

Bytes FileTypeBox(std::string_view majorBrand) {
    return MakeBox("ftyp", {Text(majorBrand), U32(0), Text("mif1heic")});
}

Bytes SpatialExtentBox(std::uint32_t width, std::uint32_t height) {
    return MakeFullBox("ispe", 0, 0, {U32(width), U32(height)});
}

Bytes HeifFile::Write() const {
    const Bytes fileType = FileTypeBox();
    Bytes mediaData;
    Bytes itemData;
    // Has to run before `mdat` and `idat` are written, since it fills both stores. `fileType` is
    // 24 bytes and the `mdat` header 8, so media data starts at 32.
    const Bytes locations = ItemLocationBox(*this, fileType.size() + kBoxHeaderSize, mediaData, itemData);
    const Bytes meta = MakeFullBox(
        "meta", 0, 0,
        {MakeFullBox("hdlr", 0, 0, {U32(0), Text("pict"), Bytes(12), CString("")}),
         MakeFullBox("pitm", wideIDs, 0, {ItemID(*this, primary)}), ItemInfoBox(*this), ItemReferenceBox(*this),
         ItemPropertiesBox(*this), locations, itemData.empty() ? Bytes() : MakeBox("idat", {itemData})});
    return Concat({fileType, MakeBox("mdat", {mediaData}), meta});
}

}  // namespace ovk::test
