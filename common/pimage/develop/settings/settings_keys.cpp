/*
 * Ties the keys of a settings document to the fields that take their values. The table functions
 * only collect names and pointers; ReadKeys then visits each entry with a FieldReader, and the
 * type of the pointer selects the getter of the document. Since the entries point into the object
 * passed in, a table is of use only while that object stays alive and in place. Keys are read in
 * table order, and curves depend on it: a node count comes before the node arrays that may replace
 * it.
 */
#include "common/pimage/develop/settings/settings_keys.h"

#include "common/pimage/develop/settings/number_text.h"
#include "platform/text.h"

namespace ovk {
namespace {

using Flag = SettingsFlag;

// Reads one key into a field of any type; true if the key is present.
struct FieldReader {
    const CEITCCXMLParser& document;
    std::wstring key;

    bool operator()(int* field) const { return document.GetInt(key, *field); }
    bool operator()(double* field) const { return document.GetFloat(key, *field); }
    // The size of the span is the capacity of the read. A shorter array in the document sets the
    // leading elements, leaves the rest, and still counts as present.
    bool operator()(std::span<int> field) const { return document.ReadArrayInto(key, field).has_value(); }

    bool operator()(float* field) const {
        // GetFloat needs a double, so the value goes through a local and reaches the field only
        // once the key is known to be present.
        double value = 0.0;
        if (!document.GetFloat(key, value)) return false;
        *field = NarrowToFloat(value);
        return true;
    }

    // Byte fields are switches: a 5 in the document becomes 1. If the key is missing, the field's
    // own value is the fallback, so 0 and 1 stay as they are and another nonzero value turns into
    // 1.
    bool operator()(std::uint8_t* field) const {
        *field = document.GetIntOr(key, *field) != 0;
        return document.HasInt(key);
    }

    bool operator()(CStringW* field) const {
        // An element with empty text gives nothing here, so it neither clears the field nor counts
        // as present, whereas a number element without text does count.
        const auto text = document.GetStringCopy(key);
        if (text) *field = CStringW(platform::ToUtf16(*text));
        return text.has_value();
    }

    bool operator()(NodeCount field) const {
        // The count is stored first and limited afterwards: -3 becomes 0, and a number above
        // kMaxCurveNodes becomes kMaxCurveNodes. A missing key returns before the limit, so the
        // old count is not touched.
        if (!document.GetInt(key, *field.count)) return false;
        *field.count = std::clamp(*field.count, 0, kMaxCurveNodes);
        return true;
    }

