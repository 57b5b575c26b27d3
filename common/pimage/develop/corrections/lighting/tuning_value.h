#pragma once

#include <limits>
#include <string_view>

#include "common/pimage/develop/settings/tuning_file.h"

namespace ovk {

// An integer that the tuning file may override.
struct TuningValue {
    std::wstring_view section;
    std::wstring_view key;
    int fallback;
    int least = 0;
    int most = std::numeric_limits<int>::max();

    // Reads the file anew. A value that is missing or out of range gives the fallback.
    int Read() const {
        const auto value = static_cast<int>(ReadTuningValue(section, key, fallback));
        return value >= least && value <= most ? value : fallback;
    }
};

}  // namespace ovk
