// Dialogs and message boxes. What shows them can be replaced; by default their texts go to the terminal, and every
// question gets the answer that changes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/function_ref.h"
#include "platform/resources.h"
#include "platform/window.h"

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;

// Answers the id of the button pressed.
int MessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned style);

namespace platform {

inline constexpr std::wstring_view kSystemDialogFont = L"MS Shell Dlg";

struct DialogControl {
    ControlTemplate layout;
    std::wstring text;
    HICON icon;
    bool checked = false;
};

// A window with the controls of a template, used by one thread. An id that no control has is ignored.
class Dialog {
public:
    // Icons come from `module`.
    Dialog(HMODULE module, const DialogTemplate& layout, HWND owner);

    HWND Window() const { return m_window.get(); }
    const DialogTemplate& Layout() const { return m_layout; }
    const std::vector<DialogControl>& Controls() const { return m_controls; }

    std::wstring GetItemText(int id) const;
    void SetItemText(int id, std::wstring_view text);
    // Puts an ellipsis in the middle of a path that is too long for the control.
    void SetItemPath(int id, std::wstring_view path);
    void SetItemIcon(int id, HICON icon);
    bool IsItemChecked(int id) const;
    void CheckItem(int id, bool checked);

    // Shows a modeless dialog as it is now.
    void Update() const;
    // Shows the dialog and passes the id of each button pressed to `onCommand`, until that answers a result. The
    // close box and the Esc key count as IDCANCEL, and end the dialog in any case.
    int RunModal(FunctionRef<std::optional<int>(int buttonId)> onCommand);

private:
    DialogTemplate m_layout;
    UniqueWindow m_window;
    std::vector<DialogControl> m_controls;
};

// Stands in for the terminal while the object lives. Create and destroy it while no other thread shows anything.
class UserInterface {
public:
    UserInterface();
    virtual ~UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    virtual void ShowDialog(const Dialog& dialog) = 0;
    // These two answer the id of the button pressed.
    virtual int AwaitButton(Dialog& dialog) = 0;
    virtual int ShowMessage(HWND owner, std::wstring_view text, std::wstring_view caption, unsigned style) = 0;

private:
    UserInterface* m_previous;
};

}  // namespace platform
