/*
 * Runs a check for the twelve pairs of four pixel formats and three interpolations, shared by the
 * perspective and rotation tests.
 */
#pragma once

#include <functional>

#include "common/pimage/filters/framework/interpolation.h"
#include "tests/support/filter_contract.h"
#include "tests/support/markers.h"

namespace ovk::test {

inline void ForEachFormatAndInterpolation(const std::function<void(PixelFormat, Interpolation)>& check) {
    for (const auto format : {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        for (const auto interpolation : {Interpolation::Nearest, Interpolation::Bilinear, Interpolation::Bicubic}) {
            // Names the current pair in a failure message, since the check's own lines are the
            // same for all pairs.
            SCOPED_TRACE(testing::PrintToString(format) + " by " + std::to_string(static_cast<int>(interpolation)));
            check(format, interpolation);
        }
    }
}

}  // namespace ovk::test
