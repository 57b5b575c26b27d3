#include "platform/private_profile.h"

#include <cstring>
#include <cwchar>
#include <sstream>

#include "platform/file.h"
#include "platform/text.h"

namespace platform {
namespace {

std::wstring Decode(std::string_view bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    constexpr std::string_view kUtf16Mark = "\xFF\xFE";
    if (!bytes.starts_with(kUtf16Mark))
        return ToWide(bytes.substr(bytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0));
    bytes.remove_prefix(kUtf16Mark.size());
    std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
    return ToWide(units);
}

std::wstring_view WithoutBlanks(std::wstring_view text) {
    constexpr std::wstring_view kBlanks = L" \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    return first == text.npos ? L"" : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::wstring_view WithoutQuotes(std::wstring_view text) {
    const bool quoted = text.size() >= 2 && text.front() == text.back() && (text[0] == L'"' || text[0] == L'\'');
    return quoted ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

const std::wstring* ProfileSection::Find(std::wstring_view key) const {
    for (const auto& [entryKey, value] : entries) {
        if (EqualsNoCase(entryKey, key)) return &value;
    }
    return nullptr;
}

std::vector<ProfileSection> ParseProfile(std::string_view bytes) {
    std::vector<ProfileSection> sections(1);
    std::wistringstream lines(Decode(bytes));
    for (std::wstring text; std::getline(lines, text, L'\n');) {
        const std::wstring_view line = WithoutBlanks(text);
        if (line.starts_with(L'[')) {
            sections.push_back({std::wstring(WithoutBlanks(line.substr(1, line.find(L']') - 1)))});
        } else if (const std::size_t equals = line.find(L'='); equals != line.npos && !line.starts_with(L';')) {
            sections.back().entries.emplace_back(WithoutBlanks(line.substr(0, equals)),
                                                 WithoutQuotes(WithoutBlanks(line.substr(equals + 1))));
        }
    }
    return sections;
}

}  // namespace platform

unsigned GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int fallback,
                              const std::filesystem::path& file) {
    const auto bytes = file.is_absolute() ? platform::ReadFileBytes(file) : std::nullopt;
    if (!bytes) return fallback;
    for (const platform::ProfileSection& candidate : platform::ParseProfile(*bytes)) {
        if (!platform::EqualsNoCase(candidate.name, section)) continue;
        const std::wstring* value = candidate.Find(key);
        if (!value || value->empty()) break;
        return static_cast<unsigned>(std::wcstoull(value->c_str(), nullptr, value->starts_with(L"0x") ? 16 : 10));
    }
    return fallback;
}
