// How the manager turns a file name into registered plug-ins, and what it remembers about the file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/pimage/plugins/environment_state.h"
#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/plugin_manager.h"
#include "common/pimage/plugins/version_info.h"

namespace ovk {
namespace {

constexpr std::size_t kDisplayTextCapacity = 200;

// The value that the general cache holds under a plug-in's path.
struct GeneralCacheEntry {
    FILETIME lastWrite;
    std::uint64_t size;
    DWORD kindMask;
    BYTE reserved[20];
    char companyName[kDisplayTextCapacity];
};
// The struct goes to the registry and back as raw bytes, so its layout is the stored format: 8 + 8
// + 4 + 20 = 40 bytes before the name, and 40 + 200 = 240 in all.
static_assert(sizeof(GeneralCacheEntry) == 240 && offsetof(GeneralCacheEntry, companyName) == 40);

platform::RegistryKey GeneralCache(const platform::RegistryKey& root) {
    return {root, L"InfoCache\\General"};
}

std::wstring FileNameOf(std::wstring_view file) {
    return platform::PathText(platform::ToPath(file).filename());
}

// Nothing unless the entry was written for the file as it is now.
std::optional<std::wstring> CachedCompanyName(const platform::RegistryKey& root, const PlugInFile& file) {
    const auto value = GeneralCache(root).QueryValue(platform::PathText(file.path));
    GeneralCacheEntry entry;
    // A shorter value counts as no entry, and of a longer one the bytes past the struct are
    // ignored.
    if (!value || value->data.size() < sizeof entry) return std::nullopt;
    std::memcpy(&entry, value->data.data(), sizeof entry);
    // The caller must have filled in `file.stamp`. Another write time or size means that the file
    // has changed since.
    if (platform::FileStamp{entry.lastWrite, entry.size} != file.stamp) return std::nullopt;
    return WideField(entry.companyName);
}

// Writes the version under a key named after the file without its extension, and the entry under
// the full path. Without a version resource the entry keeps an empty company name, since members
// not listed start as zeros.
void RememberFile(const platform::RegistryKey& root, const PlugInFile& file, DWORD kindMask) {
    GeneralCacheEntry entry{file.stamp.lastWrite, file.stamp.size, kindMask};
    if (const auto resource = GetFileVersionInfo(file.path)) {
        platform::RegistryKey(root, platform::PathText(file.path.stem()))
            .SetVersionString(VersionText(FileVersion(resource->fixed)));
        platform::StoreText(entry.companyName, platform::ToUtf8(GetCompanyName(*resource)));
    }
    GeneralCache(root).SetValue(platform::PathText(file.path),
                                platform::RegistryValue::FromBytes(&entry, sizeof entry));
}

// Version 1.1.0 of the cabinet plug-in is never registered.
bool IsWithdrawn(const std::filesystem::path& path) {
    if (!platform::EqualsNoCase(platform::PathText(path.filename()), kCabinetArchiveFile)) return false;
    const platform::VersionNumbers version = FileVersion(GetFixedFileInfo(path).value_or(VS_FIXEDFILEINFO{}));
    return version[0] == 1 && version[1] == 1 && version[2] == 0;
}

bool StartsDisabled(const PlugIn& plugIn) {
    return plugIn.Kind().mask == kCommandPlugIns &&
           platform::ContainsNoCase(platform::PathText(plugIn.File().path), kSendPicturesFile);
}

}  // namespace

// One file may serve several kinds, so each table that `kindMask` selects gets a record of its
// own, unless it already has one for that file name. The records are filled from the cache or the
// module first, and enlisted together afterwards.
void CPlugInManager::RegisterPlugIns(DWORD kindMask, std::wstring_view name) {
    PlugInFile file{Locate(name)};
    if (IsWithdrawn(file.path)) return;
    // Asked once, before the loop, so that all kinds of the file get the same answer.
    const bool environmentChanged = CheckEnvironmentState(name);
    file.stamp = platform::GetFileStamp(file.path);
    const std::wstring unknownMaker = LoadString(m_settings.resourceModule, kUnknownMakerString);
    file.displayText = CachedCompanyName(m_rootKey, file).value_or(unknownMaker.substr(0, kDisplayTextCapacity - 1));

    // Held back until the loop ends, because `Enlist` needs the final `loadedAfresh`. If the first
    // kind comes from the cache and the second is loaded and cached, both are enlisted with true.
    std::vector<std::pair<KindTable*, std::unique_ptr<PlugIn>>> created;
    bool loadedAfresh = false;
    for (KindTable& table : m_kinds) {
        if (!(table.kind.mask & kindMask) || IsRegistered(table.kind.mask, FileNameOf(name))) continue;
        PlugIn& plugIn = *created.emplace_back(&table, table.create(*this, file)).second;
        if (environmentChanged || !plugIn.LoadCachedInfo(table.cacheKey)) {
            loadedAfresh |= LoadAndCache(plugIn, table.cacheKey);
        }
    }
    if (loadedAfresh) RememberFile(m_rootKey, file, kindMask);
    for (auto& [table, plugIn] : created) {
        // Records without information stay in `created` and are destroyed with it.
        if (plugIn->State() & PlugIn::kHasInfo) Enlist(*table, std::move(plugIn), loadedAfresh);
    }
}

// Empty if the file is found nowhere.
std::filesystem::path CPlugInManager::Locate(std::wstring_view file) const {
    std::error_code error;
    const std::filesystem::path path = platform::ToPath(file);
    if (path.has_parent_path() && std::filesystem::exists(path, error)) return std::filesystem::absolute(path, error);
    // `operator[]` adds an empty path for a name that the search did not find, and that is then
    // the answer.
    return FindInFolders(m_searchFolders, file)[std::wstring(file)];
}

std::map<std::wstring, std::filesystem::path> CPlugInManager::FindInFolders(const std::set<std::wstring>& folders,
                                                                            std::wstring_view pattern) {
    std::map<std::wstring, std::filesystem::path> files;
    for (const std::wstring& folder : folders) {
        for (const std::filesystem::path& path : platform::FindFiles(platform::ToPath(folder), pattern)) {
            const auto [known, isNew] = files.try_emplace(platform::PathText(path.filename()), path);
            // Of files with the same name the highest version wins: 1.3 in a later folder replaces
            // 1.2, while an equal version leaves the first one in place.
            if (!isNew && CompareFileVersions(path, known->second) > 0) known->second = path;
        }
    }
    return files;
}

bool CPlugInManager::CheckEnvironmentState(std::wstring_view file) const {
    return UpdateEnvironmentState(FileNameOf(file), m_rootKey);
}

bool CPlugInManager::IsRegistered(DWORD kindMask, std::wstring_view fileName) const {
    return std::ranges::any_of(
        Snapshot(kindMask), [&](const PlugIn* plugIn) { return platform::EqualsNoCase(plugIn->FileName(), fileName); });
}

// Whether anything was learnt that is to be cached. That a file is not of this kind is worth knowing too.
bool CPlugInManager::LoadAndCache(PlugIn& plugIn, const platform::RegistryKey& cacheKey) {
    m_progress.Show(plugIn.File().path, m_settings);
    const LoadResult result = plugIn.Load();
    // Other failures are not remembered as an answer about the file. With `noCacheWrite` even a
    // successful load answers false, so it does not lead to `RememberFile` either.
    if (m_settings.noCacheWrite || (result != LoadResult::Loaded && result != LoadResult::EntryPointsMissing)) {
        return false;
    }
    plugIn.SaveCachedInfo(cacheKey);
    return true;
}

void CPlugInManager::Enlist(KindTable& table, std::unique_ptr<PlugIn> plugIn, bool loadedAfresh) {
    // The object stays where it is when the pointer moves into the table, so this reference
    // remains good after the move.
    PlugIn& record = *plugIn;
    {
        // The two locks are taken one after the other and not nested, so this method sets no lock
        // order.
        const std::scoped_lock lock(m_allLock);
        m_all.Add(&record);
        const bool isListedWhenFresh = table.kind.mask & (kArchivePlugIns | kDecoderPlugIns);
        if (loadedAfresh && isListedWhenFresh && record.IsEnabled()) m_loadedAfresh.Add(&record);
    }
    {
        const std::scoped_lock lock(table.lock);
        table.plugIns.InsertSorted(std::move(plugIn));
    }
    record.Unload();
    if (StartsDisabled(record)) record.Disable();
}

}  // namespace ovk
