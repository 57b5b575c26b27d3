// What plug-ins of the kinds other than decoders say about themselves, as it crosses the module boundary. A record
// with texts has an ANSI form (Char is char) and a wide one (char16_t). Fields without a telling name are only copied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace ovk {

using SixteenBytes = std::array<BYTE, 16>;

// The order and widths of the fields are a binary interface that both sides of the module boundary
// must share, so none may be added, moved or resized.
template <class Char>
struct CommandRecord {
    DWORD flags;
    DWORD id;
    std::array<SixteenBytes, 4> values;
    Char name[40];
    Char text[40];
    Char longText[80];
    DWORD word;
    Char shortText[36];
    DWORD lastWord;
};
// In both forms 8 + 4 * 16 = 72 bytes stand before the texts. The 160 characters that follow put
// `word` at 72 + 160 = 232 or at 72 + 320 = 392.
static_assert(sizeof(CommandRecord<char>) == 276 && offsetof(CommandRecord<char>, word) == 232);
static_assert(sizeof(CommandRecord<char16_t>) == 472 && offsetof(CommandRecord<char16_t>, word) == 392);

struct DeviceRecord {
    SixteenBytes id;
    std::array<BYTE, 32> data;
    DWORD word;
};
static_assert(sizeof(DeviceRecord) == 52);

template <class Char>
struct EncoderFormatRecord {
    DWORD word;
    DWORD formatCode;
    Char description[40];
    Char extension[8];
    Char secondExtension[8];
    DWORD flags;
};
// There are 12 bytes of numbers and 56 characters: 12 + 56 = 68 and 12 + 112 = 124.
static_assert(sizeof(EncoderFormatRecord<char>) == 68 && sizeof(EncoderFormatRecord<char16_t>) == 124);

template <class Char>
struct PaneRecord {
    std::array<DWORD, 2> firstWords;
    Char name[40];
    Char text[80];
    std::array<DWORD, 2> lastWords;
};
static_assert(sizeof(PaneRecord<char>) == 136 && sizeof(PaneRecord<char16_t>) == 256);

template <class Char>
struct PaneInfoRecord {
    DWORD flags;
    DWORD version;
    DWORD word;
    Char name[40];
    DWORD iconIndex;
    LONG count;
    // Points to an array of pointers to records, unlike `FilterInfoRecord::entries`, which points
    // to the records themselves.
    const PaneRecord<Char>* const* entries;
};
// The fields before the pointer end at 60 in the ANSI form and at 100 in the wide one. Alignment
// moves the pointer to 64 and 104, which holds for 8-byte pointers only.
static_assert(offsetof(PaneInfoRecord<char>, entries) == 64 && sizeof(PaneInfoRecord<char16_t>) == 112);

// Filter plug-ins have wide records only. A filter's menu has items of four shapes.

struct MenuItemRecord {
    char16_t text[256];
    std::array<DWORD, 2> words;
};
static_assert(sizeof(MenuItemRecord) == 520);

struct MenuValueItemRecord {
    char16_t text[256];
    std::array<DWORD, 7> words;
};
static_assert(sizeof(MenuValueItemRecord) == 540);

struct MenuTextItemRecord {
    char16_t text[256];
    std::array<DWORD, 3> words;
    char16_t secondText[256];
    DWORD lastWord;
};
static_assert(sizeof(MenuTextItemRecord) == 1040);

struct MenuListItemRecord {
    MenuItemRecord item;
    LONG count;
    const MenuItemRecord* entries;
};
// The item and the count take 524 bytes, and 4 bytes of padding put the pointer at 528.
static_assert(sizeof(MenuListItemRecord) == 536);

template <class Item>
struct MenuItemArray {
    // Being 8 bytes wide, the count leaves no gap before the pointer, and the whole takes 16
    // bytes.
    std::int64_t count;
    const Item* entries;
};

struct FilterMenuRecord {
    std::array<DWORD, 3> words;
    MenuItemArray<MenuValueItemRecord> valueItems;
    MenuItemArray<MenuItemRecord> plainItems;
    MenuItemArray<MenuTextItemRecord> textItems;
    MenuItemArray<MenuListItemRecord> listItems;
};
// The words take 12 bytes, padding 4, and the four arrays 16 each, which makes 80.
static_assert(sizeof(FilterMenuRecord) == 80);

struct FilterHeadRecord {
    std::array<DWORD, 2> firstWords;
    char16_t name[40];
    char16_t text[8];
    std::array<DWORD, 2> lastWords;
};

struct FilterRecord {
    FilterHeadRecord head;
    FilterMenuRecord menu;
};
static_assert(sizeof(FilterRecord) == 192 && offsetof(FilterRecord, menu) == 112);

struct FilterInfoRecord {
    DWORD flags;
    SixteenBytes id;
    DWORD version;
    char16_t name[40];
    DWORD iconIndex;
    LONG count;
    const FilterRecord* entries;
};
static_assert(sizeof(FilterInfoRecord) == 120 && offsetof(FilterInfoRecord, iconIndex) == 104);

}  // namespace ovk
