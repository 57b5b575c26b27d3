/*
 * Answers, from the recipe and in two cases the render context, whether a stage has anything to
 * do. The usual pattern is that the section must be switched on and at least one of its values
 * must differ from neutral. The tests only read their arguments and keep no state, so they can be
 * asked in any order.
 */
#include "common/pimage/develop/core/setting_tests.h"

#include <algorithm>

namespace ovk {
namespace {

template <class... Lists>
bool AnyNonZero(const Lists&... lists) {
    // Lists of different types and lengths can be mixed; an empty list adds nothing to the answer.
    return (std::ranges::any_of(lists, IsNonZero) || ...);
}

bool IsIdentity(const ToneCurveChannel* curve) {
    // The first two nodes are compared whatever the node count says, so a curve with fewer nodes
    // passes only if these places still hold (0, 0) and (1, 1).
    return !IsNonZero(curve->Gamma - 1) && curve->NodeCount <= 2 &&
           !AnyNonZero(std::array{curve->NodesX[0], curve->NodesY[0], curve->NodesX[1] - 1, curve->NodesY[1] - 1});
}

}  // namespace

bool IsLightingActive(const DevelopSettings& settings) {
    const CDevelopLightingParams& lighting = settings.Lighting;
    if (!lighting.Active) return false;
    // Advanced lighting counts as active whenever its section is on, without a look at its values.
    // A mode that is none of the three counts as inactive.
    switch (lighting.Mode) {
        case CDevelopLightingParams::kModeSimple:
            return AnyNonZero(
                std::array{lighting.Simple.Shadows, lighting.Simple.Midtones, lighting.Simple.Highlights});
        case CDevelopLightingParams::kModeTrevamo:
            return AnyNonZero(lighting.Trevamo.BrighteningEQPoints, lighting.Trevamo.DarkeningEQPoints);
        default:
            return lighting.Mode == CDevelopLightingParams::kModeAdvanced;
    }
}

bool NeedsNoiseReduction(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    const CDevelopNoiseReductionParams& noise = settings.NoiseReduction;
    // Forced noise values add a reason to run but do not override the switch of the section.
    return noise.Active && AnyNonZero(std::array{noise.Luma, noise.Color}, context.forceNoise);
}

bool IsCloneHealActive(const DevelopSettings& settings) {
    return settings.CloneHeal.Active && !settings.CloneHeal.Strokes.empty();
}

bool HasDetailAdjustment(const DevelopSettings& settings, AdjustmentSelector selector) {
    return settings.DetailBrushes.HasAdjustment(selector) || settings.DetailGradients.HasAdjustment(selector) ||
           settings.DetailRadialGradients.HasAdjustment(selector);
}

bool IsSharpeningSwitchedOn(const DevelopSettings& settings) {
    return settings.Sharpening.Active || settings.DetailBrushes.Active || settings.DetailGradients.Active ||
           settings.DetailRadialGradients.Active;
}

bool NeedsSharpening(const DevelopSettings& settings, const CDevelopRenderContext& context) {
    // The switch test governs all three reasons, forced sharpening included. A Detail group that
    // is on is enough to pass it.
    return IsSharpeningSwitchedOn(settings) && (HasDetailAdjustment(settings, AdjustmentSelector::Sharpen) ||
                                                settings.Sharpening.Amount != 0 || context.forceSharpening);
}

bool IsMonochrome(const DevelopSettings& settings) {
    constexpr int kBlackAndWhiteTreatment = 1;
    return settings.Exposure.Active && settings.Exposure.Treatment == kBlackAndWhiteTreatment;
}

bool NeedsColorProcessing(const DevelopSettings& settings) {
    const CDevelopExposureParams& exposure = settings.Exposure;
    const CDevelopAdvancedHSLParams& hsl = settings.AdvancedHSL;
    // The monochrome and vibrance tests check the exposure switch themselves; saturation needs it
    // spelled out here.
    return IsMonochrome(settings) || IsVibranceActive(settings) || (exposure.Active && exposure.Saturation != 0) ||
           (hsl.Active && AnyNonZero(hsl.SaturationCurve, hsl.BrightnessCurve, hsl.HueCurve, hsl.SaturationSliders,
                                     hsl.BrightnessSliders, hsl.HueSliders, hsl.ContrastSliders));
}

bool IsToneCurveActive(const DevelopSettings& settings) {
    // One channel off the diagonal is enough, and so is a gamma other than 1 on a straight curve.
    return settings.ToneCurves.Active && !std::ranges::all_of(settings.ToneCurves.Channels(), IsIdentity);
}

bool IsVibranceActive(const DevelopSettings& settings) {
    return settings.Exposure.Active && settings.Exposure.Vibrance != 0;
}

bool IsClarityActive(const DevelopSettings& settings) {
    return settings.Exposure.Active && IsNonZero(settings.Exposure.ClarityStrength);
}

bool IsHighlightRecoveryActive(const DevelopSettings& settings) {
    // Negative values count as none, in line with HighlightRatio, which returns 1 for them.
    return settings.Exposure.Active && settings.Exposure.HighlightRecovery > 0;
}

bool IsSoftFocusActive(const DevelopSettings& settings) {
    return settings.SoftFocus.Active && IsNonZero(settings.SoftFocus.Strength);
}

bool IsCrossProcessActive(const DevelopSettings& settings) {
    return settings.Style.Active && IsNonZero(settings.Style.CrossProcessStrength);
}

bool IsPostCropVignetteActive(const DevelopSettings& settings) {
    return settings.PostCropVignette.Active && IsNonZero(settings.PostCropVignette.Strength);
}

bool IsSplitToneActive(const DevelopSettings& settings) {
    // With both saturations at zero the answer is no, whatever else the section holds.
    return settings.SplitTone.Active &&
           (settings.SplitTone.HighlightsSaturation != 0 || settings.SplitTone.ShadowsSaturation != 0);
}

}  // namespace ovk
