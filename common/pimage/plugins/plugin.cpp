#include "common/pimage/plugins/plugin.h"

#include <cwctype>
#include <utility>

#include "common/pimage/image/trace.h"
#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/manager_dialogs.h"
#include "common/pimage/plugins/plugin_manager.h"

namespace ovk {
namespace {

// The exception is gone on return, so the library that holds its code may then be unloaded.
bool Throws(platform::FunctionRef<void()> call) {
    try {
        call();
        return false;
    } catch (...) {
        return true;
    }
}

}  // namespace

PlugIn::Use::~Use() {
    if (--m_plugIn.m_users == 0 && m_plugIn.m_unloadPending) m_plugIn.UnloadIfUnused();
}

PlugIn::PlugIn(CPlugInManager& manager, const PlugInKind& kind, PlugInFile file)
    : m_manager(manager), m_kind(kind), m_file(std::move(file)) {}

PlugIn::~PlugIn() {
    Unload();
}

bool PlugIn::ComesBefore(const PlugIn& other) const {
    if (m_sortKey != other.m_sortKey) return m_sortKey < other.m_sortKey;
    return platform::LessNoCase()(FileName(), other.FileName());
}

LoadResult PlugIn::Load() {
    const std::scoped_lock lock(m_lock);
    if (!IsEnabled()) return LoadResult::NoLibrary;
    const Use use(*this);
    const bool isStillThere = m_owesFree && Info();
    const LoadResult result = isStillThere ? LoadResult::Loaded : LoadAfresh();
    if (result != LoadResult::Loaded) ReleaseLibrary();
    m_unloadPending = false;
    m_loaded = result == LoadResult::Loaded;
    return result;
}

LoadResult PlugIn::LoadAfresh() {
    // An exception that was let through may have left a load half done.
    ReleaseLibrary();

    Trace(L"PIM: Loading %s\n", FileName().c_str());
    if (!Survives([&] { m_module.reset(LoadLibrary(m_file.path)); })) {
        ReportError();
        return LoadResult::NoLibrary;
    }
    if (!m_module) {
        TraceLastError(L"PIM: LoadLibrary failed on %s\n", FileName().c_str());
        return LoadResult::NoLibrary;
    }

    m_entries = EntryTable(m_kind, m_module.get());
    m_hasEntryPoints = m_entries.IsComplete();
    if (!m_hasEntryPoints) return LoadResult::EntryPointsMissing;

    if (!Survives([&] { m_owesFree = CallInit() == kSuccess; })) ReportError();
    if (!m_owesFree) return LoadResult::InitFailed;

    FreeInfo();
    if (!Survives([&] { SetInfo(ReadInfo()); })) ReportError();
    if (!Info()) return LoadResult::InfoFailed;
    m_state |= kHasInfo | (HasEntry("ShowPlugInDialog") ? kHasDialog : 0) | (HasEntry("Help") ? kHasHelp : 0);
    return LoadResult::Loaded;
}

int PlugIn::CallInit() {
    IDPInitInfoW wide = m_manager.Settings().initInfo;
    if (m_kind.isAlwaysWide) return Invoke("Init", &wide);
    if (HasEntry("InitW")) return Invoke("InitW", &wide);
    IDPInitInfo ansi{.flags = wide.flags};
    platform::StoreText(ansi.hostText1, platform::ToUtf8(platform::FieldText(wide.hostText1)));
    platform::StoreText(ansi.hostText2, platform::ToUtf8(platform::FieldText(wide.hostText2)));
    return Invoke("Init", &ansi);
}

void PlugIn::Unload() {
    const std::scoped_lock lock(m_lock);
    m_loaded = false;
    m_unloadPending = true;
    UnloadIfUnused();
}

void PlugIn::Disable(bool forGood) {
    m_state &= ~kEnabled;
    Unload();
    if (forGood) m_manager.SaveCachedInfo(kAllPlugIns);
}

void PlugIn::UnloadIfUnused() {
    const std::scoped_lock lock(m_lock);
    if (m_users != 0 || !m_unloadPending.exchange(false)) return;
    CallFree();
    if (m_module) Trace(L"PIM: Unloading %s\n", FileName().c_str());
    ReleaseLibrary();
}

void PlugIn::CallFree() {
    if (!std::exchange(m_owesFree, false) || !IsEnabled()) return;
    const Use use(*this);
    // Caught whatever the setting: this runs in destructors.
    if (Throws([&] { Invoke("Free"); })) ReportError();
}

void PlugIn::ClearEntryPoints() {
    m_hasEntryPoints = false;
    m_entries = {};
}

void PlugIn::ReleaseLibrary() {
    CallFree();
    ClearEntryPoints();
    m_module.reset();
}

int PlugIn::Guarded(platform::FunctionRef<int()> call) {
    return Guarded(call, [] { return std::wstring(); });
}

int PlugIn::Guarded(platform::FunctionRef<int()> call, platform::FunctionRef<std::wstring()> blame,
                    std::optional<int> crashCode) {
    const Use use(*this);
    if (!IsEnabled() || (!m_loaded && Load() != LoadResult::Loaded)) return m_kind.failureCode;
    int result = crashCode.value_or(m_kind.failureCode);
    if (!Survives([&] { result = call(); })) ReportError(blame());
    return result;
}

bool PlugIn::HasLoadedEntry(std::string_view name) {
    const Use use(*this);
    return m_loaded && HasEntry(name);
}

bool PlugIn::Survives(platform::FunctionRef<void()> call) const {
    if (m_manager.Settings().handleExceptions) return !Throws(call);
    call();
    return true;
}

void PlugIn::ReportError(std::wstring_view imagePath) {
    const std::scoped_lock lock(m_lock);
    if (!IsEnabled()) return;
    const DWORD action = CallErrorHandler();
    // A file that takes the blame clears the plug-in.
    if (!m_manager.GetQuarantine().AskQuarantine(imagePath, m_manager.Settings().embedded)) HandleFailure(action);
}

// Not a guarded call, which might load the plug-in or come back here.
DWORD PlugIn::CallErrorHandler() {
    DWORD action = kActionReport;
    DWORD quiet = m_manager.Settings().quiet;
    if (m_kind.consultsErrorHandler && HasEntry("ErrorHandler")) {
        Throws([&] { action = Invoke("ErrorHandler", &quiet); });
    }
    return action;
}

void PlugIn::HandleFailure(DWORD action) {
    const ManagerSettings& settings = m_manager.Settings();
    if (action & kActionReport) {
        if (settings.quiet || settings.embedded || FileName() == kStandardDecoderFile) {
            WriteCrashLine(*this, settings);
        } else {
            RunHostDialogTemplate(*this, settings);
        }
    }
    if (action & (kActionDisable | kActionDisableForGood)) Disable(action & kActionDisableForGood);
}

std::shared_ptr<const PlugInInfo> PlugIn::Info() const {
    const std::scoped_lock lock(m_infoLock);
    return m_info;
}

void PlugIn::SetInfo(std::shared_ptr<const PlugInInfo> info) {
    const std::scoped_lock lock(m_infoLock);
    m_info = std::move(info);
}

void PlugIn::GetText(PlugInTextRequest& request) const {
    using enum PlugInTextRequest::Kind;
    const auto answer = [&](const std::wstring& text) {
        if (request.size > 0) request.text = text.substr(0, request.size - 1);
    };
    const auto info = Info();
    if (request.kind == FileTitle) answer(FileName());
    if (request.kind == Name && info) answer(info->name);
    if (request.kind == Extensions && m_kind.describesFiles) AppendExtensions(request);
    if (request.kind == Folder && m_kind.describesFiles) answer(platform::PathText(m_file.path.parent_path()));
}

void PlugIn::AppendExtensions(PlugInTextRequest& request) const {
    const wchar_t* separator = L"";
    for (const std::wstring& extension : MainExtensions()) {
        const std::wstring piece = std::exchange(separator, L" ") + extension;
        if (piece.size() >= request.size) continue;
        request.text += piece;
        request.size -= piece.size();
    }
    for (wchar_t& character : request.text) character = static_cast<wchar_t>(std::towupper(character));
}

HICON PlugIn::GetIcon(bool large) {
    const auto info = Info();
    return info ? ExtractIcon(m_file.path, info->iconIndex, large) : nullptr;
}

int PlugIn::ShowPlugInDialog(HWND parent) {
    return Guarded([&] { return Invoke("ShowPlugInDialog", parent); });
}

int PlugIn::Help(HWND owner, int topic, DWORD extra) {
    return Guarded([&] { return Invoke("Help", owner, topic, extra); });
}

}  // namespace ovk
