#include "common/pimage/develop/settings/legacy_reader.h"

#include "common/pimage/develop/settings/known_names.h"
#include "common/pimage/develop/settings/legacy_crop.h"
#include "common/pimage/develop/settings/settings_keys.h"

namespace ovk {
namespace {

using Document = CEITCCXMLParser;

constexpr std::wstring_view kExposureKey = L"ExposureCompensationAmount";

// The integer nodes of four curves. The keys of the camera curves have a suffix; those of the plain curves have none.
class CurveSet {
public:
    static constexpr const wchar_t* kPlain = L"";
    static constexpr const wchar_t* kCamera = L"Ex";
    using Curves = std::array<CurveNodes*, 4>;

    CurveSet(const Document& document, const wchar_t* suffix)
        : m_document(document),
          m_suffix(suffix),
          m_width(document.GetIntOr(L"CurveControlWidth" + m_suffix, 0)),
          m_height(document.GetIntOr(L"CurveControlHeight" + m_suffix, 0)) {}

    bool HasNodeSpace() const { return m_width > 0 && m_height > 0; }

    // Without a node space there are no nodes. True if every curve has two or more.
    bool ReadCounts(const Curves& curves) const {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const int count = m_document.GetIntOr(L"Num" + NodesKey(i), 0);
            curves[i]->NodeCount = HasNodeSpace() ? std::clamp(count, 0, kMaxCurveNodes) : 0;
        }
        return std::ranges::all_of(curves, [](const CurveNodes* curve) { return curve->NodeCount >= 2; });
    }

    void ReadNodes(const Curves& curves) const {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            for (int node = 0; node < curves[i]->NodeCount; ++node) {
                const double x = m_document.GetIntOr(NodesKey(i) + L"X" + std::to_wstring(node), 0);
                const double y = m_document.GetIntOr(NodesKey(i) + L"Y" + std::to_wstring(node), 0);
                curves[i]->NodesX[node] = x / m_width;
                curves[i]->NodesY[node] = 1.0 - y / m_height;
            }
        }
    }

    // Reads the nodes only if every curve has two or more, and answers whether it did.
    bool ReadIfComplete(const Curves& curves) const {
        if (!ReadCounts(curves)) return false;
        ReadNodes(curves);
        return true;
    }

private:
    std::wstring NodesKey(std::size_t curve) const {
        constexpr std::array kNames{L"RGBNodes", L"RedNodes", L"GreenNodes", L"BlueNodes"};
        return kNames[curve] + m_suffix;
    }

    const Document& m_document;
    std::wstring m_suffix;
    int m_width;
    int m_height;
};

CurveSet::Curves NodesOf(CDevelopToneCurveParams& curves) {
    return {&curves.RGB, &curves.R, &curves.G, &curves.B};
}

void ReadExposure(const Document& document, CDevelopExposureParams& exposure) {
    exposure.Exposure = document.GetIntOr(kExposureKey, 0) / 100.0;
    exposure.HighlightRecovery = document.GetIntOr(L"HighlightRecovery", 0) / 100.0;
    exposure.FillLight = document.GetIntOr(L"FillLight", 0) / 100.0;
    exposure.Contrast = document.GetIntOr(L"ContrastCompensationAmount", 0);
    exposure.Saturation = document.GetIntOr(L"Saturation", 0);
    document.GetInt(L"Dehaze", exposure.Dehaze);
    exposure.Vibrance = 0;
    exposure.Active = exposure.Exposure != 0.0 || exposure.HighlightRecovery != 0.0 || exposure.FillLight != 0.0 ||
                      exposure.Contrast || exposure.Saturation || exposure.Dehaze;
}

void ReadWhiteBalance(const Document& document, CDevelopWhiteBalanceParams& whiteBalance) {
    constexpr int kDefaultKelvin = 5000;
    whiteBalance.AsShot = document.GetIntOr(L"UseMultipliersForAsShotWhiteBalance", 0);
    whiteBalance.Active = !whiteBalance.AsShot;
    whiteBalance.Strength = 100;
    if (whiteBalance.AsShot) return;
    whiteBalance.Temperature = document.GetIntOr(L"WBTemperature", kDefaultKelvin);
    whiteBalance.Tint = document.GetIntOr(L"WBTint", 0);
}

