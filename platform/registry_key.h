#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace platform {

// A key of the user's registry, open for writing if that is possible and otherwise for reading, with an optional
// second key that reads and writes fall back to. A key that cannot be opened at all has no values and refuses writes.
class RegistryKey {
public:
    // Either may be null.
    struct Handles {
        HKEY read;
        HKEY write;
    };

    RegistryKey() = default;
    explicit RegistryKey(std::wstring_view path);
    RegistryKey(const RegistryKey& parent, std::wstring_view subPath);
    RegistryKey(Handles primary, Handles secondary);

    std::optional<RegistryValue> QueryValue(std::wstring_view name) const;
    // Nothing unless the value exists and has 1 to `maxBytes` bytes.
    std::optional<DWORD> QueryNumber(std::wstring_view name, std::size_t maxBytes = sizeof(DWORD)) const;

    // ERROR_CANTWRITE if neither key is open for writing. A value written to the first key leaves the second.
    LONG SetValue(std::wstring_view name, const RegistryValue& value) const;
    LONG SetDWORD(std::wstring_view name, DWORD value) const;
    LONG SetVersionString(std::wstring_view text) const;

private:
    Handles m_primary;
    Handles m_secondary;
};

}  // namespace platform
