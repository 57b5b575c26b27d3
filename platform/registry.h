// The registry: a tree of keys that hold typed values. Names ignore the case of ASCII letters, and a backslash
// separates the keys of a path.
//
// The user's tree is the file morvia/registry under $XDG_CONFIG_HOME (default ~/.config); the machine's is the same
// file under the first of $XDG_CONFIG_DIRS (default /etc/xdg), and is only read. Every call sees the file as it is at
// that moment, and any number of threads and processes may share it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_CANTWRITE = 1013;

namespace platform {

struct RegistryValue {
    DWORD type = REG_BINARY;
    std::vector<BYTE> data;

    static RegistryValue FromBytes(const void* bytes, std::size_t size, DWORD type = REG_BINARY);
    static RegistryValue FromDword(DWORD number);
    // UTF-16 with a terminator.
    static RegistryValue FromText(std::wstring_view text);

    // The data as a little-endian number, whatever the type; nothing if it is empty or longer than `maxBytes`.
    std::optional<DWORD> Number(std::size_t maxBytes = sizeof(DWORD)) const;
    // The data as UTF-16, whatever the type, up to a terminator or its end.
    std::wstring Text() const;

    bool operator==(const RegistryValue&) const = default;
};

struct OpenRegistryKey;

}  // namespace platform

// An open key, closed with its last copy. Every call accepts a null key, and fails.
using HKEY = std::shared_ptr<const platform::OpenRegistryKey>;

namespace platform {

HKEY CurrentUserKey();
HKEY LocalMachineKey();

}  // namespace platform

// Opens a key for reading and writing, creating it if need be. Null if the tree cannot be written.
HKEY RegCreateKey(const HKEY& parent, std::wstring_view path);
// Opens a key for reading. Null if it does not exist.
HKEY RegOpenKey(const HKEY& parent, std::wstring_view path);
// The names of the keys directly below `key`, in order.
std::vector<std::wstring> RegEnumKeys(const HKEY& key);

std::optional<platform::RegistryValue> RegQueryValue(const HKEY& key, std::wstring_view name);
LONG RegSetValue(const HKEY& key, std::wstring_view name, const platform::RegistryValue& value);
LONG RegDeleteValue(const HKEY& key, std::wstring_view name);