void ReadPlainCurves(const Document& document, CDevelopToneCurveParams& curves) {
    const CurveSet set(document, CurveSet::kPlain);
    set.ReadCounts(NodesOf(curves));
    set.ReadNodes(NodesOf(curves));

    constexpr std::array kNames{L"Luminance", L"Red", L"Green", L"Blue"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        ToneCurveChannel& curve = *curves.Channels()[i];
        ReadKeys(document, kNames[i],
                 {{L"Gamma", &curve.Gamma}, {L"Black", &curve.BlackPoint}, {L"White", &curve.WhitePoint}});
    }
}

void ReadCurves(const Document& document, CDevelopToneCurveParams& tone, CDevelopToneCurveParams& camera) {
    ReadPlainCurves(document, tone);
    if (document.GetIntOr(L"CurveMode", 0) == 0) {
        // Before there was a choice, the plain curves were the camera's.
        camera = std::exchange(tone, CDevelopToneCurveParams(ToneCurveType::Tone));
        camera.CurveType = ToneCurveType::BrightnessContrast;
        camera.Active = camera.UseLegacyCameraCurve = 1;
        return;
    }
    if (tone != CDevelopToneCurveParams(ToneCurveType::Tone)) tone.Active = 1;
    if (CurveSet(document, CurveSet::kCamera).ReadIfComplete(NodesOf(camera))) {
        camera.Active = camera.UseLegacyCameraCurve = 1;
    }
}

void ReadSharpening(const Document& document, CDevelopSharpeningParams& sharpening) {
    ReadKeys(document, L"USM",
             {{L"Amount", &sharpening.Amount}, {L"Radius", &sharpening.Radius}, {L"Threshold", &sharpening.Threshold}});
    sharpening.MaskAmount = 0;
    sharpening.Active = sharpening.Amount != 0;
}

void ReadNoiseReduction(const Document& document, CDevelopNoiseReductionParams& noise) {
    noise.Luma = document.GetIntOr(L"NRAmount", 0) / 200.0;
    noise.Color = document.GetIntOr(L"NRColor", 0) / 175.0;
    noise.LumaStrength = 0.5;
    noise.PreserveDetail = document.GetIntOr(L"NRPreserveDetail", 0);
    noise.PreserveDetailThreshold = document.GetIntOr(L"NRPreserveDetailThreshold", 0);
    noise.Active = noise.Luma != 0.0;
}

void ReadSkinTune(const Document& document, CDevelopSkinTuneParams& skin) {
    ReadKeys(document, L"ST", {{L"Smoothing", &skin.Smoothing}, {L"Glow", &skin.Glow}, {L"Radius", &skin.Radius}});
    skin.Active = skin.Smoothing || skin.Glow;
}

int QuarterTurns(int degrees) {
    switch (degrees) {
        case 90:
            return 1;
        case 180:
            return 2;
        case 270:
            return -1;
        default:
            return 0;
    }
}

void ReadCropArea(const Document& document, CDevelopCropParams& crop, CDevelopRotationParams& rotation) {
    std::array<RelativePoint, 4> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The corners are the even ones of eight handles.
        ReadKeys(document, L"Point" + std::to_wstring(2 * i), {{L"_X", &corners[i].x}, {L"_Y", &corners[i].y}});
    }
    const auto area = ConvertLegacyCropCorners(corners);
    crop.Active = area.has_value();
    if (!area) return;
    rotation.StraightenAngle = area->angle;
    crop.Left = area->topLeft.x;
    crop.Top = area->topLeft.y;
    crop.Right = area->bottomRight.x;
    crop.Bottom = area->bottomRight.y;
    crop.Automatic = 0;
}

