/*
 * Makes the per-run stages of the RGB core: reading pixels, exposure, lighting or plain limiting,
 * levels and white balance. Reading comes first, since exposure uses the raw samples as table
 * indices and resolves the colour table on the way. Exposure may push samples past their range, so
 * lighting or the limit has to follow before levels, which index a table again. Several stages
 * keep a reference to the job, which must outlive them.
 */
#include "common/pimage/develop/core/rgb_stages.h"

#include <cmath>

#include "common/pimage/develop/core/color_stages.h"
#include "common/pimage/develop/core/white_balance.h"
#include "common/pimage/develop/corrections/lighting/local_tone_table.h"

namespace ovk {
namespace {

// With 256 columns this spans 16 stops, and column 128 is the neutral one.
constexpr int kColumnsPerStop = 16;

// Row v is for the 8-bit sample v, and column k for an exposure of k / 16 - 8 stops.
SampleTable BuildExposureMaskTable(double highlightRecovery, std::span<const int> levels) {
    return Tabulate((kMax8 + 1) * kTableColumns, [&](int entry) {
        const double stops = static_cast<double>(entry % kTableColumns) / kColumnsPerStop - kLocalExposureRange;
        // Entries stay on the scale of 8-bit levels but may pass 255, so brightened highlights are
        // kept for the later stages. Level 128 without recovery gives 128 in column 128.
        const double tone = ExposureValue(levels[entry / kTableColumns] / 256.0, highlightRecovery, std::exp2(stops));
        return TruncatedSample(tone * 256 + 0.5, kMax16);
    });
}

PixelStage LocalExposureStage(const RenderJob& job, const SampleTable& table) {
    // The table is held by reference and lives in the cache of ExposureStage, which is why the
    // stage is good only until the next Prepare.
    return [stops = job.masks.Collect(AdjustmentSelector::Exposure, &SelectiveAdjustment::Exposure), &table,
            globalStops = job.exposure.Exposure, shift = job.max == kMax8 ? 0 : 8](const PixelRun& run) {
        const MaskedSum localStops(stops, run);
        for (int i = 0; i < run.Count(); ++i) {
            // Global and local stops are added before the lookup, so 0.5 and 0.03 give (0.53 + 8)
            // * 16 = 136.48: column 136, blended 48% towards column 137.
            const double position = std::abs(globalStops + localStops.At(i) + kLocalExposureRange) * kColumnsPerStop;
            const int column = TruncatedSample(position, kTableColumns - 1);
            for (int& sample : run.pixels[i]) {
                const std::uint16_t* entry = &table[(sample >> shift) * kTableColumns + column];
                sample = entry[0] << shift;
                // The last column has no right neighbour; the next entry would belong to the
                // following row, or lie past the end of the table.
                if (column == kTableColumns - 1) continue;
                sample = platform::Saturate(sample + ((entry[1] << shift) - sample) * (position - column));
            }
        }
    };
}

template <class Table>
bool IsIdentity(const Table& table) {
    int sample = 0;
    return std::ranges::all_of(table, [&](int entry) { return entry == sample++; });
}

template <class Table>
PixelStage TableStage(Table table) {
    // A table that maps each sample to itself yields an empty stage, which saves a pass over the
    // pixels.
    if (IsIdentity(table)) return {};
    return SampleStage([table = std::move(table)](int sample, int) { return table[sample]; });
}

Levels LevelsOf(const CDevelopExposureParams& exposure, double localContrast, double localFill) {
    // Global and local fill are added before squaring: 0.3 and 0.2 make 0.5 and so 0.25, not 0.13.
    // Contrast is likewise summed first, because its slope depends on the sign of the total.
    const double fill = exposure.FillLight + localFill;
    return {.black = exposure.ReservedA / double{kMax8},
            .white = exposure.ReservedB / double{kMax8},
            .contrast = ContrastAmount(exposure.Contrast + localContrast),
            .fill = fill * fill};
}

}  // namespace

PixelStage ReadRgbStage(const RenderJob& job) {
    return WithAnyLayout(LayoutFormatOfDepth(job.source.GetBitCount()), [&]<class Layout>(Layout) -> PixelStage {
        return [&job](const PixelRun& run) {
            const auto* first = job.SourceOf<Layout>(run);
            // The run steps in pixels, while the pointer moves in samples.
            const std::ptrdiff_t step = run.step * Layout::kChannels;
            for (int i = 0; i < run.Count(); ++i) {
                const auto* pixel = first + i * step;
                run.pixels[i] = {pixel[Layout::kRed], pixel[Layout::kGreen], pixel[Layout::kBlue]};
            }
        };
    });
}

PixelStage ExposureStage::Prepare(const RenderJob& job) {
    const double highlightRecovery = job.exposure.HighlightRecovery;
    if (job.masks.Has(AdjustmentSelector::Exposure)) {
        const auto levels = Tabulate<int>(kMax8 + 1, [&](int sample) { return SampleLevel(job.source, sample); });
        // The levels are part of the key, so another colour table rebuilds the mask table even if
        // the recovery is the same.
        const auto build = [&] { return BuildExposureMaskTable(highlightRecovery, levels); };
        return LocalExposureStage(job, m_maskTable.Get({highlightRecovery, levels}, build));
    }
    const double factor = std::exp2(job.exposure.Exposure);
    // Entries are int because brightened values may exceed both `max` and 16 bits.
    return TableStage(Tabulate<int>(job.max + 1, [&](int sample) {
        const double tone = static_cast<double>(SampleLevel(job.source, sample)) / job.max;
        return platform::Saturate(ExposureValue(tone, highlightRecovery, factor) * job.max + 0.5);
    }));
}

PixelStage RgbLightingStage(const RenderJob& job, Lighting lighting) {
    // The tones must be built before `lighting` is moved into the stage below.
    std::vector<float> tones = BuildLocalToneTable(lighting.brighten, job.max == kMax16);
    return [lighting = std::move(lighting), tones = std::move(tones), max = job.max](const PixelRun& run) {
        const PlacedPlane::Row brightening = lighting.brighteningLevels[run.y];
        const PlacedPlane::Row darkening = lighting.darkeningLevels[run.y];
        for (int i = 0; i < run.Count(); ++i) {
            const float* toned = &tones[brightening[run.Column(i)] * kCurveLevels];
            const auto stretch = static_cast<float>(lighting.darken[darkening[run.Column(i)]]);
            // Stretching is anchored at `max`, so white stays put and darker samples fall: in 8
            // bits a toned level of 100 with a stretch of 1.2 ends near 69.
            const float base = (1 - stretch) * static_cast<float>(max) + 0.5f;
            for (int& sample : run.pixels[i]) {
                const int level = LimitedSample(sample, max);
                // In 8 bits the table holds the toned level itself, in 16 bits a factor chosen by
                // the high byte. There the unlimited sample is multiplied, so what exposure pushed
                // above white still counts.
                const float lit =
                    max == kMax8 ? stretch * toned[level] : static_cast<float>(sample) * stretch * toned[level >> 8];
                sample = NearestSample(lit + base, max);
            }
        }
    };
}

PixelStage LimitStage(const RenderJob& job) {
    return SampleStage([max = job.max](int sample, int) { return std::clamp(sample, 0, max); });
}

PixelStage LevelsStage(const RenderJob& job) {
    using enum AdjustmentSelector;
    const Levels global = LevelsOf(job.exposure, 0, 0);
    // This table serves the pixels that no mask changes; where a local amount is non-zero, each
    // sample is computed afresh with the summed sliders.
    SampleTable table = Tabulate(job.max + 1, [&](int sample) { return LevelsValue(sample, job.max, global); });
    if (!job.masks.Has(FillLight) && !job.masks.Has(Contrast)) return TableStage(std::move(table));

    return [&job, table = std::move(table), contrasts = job.masks.Collect(Contrast, &SelectiveAdjustment::Contrast),
            fills = job.masks.Collect(FillLight, &SelectiveAdjustment::FillLight)](const PixelRun& run) {
        const MaskedSum contrastSum(contrasts, run);
        const MaskedSum fillSum(fills, run);
        for (int i = 0; i < run.Count(); ++i) {
            const double contrast = contrastSum.At(i);
            const double fill = fillSum.At(i);
            const Levels levels = LevelsOf(job.exposure, contrast, fill);
            for (int& sample : run.pixels[i]) {
                sample = contrast == 0 && fill == 0 ? table[sample] : LevelsValue(sample, job.max, levels);
            }
        }
    };
}

PixelStage RgbWhiteBalanceStage(const RenderJob& job) {
    const CDevelopWhiteBalanceParams& white = job.params.WhiteBalance;
    const bool isNeutral = white.Temperature == CDevelopWhiteBalanceParams().Temperature && white.Tint == 0;
    // Masks alone keep the stage alive, even when the global setting is neutral or no custom white
    // is chosen.
    if ((isNeutral || !HasCustomWhite(job.params)) && !job.masks.Has(AdjustmentSelector::WhiteBalance)) return {};
    return WhiteBalanceStage(job, GetWhiteBalanceMultipliers(job.params), 1.0);
}

}  // namespace ovk
