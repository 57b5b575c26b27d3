/*
 * Builds and keeps the lookup tables that take a camera sample to balanced 16-bit light and then
 * through highlights, fill light, contrast, gamma and camera curves. Tables with arguments sit in
 * caches keyed by them, while those without are built once. The scaling tables and the highlight
 * table belong together: the first shrink samples by the highlight ratio, and the second divides
 * by it again.
 */
#include "common/pimage/develop/core/render_tables.h"

#include <cmath>

#include "common/pimage/develop/core/pixel_run.h"

namespace ovk {
namespace {

constexpr int kEntries = kMax16 + 1;

int ScaledSample(const ChannelScaling& scaling, int sample, double gain) {
    // Samples above white count as white, so with a white of 16383 both 16383 and 16500 become
    // 65535 before the gain. White must be above zero, as it is the divisor.
    const double level = std::min<double>(sample, scaling.white) * (kMax16 / scaling.white);
    return TruncatedSample(level * gain * scaling.highlightRatio + 0.5, kMax16);
}

template <class TableFor>
CameraTables TablesByGain(const ChannelScaling& scaling, TableFor tableFor) {
    CameraTables tables;
    std::ranges::transform(scaling.gains, tables.begin(), tableFor);
    return tables;
}

CurveSet CameraCurvesOf(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    const CDevelopToneCurveParams& section = settings.BrightnessContrastCurves;
    // One channel without nodes rejects the whole recipe section, so curves of the recipe and the
    // camera are not mixed.
    if (section.Active && std::ranges::all_of(section.Channels(), [](auto* curve) { return curve->NodeCount > 0; })) {
        CurveSet curves(section);
        // The recipe's own gammas are dropped here, so only its nodes shape the camera curves.
        curves.gammas.fill(1.0);
        return curves;
    }
    return context.cameraCurves.Valid ? CurveSet(context.cameraCurves) : CurveSet(CDevelopToneCurveParams());
}

}  // namespace

double HighlightCompress(double value, double amount) {
    constexpr double kWholeValuesBelow = 200000;
    constexpr int kFolds = 10;
    double folded = (value < kWholeValuesBelow ? std::trunc(value) : value) / kMax16;
    // Each pass flattens the upper end further; white, which starts at 1, ends near 0.175.
    for (int fold = 0; fold < kFolds; ++fold) folded = std::log(folded + 1);

    const double half = amount * 0.5;
    // The weight grows to 0.7 at an amount of 1, where white comes out at 0.3 + 0.7 * 0.175, or
    // about 0.42. Beyond that the folded part is also divided: an amount of 2 gives a weight of
    // 0.9 and a divisor of 3.
    double weight = 1.4 * std::min(half, 0.5);
    if (half > 0.5) {
        weight += 0.4 * (half - 0.5);
        folded /= 1 + 4 * (half - 0.5);
    }
    return ((1 - weight) * (value / kMax16) + weight * folded) * kMax16;
}

double HighlightRatio(double amount) {
    return amount > 0 ? HighlightCompress(kMax16, amount) / kMax16 : 1.0;
}

const CameraTables& CDevelopRenderTables::ChannelTablesFor(const ChannelScaling& scaling) {
    return m_channels.Get(scaling, [&] {
        return TablesByGain(scaling, [&](double gain) {
            return Tabulate(kEntries, [&](int sample) { return ScaledSample(scaling, sample, gain); });
        });
    });
}

const CameraTables& CDevelopRenderTables::ExposureRowTables(const ChannelScaling& scaling) {
    return m_exposureRows.Get(scaling, [&] {
        const auto factors = Tabulate<double>(kExposureRows, [](int row) {
            // Row 350 is the neutral one: 350 * 16 / 700 - 8 is 0 stops, a factor of 1.
            return std::exp2(row * 2 * kLocalExposureRange / kExposureRows - kLocalExposureRange);
        });
        return TablesByGain(scaling, [&](double gain) {
            return Tabulate(kExposureRows * kTableColumns, [&](int entry) {
                return ScaledSample(scaling, entry % kTableColumns << 8, factors[entry / kTableColumns] * gain);
            });
        });
    });
}

const SampleTable& CDevelopRenderTables::HighlightTable(double amount) {
    return m_highlight.Get(amount, [&] {
        const double ratio = HighlightRatio(amount);
        return Tabulate(kEntries, [&](int sample) {
            // Dividing by the ratio restores the linear value, which may pass 65535 where a gain
            // lifted it; the room left by the ratio is what kept it from being cut off earlier.
            return TruncatedSample(HighlightCompress(sample / ratio, amount) + 0.5, kMax16);
        });
    });
}

const SampleTable& CDevelopRenderTables::FillLightTable(double slider) {
    return m_fillLight.Get(slider, [&] { return BuildFillLightTable(slider); });
}

const SampleTable& CDevelopRenderTables::SelectiveFillLightTable() {
    if (m_selectiveFillLight.empty()) m_selectiveFillLight = BuildSelectiveFillLightTable();
    return m_selectiveFillLight;
}

const SampleTable& CDevelopRenderTables::ContrastTable(int slider) {
    return m_contrast.Get(slider, [&] { return BuildContrastTable(slider); });
}

const SampleTable& CDevelopRenderTables::SelectiveContrastTable() {
    if (m_selectiveContrast.empty()) m_selectiveContrast = BuildSelectiveContrastTable();
    return m_selectiveContrast;
}

const SampleTable& CDevelopRenderTables::GammaTable(GammaMode mode) {
    // Map entries stay where they are, so a reference to one mode's table survives the building of
    // another.
    SampleTable& table = m_gammas[mode];
    if (table.empty()) {
        std::vector<std::uint32_t> wide(kEntries);
        BuildGammaTable(mode, wide);
        table.assign(wide.begin(), wide.end());
    }
    return table;
}

const std::optional<ChannelTables>& CDevelopRenderTables::CameraCurveTables(const DevelopSettings& settings,
                                                                            const CDevelopRenderContext& context) {
    const CurveSet curves = CameraCurvesOf(settings, context);
    // The key holds the chosen curves and not their source, so a switch between recipe and camera
    // with equal curves needs no new tables.
    return m_cameraCurves.Get(curves, [&] { return BuildToneCurveTables(curves, kMax16, false); });
}

}  // namespace ovk
