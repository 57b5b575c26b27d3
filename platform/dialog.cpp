/*
 * Keeps the state of dialogs in memory and shows it through the installed UserInterface, or as
 * text on the terminal if there is none. The setters change only the stored controls; nothing
 * appears until Update, which RunModal calls before it waits for each button. Interfaces nest
 * through a global pointer, each restoring the one before it.
 */
#include "platform/dialog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/text.h"

namespace platform {
namespace {

// Template sizes are in dialog units, fractions of a character of 6 by 13 pixels: 200 by 80 units
// become 200 * 6 / 4 = 300 by 80 * 13 / 8 = 130 pixels.
constexpr int kUnitsPerCharacter = 4;
constexpr int kUnitsPerLine = 8;
constexpr SIZE kCharacterPixels{6, 13};

std::atomic<UserInterface*> g_userInterface = nullptr;

void PrintLine(std::FILE* stream, std::wstring_view text) {
    std::fprintf(stream, "%s\n", ToUtf8(text).c_str());
    std::fflush(stream);
}

void PrintDialog(const Dialog& dialog) {
    PrintLine(stdout, dialog.Layout().caption);
    for (const DialogControl& control : dialog.Controls()) {
        const ControlKind kind = control.layout.kind;
        const bool isButton = kind == ControlKind::Button || kind == ControlKind::DefaultButton;
        if (!isButton && !control.text.empty()) PrintLine(stdout, L"  " + control.text);
    }
}

// Null if there is none.
auto* FindControl(auto& controls, int id) {
    // If several controls share an id, the first one counts.
    const auto found = std::ranges::find(controls, id, [](const DialogControl& control) { return control.layout.id; });
    return found != controls.end() ? &*found : nullptr;
}

}  // namespace

Dialog::Dialog(HMODULE module, const DialogTemplate& layout, HWND owner)
    : m_layout(layout),
      m_window(CreateWindow(owner, {0, 0, layout.size.cx * kCharacterPixels.cx / kUnitsPerCharacter,
                                    layout.size.cy * kCharacterPixels.cy / kUnitsPerLine})) {
    // Each text is copied, so that setting it leaves the template as it was. An icon id of 0 means
    // no icon.
    for (const ControlTemplate& control : layout.controls) {
        m_controls.push_back(
            {control, std::wstring(control.text), control.iconId != 0 ? LoadIcon(module, control.iconId) : nullptr});
    }
}

std::wstring Dialog::GetItemText(int id) const {
    const DialogControl* control = FindControl(m_controls, id);
    return control ? control->text : L"";
}

void Dialog::SetItemText(int id, std::wstring_view text) {
    if (DialogControl* control = FindControl(m_controls, id)) control->text = text;
}

void Dialog::SetItemPath(int id, std::wstring_view path) {
    constexpr std::wstring_view kEllipsis = L"...";
    DialogControl* control = FindControl(m_controls, id);
    if (!control) return;
    // The room is an estimate in characters, and at least the ellipsis itself. A control 40 units
    // wide has room for 10, so 7 are kept: of a path of 20, the first 3 and the last 4, with 13
    // replaced between them.
    const std::size_t room = std::max<int>(control->layout.size.cx / kUnitsPerCharacter, kEllipsis.size());
    const std::size_t kept = room - kEllipsis.size();
    control->text = path;
    if (path.size() > room) control->text.replace(kept / 2, path.size() - kept, kEllipsis);
}

void Dialog::SetItemIcon(int id, HICON icon) {
    if (DialogControl* control = FindControl(m_controls, id)) control->icon = std::move(icon);
}

bool Dialog::IsItemChecked(int id) const {
    const DialogControl* control = FindControl(m_controls, id);
    return control && control->checked;
}

void Dialog::CheckItem(int id, bool checked) {
    if (DialogControl* control = FindControl(m_controls, id)) control->checked = checked;
}

void Dialog::Update() const {
    // The pointer is loaded once, so the test and the call see the same interface.
    if (UserInterface* user = g_userInterface) {
        user->ShowDialog(*this);
    } else {
        PrintDialog(*this);
    }
}

int Dialog::RunModal(FunctionRef<std::optional<int>(int)> onCommand) {
    for (;;) {
        Update();
        UserInterface* user = g_userInterface;
        const int button = user ? user->AwaitButton(*this) : IDCANCEL;
        // The callback sees IDCANCEL too and may answer a result of its own for it. Without an
        // interface the button is IDCANCEL, so the loop ends after one round instead of waiting
        // forever.
        const std::optional<int> result = onCommand(button);
        if (result || button == IDCANCEL) return result.value_or(IDCANCEL);
    }
}

// The exchange installs this object and fetches its predecessor in one step. Nested interfaces
// must be destroyed in reverse order, or a dead one would be restored.
UserInterface::UserInterface() : m_previous(g_userInterface.exchange(this)) {}

UserInterface::~UserInterface() {
    g_userInterface = m_previous;
}

}  // namespace platform

int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned style) {
    if (platform::UserInterface* user = platform::g_userInterface)
        return user->ShowMessage(owner, text, caption, style);
    platform::PrintLine(stderr, std::wstring(caption).append(L": ").append(text));
    // MB_OK has no bit to test, so whatever lacks the MB_YESNO bit gets IDOK: MB_YESNO with
    // MB_ICONERROR is 0x14 and gives IDNO, while MB_ICONEXCLAMATION alone gives IDOK.
    return style & MB_YESNO ? IDNO : IDOK;
}
