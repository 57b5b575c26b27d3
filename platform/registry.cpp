#include "platform/registry.h"

#include <cstdlib>
#include <cstring>

#include "platform/registry_store.h"
#include "platform/text.h"

namespace platform {

struct OpenRegistryKey {
    std::filesystem::path store;
    // Empty for the root; otherwise every name is followed by a backslash.
    std::string path;
    bool treeIsWritable = false;
    bool openForWriting = false;
};

namespace {

constexpr char kSeparator = '\\';
constexpr const char* kStoreName = "morvia/registry";

// The variable's value if that is an absolute path, otherwise empty.
std::string FolderFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : "";
}

std::string PathBelow(const OpenRegistryKey& parent, std::wstring_view below) {
    std::string path = parent.path;
    for (const char character : ToUtf8(below) + kSeparator) {
        if (character != kSeparator || !(path.empty() || path.ends_with(kSeparator))) path += character;
    }
    return path;
}

LONG ChangeValues(const HKEY& key, FunctionRef<void(RegistryValues&)> change) {
    if (!key || !key->openForWriting) return ERROR_ACCESS_DENIED;
    const bool stored = UpdateRegistryStore(key->store, [&](RegistryTree& tree) { change(AddKey(tree, key->path)); });
    return stored ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace

RegistryValue RegistryValue::FromBytes(const void* bytes, std::size_t size, DWORD type) {
    const auto* first = static_cast<const BYTE*>(bytes);
    return {type, {first, first + size}};
}

RegistryValue RegistryValue::FromDword(DWORD number) {
    return FromBytes(&number, sizeof number, REG_DWORD);
}

RegistryValue RegistryValue::FromText(std::wstring_view text) {
    const std::u16string units = ToUtf16(text);
    return FromBytes(units.c_str(), (units.size() + 1) * sizeof(char16_t), REG_SZ);
}

std::optional<DWORD> RegistryValue::Number(std::size_t maxBytes) const {
    if (data.empty() || data.size() > std::min(maxBytes, sizeof(DWORD))) return std::nullopt;
    DWORD number = 0;
    for (auto byte = data.rbegin(); byte != data.rend(); ++byte) number = number << 8 | *byte;
    return number;
}

std::wstring RegistryValue::Text() const {
    std::u16string units(data.size() / sizeof(char16_t), u'\0');
    if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * sizeof(char16_t));
    return ToWide(units.c_str());
}

HKEY CurrentUserKey() {
    std::filesystem::path folder = FolderFromEnvironment("XDG_CONFIG_HOME");
    if (folder.empty()) {
        folder = FolderFromEnvironment("HOME");
        if (folder.empty()) return nullptr;
        folder /= ".config";
    }
    return std::make_shared<OpenRegistryKey>(OpenRegistryKey{.store = folder / kStoreName, .treeIsWritable = true});
}

HKEY LocalMachineKey() {
    const std::string folders = FolderFromEnvironment("XDG_CONFIG_DIRS");
    const std::filesystem::path folder = folders.empty() ? "/etc/xdg" : folders.substr(0, folders.find(':'));
    return std::make_shared<OpenRegistryKey>(OpenRegistryKey{.store = folder / kStoreName});
}

}  // namespace platform

using platform::OpenRegistryKey;
using platform::RegistryTree;
using platform::RegistryValue;
using platform::RegistryValues;

HKEY RegCreateKey(const HKEY& parent, std::wstring_view path) {
    if (!parent || !parent->treeIsWritable) return nullptr;
    const OpenRegistryKey key{parent->store, platform::PathBelow(*parent, path), true, true};
    const bool stored = platform::UpdateRegistryStore(key.store, [&](RegistryTree& tree) { AddKey(tree, key.path); });
    return stored ? std::make_shared<OpenRegistryKey>(key) : nullptr;
}

HKEY RegOpenKey(const HKEY& parent, std::wstring_view path) {
    if (!parent) return nullptr;
    const OpenRegistryKey key{parent->store, platform::PathBelow(*parent, path), parent->treeIsWritable, false};
    return platform::ReadRegistryStore(key.store).contains(key.path) ? std::make_shared<OpenRegistryKey>(key) : nullptr;
}

std::vector<std::wstring> RegEnumKeys(const HKEY& key) {
    std::vector<std::wstring> names;
    if (!key) return names;
    const std::size_t start = key->path.size();
    for (const auto& [path, values] : platform::ReadRegistryStore(key->store)) {
        if (path.size() > start && platform::EqualsNoCase(path.substr(0, start), key->path) &&
            path.find(platform::kSeparator, start) == path.size() - 1) {
            names.push_back(platform::ToWide(path.substr(start, path.size() - 1 - start)));
        }
    }
    return names;
}

std::optional<RegistryValue> RegQueryValue(const HKEY& key, std::wstring_view name) {
    if (!key) return std::nullopt;
    auto found = platform::ReadRegistryStore(key->store)[key->path].extract(platform::ToUtf8(name));
    return found ? std::optional(std::move(found.mapped())) : std::nullopt;
}

LONG RegSetValue(const HKEY& key, std::wstring_view name, const RegistryValue& value) {
    return platform::ChangeValues(key, [&](RegistryValues& values) { values[platform::ToUtf8(name)] = value; });
}

LONG RegDeleteValue(const HKEY& key, std::wstring_view name) {
    bool existed = false;
    const LONG result =
        platform::ChangeValues(key, [&](RegistryValues& values) { existed = values.erase(platform::ToUtf8(name)); });
    return result == ERROR_SUCCESS && !existed ? ERROR_FILE_NOT_FOUND : result;
}
