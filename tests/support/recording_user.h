/*
 * Plays the user without a screen: a test sets the answers, runs code that opens dialogs or
 * messages, and then reads what was recorded, in order of appearance. Left as it is, it cancels
 * dialogs and answers No to messages.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ovk::test {

// Takes the terminal's place: notes what is shown, and answers as told.
struct RecordingUser : platform::UserInterface {
    struct ShownDialog {
        unsigned id;
        RECT rect;
        std::map<int, std::wstring> texts;
        int iconCount = 0;
    };
    struct Message {
        std::wstring text;
        std::wstring caption;
        unsigned style;
    };

    int button = IDCANCEL;
    int checkBox = platform::kNoControlId;  // Ticked before the button is pressed.
    int messageButton = IDNO;
    std::vector<ShownDialog> dialogs;
    std::vector<Message> messages;

    void ShowDialog(const platform::Dialog& dialog) override {
        dialogs.push_back({dialog.Layout().id, GetWindowRect(dialog.Window())});
        // The texts are keyed by control id, so of several controls that share an id the last
        // one's text remains, while each icon still counts.
        for (const platform::DialogControl& control : dialog.Controls()) {
            dialogs.back().texts[control.layout.id] = control.text;
            dialogs.back().iconCount += control.icon != nullptr;
        }
    }
    int AwaitButton(platform::Dialog& dialog) override {
        dialog.CheckItem(checkBox, true);
        return button;
    }
    int ShowMessage(HWND, std::wstring_view text, std::wstring_view caption, unsigned style) override {
        // The views are copied into strings, since the caller's text may be gone when the test
        // looks.
        messages.push_back({std::wstring(text), std::wstring(caption), style});
        return messageButton;
    }
};

}  // namespace ovk::test
