#include "common/pimage/develop/settings/legacy_crop.h"

#include <climits>
#include <cmath>
#include <numbers>
#include <utility>

namespace ovk {
namespace {

using Corners = std::array<RelativePoint, 4>;

constexpr double kPi = std::numbers::pi;

// The corners have y from the bottom.
std::optional<StraightenedCrop> Enclose(const Corners& corners, double angle) {
    StraightenedCrop crop{.angle = angle, .topLeft = {1.0, 1.0}};
    for (const RelativePoint& corner : corners) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return std::nullopt;
        crop.topLeft = {std::min(crop.topLeft.x, corner.x), std::min(crop.topLeft.y, 1.0 - corner.y)};
        crop.bottomRight = {std::max(crop.bottomRight.x, corner.x), std::max(crop.bottomRight.y, 1.0 - corner.y)};
    }
    if (crop.topLeft.x >= crop.bottomRight.x || crop.topLeft.y >= crop.bottomRight.y) return std::nullopt;
    return crop;
}

// The slope of the flatter of the two edges that meet in the lowest corner, in radians.
double TiltOf(const Corners& corners) {
    std::size_t lowest = 0;
    for (std::size_t i = corners.size() - 1; i > 0; --i) {
        if (corners[i].y <= corners[lowest].y) lowest = i;
    }
    const RelativePoint& from = corners[lowest];
    const auto slopeTo = [&](const RelativePoint& to) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double slope = std::asin(dy / std::sqrt(dx * dx + dy * dy));
        return from.x > to.x ? -slope : slope;
    };
    const double next = slopeTo(corners[(lowest + 1) % corners.size()]);
    const double previous = slopeTo(corners[(lowest + corners.size() - 1) % corners.size()]);
    return std::abs(next) < std::abs(previous) ? next : previous;
}

}  // namespace

std::optional<StraightenedCrop> ConvertLegacyCropCorners(const Corners& corners) {
    const auto& [first, second, third, fourth] = corners;
    if (first.x == second.x || first.x == third.x || first.x == fourth.x) return Enclose(corners, 0.0);

    // The document does not give the image's proportion; it is the one that makes the first corner a right angle.
    const double aspect =
        std::sqrt(-(second.y - first.y) * (fourth.y - first.y) / ((fourth.x - first.x) * (second.x - first.x)));
    if (!(aspect > 0.0)) return std::nullopt;
    Corners turned = corners;
    for (RelativePoint& corner : turned) corner.x *= aspect;

    const double tilt = TiltOf(turned);
    const double cosine = std::cos(-tilt);
    const double sine = std::sin(-tilt);
    const double boxWidth = aspect * cosine + std::abs(sine);
    const double boxHeight = aspect * std::abs(sine) + cosine;
    for (RelativePoint& corner : turned) {
        const double x = corner.x - aspect / 2.0;
        const double y = corner.y - 0.5;
        corner = {(x * cosine - y * sine + boxWidth / 2.0) / boxWidth,
                  (y * cosine + x * sine + boxHeight / 2.0) / boxHeight};
    }
    return Enclose(turned, tilt * 180.0 / kPi);
}

std::optional<Proportion> ApproximateProportion(double value) {
    constexpr int kMaxDenominator = 200;
    if (!(value >= 0.0 && value <= INT_MAX)) return std::nullopt;

    std::int64_t numerator = 1;
    std::int64_t denominator = 0;
    std::int64_t previousNumerator = 0;
    std::int64_t previousDenominator = 1;
    for (double rest = value; rest <= INT_MAX;) {
        const auto term = static_cast<std::int64_t>(rest);
        if (term * denominator + previousDenominator > kMaxDenominator) break;
        previousNumerator = std::exchange(numerator, term * numerator + previousNumerator);
        previousDenominator = std::exchange(denominator, term * denominator + previousDenominator);
        const double fraction = rest - static_cast<double>(term);
        if (fraction == 0.0) break;
        rest = 1.0 / fraction;
    }
    if (numerator > INT_MAX) return std::nullopt;
    return Proportion{static_cast<int>(numerator), static_cast<int>(denominator)};
}

}  // namespace ovk
