// The manager's own copy of what a plug-in says about itself, which outlives the plug-in's library.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/pimage/plugins/host_records.h"
#include "platform/guid.h"
#include "platform/text.h"

namespace ovk {

struct PlugInInfo {
    virtual ~PlugInInfo() = default;

    DWORD flags = 0;
    DWORD version = 0;
    std::wstring name;
    DWORD iconIndex = 0;
    DWORD paneWord = 0;               // Of pane plug-ins only.
    std::array<BYTE, 16> filterId{};  // Of filter plug-ins only.
};

template <class Entry>
struct PlugInInfoWith : PlugInInfo {
    std::vector<Entry> entries;
};

// A file format of a decoder or an archive plug-in. Extensions have no dot.
struct FormatInfo {
    DWORD word = 0;
    DWORD formatCode = 0;
    std::wstring description;
    std::wstring extension;
    std::vector<std::wstring> extensions;
    std::wstring secondExtension;
    std::uint64_t capabilities = 0;
    std::wstring extraText;
    std::vector<GUID> metadataKinds;
};

// The text of a field in either form, cut as a terminator would cut it.
template <class Char, std::size_t Size>
std::wstring WideField(const Char (&field)[Size]) {
    return platform::ToWide(platform::FieldText(field)).substr(0, Size - 1);
}

template <class Char, std::size_t Size>
void CopyField(char16_t (&target)[Size], const Char (&source)[Size]) {
    platform::StoreText(target, platform::ToUtf16(WideField(source)));
}

// The elements of a record that has `entries` and `count`; none if either is missing.
template <class Record>
auto EntriesOf(const Record& record) {
    return std::span(record.entries, record.entries && record.count > 0 ? static_cast<std::size_t>(record.count) : 0);
}

// Null for null.
template <class Record, class CopyEntry>
auto CopyInfo(const Record* record, CopyEntry copyEntry) {
    using Info = PlugInInfoWith<decltype(copyEntry(*record->entries))>;
    if (!record) return std::shared_ptr<Info>();
    auto info = std::make_shared<Info>();
    info->flags = record->flags;
    info->version = record->version;
    info->name = WideField(record->name);
    info->iconIndex = record->iconIndex;
    if constexpr (requires { record->word; }) info->paneWord = record->word;
    if constexpr (requires { record->id; }) info->filterId = record->id;
    for (const auto& entry : EntriesOf(*record)) info->entries.push_back(copyEntry(entry));
    return info;
}

template <class Char>
using FormatListRecord = BasicPlugInInfo<Char, BasicFormatInfo<Char>>;

template <class Char>
FormatInfo CopyFormat(const BasicFormatInfo<Char>& record) {
    FormatInfo format{.word = record.word,
                      .formatCode = record.formatCode,
                      .description = WideField(record.description),
                      .extension = WideField(record.extension),
                      .secondExtension = WideField(record.secondExtension),
                      .capabilities = record.capabilities,
                      .extraText = record.extraText ? platform::ToWide(record.extraText) : L""};
    for (const Char* next = record.extensions; next && *next; next += std::char_traits<Char>::length(next) + 1) {
        format.extensions.push_back(platform::ToWide(next));
    }
    return format;
}

}  // namespace ovk