void ReadCropProportion(const Document& document, CDevelopCropParams& crop) {
    double value = 0.0;
    const auto proportion =
        document.GetFloat(L"CroppingProportion", value) ? ApproximateProportion(value) : std::nullopt;
    crop.ProportionNum = proportion ? proportion->numerator : 0;
    crop.ProportionDen = proportion ? proportion->denominator : 0;
    if (!proportion) crop.ProportionConstrained = 0;
}

void ReadGeometry(const Document& document, CDevelopCropParams& crop, CDevelopRotationParams& rotation) {
    rotation.Rotate90 = QuarterTurns(document.GetIntOr(L"Rotation", 0));
    document.GetInt(L"ConstrainCroppingProportion", crop.ProportionConstrained);
    document.GetInt(L"UseOriginalCroppingProportion", crop.ProportionConstrainedOriginal);
    if (document.GetIntOr(L"IsCropAreaDefined", 0)) {
        ReadCropArea(document, crop, rotation);
        ReadCropProportion(document, crop);
    }
    rotation.Active = rotation.StraightenAngle != 0.0 || rotation.Rotate90;
}

void ReadResponseCurves(const Document& document, CDevelopLightingParams& lighting) {
    if (!document.GetIntOr(L"LCE-UseResponseCurves", 0)) return;
    lighting.Active = lighting.LegacyResponseCurves = 1;
    const auto read = [&](std::wstring_view key, CDevelopLightingParams::GainCurve& curve, int& isAutomatic) {
        curve = lighting.kUnitCurve;
        document.ReadArrayInto(key, curve);
        if (curve == lighting.kUnitCurve) return;
        lighting.UseStoredCurves = 1;
        lighting.Mode = lighting.kModeAdvanced;
        isAutomatic = 0;
    };
    read(L"LCE-BrighteningResponseCurve", lighting.BrighteningCurve, lighting.Advanced.IsAutoBrightenCurve);
    read(L"LCE-DarkeningResponseCurve", lighting.DarkeningCurve, lighting.Advanced.IsAutoDarkenCurve);
}

// False if the document names no built-in profile.
bool ReadColorProfile(const Document& document, CDevelopColorProfileParams& profile) {
    std::wstring path;
    document.GetString(L"ColorSpace", path);
    const std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
    const bool builtIn = IsBuiltInOutputProfile(name);
    profile.Active = builtIn ? document.GetIntOr(L"UseColorSpace", profile.Active) : 0;
    profile.ProfileName = builtIn ? name : std::wstring();
    return builtIn;
}

}  // namespace

bool IsLegacyDocument(const Document& document) {
    return document.HasInt(kExposureKey);
}

bool ReadLegacyDevelopSettings(const Document& document, DevelopSettings& settings, CDevelopSettingsMask& mask) {
    settings.Reset(true);
    if (!IsLegacyDocument(document)) return false;
    ReadExposure(document, settings.Exposure);
    ReadWhiteBalance(document, settings.WhiteBalance);
    ReadCurves(document, settings.ToneCurves, settings.BrightnessContrastCurves);
    ReadSharpening(document, settings.Sharpening);
    ReadNoiseReduction(document, settings.NoiseReduction);
    ReadSkinTune(document, settings.SkinTune);
    ReadGeometry(document, settings.Crop, settings.Rotation);
    ReadResponseCurves(document, settings.Lighting);
    if (!ReadColorProfile(document, settings.ColorProfile)) mask.Set(SettingsFlag::ColorProfile, false);
    return true;
}

bool ReadLegacyCameraCurvesXML(std::wstring_view xml, LegacyCameraCurveSet* curves) {
    if (curves) curves->Valid = false;
    Document document;
    if (!document.Parse(xml)) return false;
    const CurveSet set(document, CurveSet::kCamera);
    if (!curves || !set.HasNodeSpace()) return set.HasNodeSpace();
    auto& [rgb, red, green, blue] = curves->Curves;
    curves->Valid = set.ReadIfComplete({&rgb, &red, &green, &blue});
    return curves->Valid;
}

}  // namespace ovk
