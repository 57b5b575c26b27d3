/*
 * Reads version resources and turns them into numbers, texts, an order of files and a company
 * name. A file without a resource gives an empty optional, and the users of it choose their own
 * substitute, such as zeros for the dialog text or the lowest rank in a comparison. The company
 * name comes from the translation that scores highest for the user's language and code page.
 */
#include "common/pimage/plugins/version_info.h"

#include <algorithm>

#include "platform/text.h"

namespace ovk {
namespace {

constexpr std::size_t kTextCapacity = 80;
constexpr std::size_t kMaxCompanyNameLength = 199;

// The language counts for more than the code page.
int Suitability(const platform::VersionTranslation& translation) {
    constexpr WORD kPrimaryLanguageMask = 0x3FF;
    constexpr WORD kNeutralLanguage = 0;
    const WORD user = GetUserDefaultLangID();
    const WORD primary = translation.language & kPrimaryLanguageMask;
    const int codePageScore = translation.codePage == GetACP() ? 1 : 0;
    // For a user with 0x0409, a translation in 0x0409 scores 6, one in 0x0809 scores 4, a neutral
    // one 2 and others 0. These steps are 2 apart, so the extra point for the code page only
    // decides between equals.
    if (translation.language == user) return 6 + codePageScore;
    if (primary == (user & kPrimaryLanguageMask)) return 4 + codePageScore;
    return (primary == kNeutralLanguage ? 2 : 0) + codePageScore;
}

}  // namespace

std::optional<VS_FIXEDFILEINFO> GetFixedFileInfo(const std::filesystem::path& path) {
    const auto resource = GetFileVersionInfo(path);
    return resource ? std::optional(resource->fixed) : std::nullopt;
}

platform::VersionNumbers FileVersion(const VS_FIXEDFILEINFO& info) {
    return platform::SplitVersion(info.dwFileVersionMS, info.dwFileVersionLS);
}

std::wstring VersionText(const platform::VersionNumbers& version) {
    return platform::FormatWide(kTextCapacity, L"%d.%d.%d.%.4d", version[0], version[1], version[2], version[3]);
}

void SetDlgItemVersionText(HMODULE module, platform::Dialog& dialog, int controlId) {
    const VS_FIXEDFILEINFO info = GetFixedFileInfo(GetModuleFileName(module)).value_or(VS_FIXEDFILEINFO{});
    const std::wstring version = VersionText(FileVersion(info));
    dialog.SetItemText(controlId, platform::SubstituteTexts(kTextCapacity, dialog.GetItemText(controlId), {version}));
}

int CompareFileVersions(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto infoA = GetFixedFileInfo(a);
    const auto infoB = GetFixedFileInfo(b);
    if (!infoA || !infoB) return infoA.has_value() - infoB.has_value();
    const platform::VersionNumbers versionA = FileVersion(*infoA);
    const platform::VersionNumbers versionB = FileVersion(*infoB);
    const auto [numberA, numberB] = std::ranges::mismatch(versionA, versionB);
    return numberA == versionA.end() ? 0 : *numberA - *numberB;
}

std::wstring GetCompanyName(const platform::VersionResource& resource) {
    if (resource.translations.empty()) return {};
    // Of equal scores the first translation wins.
    const auto best = std::ranges::max_element(resource.translations, {}, Suitability);
    const std::wstring* name = best->strings.Find(L"CompanyName");
    return name ? name->substr(0, kMaxCompanyNameLength) : L"";
}

}  // namespace ovk
