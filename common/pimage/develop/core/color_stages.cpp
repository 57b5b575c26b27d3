/*
 * Builds the colour stages of a render job: white balance, mask tints, saturation and hue bands,
 * cross processing, split toning and tone curves. Each function reads the job once, tabulates what
 * it can by sample or lightness, and returns a callable that changes a run's pixels in place.
 * Where masks take part, the callable fetches their rows for the run and weighs their adjustments
 * at each pixel's mask column. Pixels are integers from 0 to the job's maximum, and serve directly
 * as table indices, so each stage has to leave them in that range. ColorStage differs in that it
 * keeps its processor between jobs, and its stages refer back to it.
 */
#include "common/pimage/develop/core/color_stages.h"

#include <cmath>
#include <numbers>

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/core/white_balance.h"
#include "common/pimage/develop/corrections/color/color_temperature.h"
#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "common/pimage/image/blend/hsl.h"
#include "common/pimage/image/luminance.h"

namespace ovk {
namespace {

constexpr int kGroupSize = CSelectiveAdjustmentGroup::kSize;

HSL ToHSL(const Rgb& pixel, int max) {
    return (max == kMax8 ? RGBToHSL : RGBToHSL16)(pixel[0], pixel[1], pixel[2]);
}

Rgb FromHSL(HSL color, int max) {
    return max == kMax8 ? HSLToRGB(color) : HSLToRGB16(color);
}

using GroupRows = std::array<MaskRows, kTuningGroups>;

// Fetches the mask rows of each tuning group for this run; the order within a group is that of the
// group's index list, so both can be walked with one counter.
GroupRows GroupRowsOf(const TuningMasks::IndexLists& lists, const PixelRun& run) {
    return Map(lists, [&](const auto& list) { return MaskRowsOf(list.m_pMasks, run); });
}

// Blends each channel between its balanced and its old value, with a weight that falls as the
// pixel's luminance nears the maximum. The gains are fixed for the job unless a mask has white
// balance, in which case they are summed anew for each pixel.
class WhiteBalance {
public:
    WhiteBalance(const RenderJob& job, ChannelGains gains, double localShare)
        : m_groups(job.params.TuningGroups()),
          m_lists(job.masks.CollectIndicesByGroup(AdjustmentSelector::WhiteBalance)),
          m_isLocal(job.masks.Has(AdjustmentSelector::WhiteBalance)),
          m_gains(gains),
          m_localShare(localShare),
          m_max(job.max),
          m_weights(Tabulate(m_max + 1, [max = m_max](int luminance) {
              // Weights are fractions of 16384. Black gets the full 16384, half the maximum
              // luminance still about 16320, and the maximum 0, so that white keeps its colour.
              // The 0.5 rounds, as the table holds integers.
              return (1 - std::pow(static_cast<double>(luminance) / max, 8)) * kFullWeight + 0.5;
          })) {
        // The masks' multipliers are worked out here once, so that the pixel loop just has to sum
        // them.
        for (int group = 0; group < kTuningGroups; ++group) {
            std::ranges::transform(m_groups[group]->Adjustments, m_localGains[group].begin(), GainsOf);
        }
    }

    void operator()(const PixelRun& run) const {
        const GroupRows rows = GroupRowsOf(m_lists, run);
        ChannelGains gains = Limited(m_gains);
        for (int i = 0; i < run.Count(); ++i) {
            if (m_isLocal) gains = Limited(GainsAt(rows, run.MaskColumn(i)));
            Rgb& pixel = run.pixels[i];
            // The weight is read before the loop below overwrites the channels, so the three share
            // one weight.
            const std::int64_t weight = m_weights[Luminance(pixel[0], pixel[1], pixel[2])];
            for (int channel = 0; channel < 3; ++channel) {
                // A sample of 100 with weight 16320 and gain 1.5 gives 2448000; the kept part is
                // 100 * 64 = 6400, and 2454400 >> 14 is 149. The sum needs 64 bits: a 16-bit
                // sample at full weight comes to about 2^30 before the gain, which may be as high
                // as 2.56.
                const auto balanced = static_cast<float>(static_cast<double>(weight * pixel[channel]) * gains[channel]);
                const std::int64_t kept = pixel[channel] * (kFullWeight - weight);
                pixel[channel] =
                    LimitedSample((kept + platform::SaturateRoundEven<std::int64_t>(balanced)) >> kWeightBits, m_max);
            }
        }
    }

private:
    static constexpr int kWeightBits = 14;
    static constexpr int kFullWeight = 1 << kWeightBits;

