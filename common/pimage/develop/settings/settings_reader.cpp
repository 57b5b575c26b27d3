/*
 * Fills a recipe from a parsed document and records in a mask which parts the document held. Plain
 * values come from tables of keys, and separate methods add what a table cannot express, such as
 * paired arrays, limits and changes of scale. They share the document, the recipe and the mask,
 * and several steps test flags that earlier ones raised, so the sequence in Read matters. The
 * entry points at the end parse text and send flat documents to another reader.
 */
#include "common/pimage/develop/settings/settings_reader.h"

#include "common/pimage/develop/settings/adjustment_reader.h"
#include "common/pimage/develop/settings/known_names.h"
#include "common/pimage/develop/settings/legacy_reader.h"
#include "common/pimage/develop/settings/settings_keys.h"
#include "platform/numeric.h"
#include "platform/text.h"

namespace ovk {
namespace {

using Flag = SettingsFlag;

// Less than kFirstModernVersion, so a section whose version key is missing is treated as old.
constexpr int kNoVersion = -1;
// The version from which on HSL has modes and noise reduction has its present scale.
constexpr int kFirstModernVersion = 6;
constexpr int kNoOrientation = -1;

// The rules that a table of keys cannot state.
class SettingsReader {
public:
    SettingsReader(const CEITCCXMLParser& document, DevelopSettings& settings)
        : m_document(document), m_settings(settings) {}

    // Style defaults and camera curves go before the key tables, so that later keys can overwrite
    // them. The lens, look-up table and clone steps come after, because they test flags raised
    // there. Stamping needs the finished mask and stays last.
    CDevelopSettingsMask Read() {
        ReadPlatform();
        ResetStyleColors();
        ReadCameraCurves();
        for (const SettingsKeyGroup& group : UnconditionalKeys(m_settings)) {
            // A group without a flag still has its values stored, but its presence goes
            // unreported.
            if (ReadKeys(m_document, group.prefix, group.keys) && group.flag) m_mask.Set(*group.flag);
        }
        ReadColorProfile();
        ReadLightingCurves();
        ReadLightingEqualizer();
        ReadLensDistortion();
        ReadLookUpTable();
        ReadRedEyes();
        ReadCloneHealStrokes();
        ReadAdjustmentGroups(m_document, m_settings, m_mask);
        UpgradeOldValues();
        StampSectionVersions(m_settings, m_mask);
        return m_mask;
    }

private:
    // Its value does not matter.
    bool HasCameraCurves() const { return m_document.HasInt(L"CameraCurves.Active"); }

    void ReadPlatform() {
        const auto name = m_document.GetStringCopy(L"Platform");
        if (name == L"Mac") m_settings.Platform = SettingsPlatform::Mac;
        if (name == L"Windows") m_settings.Platform = SettingsPlatform::Windows;
    }

    void ResetStyleColors() {
        using Style = CDevelopCrossProcessParams;
        const Style defaults;
        for (const auto field :
             {&Style::PhotoEffectBlendMode, &Style::AddColorBlendMode, &Style::AddColorColor,
              &Style::GradientMapBlendMode, &Style::GradientMapColorDark, &Style::GradientMapColorLight}) {
            m_settings.Style.*field = defaults.*field;
        }
    }

    // The older name of the brightness and contrast curves, whose own keys are read later and win.
    void ReadCameraCurves() {
        if (!HasCameraCurves()) return;
        CDevelopToneCurveParams& curves = m_settings.BrightnessContrastCurves;
        // The old section switches both on by its mere presence, even with an Active of 0.
        curves.Active = curves.UseLegacyCameraCurve = 1;
        ReadKeys(m_document, L"CameraCurves.", CurveKeys(curves));
        m_mask.Set(Flag::BrightnessContrastCurves);
    }

    void ReadColorProfile() {
        CDevelopColorProfileParams& profile = m_settings.ColorProfile;
        m_document.GetString(L"ColorProfile.ProfileName", profile.ProfileName);
        // A built-in name without an Active key gets 0 and is then cleared below, just like an
        // unknown name, so an inactive section carries no name.
        profile.Active =
            IsBuiltInOutputProfile(profile.ProfileName) ? m_document.GetIntOr(L"ColorProfile.Active", 0) : 0;
        if (profile.Active) {
            m_mask.Set(Flag::ColorProfile);
        } else {
            profile.ProfileName.clear();
        }
    }

