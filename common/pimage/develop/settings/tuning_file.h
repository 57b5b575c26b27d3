// The INI file whose values override the constants of local contrast enhancement and of the light curve.
#pragma once

#include <cstdlib>

#include "platform/private_profile.h"

namespace ovk {

// The environment variable that names the file by its absolute path.
inline constexpr const char* kTuningFileVariable = "PALIMAR_TUNING_FILE";

// Reads the file at every call; `fallback` if it or the key is missing.
inline unsigned ReadTuningValue(std::wstring_view section, std::wstring_view key, int fallback) {
    // Where there are no drive letters this is no absolute path, and so names no file.
    constexpr const char* kDefaultFile = "C:\\tmp\\Morvia.ini";
    const char* file = std::getenv(kTuningFileVariable);
    return GetPrivateProfileInt(section, key, fallback, file ? file : kDefaultFile);
}

}  // namespace ovk
