#include "common/pimage/develop/settings/default_raw_settings.h"

#include <map>
#include <mutex>

#include "common/pimage/develop/settings/legacy_reader.h"
#include "common/pimage/develop/settings/settings_reader.h"
#include "platform/registry_key.h"

namespace ovk {
namespace {

struct DefaultRawSettingsEntry {
    CDevelopSettingsMask mask;
    DevelopSettings params;
};

DefaultRawSettingsEntry ReadEntry(std::wstring_view camera) {
    DefaultRawSettingsEntry entry;
    const auto value = platform::RegistryKey(kDefaultRawSettingsKey).QueryValue(camera);
    CEITCCXMLParser document;
    // A flat document raises no flag, so nothing of it would be merged. Reading it would also ask for the generic
    // defaults, under the cache's lock.
    if (value && document.Parse(value->Text()) && !IsLegacyDocument(document)) {
        entry.mask = ReadDevelopSettings(document, entry.params);
    }
    return entry;
}

class DefaultRawSettingsCache {
public:
    // Entries never change or move, so the result may be read without the lock.
    const DefaultRawSettingsEntry& Get(std::wstring_view camera) {
        const std::scoped_lock lock(m_mutex);
        auto entry = m_entries.find(camera);
        if (entry == m_entries.end()) entry = m_entries.emplace(camera, ReadEntry(camera)).first;
        return entry->second;
    }

private:
    std::mutex m_mutex;
    std::map<std::wstring, DefaultRawSettingsEntry, std::less<>> m_entries;
};

}  // namespace

void LoadDefaultRawSettings(std::wstring_view camera, CDevelopSettingsMask& mask, DevelopSettings& target) {
    static DefaultRawSettingsCache cache;
    const DefaultRawSettingsEntry& entry = cache.Get(camera);
    mask.Unpack(mask.Pack() & entry.mask.Pack());
    ApplyDevelopSettingsMask(entry.params, target, mask);
}

}  // namespace ovk
