// The settings that a user has stored as the starting point for the RAW photos of a camera.
#pragma once

#include <string_view>

#include "common/pimage/develop/settings/settings_mask.h"

namespace ovk {

// Under the current user: a value for each camera, which holds a settings document.
inline constexpr std::wstring_view kDefaultRawSettingsKey =
    L"Software\\OVK Systems\\Develop Mode\\Default Raw Settings";

// The name of the defaults that belong to no particular camera.
inline constexpr std::wstring_view kGenericCamera = L"Generic";

// Reduces `mask` to the parts that the camera's defaults hold, and copies those into `target`. A missing or unreadable
// value holds none. Each camera's value is read once in the life of the process. May be called from any thread.
void LoadDefaultRawSettings(std::wstring_view camera, CDevelopSettingsMask& mask, DevelopSettings& target);

}  // namespace ovk
