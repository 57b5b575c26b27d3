// A module's version resource, which is read from its file without loading it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/private_profile.h"
#include "platform/types.h"

#define PLATFORM_VERSION_SECTION ".version_resource"

// Gives the module whose own sources hold this line a version resource. `text` is a profile: the two versions, then a
// section of strings for each translation, named by its language and code page in hexadecimal.
//
//     FileVersion = 1.2.3.45
//     ProductVersion = 1.2.0.0
//     [0409fde9]
//     CompanyName = Example
#define PLATFORM_VERSION_RESOURCE(text) \
    [[gnu::used, gnu::retain, gnu::section(PLATFORM_VERSION_SECTION)]] static const char kVersionResource[] = text

struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0xFEEF04BD;
    DWORD dwStrucVersion = 0x00010000;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

namespace platform {

struct VersionTranslation {
    WORD language = 0;
    WORD codePage = 0;
    ProfileSection strings;
};

struct VersionResource {
    VS_FIXEDFILEINFO fixed;
    std::vector<VersionTranslation> translations;
};

// The four numbers of a version, the most significant first.
using VersionNumbers = std::array<WORD, 4>;

constexpr VersionNumbers SplitVersion(DWORD mostSignificant, DWORD leastSignificant) {
    return {static_cast<WORD>(mostSignificant >> 16), static_cast<WORD>(mostSignificant),
            static_cast<WORD>(leastSignificant >> 16), static_cast<WORD>(leastSignificant)};
}

}  // namespace platform

// Nothing if the file is no module, is damaged or has no version resource.
std::optional<platform::VersionResource> GetFileVersionInfo(const std::filesystem::path& path);

// The ANSI code page: UTF-8.
constexpr WORD GetACP() {
    return 65001;
}

// The language of the user's locale, with the primary language in the low 10 bits; US English if it is not known.
WORD GetUserDefaultLangID();
