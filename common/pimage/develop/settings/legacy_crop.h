// How flat settings documents describe a crop.
#pragma once

#include <array>
#include <optional>

#include "common/pimage/develop/settings/detail_sections.h"

namespace ovk {

// A turn of the image, and a rectangle in fractions of the turned image's bounding box, y from the top.
struct StraightenedCrop {
    double angle = 0.0;  // In degrees.
    RelativePoint topLeft;
    RelativePoint bottomRight;
};

// `corners` go round a rectangle that may be tilted, in fractions of the image with y from the bottom. Nothing if they
// enclose no area or are no rectangle in an image of any proportion.
std::optional<StraightenedCrop> ConvertLegacyCropCorners(const std::array<RelativePoint, 4>& corners);

struct Proportion {
    int numerator = 0;
    int denominator = 0;

    bool operator==(const Proportion&) const = default;
};

// The last convergent of the value's continued fraction whose denominator is at most 200. Nothing if the value is
// negative or too large for it.
std::optional<Proportion> ApproximateProportion(double value);

}  // namespace ovk
