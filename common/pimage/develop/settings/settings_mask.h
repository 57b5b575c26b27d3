#pragma once

#include <bitset>
#include <cstdint>
#include <utility>

#include "common/pimage/develop/settings/develop_settings.h"

namespace ovk {

// A part of a recipe: a value of the exposure section, another section, or a group of local adjustments.
enum class SettingsFlag {
    Treatment,
    Exposure,
    HighlightRecovery,
    Contrast,
    FillLight,
    Saturation,
    Dehaze,
    Vibrance,
    WhiteBalance,
    ColorProfile,
    ToneCurves,
    BrightnessContrastCurves,
    Lighting,
    Sharpening,
    NoiseReduction,
    ChromaticAberration,
    LensDistortion,
    Rotation,
    Perspective,
    Vignette,
    Crop,
    AdvancedHSL,
    AdvancedBlackAndWhite,
    SplitTone,
    RedEye,
    Clarity,
    TuningBrushes,
    TuningGradients,
    TuningRadialGradients,
    DetailBrushes,
    DetailGradients,
    DetailRadialGradients,
    PostCropVignette,
    SoftFocus,
    CrossProcess,  // Selects the whole style section.
    CloneHeal,
    // These three and Grain report what a document held, but select nothing.
    PhotoEffect,
    AddColor,
    GradientMap,
    SkinTune,
    Grain,
    LUT,
    AllGroups,
};

// The parts that a document held, or that a caller wants.
class CDevelopSettingsMask {
public:
    static constexpr int kFlagCount = static_cast<int>(SettingsFlag::AllGroups) + 1;

    explicit CDevelopSettingsMask(bool raised = false) { SetAll(raised); }

    bool Has(SettingsFlag flag) const { return m_flags[static_cast<int>(flag)]; }
    void Set(SettingsFlag flag, bool raised = true) { m_flags[static_cast<int>(flag)] = raised; }
    void SetAll(bool raised) { raised ? m_flags.set() : m_flags.reset(); }

    // The stored form, whose bits are in another order than the flags. Bits that stand for no flag are 0 and ignored.
    std::uint64_t Pack() const;
    void Unpack(std::uint64_t bits);

    bool operator==(const CDevelopSettingsMask&) const = default;

private:
    std::bitset<kFlagCount> m_flags;
};

// Copies what the mask selects. Any value of the exposure section brings that section's Active and Version along.
void ApplyDevelopSettingsMask(const DevelopSettings& source, DevelopSettings& target, const CDevelopSettingsMask& mask);

// Gives the current version to every section and group whose flag is raised, except for skin tune.
void StampSectionVersions(DevelopSettings& settings, const CDevelopSettingsMask& mask);

}  // namespace ovk
