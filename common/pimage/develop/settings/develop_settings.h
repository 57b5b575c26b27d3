#pragma once

#include <array>
#include <cstdint>

#include "common/pimage/develop/settings/detail_sections.h"
#include "common/pimage/develop/settings/selective_adjustment.h"
#include "common/pimage/develop/settings/tone_sections.h"

namespace ovk {

enum class SettingsPlatform { Mac = 0, Windows = 1 };

// The selected mask, and the colour to show it in. Without a mask, the colours are zero.
struct MaskOverlay {
    CDIBPtr mask;
    std::array<BYTE, 3> bgr{};
    std::array<WORD, 4> rgba16{};  // The fourth sample is 0.

    // A red (0), green (1) or blue (2) sample of 8 or 16 bits, under that much of the mask. A full mask covers 150 of
    // 255.
    int Tinted(int sample, int channel, int bits, BYTE weight) const {
        const auto opacity = static_cast<std::int64_t>(weight * (bits == 8 ? 0.5882352941176471 : 151.1764705882353));
        const int tint = bits == 8 ? bgr[2 - channel] : rgba16[channel];
        return sample + static_cast<int>((tint - sample) * opacity >> bits);
    }
};

// The content of a recipe: everything that is stored, copied and compared. Code outside this folder meets it as the
// base of CDevelopParams.
struct DevelopSettings {
    SettingsPlatform Platform = SettingsPlatform::Windows;  // Where the document was written.

    CDevelopExposureParams Exposure;
    CDevelopWhiteBalanceParams WhiteBalance;
    CDevelopAdvancedHSLParams AdvancedHSL;
    CDevelopAdvancedBlackAndWhiteParams AdvancedBlackAndWhite;
    CDevelopColorProfileParams ColorProfile;
    CDevelopToneCurveParams ToneCurves{ToneCurveType::Tone};
    CDevelopToneCurveParams BrightnessContrastCurves{ToneCurveType::BrightnessContrast};
    CDevelopLightingParams Lighting;
    CDevelopSharpeningParams Sharpening;
    CDevelopNoiseReductionParams NoiseReduction;
    CDevelopSkinTuneParams SkinTune;
    CDevelopLUTParams LUT;
    CDevelopChromaticAberrationParams ChromaticAberration;
    CDevelopLensDistortionParams LensDistortion;
    CDevelopRotationParams Rotation;
    CDevelopPerspectiveParams Perspective;
    CDevelopVignetteParams Vignette;
    CDevelopPostCropVignetteParams PostCropVignette;
    CDevelopSoftFocusParams SoftFocus;
    CDevelopCrossProcessParams Style;
    CDevelopCropParams Crop;
    CDevelopRedEyeParams RedEye;
    CDevelopCloneHealParams CloneHeal;
    CDevelopSplitToneParams SplitTone;

    CSelectiveAdjustmentGroup TuningBrushes{AdjustmentMaskKind::Brush, AdjustmentFamily::Tuning};
    CSelectiveAdjustmentGroup TuningGradients{AdjustmentMaskKind::Gradient, AdjustmentFamily::Tuning};
    CSelectiveAdjustmentGroup TuningRadialGradients{AdjustmentMaskKind::RadialGradient, AdjustmentFamily::Tuning};
    CSelectiveAdjustmentGroup DetailBrushes{AdjustmentMaskKind::Brush, AdjustmentFamily::Detail};
    CSelectiveAdjustmentGroup DetailGradients{AdjustmentMaskKind::Gradient, AdjustmentFamily::Detail};
    CSelectiveAdjustmentGroup DetailRadialGradients{AdjustmentMaskKind::RadialGradient, AdjustmentFamily::Detail};

    // Brushes, gradients and radial gradients.
    using FamilyGroups = std::array<const CSelectiveAdjustmentGroup*, 3>;
    FamilyGroups TuningGroups() const { return {&TuningBrushes, &TuningGradients, &TuningRadialGradients}; }
    FamilyGroups DetailGroups() const { return {&DetailBrushes, &DetailGradients, &DetailRadialGradients}; }
    // In the order of the members.
    std::array<CSelectiveAdjustmentGroup*, 6> GetSelectiveAdjustmentGroups();

    // Resets every section and clears every group, each by its own rule. With the default RAW settings, sharpening is
    // then switched on, and the user's generic defaults are merged in.
    void Reset(bool applyDefaultRawSettings);

    // Whether a mask of the family is selected for showing.
    bool HasTuningMask() const;
    bool HasDetailMask() const;
    // The selected mask of the last of the chosen groups that has one, in the overlay colour of TuningBrushes.
    MaskOverlay GetTuningMask(bool brushes, bool gradients, bool radials) const;
    MaskOverlay GetDetailMask(bool brushes, bool gradients, bool radials) const;

    // Whether a Detail group that is on has an enabled, active adjustment, with or without a mask.
    bool HasActiveDetailAdjustments() const;
    // Whether any stroke of the two brush groups, in use or not, has a mode of its own.
    bool HasNonDefaultStrokeMode() const;
    // Whether the effects stage has a filter to run. Grain and cross processing do not count.
    bool HasEffectFilters() const;

    bool operator==(const DevelopSettings&) const = default;
};

}  // namespace ovk