    // Stores what there is of "<prefix>Brightening<suffix>" and its darkening twin; true if each has `count` values.
    bool ReadLightingPair(const std::wstring& prefix, const std::wstring& suffix, std::span<double> brightening,
                          std::span<double> darkening, int count) {
        // Both halves are read before either is judged, so a missing first array does not keep the
        // second from being stored. With 256 values expected and 255 in one, the flag is not
        // raised here.
        const auto first = m_document.ReadArrayInto(prefix + L"Brightening" + suffix, brightening);
        const auto second = m_document.ReadArrayInto(prefix + L"Darkening" + suffix, darkening);
        const bool complete = first && second && first->HoldsExactly(count) && second->HoldsExactly(count);
        if (complete) m_mask.Set(Flag::Lighting);
        return complete;
    }

    void ReadLightingCurves() {
        CDevelopLightingParams& lighting = m_settings.Lighting;
        // Assigned in every case: unless both curves have all 256 gains, this becomes 0 and the
        // curves are built for the mode instead.
        lighting.UseStoredCurves = ReadLightingPair(L"Lighting.", L"Curve", lighting.BrighteningCurve,
                                                    lighting.DarkeningCurve, std::ssize(lighting.BrighteningCurve));
    }

    void ReadLightingEqualizer() {
        auto& equalizer = m_settings.Lighting.Trevamo;
        if (!m_document.GetInt(L"Lighting.Trevamo.NumEQPoints", equalizer.NumEQPoints)) return;
        // The count is limited to the size of the arrays before it serves as their expected
        // length: 20 becomes 16. The pair's result is dropped, since it has no bearing on
        // UseStoredCurves.
        equalizer.NumEQPoints = std::clamp(equalizer.NumEQPoints, 0, CDevelopLightingParams::kMaxEQPoints);
        ReadLightingPair(L"Lighting.Trevamo.", L"EQPoints", equalizer.BrighteningEQPoints, equalizer.DarkeningEQPoints,
                         equalizer.NumEQPoints);
    }

    void ReadLensDistortion() {
        CDevelopLensDistortionParams& lens = m_settings.LensDistortion;
        if (m_mask.Has(Flag::LensDistortion)) {
            const std::wstring prefix = L"LensDistortion.AutoLensCorrectionParams.";
            ReadKeys(m_document, prefix, LensProfileKeys(lens.AutoLensCorrectionParams));
            if (const auto model = m_document.GetStringCopy(prefix + L"m_strLensModel")) {
                lens.AutoLensCorrectionParams.m_strLensModel = CStringW(platform::ToUtf16(MapLensName(*model)));
            }
        }
        // Camera curves together with an active lens section force the legacy scale, and the
        // document's own key is then not consulted. Active may be a value that the recipe had
        // before.
        if (HasCameraCurves() && lens.Active) {
            lens.bLegacyScaleCalculation = 1;
        } else if (m_document.GetInt(L"LensDistortion.bLegacyScaleCalculation", lens.bLegacyScaleCalculation)) {
            m_mask.Set(Flag::LensDistortion);
        }
    }

    void ReadLookUpTable() {
        constexpr int kValuesPerPoint = 3;
        CDevelopLUTParams& lut = m_settings.LUT;
        if (auto title = m_document.GetStringCopy(L"LUT.Title")) lut.Title = std::move(*title);

        std::array<int, 3> extents{};
        if (m_document.ReadArrayInto(L"LUT.Extents", extents)) {
            m_mask.Set(Flag::LUT);
            std::tie(lut.ExtentX, lut.ExtentY, lut.ExtentZ) = std::tuple_cat(extents);
        }
        if (!m_mask.Has(Flag::LUT)) return;

        // A cube of 17 points a side needs 17 * 17 * 17 * 3 = 14739 numbers. A product too large
        // for int becomes 0, which empties the table below.
        const int length =
            platform::CheckedProduct<int>(lut.ExtentX, lut.ExtentY, lut.ExtentZ, kValuesPerPoint).value_or(0);
        if (auto data = m_document.GetFloatingPointArray(L"LUT.Data", length)) lut.Data = std::move(data->values);
        // Without data in the document, lut.Data is what the recipe held, and it must pass the
        // same test. Extents of 16, 16 and 8 fail even with all 6144 numbers, because the sides
        // differ. The flag stays raised.
        if (length == 0 || std::ssize(lut.Data) != length || lut.ExtentX != lut.ExtentY || lut.ExtentX != lut.ExtentZ) {
            lut.ExtentX = lut.ExtentY = lut.ExtentZ = 0;
            lut.Data.clear();
        }
        m_document.GetInt(L"LUT.Opacity", lut.Opacity);
        lut.BlendMode = m_document.GetIntOr(L"LUT.BlendMode", 0);
    }

