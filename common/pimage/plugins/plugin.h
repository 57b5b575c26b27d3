#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/pimage/plugins/entry_table.h"
#include "common/pimage/plugins/plugin_info.h"
#include "platform/file.h"
#include "platform/function_ref.h"
#include "platform/registry_key.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace ovk {

class CPlugInManager;

enum class LoadResult { Loaded = 0, NoLibrary = 1, EntryPointsMissing = 2, InitFailed = 3, InfoFailed = 4 };

// What a plug-in's error handler asks for; the bits combine.
inline constexpr DWORD kActionReport = 1;
inline constexpr DWORD kActionDisableForGood = 2;
inline constexpr DWORD kActionDisable = 4;

struct PlugInFile {
    std::filesystem::path path;
    platform::FileStamp stamp;
    std::wstring displayText;
};

struct PlugInTextRequest {
    enum class Kind { FileTitle = 0, Name = 2, Extensions = 3, Folder = 4 };

    Kind kind;
    // The room in characters, terminator included. Extensions are appended to `text`, and count it down.
    std::size_t size;
    std::wstring text;
};

// One plug-in file as one kind of plug-in. Its library is loaded when a call needs it.
//
// Calls into the plug-in are guarded: a disabled plug-in is not called, and while the manager handles exceptions, one
// that the plug-in throws is reported and becomes the kind's failure code. Any number of threads may be inside the
// plug-in at once; the library is never unloaded under one of them.
class PlugIn {
public:
    // The bits of the state word.
    static constexpr WORD kHasInfo = 1;
    static constexpr WORD kEnabled = 2;
    static constexpr WORD kHasDialog = 4;
    static constexpr WORD kHasHelp = 8;

    // While one lives, an Unload waits to take effect: what the plug-in has lent out stays valid.
    class Use {
    public:
        explicit Use(PlugIn& plugIn) : m_plugIn(plugIn) { ++plugIn.m_users; }
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        PlugIn& m_plugIn;
    };

    PlugIn(CPlugInManager& manager, const PlugInKind& kind, PlugInFile file);
    virtual ~PlugIn();

    const PlugInKind& Kind() const { return m_kind; }
    const PlugInFile& File() const { return m_file; }
    std::wstring FileName() const { return platform::PathText(m_file.path.filename()); }
    WORD State() const { return m_state; }
    bool IsEnabled() const { return m_state & kEnabled; }
    bool HasEntryPoints() const { return m_hasEntryPoints; }
    // By sort key, then by file name whatever its case.
    bool ComesBefore(const PlugIn& other) const;

    // Does nothing if the plug-in is loaded. A disabled one is never loaded.
    LoadResult Load();
    // Takes effect when the last call has returned. A disabled plug-in is not told.
    void Unload();
    // Unloads too. Lasts for the process, or with `forGood` for as long as the kind's cache does.
    void Disable(bool forGood = false);

    // Null if there is none.
    std::shared_ptr<const PlugInInfo> Info() const;
    // Both answer false for a kind that caches nothing. A successful load completes the record without its library.
    virtual bool SaveCachedInfo(const platform::RegistryKey&) const { return false; }
    virtual bool LoadCachedInfo(const platform::RegistryKey&) { return false; }

    // Leaves the request alone if the kind has no such text.
    void GetText(PlugInTextRequest& request) const;
    virtual HICON GetIcon(bool large);

    int ShowPlugInDialog(HWND parent);
    int Help(HWND owner, int topic, DWORD extra);

protected:
    // Asks the plug-in, which has just been initialised; null on failure.
    virtual std::shared_ptr<const PlugInInfo> ReadInfo() = 0;
    // Of each format, for GetText.
    virtual std::vector<std::wstring> MainExtensions() const { return {}; }

    // Runs `call` with the plug-in loaded, or answers the failure code. If it throws, the file that `blame` names is
    // offered for quarantine, and the answer is `crashCode` or the failure code.
    int Guarded(platform::FunctionRef<int()> call);
    int Guarded(platform::FunctionRef<int()> call, platform::FunctionRef<std::wstring()> blame,
                std::optional<int> crashCode = std::nullopt);
    // Whether the plug-in is loaded now and has this entry point.
    bool HasLoadedEntry(std::string_view name);

