#include "common/pimage/develop/settings/develop_settings.h"

#include "common/pimage/develop/settings/default_raw_settings.h"
#include "common/pimage/develop/settings/stroke_instructions.h"

namespace ovk {
namespace {

MaskOverlay FindSelectedMask(const DevelopSettings::FamilyGroups& groups, std::array<bool, 3> chosen, COLORREF color) {
    for (std::size_t i = groups.size(); i-- > 0;) {
        const int index = chosen[i] ? groups[i]->FindFirstActiveAdjustment() : -1;
        if (index < 0) continue;
        const auto widen = [](BYTE sample) { return static_cast<WORD>(sample << 8); };
        return {.mask = groups[i]->Adjustments[index].Mask,
                .bgr = {GetBValue(color), GetGValue(color), GetRValue(color)},
                .rgba16 = {widen(GetRValue(color)), widen(GetGValue(color)), widen(GetBValue(color)), 0}};
    }
    return {};
}

bool HasOwnMode(const std::wstring& stroke) {
    CAirbrushInstructions instructions;
    instructions.FromString(stroke);
    return instructions.Param10 != CAirbrushInstructions::kDefaultMode;
}

}  // namespace

std::array<CSelectiveAdjustmentGroup*, 6> DevelopSettings::GetSelectiveAdjustmentGroups() {
    return {&TuningBrushes, &TuningGradients, &TuningRadialGradients,
            &DetailBrushes, &DetailGradients, &DetailRadialGradients};
}

void DevelopSettings::Reset(bool applyDefaultRawSettings) {
    const auto reset = [](auto&... sections) { (sections.Reset(), ...); };
    reset(Exposure, WhiteBalance, AdvancedHSL, AdvancedBlackAndWhite, ColorProfile, ToneCurves,
          BrightnessContrastCurves, Lighting, Sharpening, NoiseReduction, SkinTune, LUT, ChromaticAberration,
          LensDistortion, Rotation, Perspective, Vignette, PostCropVignette, SoftFocus, Style, Crop, RedEye, CloneHeal,
          SplitTone);
    Platform = SettingsPlatform::Windows;
    for (CSelectiveAdjustmentGroup* group : GetSelectiveAdjustmentGroups()) group->Clear();
    if (!applyDefaultRawSettings) return;

    constexpr int kRawSharpeningAmount = 75;
    Sharpening.Active = 1;
    Sharpening.Amount = kRawSharpeningAmount;
    CDevelopSettingsMask everything(true);
    LoadDefaultRawSettings(kGenericCamera, everything, *this);
}

bool DevelopSettings::HasTuningMask() const {
    return !GetTuningMask(true, true, true).mask.IsNull();
}

bool DevelopSettings::HasDetailMask() const {
    return !GetDetailMask(true, true, true).mask.IsNull();
}

MaskOverlay DevelopSettings::GetTuningMask(bool brushes, bool gradients, bool radials) const {
    return FindSelectedMask(TuningGroups(), {brushes, gradients, radials}, TuningBrushes.OverlayColor);
}

MaskOverlay DevelopSettings::GetDetailMask(bool brushes, bool gradients, bool radials) const {
    return FindSelectedMask(DetailGroups(), {brushes, gradients, radials}, TuningBrushes.OverlayColor);
}

bool DevelopSettings::HasActiveDetailAdjustments() const {
    const auto isOn = [](const SelectiveAdjustment& adjustment) { return adjustment.Enabled && adjustment.Active; };
    return std::ranges::any_of(DetailGroups(), [&](const CSelectiveAdjustmentGroup* group) {
        return group->Active && std::ranges::any_of(group->Adjustments, isOn);
    });
}

bool DevelopSettings::HasNonDefaultStrokeMode() const {
    for (const CSelectiveAdjustmentGroup* group : {&TuningBrushes, &DetailBrushes}) {
        for (const SelectiveAdjustment& adjustment : group->Adjustments) {
            if (std::ranges::any_of(adjustment.Strokes, HasOwnMode)) return true;
        }
    }
    return false;
}

bool DevelopSettings::HasEffectFilters() const {
    return (Style.Active && (Style.EnableGradientMap || Style.EnablePhotoEffect || Style.EnableAddColor)) ||
           (Exposure.Active && Exposure.Dehaze) || (SkinTune.Active && (SkinTune.Smoothing || SkinTune.Glow)) ||
           (LUT.Active && LUT.ExtentX && LUT.ExtentY && LUT.ExtentZ && !LUT.Data.empty());
}

}  // namespace ovk
