/*
 * Resizes a surface one axis at a time. AxisTaps first works out, for each output column and row,
 * which source pixels count and by how much. For each output row, MixRows then blends source rows
 * into one line as wide as the source, and MixColumns blends that line into each output pixel.
 * Weights along one axis do not depend on the other, so each set is computed once.
 */
#include "platform/d2d/scale.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace platform::d2d {
namespace {

// The source pixels of one output position.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

double Weight(Interpolation interpolation, double distance) {
    if (interpolation == Interpolation::Linear) return std::max(0.0, 1.0 - distance);
    if (distance < 1.0) return (1.5 * distance - 2.5) * distance * distance + 1.0;
    return distance < 2.0 ? ((-0.5 * distance + 2.5) * distance - 4.0) * distance + 2.0 : 0.0;
}

// Positions count from `sourceBegin`.
std::vector<Taps> AxisTaps(int begin, int end, int sourceBegin, int sourceLength, double scale,
                           Interpolation interpolation) {
    const bool cubic = interpolation == Interpolation::Cubic;
    // When shrinking, cubic stretches its curve to cover the source pixels that fall together: at
    // scale 0.5 the spacing is 2 and the reach 4. Linear keeps a reach of 1.
    const double spacing = cubic ? std::max(1.0, 1.0 / scale) : 1.0;
    const double reach = (cubic ? 2.0 : 1.0) * spacing;
    std::vector<Taps> axis;
    for (int position = begin; position < end; ++position) {
        // Maps pixel centres, not corners: at scale 2 with the source at 0, position 1 gives 0.25,
        // so pixels 0 and 1 weigh 0.75 and 0.25. The clamp keeps the centre within half a pixel of
        // the source, so at least one pixel has weight.
        const double centre = std::clamp((position + 0.5) / scale - 0.5 - sourceBegin, -0.5, sourceLength - 0.5);
        Taps& taps = axis.emplace_back(Taps{std::max(0, SaturateCeil(centre - reach))});
        const int last = std::min(sourceLength - 1, SaturateFloor(centre + reach));
        for (int i = taps.first; i <= last; ++i) {
            taps.weights.push_back(static_cast<float>(Weight(interpolation, std::abs(i - centre) / spacing)));
        }
        const double total = std::accumulate(taps.weights.begin(), taps.weights.end(), 0.0);
        // Taps cut off at the source's edge add up to less or more than 1. Dividing by the total
        // keeps a flat colour unchanged there.
        for (float& weight : taps.weights) weight = static_cast<float>(weight / total);
    }
    return axis;
}

void MixRows(const Surface& source, const Taps& taps, std::span<Color> mixed) {
    // The caller reuses this line for each output row, so the previous sums must go first.
    std::ranges::fill(mixed, Color{});
    int y = source.Rect().top + taps.first;
    for (const float weight : taps.weights) {
        const Color* row = source.Pixel(source.Rect().left, y++);
        for (Color& sum : mixed) sum += *row++ * weight;
    }
}

Color MixColumns(const Color* row, const Taps& taps) {
    Color sum{};
    row += taps.first;
    for (const float weight : taps.weights) sum += *row++ * weight;
    return sum;
}

}  // namespace

RECT ScaledRect(const RECT& rect, D2D1_VECTOR_2F scale) {
    // With edges held within 2^29 of the origin, a width or height is at most 2^30 and fits in 32
    // bits.
    constexpr double kFarthest = 1 << 29;
    const auto scaled = [&](LONG position, double factor) {
        return SaturateRound(std::clamp(position * factor, -kFarthest, kFarthest));
    };
    const LONG left = scaled(rect.left, scale.x);
    const LONG top = scaled(rect.top, scale.y);
    // Keeps at least one pixel: 0 to 1 at scale 0.25 would round to 0 to 0, and becomes 0 to 1.
    return {left, top, std::max(left + 1, scaled(rect.right, scale.x)),
            std::max(top + 1, scaled(rect.bottom, scale.y))};
}

Surface Resample(const Surface& source, D2D1_VECTOR_2F scale, Interpolation interpolation, const RECT& wanted) {
    Surface result(wanted);
    const RECT& from = source.Rect();
    const auto columns = AxisTaps(wanted.left, wanted.right, from.left, source.Width(), scale.x, interpolation);
    const auto rows = AxisTaps(wanted.top, wanted.bottom, from.top, source.Height(), scale.y, interpolation);
    ForEachBand(wanted, [&](int top, int bottom) {
        // Each band has its own line, so bands share no scratch memory and write only their own
        // rows of the result.
        std::vector<Color> mixed(source.Width());
        for (int y = top; y < bottom; ++y) {
            MixRows(source, rows[y - wanted.top], mixed);
            Color* out = result.Pixel(wanted.left, y);
            for (const Taps& taps : columns) *out++ = MixColumns(mixed.data(), taps);
        }
    });
    return result;
}

}  // namespace platform::d2d