    static ChannelGains GainsOf(const SelectiveAdjustment& adjustment) {
        // An adjustment that is off or has neither temperature nor tint gets neutral gains,
        // without asking for multipliers.
        if (!adjustment.Enabled || !adjustment.Active || (adjustment.Temp == 0 && adjustment.Tint == 0)) {
            return {1.0, 1.0, 1.0};
        }
        return CalcWhiteBalanceMultipliers(SliderToColorTemperature(adjustment.Temp), adjustment.Tint, 1.0);
    }

    // The limits apply to the final gains, after the masks have been summed, so overlapping masks
    // cannot push a channel beyond them.
    static ChannelGains Limited(const ChannelGains& gains) {
        return {std::clamp(gains[0], 0.61, 1.85), std::clamp(gains[1], 0.83, 1.299), std::clamp(gains[2], 0.46, 2.56)};
    }

    ChannelGains GainsAt(const GroupRows& rows, int column) const {
        ChannelGains sums = m_gains;
        for (int group = 0; group < kTuningGroups; ++group) {
            AccumulateMaskWhiteBalance(m_lists[group], *m_groups[group], m_localGains[group], sums, rows[group].data(),
                                       column);
        }
        if (m_localShare == 1) return sums;
        // Moves each sum toward the neutral 1: with a share of 0.5, 1.4 becomes 1.2.
        return Map(sums, [&](double sum) { return (sum - 1) * m_localShare + 1; });
    }

    DevelopSettings::FamilyGroups m_groups;
    TuningMasks::IndexLists m_lists;
    bool m_isLocal;
    ChannelGains m_gains;
    double m_localShare;
    int m_max;
    SampleTable m_weights;  // By luminance.
    std::array<std::array<ChannelGains, kGroupSize>, kTuningGroups> m_localGains;
};

// The tints' mean on the colour wheel, in which the stronger count for more. It has no lightness.
HSL MeanTint(std::span<const OverlayEntry> entries) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    float total = 0;
    float x = 0;
    float y = 0;
    for (const OverlayEntry& entry : entries) {
        const float strength = entry.saturation * entry.weight;
        total += strength;
        x += strength * strength * std::cos(kTurn * entry.hue);
        y += strength * strength * std::sin(kTurn * entry.hue);
    }
    x /= total;
    y /= total;
    const float hue = std::atan2(y, x) / kTurn;
    // atan2 answers from minus half a turn to half a turn, so a hue of 240 degrees arrives as -1/3
    // and is brought to 2/3.
    return {.h = hue < 0 ? hue + 1 : hue, .s = std::sqrt(x * x + y * y)};
}

void ApplyTint(Rgb& pixel, HSL tint, int max) {
    if (!std::isfinite(tint.s)) return;
    const HSL own = ToHSL(pixel, max);
    // The target keeps the pixel's own lightness, and its saturation is raised to the tint's but
    // not lowered.
    const Rgb target = FromHSL({tint.h, std::max(own.s, tint.s), own.l}, max);
    // A full tint replaces two fifths of the colour.
    const std::int64_t share = platform::Saturate(tint.s * static_cast<float>(max * 2 / 5));
    const int bits = max == kMax8 ? 8 : 16;
    for (int channel = 0; channel < 3; ++channel) {
        pixel[channel] = LimitedSample(pixel[channel] + (((target[channel] - pixel[channel]) * share) >> bits), max);
    }
}

float Fraction(int percent) {
    return static_cast<float>(percent * 0.01);
}

HueBandAmounts Fractions(const BandValues& percents) {
    HueBandAmounts amounts;
    std::ranges::transform(percents, amounts.begin(), Fraction);
    return amounts;
}

// Fields of a panel that is inactive or belongs to another mode keep their defaults. Changes to
// them then leave the result equal, and ColorStage::Prepare need not set up its processor again.
CAdvancedColorProcessorParams ColorParamsOf(const RenderJob& job, int saturation) {
    const CDevelopAdvancedHSLParams& hsl = job.params.AdvancedHSL;
    const CDevelopAdvancedBlackAndWhiteParams& mono = job.params.AdvancedBlackAndWhite;
    CAdvancedColorProcessorParams params;
    params.Saturation = Fraction(saturation);
    params.Vibrance = Fraction(job.exposure.Vibrance);

    // Monochrome takes precedence over the mode chosen in the HSL panel.
    const auto mode = IsMonochrome(job.params) ? AdvancedColorMode::BlackAndWhite : AdvancedColorMode{hsl.Mode};
    if (mode == AdvancedColorMode::HSL || mode == AdvancedColorMode::BlackAndWhite) params.Mode = mode;
    if (mode == AdvancedColorMode::HSL && hsl.Active) {
        params.HueCurve = hsl.HueCurve;
        params.SaturationCurve = hsl.SaturationCurve;
        params.BrightnessCurve = hsl.BrightnessCurve;
    } else if (mode == AdvancedColorMode::Color && hsl.Active) {
        params.HueSliders = Fractions(hsl.HueSliders);
        params.SaturationSliders = Fractions(hsl.SaturationSliders);
        params.BrightnessSliders = Fractions(hsl.BrightnessSliders);
        params.ContrastSliders = Fractions(hsl.ContrastSliders);
        params.BalanceSliders = Fractions(hsl.BalanceSliders);
    } else if (mode == AdvancedColorMode::BlackAndWhite && mono.Active) {
        params.BrightnessSliders = Fractions(mono.BrightnessBandValues);
        params.ContrastSliders = Fractions(mono.ContrastStrengthBandValues);
        params.BalanceSliders = Fractions(mono.ContrastBalanceBandValues);
        params.TintAmount = Fraction(mono.TintAmount);
        // Unlike the percentages around it, the hue is passed on unscaled.
        params.TintHue = static_cast<float>(mono.TintHue);
    }
    return params;
}

struct LocalColor {
    void operator()(const PixelRun& run) const {
        const MaskedSum<int, float> saturationSum(saturation, run);
        const MaskedSum<int, float> vibranceSum(vibrance, run);
        const GroupRows rows = GroupRowsOf(bands, run);
        // The spans in local.bands point into this storage, so it has to live as long as the
        // pixel's processing; the next pixel overwrites it.
        std::array<std::array<SelectiveWeight, kGroupSize>, kTuningGroups> weights;
        for (int i = 0; i < run.Count(); ++i) {
            LocalColorAmounts local{
                platform::SaturateRound(saturationSum.At(i)), platform::SaturateRound(vibranceSum.At(i)), {}};
            bool isLocal = local.saturation != 0 || local.vibrance != 0;
            for (int group = 0; group < kTuningGroups; ++group) {
                local.bands[group] = BandWeights(group, rows[group], run.MaskColumn(i), weights[group]);
                isLocal |= !local.bands[group].empty();
            }
            auto& [red, green, blue] = run.pixels[i];
            // A pixel that no mask changes takes the processor's plain path, though the job has
            // local colour.
            if (isLocal) {
                processor.ProcessPixelLocal(red, green, blue, local);
            } else {
                processor.ProcessPixel(red, green, blue);
            }
        }
    }

