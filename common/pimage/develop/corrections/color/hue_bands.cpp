/*
 * Spreads amounts given for eight hue bands into tables with an entry for each hue index.
 * BuildHueBandTable blends neighbouring bands with soft shoulders, BuildBandTables joins four such
 * tables into one, and LocalBands does this once for each local adjustment when it is constructed.
 * Pixels are then looked up through HueIndex, without any of the exponentials.
 */
#include "common/pimage/develop/corrections/color/hue_bands.h"

#include <cmath>

#include "common/pimage/develop/settings/develop_params.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

// In degrees. Boundary k lies between bands k and k + 1; band 0 wraps across 360.
constexpr std::array<float, kHueBands> kBoundaries = {0, 47, 80, 143, 195, 235, 280, 327};
constexpr float kShoulder = 10;

// From 0 to 1. The ninth plateau is band 0's other end.
float Plateau(int plateau, float angle) {
    const float low = plateau == 0 ? kBoundaries.back() - 360 : kBoundaries[plateau - 1] + kShoulder;
    const float high = plateau == kHueBands ? 360 : kBoundaries[plateau] - kShoulder;
    const float outside = std::max({low - angle, angle - high, 0.0f});
    return std::pow(2.7182817f, -0.005f * outside * outside);
}

HueBandAmounts Scaled(std::span<const int, kHueBands> percents, float factor) {
    HueBandAmounts amounts;
    std::ranges::transform(percents, amounts.begin(),
                           [&](int percent) { return static_cast<float>(percent) * factor; });
    return amounts;
}

HueBandValuesTable TablesOf(const SelectiveAdjustment& adjustment) {
    // An adjustment without band changes skips the costly build and gets a default table.
    if (!adjustment.IsUsable() || !adjustment.HasBandChanges()) return {};
    return BuildBandTables(Scaled(adjustment.Sat, 0.01f), Scaled(adjustment.Hue, 0.02f), Scaled(adjustment.Bri, 0.01f),
                           Scaled(adjustment.ContrastBands, 0.01f));
}

}  // namespace

HueBandTable BuildHueBandTable(const HueBandAmounts& amounts) {
    HueBandTable table;
    for (int i = 0; i < kHueIndices; ++i) {
        const float angle = static_cast<float>(i) * (360.0f / kHueIndices);
        float sum = 0;
        // Nine plateaus serve eight bands, and the remainder sends the ninth back to band 0.
        for (int plateau = 0; plateau <= kHueBands; ++plateau)
            sum += amounts[plateau % kHueBands] * Plateau(plateau, angle);

        const auto nearest =
            std::ranges::min_element(kBoundaries, {}, [&](float boundary) { return std::abs(boundary - angle); }) -
            kBoundaries.begin();
        const auto [low, high] = std::minmax(amounts[nearest], amounts[(nearest + 1) % kHueBands]);
        // Overlapping shoulders do not add up to 1. At 47 degrees two bands of amount 1 would give
        // about 1.21, so the sum is held between the amounts on either side of the nearest
        // boundary.
        table[i] = std::clamp(sum, low, high);
    }
    return table;
}

int HueIndex(float hue) {
    // Hue 0 maps to index 0 and hue 1 to the last index; saturating to a byte limits hues outside
    // that range.
    return platform::SaturateRoundEven<BYTE>(hue * (kHueIndices - 1));
}

HueBandValuesTable BuildBandTables(const HueBandAmounts& saturation, const HueBandAmounts& hue,
                                   const HueBandAmounts& lightness, const HueBandAmounts& contrast) {
    const HueBandTable tables[] = {BuildHueBandTable(saturation), BuildHueBandTable(hue), BuildHueBandTable(lightness),
                                   BuildHueBandTable(contrast)};
    HueBandValuesTable values;
    for (int i = 0; i < kHueIndices; ++i) values[i] = {tables[0][i], tables[1][i], tables[2][i], tables[3][i]};
    return values;
}

LocalBands::LocalBands(const CDevelopParams& params) {
    const std::array groups{&params.TuningBrushes, &params.TuningGradients, &params.TuningRadialGradients};
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const SelectiveAdjustment& adjustment : groups[group]->Adjustments)
            m_groups[group].push_back(TablesOf(adjustment));
    }
}

}  // namespace ovk