    // The rest of these are for use inside Guarded and ReadInfo only.
    bool HasEntry(std::string_view name) const { return m_entries.Find(name) != nullptr; }

    template <class... Arguments>
    int Invoke(std::string_view name, Arguments... arguments) const {
        const auto function = reinterpret_cast<int (*)(Arguments...)>(m_entries.Find(name));
        return function ? function(arguments...) : m_kind.missingCode;
    }

    template <class Record>
    const Record* QueryInfo(std::string_view entry = "GetPlugInInfo") const {
        const Record* record = nullptr;
        return Invoke(entry, &record) == kSuccess ? record : nullptr;
    }

    // Copies the wide form of the information if the plug-in has it, and otherwise the ANSI form.
    template <template <class Char> class Record, class CopyEntry>
    auto CopyEitherInfo(CopyEntry copyEntry) const {
        return HasEntry("GetPlugInInfoW") ? CopyInfo(QueryInfo<Record<char16_t>>("GetPlugInInfoW"), copyEntry)
                                          : CopyInfo(QueryInfo<Record<char>>(), copyEntry);
    }

    void SetInfo(std::shared_ptr<const PlugInInfo> info);

    CPlugInManager& m_manager;
    std::atomic<WORD> m_sortKey = 0x8000;
    std::atomic<WORD> m_state = kEnabled;

private:
    LoadResult LoadAfresh();
    int CallInit();
    void CallFree();
    void FreeInfo() { SetInfo(nullptr); }
    void ClearEntryPoints();
    void ReleaseLibrary();
    void UnloadIfUnused();
    void AppendExtensions(PlugInTextRequest& request) const;

    // False if `call` threw and the manager handles exceptions.
    bool Survives(platform::FunctionRef<void()> call) const;
    // The crash path. `imagePath` is that of the file at work, or empty.
    void ReportError(std::wstring_view imagePath = {});
    DWORD CallErrorHandler();
    void HandleFailure(DWORD action);

    const PlugInKind& m_kind;
    const PlugInFile m_file;

    // Serialises loading, unloading and the crash path. Taken before the quarantine's lock and the manager's.
    std::recursive_mutex m_lock;
    platform::LoadedModule m_module;
    EntryTable m_entries;
    bool m_owesFree = false;

    // A call counts itself and then looks at m_loaded; Unload clears m_loaded and then looks at the count. So either
    // the call waits for the lock, or the unloading is left to the last user.
    std::atomic<int> m_users = 0;
    std::atomic<bool> m_loaded = false;
    std::atomic<bool> m_unloadPending = false;
    std::atomic<bool> m_hasEntryPoints = false;

    mutable std::mutex m_infoLock;
    std::shared_ptr<const PlugInInfo> m_info;
};

// A kind of plug-in, whose information lists entries of one type.
template <const PlugInKind& kKindOfPlugIn, class Entry>
class PlugInOfKind : public PlugIn {
public:
    static constexpr const PlugInKind& kKind = kKindOfPlugIn;

    PlugInOfKind(CPlugInManager& manager, PlugInFile file) : PlugIn(manager, kKind, std::move(file)) {}

    // Empty if there is no information.
    std::vector<Entry> Entries() const {
        const auto info = std::static_pointer_cast<const PlugInInfoWith<Entry>>(Info());
        return info ? info->entries : std::vector<Entry>();
    }
};

// A kind whose entries are file formats.
template <const PlugInKind& kKindOfPlugIn>
class FormatPlugIn : public PlugInOfKind<kKindOfPlugIn, FormatInfo> {
public:
    using PlugInOfKind<kKindOfPlugIn, FormatInfo>::PlugInOfKind;

protected:
    auto CopyFormats() const {
        return this->template CopyEitherInfo<FormatListRecord>([](const auto& record) { return CopyFormat(record); });
    }

    std::vector<std::wstring> MainExtensions() const override {
        std::vector<std::wstring> extensions;
        for (const FormatInfo& format : this->Entries()) extensions.push_back(format.extension);
        return extensions;
    }
};

}  // namespace ovk