    // An eye counts if all four arrays have a value for it.
    void ReadRedEyes() {
        int capacity = 0;
        if (m_document.GetInt(L"RedEye.EyeCount", capacity)) m_mask.Set(Flag::RedEye);
        const auto read = [&](std::wstring_view key) {
            auto array = m_document.GetFloatArray(key, capacity);
            if (!array) return std::vector<double>();
            m_mask.Set(Flag::RedEye);
            return std::move(array->values);
        };
        CDevelopRedEyeParams& eyes = m_settings.RedEye;
        const std::vector<double> x = read(L"RedEye.EyePositionsX");
        const std::vector<double> y = read(L"RedEye.EyePositionsY");
        eyes.EyeSizes = read(L"RedEye.EyeSizes");
        eyes.EyeDarkeningAmounts = read(L"RedEye.EyeDarkeningAmounts");

        // With 3 positions, 2 sizes and 3 amounts, 2 eyes remain; a missing array leaves none.
        // Cutting the lists to one length lets one index serve them all.
        const std::size_t count = std::min({x.size(), y.size(), eyes.EyeSizes.size(), eyes.EyeDarkeningAmounts.size()});
        eyes.EyeSizes.resize(count);
        eyes.EyeDarkeningAmounts.resize(count);
        eyes.EyePositions.resize(count);
        for (std::size_t i = 0; i < count; ++i) eyes.EyePositions[i] = {x[i], y[i]};
    }

    void ReadCloneHealStrokes() {
        if (!m_mask.Has(Flag::CloneHeal)) return;
        const int count = m_document.GetIntOr(L"CloneHealBrushes.NumStrokes", 0);
        for (std::wstring& stroke : m_document.GetNumberedStrings(L"CloneHealBrushes.", count)) {
            m_settings.CloneHeal.Strokes.push_back(std::move(stroke));
        }
    }

    bool IsOlderSection(Flag flag, std::wstring_view versionKey) const {
        return m_mask.Has(flag) && m_document.GetIntOr(versionKey, kNoVersion) < kFirstModernVersion;
    }

    // The only places where a document's versions matter; the other sections are simply stamped.
    void UpgradeOldValues() {
        CDevelopAdvancedHSLParams& hsl = m_settings.AdvancedHSL;
        // An old document gets mode 0 in place of -1, and a mode that is already set is kept.
        if (IsOlderSection(Flag::AdvancedHSL, L"AdvancedHSL.Version") && hsl.Mode == hsl.kModeNotSet) hsl.Mode = 0;

        // A strength marks the present scale, whatever the version says.
        CDevelopNoiseReductionParams& noise = m_settings.NoiseReduction;
        // GetFloat tests and stores at once, so a strength that is found goes into the recipe and
        // the scaling is skipped. Otherwise a Luma of 40 becomes 20 and a Color of 40 becomes 30.
        if (IsOlderSection(Flag::NoiseReduction, L"NoiseReduction.Version") &&
            !m_document.GetFloat(L"NoiseReduction.LumaStrength", noise.LumaStrength)) {
            noise.LumaStrength = 0.5;
            noise.Luma *= 0.5;
            noise.Color *= 0.75;
        }

        if (m_mask.Has(Flag::SkinTune)) {
            // Stamping passes skin tune over, so this version is the one that remains, or -1 if
            // the document names none.
            m_settings.SkinTune.Version = m_document.GetIntOr(L"SkinTune.Version", kNoVersion);
        }
        if (m_mask.Has(Flag::Crop)) {
            // A crop without this key gets -1 rather than the orientation that the recipe had
            // before.
            m_settings.Crop.ProportionOrientation = m_document.GetIntOr(L"Crop.ProportionOrientation", kNoOrientation);
        }
    }

    const CEITCCXMLParser& m_document;
    DevelopSettings& m_settings;
    CDevelopSettingsMask m_mask;
};

}  // namespace

CDevelopSettingsMask ReadDevelopSettings(const CEITCCXMLParser& document, DevelopSettings& settings) {
    return SettingsReader(document, settings).Read();
}

bool ReadDevelopSettingsXML(std::wstring_view xml, DevelopSettings& settings, CDevelopSettingsMask& mask) {
    CEITCCXMLParser document;
    if (!document.Parse(xml)) return false;
    // The flat form is sorted out first, because ReadDevelopSettings does not take it. This branch
    // hands on the caller's mask, while the other one replaces it.
    if (IsLegacyDocument(document)) return ReadLegacyDevelopSettings(document, settings, mask);
    mask = ReadDevelopSettings(document, settings);
    return true;
}

bool LoadDevelopSettingsXML(std::wstring_view xml, DevelopSettings& settings) {
    // The flags start raised, and the reader of flat documents receives them so.
    CDevelopSettingsMask mask(true);
    return ReadDevelopSettingsXML(xml, settings, mask);
}

}  // namespace ovk
