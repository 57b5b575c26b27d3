#include "common/pimage/plugins/quarantine.h"

#include <algorithm>

#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/manager_dialogs.h"
#include "platform/file.h"
#include "platform/registry_key.h"
#include "platform/text.h"

namespace ovk {
namespace {

// Terminated UTF-8 paths, then one more terminator.
constexpr std::wstring_view kListValue = L"quarantinedfiles";

platform::RegistryKey OpenQuarantineKey() {
    return platform::RegistryKey(std::wstring(kPlugInRegistryRoot) + L"\\Quarantine");
}

std::vector<std::string> ReadQuarantineList(const platform::RegistryKey& key) {
    const std::vector<BYTE> data = key.QueryValue(kListValue).value_or(platform::RegistryValue{}).data;
    std::vector<std::string> files;
    for (auto start = data.begin(); start != data.end() && *start != 0;) {
        const auto end = std::find(start, data.end(), 0);
        files.emplace_back(start, end);
        start = end == data.end() ? end : end + 1;
    }
    return files;
}

bool WriteQuarantineList(const platform::RegistryKey& key, const std::vector<std::string>& files) {
    std::string data;
    for (const std::string& file : files) data += file + '\0';
    return key.SetValue(kListValue, platform::RegistryValue::FromBytes(data.c_str(), data.size() + 1)) == ERROR_SUCCESS;
}

bool IsPath(std::wstring_view name) {
    return platform::ToPath(name).has_parent_path();
}

}  // namespace

void Quarantine::LoadQuarantineList() {
    const std::scoped_lock lock(m_lock);
    const platform::RegistryKey key = OpenQuarantineKey();
    m_enabled = key.QueryNumber(L"enable").value_or(1) != 0;
    m_files = ReadQuarantineList(key);
    m_unsavedFiles.clear();
}

void Quarantine::Release() {
    const std::scoped_lock lock(m_lock);
    m_files.clear();
    m_unsavedFiles.clear();
    m_openImages.clear();
}

bool Quarantine::IsQuarantined(std::wstring_view path) const {
    const std::scoped_lock lock(m_lock);
    const std::string wanted = platform::ToUtf8(path);
    return m_enabled && IsPath(path) &&
           std::ranges::any_of(m_files, [&](const std::string& file) { return platform::EqualsNoCase(file, wanted); });
}

bool Quarantine::AskQuarantine(std::wstring_view path, bool doNotAsk) {
    const std::scoped_lock lock(m_lock);
    if (!m_enabled || path.empty()) return false;
    if (!doNotAsk && !ConfirmQuarantine(platform::ToPath(path))) return false;
    // A bare name, such as that of an image in memory, would never be matched: it is agreed to but not listed.
    if (!IsPath(path)) return true;

    // Read afresh, to keep what other processes have added.
    const platform::RegistryKey key = OpenQuarantineKey();
    m_unsavedFiles.push_back(platform::ToUtf8(path));
    m_files = ReadQuarantineList(key);
    m_files.insert(m_files.end(), m_unsavedFiles.begin(), m_unsavedFiles.end());
    if (WriteQuarantineList(key, m_files)) m_unsavedFiles.clear();
    return true;
}

void Quarantine::AddOpenImage(const void* handle, std::wstring_view path) {
    const std::scoped_lock lock(m_lock);
    if (handle && IsPath(path)) m_openImages.try_emplace(handle, path);
}

void Quarantine::RemoveOpenImage(const void* handle) {
    const std::scoped_lock lock(m_lock);
    m_openImages.erase(handle);
}

std::wstring Quarantine::OpenImagePath(const void* handle) const {
    const std::scoped_lock lock(m_lock);
    const auto found = m_openImages.find(handle);
    return found != m_openImages.end() ? found->second : L"";
}

}  // namespace ovk
