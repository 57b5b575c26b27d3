#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "common/pimage/plugins/decoder_plugin.h"
#include "common/pimage/plugins/manager_dialogs.h"
#include "common/pimage/plugins/manager_settings.h"
#include "common/pimage/plugins/quarantine.h"
#include "common/pimage/plugins/table.h"

namespace ovk {

// The format code of an image that has not been looked at, or whose extension no decoder claims.
inline constexpr DWORD kFormatUnknown = 1;

// The part of a name after its last dot; empty if there is none.
std::wstring ExtensionOf(std::wstring_view name);

// Finds, registers and owns the host's other plug-ins.
//
// Start-up, from Init to EndInit, runs on one thread, and so does Shutdown. In between, the look-ups and the plug-ins
// may be used from any thread. A pointer to a plug-in is valid until Shutdown.
class CPlugInManager {
public:
    // The module's own manager.
    static CPlugInManager& Instance();

    CPlugInManager();
    ~CPlugInManager() { Shutdown(); }

    void Init(const PIMInitInfo& request, DWORD encoderOption);
    void SetEmbedded() { m_settings.embedded = true; }
    void SetOwnerWindow(HWND owner) { m_progress.SetOwner(owner); }
    // Ignores a folder that does not exist.
    void AddSearchFolder(const std::filesystem::path& folder);
    // Registers a file, given by its path or by its name in the search folders, as each kind in the mask that it turns
    // out to be. Leaves it unloaded.
    void RegisterPlugIns(DWORD kindMask, std::wstring_view file);
    // kFailure if no plug-in has this file name, or if one that has fails to load.
    int LoadPlugInByName(std::wstring_view fileName);
    void EndInit() { m_progress.Close(); }
    // May be called twice.
    void Shutdown();

    const ManagerSettings& Settings() const { return m_settings; }
    Quarantine& GetQuarantine() { return m_quarantine; }

    // Sorted copies of the tables.
    STable<PlugIn> SnapshotPlugIns() const;
    template <class Kind>
    STable<Kind> Snapshot() const {
        STable<Kind> copy;
        for (PlugIn* plugIn : Snapshot(Kind::kKind.mask)) copy.Add(static_cast<Kind*>(plugIn));
        return copy;
    }
    // The enabled decoder and archive plug-ins that this run had to load in order to register them.
    STable<PlugIn> SnapshotLoadedAfresh(DWORD kindMask) const;

    void SaveCachedInfo(DWORD kindMask) const;

    // Among the enabled decoders. An extension has no dot, and its case does not count.
    DWORD FindFormatByExtension(std::wstring_view extension) const;
    ID_PlugIn* FindDecoderByFormat(DWORD format, DWORD* entryIndex = nullptr) const;
    // The first decoder that opens the source, or null: `preferred`, then those that claim its extension, then without
    // `fallback` every loaded one, and with it the standard decoder if the settings allow. The image is closed again
    // if `image` is null.
    ID_PlugIn* SelectDecoder(const IDPOpenParamsW& source, ID_PlugIn* preferred, void** image, bool fallback);

    // Whether the software that this plug-in relies on has changed since it was last asked.
    bool CheckEnvironmentState(std::wstring_view file) const;

    // By file name, the files of the folders that match `pattern`. Of two with one name the higher version wins, and
    // then the earlier folder.
    static std::map<std::wstring, std::filesystem::path> FindInFolders(const std::set<std::wstring>& folders,
                                                                       std::wstring_view pattern);

private:
    static constexpr int kKindCount = 7;

    struct KindTable {
        const PlugInKind& kind;
        std::unique_ptr<PlugIn> (*create)(CPlugInManager& manager, const PlugInFile& file);
        platform::RegistryKey cacheKey;
        mutable std::mutex lock;
        STable<PlugIn, std::unique_ptr<PlugIn>> plugIns;
    };

    template <class Kind>
    static KindTable TableFor();

    STable<PlugIn> Snapshot(DWORD kindMask) const;
    std::filesystem::path Locate(std::wstring_view file) const;
    bool IsRegistered(DWORD kindMask, std::wstring_view fileName) const;
    bool LoadAndCache(PlugIn& plugIn, const platform::RegistryKey& cacheKey);
    void Enlist(KindTable& table, std::unique_ptr<PlugIn> plugIn, bool loadedAfresh);
    STable<ID_PlugIn> LastResortDecoders(const std::wstring& name, bool fallback) const;

    ManagerSettings m_settings;
    Quarantine m_quarantine;
    ProgressWindow m_progress;
    platform::RegistryKey m_rootKey;
    std::set<std::wstring> m_searchFolders;

    // In the order of registration. A thread holds one table's lock at a time, and calls no plug-in under it.
    std::array<KindTable, kKindCount> m_kinds;
    mutable std::mutex m_allLock;
    STable<PlugIn> m_all;
    STable<PlugIn> m_loadedAfresh;
};

}  // namespace ovk
