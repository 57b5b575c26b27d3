/*
 * Supplies the brightening and darkening gain curves of the Lighting section, together with the
 * level images that say where they apply. ApplyLightingCurves loads, builds or fits the curves
 * into m_curve, and LightingFor reads them from there, so it gives current curves only after that
 * call. Of the modes only the advanced one reads histograms, which UpdateLightingHistograms has
 * counted by the RGB or the RAW path, both ending in Count. m_counted remembers the settings of
 * the last successful count, and alone marks the histograms as usable.
 */
#include "common/pimage/develop/core/lighting_curves.h"

#include <cmath>
#include <mutex>

#include "common/pimage/develop/core/camera_stages.h"
#include "common/pimage/develop/core/white_balance.h"
#include "platform/parallel.h"

namespace ovk {
namespace {

// A count lies at level * kCurveLevels + sample, so level 2 with sample 10 is kept at 2 *
// kCurveLevels + 10.
struct JointHistograms {
    void Add(const JointHistograms& other) {
        std::ranges::transform(brightening, other.brightening, brightening.begin(), std::plus());
        std::ranges::transform(darkening, other.darkening, darkening.begin(), std::plus());
    }

    std::vector<std::uint32_t> brightening = std::vector<std::uint32_t>(kJointHistogramSize);
    // Copies the zero-filled vector above, so it must stay declared after it.
    std::vector<std::uint32_t> darkening = brightening;
};

}  // namespace

// Takes the exposure as EffectiveExposure gives it, so recipes that differ only in settings not
// held here share one count.
LightingCurves::CountedSettings::CountedSettings(const DevelopSettings& settings)
    : exposure(EffectiveExposure(settings).Exposure),
      highlightRecovery(EffectiveExposure(settings).HighlightRecovery),
      whiteBalance(settings.WhiteBalance),
      cameraCurves(settings.BrightnessContrastCurves),
      legacyCameraCurve(UsesLegacyCameraCurve(settings)) {}

LightingCurves::LightingCurves(const CLocalContrastEnhancement& levels, CDevelopRenderTables& tables)
    : m_levels(levels), m_tables(tables) {
    m_curve.SetPerceptualThresholds(true);
}

void LightingCurves::InvalidateHistogramsUnlessFor(const DevelopSettings& settings) {
    // An empty m_counted differs from any settings, and resetting it again changes nothing.
    if (m_counted != CountedSettings(settings)) m_counted.reset();
}

// The record covers settings, not pixels: with equal settings a second job returns at once,
// whatever its source or size, and keeps the earlier counts. That lets a part of an image use the
// histograms of the whole, but a new image with the same settings needs InvalidateHistograms
// first.
bool LightingCurves::UpdateLightingHistograms(const RenderJob& job) {
    InvalidateHistogramsUnlessFor(job.params);
    if (m_counted) return true;
    for (const CDIBPtr& levels : {m_levels.GetDarkeningLevelImage(), m_levels.GetBrighteningLevelImage()}) {
        if (!levels || levels->GetSize() != job.source.GetSize()) return false;
    }
    if (!(job.context.isRaw ? BuildLightingHistogramsRAW(job) : BuildLightingHistogramsRGB(job))) return false;
    // Set only after a complete count, so that a failed one leaves the histograms marked invalid.
    m_counted.emplace(job.params);
    return true;
}

void LightingCurves::ApplyLightingCurves(const RenderJob& job) {
    const CDevelopLightingParams& section = job.params.Lighting;
    if (section.UseStoredCurves) {
        m_curve.SetBrightenCurve(section.BrighteningCurve);
        m_curve.SetDarkenCurve(section.DarkeningCurve);
    } else if (section.Mode == section.kModeSimple) {
        m_curve.BuildSimpleCurves(section.Simple.Shadows, section.Simple.Midtones, section.Simple.Highlights);
    } else if (section.Mode == section.kModeTrevamo) {
        // Keeps `first` within the arrays, which it does not check itself; a count of -3 gives
        // empty spans.
        const int points = std::clamp(section.Trevamo.NumEQPoints, 0, section.kMaxEQPoints);
        m_curve.BuildEqualiserCurves(std::span(section.Trevamo.BrighteningEQPoints).first(points),
                                     std::span(section.Trevamo.DarkeningEQPoints).first(points));
    } else if (section.Mode == section.kModeAdvanced && UpdateLightingHistograms(job)) {
        const CDevelopLightingParams::AdvancedValues& values = section.Advanced;
        const CLCELightCurve::Tuning& tuning = m_curve.GetTuning();
        GainCurve curve;
        // Both fits write to the same `curve`, and each result is taken over only if its fit
        // succeeds, so one side can change while the other stays.
        if (m_curve.BuildAutoBrightenCurve(values.BrighteningComp, tuning.MOGBrightenSigma, values.BrighteningAmp,
                                           curve)) {
            m_curve.SetBrightenCurve(curve);
        }
        if (m_curve.BuildAutoDarkenCurve(values.DarkeningComp, tuning.MOGDarkenSigma, values.DarkeningAmp, curve)) {
            m_curve.SetDarkenCurve(curve);
        }
    }
}

std::optional<Lighting> LightingCurves::LightingFor(const RenderJob& job) const {
    // Level images that come with the request go before the own ones, separately for each side.
    const auto place = [&](const CDIBPtr& given, const CDIBPtr& own) { return job.Place(given ? given : own); };
    const auto brightening = place(job.request.brighteningLevels, m_levels.GetBrighteningLevelImage());
    const auto darkening = place(job.request.darkeningLevels, m_levels.GetDarkeningLevelImage());
    if (!brightening || !darkening) return std::nullopt;
    return Lighting{m_curve.GetBrightenCurve(), m_curve.GetDarkenCurve(), *brightening, *darkening};
}

// Counts a pixel three times for brightening, once per channel, and for darkening at its brightest
// channel only, with the given weight. Levels 10, 20 and 30 with a weight of 3 add one at each for
// brightening, and three at 30 for darkening. Both level images are read at the source's
// coordinates, so the caller must have checked that the sizes agree.
template <class Layout, class LevelsOf>
void LightingCurves::Count(const CDIB& source, std::uint32_t darkeningWeight, LevelsOf levelsOf) {
    const ConstRows<Layout> pixels(source);
    const ConstRows<layout::Gray8> brightening(*m_levels.GetBrighteningLevelImage());
    const ConstRows<layout::Gray8> darkening(*m_levels.GetDarkeningLevelImage());
    JointHistograms total;
    std::mutex totalMutex;
    const auto countBand = [&](int begin, int end) {
        // A band counts into histograms of its own, so the lock is needed only while they are
        // added to the total.
        JointHistograms band;
        for (int y = begin; y < end; ++y) {
            for (int x = 0; x < pixels.Width(); ++x) {
                const Rgb levels = levelsOf(pixels.Pixel(x, y));
                band.darkening[darkening[y][x] * kCurveLevels + std::ranges::max(levels)] += darkeningWeight;
                for (const int level : levels) ++band.brightening[brightening[y][x] * kCurveLevels + level];
            }
        }
        const std::scoped_lock lock(totalMutex);
        total.Add(band);
    };
    ParallelBands(pixels.Height(), countBand, pixels.Height() / platform::ProcessorCount());
    m_curve.SetHistograms(total.brightening, total.darkening);
}

// Folds exposure and white balance into one table per channel, so that a pixel costs only lookups
// and shifts. An exposure of 1 gives a factor of 2.
bool LightingCurves::BuildLightingHistogramsRGB(const RenderJob& job) {
    const double factor = std::exp2(job.exposure.Exposure);
    const auto tones = Tabulate<double>(job.max + 1, [&](int sample) {
        return ExposureValue(static_cast<double>(SampleLevel(job.source, sample)) / job.max, 0, factor);
    });
    const ChannelTables tables = Map(GetWhiteBalanceMultipliers(job.params), [&](double gain) {
        return Tabulate(job.max + 1, [&](int i) { return TruncatedSample(job.max * tones[i] * gain + 0.5, job.max); });
    });
    return WithAnyLayout(LayoutFormatOfDepth(job.source.GetBitCount()), [&]<class Layout>(Layout) {
        Count<Layout>(job.source, 3, [&](const typename Layout::Sample* pixel) {
            // Brings a sample of any depth to 8 bits: a 16-bit 32768 becomes 128.
            constexpr int kShift = Layout::kBits - 8;
            const int blue = tables[2][pixel[Layout::kBlue]] >> kShift;
            if (Layout::kIsGray) return Rgb{blue, blue, blue};
            return Rgb{tables[0][pixel[Layout::kRed]] >> kShift, tables[1][pixel[Layout::kGreen]] >> kShift, blue};
        });
    });
}

bool LightingCurves::BuildLightingHistogramsRAW(const RenderJob& job) {
    const bool isGrey = job.context.rawSettings.colorChannels < 2;
    // A grey source, or one that has been through the camera phase, is counted as it stands; grey
    // uses its first channel for all three.
    if (isGrey || job.request.phases == RawPhases::Rendering) {
        Count<layout::RGBA64>(job.source, 1, [&](const std::uint16_t* pixel) {
            return Rgb{pixel[0] >> 8, pixel[isGrey ? 0 : 1] >> 8, pixel[isGrey ? 0 : 2] >> 8};
        });
        return true;
    }
    const std::optional<CameraColor> camera = ComputeCameraColor(job.params, job.context);
    const std::optional<ChannelTables>& curves = m_tables.CameraCurveTables(job.params, job.context);
    if (!camera || !curves) return false;

    const CameraTables& scaling = m_tables.ChannelTablesFor(ChannelScalingOf(job, *camera, job.exposure.Exposure));
    // AddCameraPhase makes the same choice between linear and encoded input for the camera curves.
    // The two must agree, or the histograms would describe other samples than those that reach the
    // lighting.
    const SampleTable* gamma = UsesLegacyCameraCurve(job.params) ? nullptr : &m_tables.GammaTable(GammaMode::Encode18);
    // The scaled samples have 16 bits whatever the sensor's white is, and so has the level at which they clip.
    const int clipLevel = TruncatedSample(kMax16 * std::exp2(job.exposure.Exposure) * camera->baseline, kMax16);
    Count<layout::RGBA64>(job.source, 1, [&](const std::uint16_t* pixel) {
        CameraPixel scaled;
        // With an exposure of -1 and a baseline of 1 the clip level is 32767, and higher samples
        // are cut there before the matrix mixes the channels.
        for (int i = 0; i < kCameraChannels; ++i) scaled[i] = std::min<int>(scaling[i][pixel[i]], clipLevel);
        const Triple<double> working = ToWorkingSpace(*camera, scaled);
        Rgb levels;
        for (int channel = 0; channel < 3; ++channel) {
            const int linear = NearestSample(working[channel], kMax16);
            levels[channel] = (*curves)[channel][gamma ? (*gamma)[linear] : linear] >> 8;
        }
        return levels;
    });
    return true;
}

}  // namespace ovk