    bool operator()(NodeArrays field) const {
        // Both arrays are read before either is tested, so that a document with only one of them
        // still has it stored. Neither read writes more values than its NodeCoordinates holds.
        const auto x = document.ReadArrayInto(key + L"X", *field.x);
        const auto y = document.ReadArrayInto(key + L"Y", *field.y);
        // Without arrays the count stays as the NodeCount entry left it.
        if (!x && !y) return false;
        // A missing array counts as the longest possible and so does not lower the minimum. With 3
        // values for X and 2 for Y the count is 2; with 3 for X and no Y it is 3.
        const auto length = [](const auto& array) { return array ? array->values.size() : kMaxCurveNodes; };
        *field.count = static_cast<int>(std::min(length(x), length(y)));
        return true;
    }
};

// Adds a key for each element, with its index between `before` and `after`.
void AddNumberedKeys(SettingsKeys& keys, const std::wstring& before, const std::wstring& after, auto& fields) {
    // Each entry points at one element, so the container must not move or grow while the keys are
    // in use. "Sat" with nothing after it gives "Sat0", "Sat1" and so on; "m_dTCATerms[" with "]"
    // gives "m_dTCATerms[0]".
    for (std::size_t i = 0; i < fields.size(); ++i) keys.push_back({before + std::to_wstring(i) + after, &fields[i]});
}

}  // namespace

bool ReadKeys(const CEITCCXMLParser& document, const std::wstring& prefix, const SettingsKeys& keys) {
    bool found = false;
    // The |= evaluates its right side each time, so keys after the first hit are read too; an ||
    // in its place would stop there. Where two entries write the same field, as a node count and
    // its arrays do, the later one wins.
    for (const SettingsKey& key : keys) found |= std::visit(FieldReader{document, prefix + key.name}, key.field);
    return found;
}

// A group has one prefix and at most one flag, so a section whose parts have flags of their own is
// split: the exposure values stand alone, and Style takes five groups with the same prefix. The
// first group has no flag, so finding "Exposure.Active" raises none. The two curve sections take
// two groups each, one for the plain keys and one for the list that CurveKeys returns, both with
// the same flag.
std::vector<SettingsKeyGroup> UnconditionalKeys(DevelopSettings& settings) {
    // The names below are spelled as the documents spell them and follow no single pattern:
    // "NumSaturationNodes" stands beside "iNumHueNodes", and two sections use "bActive" instead of
    // "Active". A respelled name would silently miss its value, since a missing key is not an
    // error.
    CDevelopAdvancedHSLParams& hsl = settings.AdvancedHSL;
    // Prefix and name are joined, so "Exposure." and "Contrast" read "Exposure.Contrast". The type
    // of the field picks the reader: an address leads to a number, switch or text, the HSL curves
    // and sliders and the black and white bands become spans, and the node wrappers add the limit
    // on the count. Changing a member's type therefore changes how its key is read; as a
    // std::uint8_t it would keep only 0 or 1.
    return {
        {L"Exposure.", std::nullopt, {{L"Active", &settings.Exposure.Active}}},
        {L"Exposure.", Flag::Treatment, {{L"Treatment", &settings.Exposure.Treatment}}},
        {L"Exposure.", Flag::Exposure, {{L"Exposure", &settings.Exposure.Exposure}}},
        {L"Exposure.", Flag::HighlightRecovery, {{L"HighlightRecovery", &settings.Exposure.HighlightRecovery}}},
        {L"Exposure.", Flag::FillLight, {{L"FillLight", &settings.Exposure.FillLight}}},
        {L"Exposure.", Flag::Contrast, {{L"Contrast", &settings.Exposure.Contrast}}},
        {L"Exposure.", Flag::Saturation, {{L"Saturation", &settings.Exposure.Saturation}}},
        {L"Exposure.", Flag::Dehaze, {{L"Dehaze", &settings.Exposure.Dehaze}}},
        {L"Exposure.", Flag::Vibrance, {{L"Vibrance", &settings.Exposure.Vibrance}}},
        {L"Exposure.", Flag::Clarity, {{L"ClarityStrength", &settings.Exposure.ClarityStrength}}},
        {L"WhiteBalance.",
         Flag::WhiteBalance,
         {{L"Active", &settings.WhiteBalance.Active},
          {L"AsShot", &settings.WhiteBalance.AsShot},
          {L"Temperature", &settings.WhiteBalance.Temperature},
          {L"Tint", &settings.WhiteBalance.Tint},
          {L"Strength", &settings.WhiteBalance.Strength}}},
        {L"ToneCurves.", Flag::ToneCurves, {{L"Active", &settings.ToneCurves.Active}}},
        {L"ToneCurves.", Flag::ToneCurves, CurveKeys(settings.ToneCurves)},
        {L"BrightnessContrastCurves.",
         Flag::BrightnessContrastCurves,
         {{L"Active", &settings.BrightnessContrastCurves.Active},
          {L"UseLegacyCameraCurve", &settings.BrightnessContrastCurves.UseLegacyCameraCurve}}},
        {L"BrightnessContrastCurves.", Flag::BrightnessContrastCurves, CurveKeys(settings.BrightnessContrastCurves)},
        {L"AdvancedHSL.",
         Flag::AdvancedHSL,
         {{L"Active", &hsl.Active},
          {L"Mode", &hsl.Mode},
          {L"SaturationCurve", hsl.SaturationCurve},
          {L"BrightnessCurve", hsl.BrightnessCurve},
          {L"HueCurve", hsl.HueCurve},
          {L"SaturationSliders", hsl.SaturationSliders},
          {L"BrightnessSliders", hsl.BrightnessSliders},
          {L"HueSliders", hsl.HueSliders},
          {L"ContrastSliders", hsl.ContrastSliders},
          {L"BalanceSliders", hsl.BalanceSliders},
          {L"VerticalSaturation", &hsl.VerticalSaturation},
          {L"VerticalBrightness", &hsl.VerticalBrightness},
          {L"VerticalHue", &hsl.VerticalHue},
          {L"NumSaturationNodes", NodeCount{&hsl.NumSaturationNodes}},
          {L"SaturationNodes", NodeArrays{&hsl.NumSaturationNodes, &hsl.SaturationNodesX, &hsl.SaturationNodesY}},
          {L"iNumBrightnessNodes", NodeCount{&hsl.NumBrightnessNodes}},
          {L"BrightnessNodes", NodeArrays{&hsl.NumBrightnessNodes, &hsl.BrightnessNodesX, &hsl.BrightnessNodesY}},
          {L"iNumHueNodes", NodeCount{&hsl.NumHueNodes}},
          {L"HueNodes", NodeArrays{&hsl.NumHueNodes, &hsl.HueNodesX, &hsl.HueNodesY}}}},
        {L"AdvancedBlackAndWhite.",
         Flag::AdvancedBlackAndWhite,
         {{L"Active", &settings.AdvancedBlackAndWhite.Active},
          {L"BrightnessBandValues", settings.AdvancedBlackAndWhite.BrightnessBandValues},
          {L"ContrastStrengthBandValues", settings.AdvancedBlackAndWhite.ContrastStrengthBandValues},
          {L"ContrastBalanceBandValues", settings.AdvancedBlackAndWhite.ContrastBalanceBandValues},
          {L"TintAmount", &settings.AdvancedBlackAndWhite.TintAmount},
          {L"TintHue", &settings.AdvancedBlackAndWhite.TintHue}}},
        {L"Lighting.",
         Flag::Lighting,
         {{L"Active", &settings.Lighting.Active},
          {L"Mode", &settings.Lighting.Mode},
          {L"Simple.Shadows", &settings.Lighting.Simple.Shadows},
          {L"Simple.Midtones", &settings.Lighting.Simple.Midtones},
          {L"Simple.Highlights", &settings.Lighting.Simple.Highlights},
          {L"Trevamo.Brightening", &settings.Lighting.Trevamo.Brightening},
          {L"Trevamo.Darkening", &settings.Lighting.Trevamo.Darkening},
          {L"Trevamo.IsAutoBrightenCurve", &settings.Lighting.Trevamo.IsAutoBrightenCurve},
          {L"Trevamo.IsAutoDarkenCurve", &settings.Lighting.Trevamo.IsAutoDarkenCurve},
          {L"Advanced.IsAutoBrightenCurve", &settings.Lighting.Advanced.IsAutoBrightenCurve},
          {L"Advanced.IsAutoDarkenCurve", &settings.Lighting.Advanced.IsAutoDarkenCurve},
          {L"Advanced.BrighteningComp", &settings.Lighting.Advanced.BrighteningComp},
          {L"Advanced.DarkeningComp", &settings.Lighting.Advanced.DarkeningComp},
          {L"Advanced.BrighteningAmp", &settings.Lighting.Advanced.BrighteningAmp},
          {L"Advanced.DarkeningAmp", &settings.Lighting.Advanced.DarkeningAmp}}},
        {L"SplitTone.",
         Flag::SplitTone,
         {{L"Active", &settings.SplitTone.Active},
          {L"HighlightsHue", &settings.SplitTone.HighlightsHue},
          {L"HighlightsSaturation", &settings.SplitTone.HighlightsSaturation},
          {L"ShadowsHue", &settings.SplitTone.ShadowsHue},
          {L"ShadowsSaturation", &settings.SplitTone.ShadowsSaturation},
          {L"Balance", &settings.SplitTone.Balance}}},
        {L"Sharpening.",
         Flag::Sharpening,
         {{L"Active", &settings.Sharpening.Active},
          {L"Amount", &settings.Sharpening.Amount},
          {L"Radius", &settings.Sharpening.Radius},
          {L"Threshold", &settings.Sharpening.Threshold},
          {L"MaskAmount", &settings.Sharpening.MaskAmount},
          {L"Detail", &settings.Sharpening.Detail}}},
        {L"NoiseReduction.",
         Flag::NoiseReduction,
         {{L"Active", &settings.NoiseReduction.Active},
          {L"Luma", &settings.NoiseReduction.Luma},
          {L"LumaStrength", &settings.NoiseReduction.LumaStrength},
          {L"Color", &settings.NoiseReduction.Color},
          {L"PreserveDetail", &settings.NoiseReduction.PreserveDetail},
          {L"PreserveDetailThreshold", &settings.NoiseReduction.PreserveDetailThreshold}}},
        {L"SkinTune.",
         Flag::SkinTune,
         {{L"Active", &settings.SkinTune.Active},
          {L"Smoothing", &settings.SkinTune.Smoothing},
          {L"Glow", &settings.SkinTune.Glow},
          {L"Radius", &settings.SkinTune.Radius}}},
        {L"ChromaticAberration.",
         Flag::ChromaticAberration,
         {{L"bActive", &settings.ChromaticAberration.Active},
          {L"nRedCyan", &settings.ChromaticAberration.nRedCyan},
          {L"nBlueYellow", &settings.ChromaticAberration.nBlueYellow},
          {L"nDefringeStrength", &settings.ChromaticAberration.nDefringeStrength},
          {L"nDefringeRadius", &settings.ChromaticAberration.nDefringeRadius},
          {L"nDefringeColor", &settings.ChromaticAberration.nDefringeColor}}},
        {L"LensDistortion.",
         Flag::LensDistortion,
         {{L"bActive", &settings.LensDistortion.Active},
          {L"nCorrection", &settings.LensDistortion.nCorrection},
          {L"bIsAutoCorrectionEnabled", &settings.LensDistortion.bIsAutoCorrectionEnabled}}},
        {L"Rotation.",
         Flag::Rotation,
         {{L"Active", &settings.Rotation.Active},
          {L"Rotate90", &settings.Rotation.Rotate90},
          {L"StraightenAngle", &settings.Rotation.StraightenAngle}}},
        {L"Perspective.",
         Flag::Perspective,
         {{L"Active", &settings.Perspective.Active},
          {L"Vertical", &settings.Perspective.Vertical},
          {L"Horizontal", &settings.Perspective.Horizontal},
          {L"TrapezoidH", &settings.Perspective.TrapezoidH},
          {L"TrapezoidV", &settings.Perspective.TrapezoidV}}},
        {L"Vignette.",
         Flag::Vignette,
         {{L"Active", &settings.Vignette.Active},
          {L"Radius", &settings.Vignette.Radius},
          {L"Strength", &settings.Vignette.Strength}}},
        {L"PostCropVignette.",
         Flag::PostCropVignette,
         {{L"Active", &settings.PostCropVignette.Active},
          {L"Strength", &settings.PostCropVignette.Strength},
          {L"Radius", &settings.PostCropVignette.Radius},
          {L"Feathering", &settings.PostCropVignette.Feathering},
          {L"Roundness", &settings.PostCropVignette.Roundness}}},
        {L"SoftFocus.",
         Flag::SoftFocus,
         {{L"Active", &settings.SoftFocus.Active},
          {L"Strength", &settings.SoftFocus.Strength},
          {L"Brightness", &settings.SoftFocus.Brightness},
          {L"Contrast", &settings.SoftFocus.Contrast},
          {L"TonalWidth", &settings.SoftFocus.TonalWidth}}},
        {L"Style.",
         Flag::CrossProcess,
         {{L"Active", &settings.Style.Active}, {L"CrossProcessStrength", &settings.Style.CrossProcessStrength}}},
        {L"Style.",
         Flag::PhotoEffect,
         {{L"EnablePhotoEffect", &settings.Style.EnablePhotoEffect},
          {L"PhotoEffectOpacity", &settings.Style.PhotoEffectOpacity},
          {L"PhotoEffectBlendMode", &settings.Style.PhotoEffectBlendMode},
          {L"PhotoEffect", &settings.Style.PhotoEffect}}},
        {L"Style.",
         Flag::AddColor,
         {{L"EnableAddColor", &settings.Style.EnableAddColor},
          {L"AddColorOpacity", &settings.Style.AddColorOpacity},
          {L"AddColorBlendMode", &settings.Style.AddColorBlendMode},
          {L"AddColorColor", &settings.Style.AddColorColor}}},
        {L"Style.",
         Flag::GradientMap,
         {{L"EnableGradientMap", &settings.Style.EnableGradientMap},
          {L"GradientMapOpacity", &settings.Style.GradientMapOpacity},
          {L"GradientMapBlendMode", &settings.Style.GradientMapBlendMode},
          {L"GradientMapColorDark", &settings.Style.GradientMapColorDark},
          {L"GradientMapColorLight", &settings.Style.GradientMapColorLight}}},
        {L"Style.",
         Flag::Grain,
         {{L"GrainAmount", &settings.Style.GrainAmount},
          {L"GrainSharpness", &settings.Style.GrainSharpness},
          {L"GrainSize", &settings.Style.GrainSize}}},
        {L"Crop.",
         Flag::Crop,
         {{L"Active", &settings.Crop.Active},
          {L"Automatic", &settings.Crop.Automatic},
          {L"Left", &settings.Crop.Left},
          {L"Top", &settings.Crop.Top},
          {L"Right", &settings.Crop.Right},
          {L"Bottom", &settings.Crop.Bottom},
          {L"ProportionConstrained", &settings.Crop.ProportionConstrained},
          {L"ProportionConstrainedOriginal", &settings.Crop.ProportionConstrainedOriginal},
          {L"ProportionNum", &settings.Crop.ProportionNum},
          {L"ProportionDen", &settings.Crop.ProportionDen},
          {L"ProportionOrientation", &settings.Crop.ProportionOrientation}}},
        {L"LUT.", Flag::LUT, {{L"Active", &settings.LUT.Active}}},
        {L"RedEye.", Flag::RedEye, {{L"Active", &settings.RedEye.Active}}},
        {L"CloneHeal.", Flag::CloneHeal, {{L"Active", &settings.CloneHeal.Active}}},
    };
}

SettingsKeys CurveKeys(CDevelopToneCurveParams& curves) {
    SettingsKeys keys;
    for (std::size_t i = 0; i < kCurveChannelNames.size(); ++i) {
        const std::wstring name = kCurveChannelNames[i];
        // Names and channels are matched by position, so Channels() must list them in the order of
        // kCurveChannelNames: RGB, R, G, B. Another order would load one channel's curve into
        // another.
        ToneCurveChannel& curve = *curves.Channels()[i];
        // For the first channel the reader completes "RGBNodes" to "RGBNodesX" and "RGBNodesY".
        // The count goes in first, so that it holds for a document without arrays and gives way to
        // their length in one that has them. In the reverse order a declared count could replace
        // the number of values really read.
        keys.insert(keys.end(), {{name + L"NodeCount", NodeCount{&curve.NodeCount}},
                                 {name + L"Nodes", NodeArrays{&curve.NodeCount, &curve.NodesX, &curve.NodesY}},
                                 {name + L"Gamma", &curve.Gamma},
                                 {name + L"BlackPoint", &curve.BlackPoint},
                                 {name + L"WhitePoint", &curve.WhitePoint}});
    }
    return keys;
}

SettingsKeys LensProfileKeys(LensDistortionProfile& profile) {
    // The first name lacks the "m_" that the others carry. It has to match the id in the document,
    // so it cannot be evened out here.
    SettingsKeys keys = {
        {L"strCameraMaker", &profile.strCameraMaker},
        {L"m_strCameraModel", &profile.m_strCameraModel},
        {L"m_strLensMaker", &profile.m_strLensMaker},
        {L"m_dFocalLength", &profile.m_dFocalLength},
        {L"m_dAperture", &profile.m_dAperture},
        {L"m_dFocalDistance", &profile.m_dFocalDistance},
        {L"m_dScale", &profile.m_dScale},
        {L"m_eDistModel", &profile.m_eDistModel},
        {L"m_bDoTCA", &profile.m_bDoTCA},
        {L"m_eTCAModel", &profile.m_eTCAModel},
    };
    // These terms are separate elements with an index in the id, not one array element. A document
    // may therefore hold only some of them, and the terms it omits keep their values.
    AddNumberedKeys(keys, L"m_dDistortionTerms[", L"]", profile.m_dDistortionTerms);
    AddNumberedKeys(keys, L"m_dTCATerms[", L"]", profile.m_dTCATerms);
    return keys;
}

SettingsKeys AdjustmentKeys(SelectiveAdjustment& adjustment, AdjustmentFamily family, AdjustmentMaskKind kind) {
    SettingsKeys keys = {{L"Active", &adjustment.Active}};
    // Tested before the family, so that radial masks of both families get the key: a radial detail
    // adjustment has Active, Feathering and Sharpness.
    if (kind == AdjustmentMaskKind::RadialGradient) keys.push_back({L"Feathering", &adjustment.Feathering});
    // A detail adjustment ends here. Without the return, the keys below would also be looked up
    // for it and stored if present.
    if (family == AdjustmentFamily::Detail) {
        keys.push_back({L"Sharpness", &adjustment.Sharpness});
        return keys;
    }
    keys.insert(keys.end(), {{L"Exposure", &adjustment.Exposure},
                             {L"Saturation", &adjustment.Saturation},
                             {L"Contrast", &adjustment.Contrast},
                             {L"FillLight", &adjustment.FillLight},
                             {L"Clarity", &adjustment.Clarity},
                             {L"Temp", &adjustment.Temp},
                             {L"Tint", &adjustment.Tint},
                             {L"OverlaySaturation", &adjustment.OverlaySaturation},
                             {L"OverlayHue", &adjustment.OverlayHue},
                             {L"Vibrance", &adjustment.Vibrance}});
    AddNumberedKeys(keys, L"Sat", L"", adjustment.Sat);
    AddNumberedKeys(keys, L"Bri", L"", adjustment.Bri);
    AddNumberedKeys(keys, L"Hue", L"", adjustment.Hue);
    // The bands share their name with the single value above, and the index keeps the keys apart:
    // "Contrast" fills adjustment.Contrast, and "Contrast0" the first element of ContrastBands.
    AddNumberedKeys(keys, L"Contrast", L"", adjustment.ContrastBands);
    return keys;
}

}  // namespace ovk
