// The manager's life and its tables.
#include "common/pimage/plugins/plugin_manager.h"

#include "common/pimage/image/strings.h"
#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/other_plugins.h"

namespace ovk {

CPlugInManager& CPlugInManager::Instance() {
    static CPlugInManager manager;
    return manager;
}

template <class Kind>
CPlugInManager::KindTable CPlugInManager::TableFor() {
    return {Kind::kKind, [](CPlugInManager& manager, const PlugInFile& file) -> std::unique_ptr<PlugIn> {
                return std::make_unique<Kind>(manager, file);
            }};
}

CPlugInManager::CPlugInManager()
    : m_kinds{TableFor<AM_PlugIn>(), TableFor<CX_PlugIn>(), TableFor<DC_PlugIn>(), TableFor<ID_PlugIn>(),
              TableFor<IE_PlugIn>(), TableFor<PX_PlugIn>(), TableFor<IF_PlugIn>()} {}

void CPlugInManager::Init(const PIMInitInfo& request, DWORD encoderOption) {
    m_settings.resourceModule = request.resourceModule;
    m_settings.encoderOption = encoderOption;
    m_settings.quiet = request.quiet != 0;
    m_settings.noCacheWrite = request.noCacheWrite != 0;
    m_settings.initInfo.flags = request.flag != 0;
    platform::StoreText(m_settings.initInfo.hostText1, platform::ToUtf16(DuplicateStringW(request.hostText1)));
    platform::StoreText(m_settings.initInfo.hostText2, platform::ToUtf16(DuplicateStringW(request.hostText2)));

    m_rootKey = platform::RegistryKey(kPlugInRegistryRoot);
    for (KindTable& table : m_kinds) {
        if (table.kind.cacheKey.empty()) continue;
        table.cacheKey = platform::RegistryKey(m_rootKey, std::wstring(L"InfoCache\\").append(table.kind.cacheKey));
    }
    // The host stores these switches as single bytes; a longer value does not count.
    m_settings.handleExceptions = m_rootKey.QueryNumber(L"HandleExceptions", 1).value_or(1) != 0;
    m_settings.ignoreFileExtension = m_rootKey.QueryNumber(L"IgnoreFileExtension", 1).value_or(0) != 0;

    m_quarantine.LoadQuarantineList();
    const std::filesystem::path host = GetModuleFileName(nullptr);
    if (!host.empty()) AddSearchFolder(host.parent_path() / platform::ToPath(kPlugInFolder));
}

void CPlugInManager::AddSearchFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path fullPath = std::filesystem::absolute(folder, error).lexically_normal();
    const std::wstring text = platform::PathText(fullPath);
    if (text.size() < MAX_PATH && std::filesystem::exists(fullPath, error)) m_searchFolders.insert(text);
}

int CPlugInManager::LoadPlugInByName(std::wstring_view fileName) {
    int result = kFailure;
    for (PlugIn* plugIn : SnapshotPlugIns()) {
        if (!platform::EqualsNoCase(plugIn->FileName(), fileName)) continue;
        if (plugIn->Load() != LoadResult::Loaded) return kFailure;
        result = kSuccess;
    }
    return result;
}

void CPlugInManager::Shutdown() {
    m_progress.Close();
    // A plug-in that throws as it is freed still needs the tables and the keys.
    for (PlugIn* plugIn : Snapshot(kAllPlugIns)) plugIn->Unload();
    m_all.RemoveAll();
    m_loadedAfresh.RemoveAll();
    for (KindTable& table : m_kinds) {
        table.plugIns.RemoveAll();
        table.cacheKey = {};
    }
    m_rootKey = {};
    m_quarantine.Release();
}

STable<PlugIn> CPlugInManager::SnapshotPlugIns() const {
    const std::scoped_lock lock(m_allLock);
    STable<PlugIn> copy;
    for (PlugIn* plugIn : m_all) copy.InsertSorted(plugIn);
    return copy;
}

STable<PlugIn> CPlugInManager::SnapshotLoadedAfresh(DWORD kindMask) const {
    const std::scoped_lock lock(m_allLock);
    STable<PlugIn> copy;
    for (PlugIn* plugIn : m_loadedAfresh) {
        if (plugIn->Kind().mask & kindMask) copy.Add(plugIn);
    }
    return copy;
}

STable<PlugIn> CPlugInManager::Snapshot(DWORD kindMask) const {
    STable<PlugIn> copy;
    for (const KindTable& table : m_kinds) {
        if (!(table.kind.mask & kindMask)) continue;
        const std::scoped_lock lock(table.lock);
        for (const auto& plugIn : table.plugIns) copy.Add(plugIn.get());
    }
    return copy;
}

void CPlugInManager::SaveCachedInfo(DWORD kindMask) const {
    for (const KindTable& table : m_kinds) {
        for (const PlugIn* plugIn : Snapshot(table.kind.mask & kindMask)) plugIn->SaveCachedInfo(table.cacheKey);
    }
}

}  // namespace ovk
