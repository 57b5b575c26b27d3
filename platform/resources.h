// A module's strings, dialog templates and icons.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/gdi.h"
#include "platform/module.h"

#define PLATFORM_ICON_SECTION ".icon_resources"

// Marks the definition of a module's one array of IconResource, which is read from its file without loading it.
#define PLATFORM_ICON_RESOURCES [[gnu::used, gnu::retain, gnu::section(PLATFORM_ICON_SECTION)]]

namespace platform {

struct StringResource {
    unsigned id;
    std::wstring_view text;
};

// Rows run from the top, and the fourth byte of a pixel is its alpha.
struct IconResource {
    static constexpr int kLargeSide = 32;
    static constexpr int kSmallSide = 16;

    DWORD id = 0;
    RGBQUAD large[kLargeSide * kLargeSide];
    RGBQUAD small[kSmallSide * kSmallSide];
};

enum class ControlKind { Text, CenteredText, GroupBox, Icon, Button, DefaultButton, CheckBox };

// The id of a control that nothing refers to.
inline constexpr int kNoControlId = -1;

// Positions and sizes are in dialog units: quarters of a character's width and eighths of its height.
struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::Text;
    std::wstring_view text;
    POINT position;
    SIZE size;
    DWORD iconId = 0;
};

struct DialogTemplate {
    unsigned id = 0;
    std::wstring_view caption;
    std::wstring_view fontFace;
    int fontPoints = 0;
    SIZE size;
    std::span<const ControlTemplate> controls;
};

// Gives a module these resources while the object lives; they must outlive it. A module has one as a static object.
class ModuleResources {
public:
    ModuleResources(HMODULE module, std::span<const StringResource> strings, std::span<const DialogTemplate> dialogs);
    ~ModuleResources();
    ModuleResources(const ModuleResources&) = delete;
    ModuleResources& operator=(const ModuleResources&) = delete;

private:
    HMODULE m_module;
};

std::optional<DialogTemplate> FindDialogTemplate(HMODULE module, unsigned id);

}  // namespace platform

// Empty if the module has no such string.
std::wstring LoadString(HMODULE module, unsigned id);

// A top-down 32-bit section; null for no icon.
using HICON = platform::UniqueBitmap;

// The icon at a position among those of a module's file.
HICON ExtractIcon(const std::filesystem::path& file, DWORD index, bool large);
HICON LoadIcon(HMODULE module, DWORD id);
