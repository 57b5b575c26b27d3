// The engine that shows compiled help files. It can be replaced; the default has no viewer, and only says why a file
// is not shown.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/window.h"

namespace platform {

struct HelpResult {
    HWND window = nullptr;  // The engine's; null on failure.
    std::wstring error;     // For the user; may be empty even on failure.
};

// Stands in for the default while the object lives. Create and destroy it while no other thread opens help.
class HelpEngine {
public:
    HelpEngine();
    virtual ~HelpEngine();
    HelpEngine(const HelpEngine&) = delete;
    HelpEngine& operator=(const HelpEngine&) = delete;

    virtual HelpResult Open(HWND owner, const std::filesystem::path& file, std::optional<DWORD> context) = 0;

private:
    HelpEngine* m_previous;
};

}  // namespace platform

// Opens `file` at a context, or without one at its default topic.
platform::HelpResult HtmlHelp(HWND owner, const std::filesystem::path& file, std::optional<DWORD> context);
