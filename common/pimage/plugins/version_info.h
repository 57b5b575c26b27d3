// What the version resource of a module's file says.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dialog.h"
#include "platform/version_resource.h"

namespace ovk {

std::optional<VS_FIXEDFILEINFO> GetFixedFileInfo(const std::filesystem::path& path);

platform::VersionNumbers FileVersion(const VS_FIXEDFILEINFO& info);

// Such as "1.2.3.0045".
std::wstring VersionText(const platform::VersionNumbers& version);

// Puts the file version of the module's file, or zeros, in place of the "%s" of a control's text.
void SetDlgItemVersionText(HMODULE module, platform::Dialog& dialog, int controlId);

// Negative, zero or positive as the file version of `a` is below, equal to or above that of `b`. A file without one
// is below every file that has one.
int CompareFileVersions(const std::filesystem::path& a, const std::filesystem::path& b);

// From the translation that suits the user best; at most 199 characters, and empty if there is none.
std::wstring GetCompanyName(const platform::VersionResource& resource);

}  // namespace ovk
