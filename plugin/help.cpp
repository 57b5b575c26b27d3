/*
 * Opens the help file that lies beside the module, and shows a message if that fails with a
 * description.
 */
#include "plugin/help.h"

#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/html_help.h"

namespace ovk {
namespace {

HMODULE g_helpModule = nullptr;

const std::filesystem::path& HelpPath() {
    // Worked out once, on first use, so SetHelpModule must run before that. A module named a.dll
    // gives a.chm in the same folder.
    static const std::filesystem::path path = GetModuleFileName(g_helpModule).replace_extension(".chm");
    return path;
}

void ShowHtmlHelpError(HWND owner, const std::wstring& description) {
    // A failure without a description stays silent.
    if (!description.empty()) MessageBox(owner, description, platform::PathText(HelpPath()), MB_OK);
}

}  // namespace

void SetHelpModule(HMODULE module) {
    g_helpModule = module;
}

void ShowHelpTopic(DWORD contextId, HWND owner) {
    // Owned by the desktop and not topmost, the help does not hide the host's windows.
    const platform::HelpResult help =
        HtmlHelp(GetDesktopWindow(), HelpPath(), contextId != 0 ? std::optional(contextId) : std::nullopt);
    if (help.window) {
        SetWindowTopmost(help.window, false);
    } else {
        ShowHtmlHelpError(owner, help.error);
    }
}

}  // namespace ovk
