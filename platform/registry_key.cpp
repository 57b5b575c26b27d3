#include "platform/registry_key.h"

#include <utility>

namespace platform {
namespace {

RegistryKey::Handles OpenBelow(const RegistryKey::Handles& parent, std::wstring_view path) {
    const HKEY write = RegCreateKey(parent.write, path);
    return {write && parent.read == parent.write ? write : RegOpenKey(parent.read, path), write};
}

}  // namespace

RegistryKey::RegistryKey(std::wstring_view path) {
    const HKEY root = CurrentUserKey();
    m_primary = OpenBelow({root, root}, path);
}

RegistryKey::RegistryKey(const RegistryKey& parent, std::wstring_view subPath)
    : RegistryKey(OpenBelow(parent.m_primary, subPath), OpenBelow(parent.m_secondary, subPath)) {}

RegistryKey::RegistryKey(Handles primary, Handles secondary)
    : m_primary(std::move(primary)), m_secondary(std::move(secondary)) {}

std::optional<RegistryValue> RegistryKey::QueryValue(std::wstring_view name) const {
    auto value = RegQueryValue(m_primary.read, name);
    return value ? std::move(value) : RegQueryValue(m_secondary.read, name);
}

std::optional<DWORD> RegistryKey::QueryNumber(std::wstring_view name, std::size_t maxBytes) const {
    for (const HKEY& key : {m_primary.read, m_secondary.read}) {
        if (const auto number = RegQueryValue(key, name).value_or(RegistryValue{}).Number(maxBytes)) return number;
    }
    return std::nullopt;
}

LONG RegistryKey::SetValue(std::wstring_view name, const RegistryValue& value) const {
    const LONG result = m_primary.write ? RegSetValue(m_primary.write, name, value) : ERROR_CANTWRITE;
    if (!m_secondary.write) return result;
    if (result != ERROR_SUCCESS) return RegSetValue(m_secondary.write, name, value);
    RegDeleteValue(m_secondary.write, name);
    return result;
}

LONG RegistryKey::SetDWORD(std::wstring_view name, DWORD value) const {
    return SetValue(name, RegistryValue::FromDword(value));
}

LONG RegistryKey::SetVersionString(std::wstring_view text) const {
    return SetValue(L"version", RegistryValue::FromText(text));
}

}  // namespace platform
