#include "platform/resources.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/handle_table.h"

namespace platform {
namespace {

struct Resources {
    std::span<const StringResource> strings;
    std::span<const DialogTemplate> dialogs;
};
using Modules = HandleTable<Resources>;

template <class Resource>
std::optional<Resource> FindResource(HMODULE module, std::span<const Resource> Resources::*table, unsigned id) {
    return Modules::Instance().With(module, [&](const Resources& resources) {
        const auto found = std::ranges::find(resources.*table, id, &Resource::id);
        return found != (resources.*table).end() ? std::optional(*found) : std::nullopt;
    });
}

std::vector<IconResource> ReadIcons(const std::filesystem::path& file) {
    const std::string bytes = ReadModuleSection(file, PLATFORM_ICON_SECTION).value_or("");
    std::vector<IconResource> icons(bytes.size() / sizeof(IconResource));
    if (!icons.empty()) std::memcpy(icons.data(), bytes.data(), icons.size() * sizeof(IconResource));
    return icons;
}

HICON MakeIcon(const IconResource& resource, bool large) {
    const int side = large ? IconResource::kLargeSide : IconResource::kSmallSide;
    HICON icon(CreateDIBSection({.bmiHeader = {.biWidth = side, .biHeight = -side, .biBitCount = 32}}));
    if (const auto section = GetDIBSection(icon.get())) {
        std::memcpy(section->bits.data(), large ? resource.large : resource.small, section->bits.size());
    }
    return icon;
}

}  // namespace

ModuleResources::ModuleResources(HMODULE module, std::span<const StringResource> strings,
                                 std::span<const DialogTemplate> dialogs)
    : m_module(module) {
    Modules::Instance().Add(module, std::make_unique<Resources>(Resources{strings, dialogs}));
}

ModuleResources::~ModuleResources() {
    Modules::Instance().Remove(m_module);
}

std::optional<DialogTemplate> FindDialogTemplate(HMODULE module, unsigned id) {
    return FindResource(module, &Resources::dialogs, id);
}

}  // namespace platform

std::wstring LoadString(HMODULE module, unsigned id) {
    const auto resource = platform::FindResource(module, &platform::Resources::strings, id);
    return std::wstring(resource ? resource->text : L"");
}

HICON ExtractIcon(const std::filesystem::path& file, DWORD index, bool large) {
    const auto icons = platform::ReadIcons(file);
    return index < icons.size() ? platform::MakeIcon(icons[index], large) : nullptr;
}

HICON LoadIcon(HMODULE module, DWORD id) {
    const auto icons = platform::ReadIcons(GetModuleFileName(module));
    const auto found = std::ranges::find(icons, id, &platform::IconResource::id);
    return found != icons.end() ? platform::MakeIcon(*found, true) : nullptr;
}
