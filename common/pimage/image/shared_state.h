// Process-wide objects that belong to no one operation.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

namespace ovk {

// Feature switches, all off.
inline constexpr std::array<bool, 141> g_featureFlags{};

// The one switch that is consulted, by the resample filter.
inline constexpr std::size_t kResampleFeatureSwitch = 98;

// For work that must not run on two threads at once and has no lock of its own.
inline std::recursive_mutex g_sharedLock;

}  // namespace ovk
