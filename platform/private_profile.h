// Private profiles: INI files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The integer at the start of a key's value: decimal, or hexadecimal after "0x"; a negative one wraps, and other text
// gives 0. `fallback` if the file, the section, the key or its value is missing, or if `file` is not an absolute path.
// Reads the file at every call.
unsigned GetPrivateProfileInt(std::wstring_view section, std::wstring_view key, int fallback,
                              const std::filesystem::path& file);

namespace platform {

struct ProfileSection {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> entries;

    // The first value of `key`, whatever its case; null if there is none.
    const std::wstring* Find(std::wstring_view key) const;
};

// The sections of a profile in UTF-8 or, after a byte order mark, UTF-16. The first is nameless and holds the keys
// above every heading. Names and values lose the blanks around them, values also a pair of quotes.
std::vector<ProfileSection> ParseProfile(std::string_view bytes);

}  // namespace platform