    // Packs the masks that count at this pixel to the front of the storage, each with its
    // adjustment's index in the group. The storage must have room for the group's whole mask list.
    // An empty result tells the caller that the group has no effect here.
    std::span<const SelectiveWeight> BandWeights(int group, const MaskRows& rows, int column,
                                                 std::span<SelectiveWeight> storage) const {
        std::size_t count = 0;
        for (int mask = 0; mask < bands[group].Count(); ++mask) {
            const auto index = static_cast<int>(bands[group].m_pValues[mask]);
            const BYTE sample = rows[mask][column];
            if (sample != 0 && groups[group]->Adjustments[index].HasBandChanges()) {
                storage[count++] = {MaskWeight(sample), index};
            }
        }
        return storage.first(count);
    }

    const CAdvancedColorProcessor& processor;
    DevelopSettings::FamilyGroups groups;
    SelectiveMaskList<int> saturation;
    SelectiveMaskList<int> vibrance;
    TuningMasks::IndexLists bands;
};

// By lightness, how much a pixel counts as a shadow.
std::vector<double> ShadowWeights(int balance, int max) {
    // A balance of 0 puts the centre at 0.25, 25 or -25 at 0.625, and 50 or -50 at 1.
    const double centre = 0.25 + 0.75 * (0.02f * std::abs(static_cast<float>(balance)));
    std::vector<double> weights(max + 1);
    CLCELightCurve::BuildGaussianCurve({.centre = centre, .sigma = 0.216, .flatBelow = true}, 0, 1, weights);
    // For a balance of 0 or more the curve is turned about both axes: the weight at a lightness is
    // 1 minus the curve's value at max minus that lightness. The sign of the balance thus decides
    // from which end the curve is laid.
    if (balance >= 0) {
        std::ranges::reverse(weights);
        for (double& weight : weights) weight = 1 - weight;
    }
    return weights;
}

// One end of a split tone.
class Toner {
public:
    // Tabulates the fully saturated hue at each lightness, so that toning a pixel needs no colour
    // conversion back. The saturation sets just the share: 100 gives 0.75, which leaves a quarter
    // of the sample. At 40 the share is 0.3, and a sample of 100 with a toner colour of 200
    // becomes 60 + 70 = 130.
    Toner(int hue, int saturation, int max)
        : m_share(saturation * 0.0075), m_colors(Tabulate<Rgb>(max + 1, [&](int lightness) {
              return FromHSL(
                  {static_cast<float>(hue) / 360, 1, static_cast<float>(lightness) / static_cast<float>(max)}, max);
          })) {}

