// Writes ISO base-media boxes and whole HEIF files. Shares no code with the library that reads them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ovk::test {

using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<Bytes> pieces);
void Append(Bytes& bytes, const Bytes& more);
// The low `size` bytes of `value`, big-endian; nothing for size 0.
Bytes BigEndian(std::uint64_t value, int size);
inline Bytes U8(std::uint64_t value) {
    return BigEndian(value, 1);
}
inline Bytes U16(std::uint64_t value) {
    return BigEndian(value, 2);
}
inline Bytes U32(std::uint64_t value) {
    return BigEndian(value, 4);
}
inline Bytes U64(std::uint64_t value) {
    return BigEndian(value, 8);
}
// The characters alone, with a terminating 0, and after a length byte.
Bytes Text(std::string_view text);
Bytes CString(std::string_view text);
Bytes PascalString(std::string_view text);

Bytes MakeBox(std::string_view type, std::initializer_list<Bytes> payload = {});
Bytes MakeFullBox(std::string_view type, int version, std::uint32_t flags, std::initializer_list<Bytes> payload = {});
Bytes FileTypeBox(std::string_view majorBrand = "heic");
Bytes SpatialExtentBox(std::uint32_t width, std::uint32_t height);

struct HeifItem {
    std::uint32_t id = 1;
    std::string type = "hvc1";
    Bytes data;
    // Whole boxes.
    std::vector<Bytes> properties;
    bool hidden = false;
    // Whether the data goes into `idat` (construction method 1) and not into `mdat`.
    bool inItemData = false;
};

struct HeifReference {
    std::string type;
    std::uint32_t from = 0;
    std::vector<std::uint32_t> to;
};

// `ftyp`, `mdat` and `meta`, with one extent for each item. Equal properties are stored once. There is an `iref` only
// if there are references, and an `idat` only if it holds something.
struct HeifFile {
    std::uint32_t primary = 1;
    std::vector<HeifItem> items;
    std::vector<HeifReference> references;
    // Chooses the box versions whose item IDs have 32 bits.
    bool wideIDs = false;

    Bytes Write() const;
};

}  // namespace ovk::test
