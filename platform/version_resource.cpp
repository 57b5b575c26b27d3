/*
 * Reads a module's version profile from its file and turns it into the fixed version numbers and
 * one entry per translation, and maps the user's locale to a language identifier. Keys in the
 * first section supply the two versions, while sections with a hexadecimal name supply the
 * translations.
 */
#include "platform/version_resource.h"

#include <cstdlib>
#include <cwchar>
#include <tuple>

#include "platform/module.h"

namespace {

// The most and the least significant half; missing numbers are 0.
std::pair<DWORD, DWORD> ParseVersion(const std::wstring* text) {
    platform::VersionNumbers numbers{};
    if (text) std::swscanf(text->c_str(), L"%hu.%hu.%hu.%hu", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    return {DWORD{numbers[0]} << 16 | numbers[1], DWORD{numbers[2]} << 16 | numbers[3]};
}

}  // namespace

std::optional<platform::VersionResource> GetFileVersionInfo(const std::filesystem::path& path) {
    const auto text = platform::ReadModuleSection(path, PLATFORM_VERSION_SECTION);
    if (!text) return std::nullopt;
    const auto sections = platform::ParseProfile(text->c_str());

    platform::VersionResource resource;
    VS_FIXEDFILEINFO& fixed = resource.fixed;
    // Relies on ParseProfile returning at least one section; a version key that is not found
    // counts as 0.0.0.0.
    std::tie(fixed.dwFileVersionMS, fixed.dwFileVersionLS) = ParseVersion(sections[0].Find(L"FileVersion"));
    std::tie(fixed.dwProductVersionMS, fixed.dwProductVersionLS) = ParseVersion(sections[0].Find(L"ProductVersion"));
    for (const platform::ProfileSection& section : sections) {
        WORD language = 0;
        WORD codePage = 0;
        // The width of 4 splits the eight digits: "0409fde9" gives 0x0409 and 0xFDE9. Sections
        // whose names do not yield both numbers are skipped.
        if (std::swscanf(section.name.c_str(), L"%4hx%4hx", &language, &codePage) == 2) {
            resource.translations.push_back({language, codePage, section});
        }
    }
    return resource;
}

WORD GetUserDefaultLangID() {
    constexpr WORD kUsEnglish = 0x0409;
    // The first matching prefix wins, so pt_BR and zh_TW must stay ahead of pt and zh.
    static constexpr std::pair<std::string_view, WORD> kLanguages[] = {
        {"en_GB", 0x0809}, {"pt_BR", 0x0416}, {"zh_TW", 0x0404}, {"de", 0x0407}, {"es", 0x0C0A},
        {"fr", 0x040C},    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412}, {"nl", 0x0413},
        {"pl", 0x0415},    {"pt", 0x0816},    {"ru", 0x0419},    {"sv", 0x041D}, {"zh", 0x0804},
    };
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = std::getenv(variable);
        if (!locale || !*locale) continue;
        for (const auto& [prefix, language] : kLanguages) {
            if (std::string_view(locale).starts_with(prefix)) return language;
        }
        // The first variable that is set and not empty decides, even if its language is not in the
        // table.
        break;
    }
    return kUsEnglish;
}