    double Toned(int sample, int channel, int lightness) const {
        return m_colors[lightness][channel] * m_share + (1 - m_share) * sample;
    }

private:
    double m_share;
    std::vector<Rgb> m_colors;
};

// How far a mask's curve, which has 8-bit levels, moves a sample.
float CurveShift(const SelectiveAdjustment::LevelTable& table, int sample, int max) {
    constexpr int kWiden = kMax16 / kMax8;
    if (max == kMax8) return static_cast<float>(std::int64_t{table[sample]} - sample);
    // 16-bit samples fall between the levels, which lie 257 apart. Sample 1000 is level 3 with a
    // remainder of 229; if the table has 5 and 7 at levels 3 and 4, the curve gives 1285 + 514 *
    // 229 / 257, about 1743, a shift of about 743. The highest sample is level 255, where the
    // limit on level + 1 keeps the read inside the table.
    const int level = sample / kWiden;
    const double below = static_cast<double>(table[level]) * kWiden;
    const double above = static_cast<double>(table[std::min(level + 1, kMax8)]) * kWiden;
    const std::int64_t curved = platform::Saturate((above - below) * (sample % kWiden * (1.0 / kWiden)) + below);
    return static_cast<float>(curved - sample);
}

}  // namespace

PixelStage WhiteBalanceStage(const RenderJob& job, ChannelGains gains, double localShare) {
    return WhiteBalance(job, gains, localShare);
}

PixelStage OverlayTintStage(const RenderJob& job) {
    if (!job.masks.Has(AdjustmentSelector::Overlay)) return {};
    return [tints = job.masks.Join(AdjustmentSelector::Overlay, CollectOverlay), max = job.max](const PixelRun& run) {
        const MaskRows rows = MaskRowsOf(tints.m_pMasks, run);
        std::array<OverlayEntry, kMaxTuningMasks> entries;
        for (int i = 0; i < run.Count(); ++i) {
            int count = 0;
            AccumulateOverlayEntries(tints, entries.data(), count, rows.data(), run.MaskColumn(i));
            // A pixel that no tint reaches is left alone, so MeanTint gets at least one entry.
            if (count > 0) ApplyTint(run.pixels[i], MeanTint(std::span(entries).first(count)), max);
        }
    };
}

// An empty stage means that there is nothing to do, and nullopt that the processor could not be
// set up. Both returned stages use m_processor in place, so this object must neither move nor go
// away while they are in use.
std::optional<PixelStage> ColorStage::Prepare(const RenderJob& job, int saturation) {
    using enum AdjustmentSelector;
    const bool isLocal = job.masks.Has(Saturation) || job.masks.Has(Vibrance) || job.masks.Has(Bands);
    if (!isLocal && saturation == 0 && !NeedsColorProcessing(job.params)) return PixelStage();

    const CAdvancedColorProcessorParams params = ColorParamsOf(job, saturation);
    if (!m_params || !m_params->IsEqual(params) || m_max != job.max) {
        // The old parameters are dropped before the attempt. If it fails, the next call finds none
        // and tries again, rather than taking a half-set processor for a match.
        m_params.reset();
        if (!m_processor.SetParams(params, job.max == kMax16)) return std::nullopt;
        m_params = params;
        m_max = job.max;
    }
    if (!isLocal) {
        return [this](const PixelRun& run) {
            for (auto& [red, green, blue] : run.pixels) m_processor.ProcessPixel(red, green, blue);
        };
    }
    // The comparison above does not cover the masks' adjustments, so they are prepared on each
    // call that has local colour.
    m_processor.PrepareSelectiveAdjustments(job.params);
    // In black and white the masks' saturation is left out, while their vibrance and bands still
    // apply.
    const bool hasColor = params.Mode != AdvancedColorMode::BlackAndWhite;
    return LocalColor{.processor = m_processor,
                      .groups = job.params.TuningGroups(),
                      .saturation = hasColor ? job.masks.Collect(Saturation, &SelectiveAdjustment::Saturation)
                                             : SelectiveMaskList<int>(),
                      .vibrance = job.masks.Collect(Vibrance, &SelectiveAdjustment::Vibrance),
                      .bands = job.masks.CollectIndicesByGroup(Bands)};
}

