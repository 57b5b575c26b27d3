// What the plug-in manager shows. The templates and strings are those of its resource module; a dialog whose template
// is not there is skipped.
#pragma once

#include <filesystem>
#include <memory>

#include "common/pimage/plugins/manager_settings.h"
#include "platform/dialog.h"

namespace ovk {

class PlugIn;

inline constexpr unsigned kCrashDialog = 6701;
inline constexpr int kCrashPathControl = 6718;
inline constexpr int kCrashTextControl = 6719;
inline constexpr int kCrashRememberControl = 6720;

inline constexpr unsigned kProgressDialog = 6703;
inline constexpr int kProgressTextControl = 6722;
inline constexpr int kProgressFolderControl = 6727;
inline constexpr int kProgressFileControl = 6728;

// In both dialogs.
inline constexpr int kIconControl = 6721;

inline constexpr unsigned kUnknownMakerString = 6741;
inline constexpr unsigned kCrashLineString = 6753;

// Asks whether a file is to go into quarantine.
bool ConfirmQuarantine(const std::filesystem::path& file);

// Tells the user of a crash and offers to disable the plug-in. Answers whether it was disabled.
bool RunHostDialogTemplate(PlugIn& plugIn, const ManagerSettings& settings);
// Tells only the debugger.
void WriteCrashLine(const PlugIn& plugIn, const ManagerSettings& settings);

// The window that names each plug-in while it is being asked about itself.
class ProgressWindow {
public:
    void SetOwner(HWND owner) { m_owner = owner; }
    void Show(const std::filesystem::path& plugInFile, const ManagerSettings& settings);
    // Forgets the owner too.
    void Close() { *this = {}; }

private:
    HWND m_owner = nullptr;
    std::unique_ptr<platform::Dialog> m_dialog;
};

}  // namespace ovk
