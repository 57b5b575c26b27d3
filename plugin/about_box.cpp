/*
 * Builds the about dialog from the module's template, centres it and fills in the version text
 * before the modal loop starts.
 */
#include "plugin/about_box.h"

#include "common/pimage/image/center_window.h"
#include "common/pimage/plugins/version_info.h"
#include "platform/dialog.h"
#include "resources/resource_ids.h"

namespace ovk {
namespace {

// OK and Cancel yield a result; other buttons yield none.
std::optional<int> AboutDlgProc(int button) {
    return button == IDOK || button == IDCANCEL ? std::optional(button) : std::nullopt;
}

}  // namespace

void ShowAboutBox(HMODULE module, HWND parent) {
    // value() throws if no template was found.
    const platform::DialogTemplate layout = platform::FindDialogTemplate(module, kAboutDialog).value();
    platform::Dialog dialog(module, layout, parent);
    CenterWindow(dialog.Window());
    SetDlgItemVersionText(module, dialog, kVersionControl);
    dialog.RunModal([](int button) { return AboutDlgProc(button); });
}

}  // namespace ovk