PixelStage CrossProcessStage(const RenderJob& job) {
    if (!IsCrossProcessActive(job.params)) return {};
    const double strength = job.params.Style.CrossProcessStrength;
    ChannelTables tables = BuildCrossProcessCurves(job.max);
    for (SampleTable& table : tables) {
        for (int sample = 0; sample <= job.max; ++sample) {
            // The strength is worked into the tables, which leaves one lookup for each sample: at
            // 0.5, a curve value of 140 for sample 100 becomes 120.
            const int mixed = NearestSample(table[sample] * strength + (1 - strength) * sample, job.max);
            table[sample] = static_cast<std::uint16_t>(mixed);
        }
    }
    return SampleStage([tables = std::move(tables)](int sample, int channel) { return tables[channel][sample]; });
}

PixelStage SplitToneStage(const RenderJob& job) {
    if (!IsSplitToneActive(job.params)) return {};
    const CDevelopSplitToneParams& split = job.params.SplitTone;
    return [max = job.max, weights = ShadowWeights(split.Balance, job.max),
            shadows = Toner(split.ShadowsHue, split.ShadowsSaturation, job.max),
            highlights = Toner(split.HighlightsHue, split.HighlightsSaturation, job.max)](const PixelRun& run) {
        for (Rgb& pixel : run.pixels) {
            // Lightness and weight are taken from the pixel before its channels are overwritten,
            // so the three are toned alike. A weight of 1 is wholly the shadows' toner, 0 wholly
            // the highlights'.
            const int lightness = NearestSample(static_cast<float>(max) * ToHSL(pixel, max).l, max);
            const double weight = weights[lightness];
            for (int channel = 0; channel < 3; ++channel) {
                int& sample = pixel[channel];
                sample = NearestSample(highlights.Toned(sample, channel, lightness) * (1 - weight) +
                                           shadows.Toned(sample, channel, lightness) * weight,
                                       max);
            }
        }
    };
}

PixelStage ToneCurveStage(const RenderJob& job, const ChannelTables* tables) {
    if (!job.masks.Has(AdjustmentSelector::Curves)) return tables ? LookUpStage(*tables) : PixelStage();
    // Adjustments without curve changes are collected as null and passed over in the loop. The
    // others are held by pointer, so the job's settings must outlive the stage.
    auto curves = job.masks.Collect(AdjustmentSelector::Curves, [](const SelectiveAdjustment& adjustment) {
        return adjustment.HasCurveChanges() ? &adjustment : nullptr;
    });
    return [curves = std::move(curves), tables, max = job.max](const PixelRun& run) {
        static constexpr std::array kTables{&SelectiveAdjustment::RedTable, &SelectiveAdjustment::GreenTable,
                                            &SelectiveAdjustment::BlueTable};
        const MaskRows rows = MaskRowsOf(curves.m_pMasks, run);
        for (int i = 0; i < run.Count(); ++i) {
            for (int channel = 0; channel < 3; ++channel) {
                int& sample = run.pixels[i][channel];
                std::int64_t curved = tables ? (*tables)[channel][sample] : sample;
                for (int mask = 0; mask < curves.Count(); ++mask) {
                    const SelectiveAdjustment* adjustment = curves.m_pValues[mask];
                    const BYTE weight = rows[mask][run.MaskColumn(i)];
                    if (!adjustment || weight == 0) continue;
                    // Each shift is measured from the incoming sample, not from the running
                    // result, so the masks simply add up in any order. If the tone curve takes 100
                    // to 110 and a mask at weight 0.5 has a shift of 20, the result is 120. The
                    // sum may leave the range until it is limited below.
                    curved +=
                        platform::Saturate(CurveShift(adjustment->*kTables[channel], sample, max) * MaskWeight(weight));
                }
                sample = LimitedSample(curved, max);
            }
        }
    };
}

// Keeps a pointer to the entries, so the table must not be resized or reassigned while the stage
// is in use.
PixelStage LookUpStage(const SampleTable& table) {
    return SampleStage([entries = table.data()](int sample, int) { return entries[sample]; });
}

PixelStage LookUpStage(const ChannelTables& tables) {
    return SampleStage([&tables](int sample, int channel) { return tables[channel][sample]; });
}

}  // namespace ovk
