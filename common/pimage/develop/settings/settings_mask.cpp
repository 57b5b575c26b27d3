/*
 * Carries a choice of settings as a packed 64-bit number, and applies it to a DevelopSettings by
 * copying or version-stamping the chosen parts. Three lists pair flags with member pointers, and
 * both ApplyDevelopSettingsMask and StampSectionVersions walk them, so a part added to a list is
 * reached by both. Exposure is chosen value by value, the other listed sections and the groups as
 * a whole.
 */
#include "common/pimage/develop/settings/settings_mask.h"

namespace ovk {
namespace {

using Flag = SettingsFlag;

// The bit of each flag in the packed form.
constexpr std::array<int, CDevelopSettingsMask::kFlagCount> kPackedBits = {
    0,  1,  2,  3,  4,  7,  41, 8,  9,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 24, 21, 22,
    23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 44, 45};

// These three call `visit` with each flag of their kind and the member that it selects.

void ForEachExposureValue(const auto& visit) {
    using Section = CDevelopExposureParams;
    // The members may differ in type, so visit has to be a generic callable that takes the member
    // pointer as auto.
    visit(Flag::Treatment, &Section::Treatment);
    visit(Flag::Exposure, &Section::Exposure);
    visit(Flag::HighlightRecovery, &Section::HighlightRecovery);
    visit(Flag::Contrast, &Section::Contrast);
    visit(Flag::FillLight, &Section::FillLight);
    visit(Flag::Saturation, &Section::Saturation);
    visit(Flag::Dehaze, &Section::Dehaze);
    visit(Flag::Vibrance, &Section::Vibrance);
    visit(Flag::Clarity, &Section::ClarityStrength);
}

void ForEachSection(const auto& visit) {
    visit(Flag::WhiteBalance, &DevelopSettings::WhiteBalance);
    visit(Flag::ColorProfile, &DevelopSettings::ColorProfile);
    visit(Flag::ToneCurves, &DevelopSettings::ToneCurves);
    visit(Flag::BrightnessContrastCurves, &DevelopSettings::BrightnessContrastCurves);
    visit(Flag::Lighting, &DevelopSettings::Lighting);
    visit(Flag::Sharpening, &DevelopSettings::Sharpening);
    visit(Flag::NoiseReduction, &DevelopSettings::NoiseReduction);
    visit(Flag::ChromaticAberration, &DevelopSettings::ChromaticAberration);
    visit(Flag::LensDistortion, &DevelopSettings::LensDistortion);
    visit(Flag::Rotation, &DevelopSettings::Rotation);
    visit(Flag::Perspective, &DevelopSettings::Perspective);
    visit(Flag::Vignette, &DevelopSettings::Vignette);
    visit(Flag::Crop, &DevelopSettings::Crop);
    visit(Flag::AdvancedHSL, &DevelopSettings::AdvancedHSL);
    visit(Flag::AdvancedBlackAndWhite, &DevelopSettings::AdvancedBlackAndWhite);
    visit(Flag::SplitTone, &DevelopSettings::SplitTone);
    visit(Flag::RedEye, &DevelopSettings::RedEye);
    visit(Flag::PostCropVignette, &DevelopSettings::PostCropVignette);
    visit(Flag::SoftFocus, &DevelopSettings::SoftFocus);
    // Style goes as a whole with this one flag, its photo effect, gradient map and grain included.
    visit(Flag::CrossProcess, &DevelopSettings::Style);
    visit(Flag::CloneHeal, &DevelopSettings::CloneHeal);
    visit(Flag::SkinTune, &DevelopSettings::SkinTune);
    visit(Flag::LUT, &DevelopSettings::LUT);
}

void ForEachGroup(const auto& visit) {
    visit(Flag::TuningBrushes, &DevelopSettings::TuningBrushes);
    visit(Flag::TuningGradients, &DevelopSettings::TuningGradients);
    visit(Flag::TuningRadialGradients, &DevelopSettings::TuningRadialGradients);
    visit(Flag::DetailBrushes, &DevelopSettings::DetailBrushes);
    visit(Flag::DetailGradients, &DevelopSettings::DetailGradients);
    visit(Flag::DetailRadialGradients, &DevelopSettings::DetailRadialGradients);
}

}  // namespace

std::uint64_t CDevelopSettingsMask::Pack() const {
    std::uint64_t bits = 0;
    // The flag at index 6, for instance, lands in bit 41. The value is widened before the shift,
    // as the bits go up to 45. kPackedBits needs an entry for every flag: one left out would be
    // zero and share bit 0 with the first flag.
    for (int flag = 0; flag < kFlagCount; ++flag) bits |= std::uint64_t{m_flags[flag]} << kPackedBits[flag];
    return bits;
}

void CDevelopSettingsMask::Unpack(std::uint64_t bits) {
    // Every flag is overwritten, and bits that belong to no flag, which are 5, 6, 13 and those
    // above 45, are dropped.
    for (int flag = 0; flag < kFlagCount; ++flag) m_flags[flag] = (bits >> kPackedBits[flag]) & 1;
}

void ApplyDevelopSettingsMask(const DevelopSettings& source, DevelopSettings& target,
                              const CDevelopSettingsMask& mask) {
    ForEachExposureValue([&](Flag flag, auto value) {
        if (!mask.Has(flag)) return;
        target.Exposure.*value = source.Exposure.*value;
        // Active and Version belong to the whole section, so any one chosen value brings them
        // along, while the values not chosen stay the target's own.
        target.Exposure.Active = source.Exposure.Active;
        target.Exposure.Version = source.Exposure.Version;
    });
    ForEachSection([&](Flag flag, auto section) {
        if (mask.Has(flag)) target.*section = source.*section;
    });
    ForEachGroup([&](Flag flag, auto group) {
        // AllGroups copies all six groups even where their own flags are not set.
        if (mask.Has(flag) || mask.Has(Flag::AllGroups)) target.*group = source.*group;
    });
}

void StampSectionVersions(DevelopSettings& settings, const CDevelopSettingsMask& mask) {
    ForEachExposureValue([&](Flag flag, auto) {
        if (mask.Has(flag)) settings.Exposure.Version = kSettingsVersion;
    });
    const auto stamp = [&](Flag flag, auto section) {
        // SkinTune keeps the version it has. The test is made at run time, so its type still needs
        // a Version member for this to compile.
        if (mask.Has(flag) && flag != Flag::SkinTune) (settings.*section).Version = kSettingsVersion;
    };
    ForEachSection(stamp);
    ForEachGroup(stamp);
}

}  // namespace ovk
