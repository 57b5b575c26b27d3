#include "common/pimage/plugins/manager_dialogs.h"

#include <utility>

#include "common/pimage/image/center_window.h"
#include "common/pimage/plugins/plugin.h"
#include "platform/debug_output.h"

namespace ovk {
namespace {

constexpr std::size_t kPatternCapacity = 256;
constexpr std::size_t kMessageCapacity = 1024;

std::wstring WithHostName(std::wstring_view pattern, const ManagerSettings& settings, std::wstring_view more = {}) {
    return platform::SubstituteTexts(kMessageCapacity, pattern.substr(0, kPatternCapacity - 1),
                                     {WideField(settings.initInfo.hostText2), more});
}

}  // namespace

bool ConfirmQuarantine(const std::filesystem::path& file) {
    const std::wstring question = platform::SubstituteTexts(
        kMessageCapacity,
        L"The file %s is corrupt and causing plug-in errors. Should this file be added to the quarantine?",
        {platform::PathText(file.filename())});
    return MessageBox(nullptr, question, L"Unrecoverable Plug-in Error", MB_YESNO | MB_ICONERROR) == IDYES;
}

bool RunHostDialogTemplate(PlugIn& plugIn, const ManagerSettings& settings) {
    auto layout = platform::FindDialogTemplate(settings.resourceModule, kCrashDialog);
    if (!layout) return false;
    layout->fontFace = platform::kSystemDialogFont;

    platform::Dialog dialog(settings.resourceModule, *layout, nullptr);
    CenterWindow(dialog.Window());
    dialog.SetItemPath(kCrashPathControl, platform::PathText(plugIn.File().path));
    dialog.SetItemText(kCrashTextControl, WithHostName(dialog.GetItemText(kCrashTextControl), settings));
    // Not through the kind, which might load the plug-in again.
    dialog.SetItemIcon(kIconControl, plugIn.PlugIn::GetIcon(true));

    const auto endOnOk = [](int button) { return button == IDOK ? std::optional(IDOK) : std::nullopt; };
    if (dialog.RunModal(endOnOk) != IDOK) return false;
    plugIn.Disable(dialog.IsItemChecked(kCrashRememberControl));
    return true;
}

void WriteCrashLine(const PlugIn& plugIn, const ManagerSettings& settings) {
    OutputDebugString(WithHostName(LoadString(settings.resourceModule, kCrashLineString), settings, plugIn.FileName()));
}

void ProgressWindow::Show(const std::filesystem::path& plugInFile, const ManagerSettings& settings) {
    if (settings.quiet) return;
    if (!m_dialog) {
        const auto layout = platform::FindDialogTemplate(settings.resourceModule, kProgressDialog);
        if (!layout) return;
        m_dialog =
            std::make_unique<platform::Dialog>(settings.resourceModule, *layout, std::exchange(m_owner, nullptr));
        m_dialog->SetItemText(kProgressTextControl,
                              WithHostName(m_dialog->GetItemText(kProgressTextControl), settings));
    }
    m_dialog->SetItemText(kProgressFileControl, platform::PathText(plugInFile.filename()));
    m_dialog->SetItemPath(kProgressFolderControl, platform::PathText(plugInFile.parent_path()));
    m_dialog->SetItemIcon(kIconControl, ExtractIcon(plugInFile, 0, true));
    m_dialog->Update();
}

}  // namespace ovk
