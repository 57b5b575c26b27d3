// One document with a value of its own for every key.
#include <gmock/gmock.h>

#include <functional>

#include "platform/text.h"
#include "tests/common/pimage/develop/settings/document_builder.h"

namespace ovk::test {
namespace {

// Adds keys to a document, and remembers where their values should arrive.
class KeyList {
public:
    // The overload is picked by the field's type, so one KEYS list can mix numbers, strings and
    // arrays. Each field is held by reference until its check runs and must still be alive then.
    void Add(const std::wstring& key, const int& field) {
        const int value = ++m_serial;
        Expect(key, Int(key, value), field, value);
    }

    void Add(const std::wstring& key, const std::floating_point auto& field) {
        // The half makes the check fail if the number was cut to an integer on its way. A value
        // such as 1002.5 is exact in float and double alike, so comparing with == is sound.
        const double value = ++m_serial + 0.5;
        Expect(key, Real(key, value), field, value);
    }

    void Add(const std::wstring& key, const CStringW& field) {
        // The key doubles as the text, so a string that lands in another field does not equal what
        // that field's check expects.
        Expect(key, Text(key, key), field, CStringW(platform::ToUtf16(key)));
    }

    template <class Number, std::size_t Size>
    void Add(const std::wstring& key, const std::array<Number, Size>& field) {
        std::array<Number, Size> values;
        // The text begins with the count: an array of three after serial 1000 becomes "3 1001 1002
        // 1003". The loop fills every slot, so the array needs no initial value.
        std::wstring text = std::to_wstring(Size);
        for (Number& value : values) {
            // Arrays of reals get whole numbers as well, so the text made from the integer serial
            // says exactly what is compared.
            value = ++m_serial;
            text += L" " + std::to_wstring(m_serial);
        }
        // The text looks the same for both kinds of array; the number type alone decides which
        // kind of element is written.
        Expect(key, std::integral<Number> ? Ints(key, text) : Reals(key, text), field, values);
    }

    // `names` is the source text of `fields`; a field's key is the prefix and what follows the first dot.
    void AddNamed(const std::wstring& prefix, std::string_view names, const auto&... fields) {
        // Each call cuts one name off the front. From "c.NodesX, c.NodesY" it drops "c." and
        // returns NodesX; the rest, ", c.NodesY", loses ", c." at the next call. Later dots stay,
        // so l.Simple.Shadows gives Simple.Shadows. The last name has no comma after it and runs
        // to the end of the text.
        const auto nextName = [&] {
            names.remove_prefix(names.find('.') + 1);
            const std::string_view name = names.substr(0, names.find(','));
            // The view called name still points into the macro's string literal, so shortening
            // names does not change it. As every call consumes text, the calls must follow the
            // order of the fields; the fold over the comma operator below guarantees that.
            names.remove_prefix(name.size());
            return platform::ToWide(name);
        };
        (Add(prefix + nextName(), fields), ...);
    }

    // Takes the element and the wanted value separately, for values that do not arrive as written
    // and for fields that no element sets. With an empty element only the check is added, and key
    // is just the label of a failure.
    void Expect(const std::wstring& key, const std::wstring& element, const auto& field, auto value) {
        elements += element;
        // The key and the value are copied, but the field is captured by reference: the check is
        // made before the document is read and has to see what the field holds afterwards. A
        // string literal given as value is kept as a pointer, which stays valid.
        checks.push_back([key, &field, value] { EXPECT_TRUE(field == value) << key; });
    }

    std::wstring elements;
    std::vector<std::function<void()>> checks;

private:
    // Never reset, so the numbers that Add hands out within one list all differ and two swapped
    // fields fail their checks. The first is 1001, clear of the small values such as 0, 1 or 256
    // that other checks expect.
    int m_serial = 1000;
};

// Passes one list twice, as text and as fields. It needs a KeyList called keys in scope, and each
// field written as a variable, a dot and the rest of the key, with no comma inside.
#define KEYS(prefix, ...) keys.AddNamed(prefix, #__VA_ARGS__, __VA_ARGS__)

void AddCurves(KeyList& keys, const std::wstring& prefix, const CDevelopToneCurveParams& curves) {
    keys.Add(prefix + L"Active", curves.Active);
    for (const auto& [name, curve] :
         {std::pair{L"RGB", &curves.RGB}, {L"R", &curves.R}, {L"G", &curves.G}, {L"B", &curves.B}}) {
        const ToneCurveChannel& c = *curve;
        // No dot follows the channel's name: the prefix "ToneCurves." and RGB give
        // ToneCurves.RGBNodesX as the first key.
        KEYS(prefix + name, c.NodesX, c.NodesY, c.Gamma, c.BlackPoint, c.WhitePoint);
        // The document says nothing of this count as a key of its own, yet it must come out as
        // 256.
        keys.Expect(prefix + name, L"", c.NodeCount, 256);
    }
}

void AddToneKeys(KeyList& keys, const DevelopSettings& settings) {
    const auto& e = settings.Exposure;
    KEYS(L"Exposure.", e.Active, e.Treatment, e.Exposure, e.HighlightRecovery, e.FillLight, e.Contrast, e.Saturation,
         e.Dehaze, e.Vibrance, e.ClarityStrength);
    const auto& w = settings.WhiteBalance;
    KEYS(L"WhiteBalance.", w.Active, w.AsShot, w.Temperature, w.Tint, w.Strength);
    AddCurves(keys, L"ToneCurves.", settings.ToneCurves);
    AddCurves(keys, L"BrightnessContrastCurves.", settings.BrightnessContrastCurves);
    // Both curve sets have this field, being of one type, but the key is written for this set
    // alone and so cannot move into AddCurves.
    keys.Add(L"BrightnessContrastCurves.UseLegacyCameraCurve", settings.BrightnessContrastCurves.UseLegacyCameraCurve);
    keys.Add(L"ColorProfile.Active", settings.ColorProfile.Active);
    // Add would use the key as the text. A real name is given instead, one that
    // IsBuiltInOutputProfile accepts.
    keys.Expect(L"profile", Text(L"ColorProfile.ProfileName", L"ProPhoto.icm"), settings.ColorProfile.ProfileName,
                L"ProPhoto.icm");
    const auto& h = settings.AdvancedHSL;
    KEYS(L"AdvancedHSL.", h.Active, h.Mode, h.SaturationCurve, h.BrightnessCurve, h.HueCurve, h.SaturationSliders,
         h.BrightnessSliders, h.HueSliders, h.ContrastSliders, h.BalanceSliders, h.SaturationNodesX, h.SaturationNodesY,
         h.BrightnessNodesX, h.BrightnessNodesY, h.HueNodesX, h.HueNodesY, h.VerticalSaturation, h.VerticalBrightness,
         h.VerticalHue);
    const auto& b = settings.AdvancedBlackAndWhite;
    KEYS(L"AdvancedBlackAndWhite.", b.Active, b.BrightnessBandValues, b.ContrastStrengthBandValues,
         b.ContrastBalanceBandValues, b.TintAmount, b.TintHue);
    const auto& l = settings.Lighting;
    KEYS(L"Lighting.", l.Active, l.Mode, l.BrighteningCurve, l.DarkeningCurve, l.Simple.Shadows, l.Simple.Midtones,
         l.Simple.Highlights, l.Trevamo.Brightening, l.Trevamo.Darkening, l.Trevamo.IsAutoBrightenCurve,
         l.Trevamo.IsAutoDarkenCurve, l.Trevamo.BrighteningEQPoints, l.Trevamo.DarkeningEQPoints,
         l.Advanced.IsAutoBrightenCurve, l.Advanced.IsAutoDarkenCurve, l.Advanced.BrighteningComp,
         l.Advanced.DarkeningComp, l.Advanced.BrighteningAmp, l.Advanced.DarkeningAmp);
    // The document says 20 and the field must hold 16, so Add, which expects what it wrote, does
    // not fit.
    keys.Expect(L"equaliser", Int(L"Lighting.Trevamo.NumEQPoints", 20), l.Trevamo.NumEQPoints, 16);
    // No element is written for this field; reading the other Lighting keys must be enough to make
    // it 1.
    keys.Expect(L"stored curves", L"", l.UseStoredCurves, 1);
    const auto& t = settings.SplitTone;
    KEYS(L"SplitTone.", t.Active, t.HighlightsHue, t.HighlightsSaturation, t.ShadowsHue, t.ShadowsSaturation,
         t.Balance);
}

void AddDetailKeys(KeyList& keys, const DevelopSettings& settings) {
    const auto& s = settings.Sharpening;
    KEYS(L"Sharpening.", s.Active, s.Amount, s.Radius, s.Threshold, s.MaskAmount, s.Detail);
    const auto& n = settings.NoiseReduction;
    KEYS(L"NoiseReduction.", n.Active, n.Luma, n.LumaStrength, n.Color, n.PreserveDetail, n.PreserveDetailThreshold);
    const auto& k = settings.SkinTune;
    KEYS(L"SkinTune.", k.Active, k.Smoothing, k.Glow, k.Radius, k.Version);
    const auto& c = settings.ChromaticAberration;
    // The key says bActive where the field is called Active. KEYS takes the key from the field's
    // name and would build a different one; the same holds for LensDistortion below.
    keys.Add(L"ChromaticAberration.bActive", c.Active);
    KEYS(L"ChromaticAberration.", c.nRedCyan, c.nBlueYellow, c.nDefringeStrength, c.nDefringeRadius, c.nDefringeColor);
    const auto& d = settings.LensDistortion;
    keys.Add(L"LensDistortion.bActive", d.Active);
    KEYS(L"LensDistortion.", d.nCorrection, d.bIsAutoCorrectionEnabled, d.bLegacyScaleCalculation);
    const auto& p = d.AutoLensCorrectionParams;
    const std::wstring lens = L"LensDistortion.AutoLensCorrectionParams.";
    // The index belongs to the name, as in m_dTCATerms[0], so each term is an element of its own,
    // unlike the whole arrays that Add writes as one text.
    KEYS(lens, p.strCameraMaker, p.m_strCameraModel, p.m_strLensMaker, p.m_strLensModel, p.m_dFocalLength,
         p.m_dAperture, p.m_dFocalDistance, p.m_dScale, p.m_eDistModel, p.m_dDistortionTerms[0],
         p.m_dDistortionTerms[1], p.m_dDistortionTerms[2], p.m_eTCAModel, p.m_dTCATerms[0], p.m_dTCATerms[1],
         p.m_dTCATerms[2], p.m_dTCATerms[3], p.m_dTCATerms[4], p.m_dTCATerms[5]);
    keys.Expect(L"lateral colour", Int(lens + L"m_bDoTCA", 1), p.m_bDoTCA, 1);
}

void AddGeometryAndEffectKeys(KeyList& keys, const DevelopSettings& settings) {
    const auto& r = settings.Rotation;
    KEYS(L"Rotation.", r.Active, r.Rotate90, r.StraightenAngle);
    const auto& p = settings.Perspective;
    KEYS(L"Perspective.", p.Active, p.Vertical, p.Horizontal, p.TrapezoidH, p.TrapezoidV);
    const auto& v = settings.Vignette;
    KEYS(L"Vignette.", v.Active, v.Radius, v.Strength);
    const auto& o = settings.PostCropVignette;
    KEYS(L"PostCropVignette.", o.Active, o.Strength, o.Radius, o.Feathering, o.Roundness);
    const auto& f = settings.SoftFocus;
    KEYS(L"SoftFocus.", f.Active, f.Strength, f.Brightness, f.Contrast, f.TonalWidth);
    const auto& s = settings.Style;
    KEYS(L"Style.", s.Active, s.CrossProcessStrength, s.EnablePhotoEffect, s.PhotoEffectOpacity, s.PhotoEffectBlendMode,
         s.PhotoEffect, s.EnableAddColor, s.AddColorOpacity, s.AddColorBlendMode, s.AddColorColor, s.EnableGradientMap,
         s.GradientMapOpacity, s.GradientMapBlendMode, s.GradientMapColorDark, s.GradientMapColorLight, s.GrainAmount,
         s.GrainSharpness, s.GrainSize);
    const auto& c = settings.Crop;
    KEYS(L"Crop.", c.Active, c.Automatic, c.Left, c.Top, c.Right, c.Bottom, c.ProportionConstrained,
         c.ProportionConstrainedOriginal, c.ProportionNum, c.ProportionDen, c.ProportionOrientation);
    const auto& l = settings.LUT;
    KEYS(L"LUT.", l.Active, l.Opacity, l.BlendMode);
    keys.Expect(L"title", Text(L"LUT.Title", L"Film"), l.Title, L"Film");
    // The extents are a count of 3 and then 2, 2 and 2. A table of 2 x 2 x 2 entries with three
    // numbers each needs the 24 values; 0.25 is exact as a float.
    keys.Expect(L"table", Ints(L"LUT.Extents", L"3 2 2 2") + Floats(L"LUT.Data", Repeated(24, L"0.25")), l.Data,
                std::vector(24, 0.25f));
    keys.Add(L"RedEye.Active", settings.RedEye.Active);
    keys.Add(L"CloneHeal.Active", settings.CloneHeal.Active);
    keys.Expect(L"repairs", Int(L"CloneHealBrushes.NumStrokes", 1) + Text(L"CloneHealBrushes.[0]", L"heal"),
                settings.CloneHeal.Strokes, std::vector<std::wstring>{L"heal"});
}

// The name serves as key prefix and also decides which values have to arrive: what counts is
// whether it starts with Detail and whether it ends with RadialGradients.
void AddGroupKeys(KeyList& keys, const std::wstring& name, const CSelectiveAdjustmentGroup& group) {
    keys.Add(name + L".Active", group.Active);
    for (int index = 0; index < 8; ++index) {
        const SelectiveAdjustment& a = group.Adjustments[index];
        // For index 1 of the first group this is TuningBrushes.[1]. The key of its stroke is
        // TuningBrushes.[1][0], with no dot before the second bracket.
        const std::wstring item = name + L".[" + std::to_wstring(index) + L"]";
        KEYS(item + L".", a.Enabled, a.Active);
        // The stroke's text is the item's own name, so strokes that are mixed up between items or
        // groups are noticed.
        keys.Expect(item, Int(item + L".NumStrokes", 1) + Text(item + L"[0]", item), a.Strokes, std::vector{item});
        // Every group is given the key, but only the two radial ones take the 7; in the other four
        // the field must be 30 in spite of it.
        keys.Expect(item, Int(item + L".Feathering", 7), a.Feathering, name.ends_with(L"RadialGradients") ? 7 : 30);
        // Likewise the 9 must arrive in the three Detail groups and be ignored in the Tuning
        // groups, where the field is 0.
        keys.Expect(item, Int(item + L".Sharpness", 9), a.Sharpness, name.starts_with(L"Detail") ? 9 : 0);
        if (name.starts_with(L"Detail")) continue;
        KEYS(item + L".", a.Exposure, a.Saturation, a.Contrast, a.FillLight, a.Clarity, a.Temp, a.Tint,
             a.OverlaySaturation, a.OverlayHue, a.Vibrance);
        // Contrast0 to Contrast7 go to ContrastBands and are separate from the plain Contrast key
        // above.
        for (int band = 0; band < 8; ++band) {
            keys.Add(item + L".Sat" + std::to_wstring(band), a.Sat[band]);
            keys.Add(item + L".Bri" + std::to_wstring(band), a.Bri[band]);
            keys.Add(item + L".Hue" + std::to_wstring(band), a.Hue[band]);
            keys.Add(item + L".Contrast" + std::to_wstring(band), a.ContrastBands[band]);
        }
    }
}

// Takes references to the fields without reading them, so the list can be built before settings is
// filled, and from a const object too. The checks may run only while settings is alive.
KeyList EveryKey(const DevelopSettings& settings) {
    KeyList keys;
    keys.Expect(L"platform", Text(L"Platform", L"Mac"), settings.Platform, SettingsPlatform::Mac);
    AddToneKeys(keys, settings);
    AddDetailKeys(keys, settings);
    AddGeometryAndEffectKeys(keys, settings);
    AddGroupKeys(keys, L"TuningBrushes", settings.TuningBrushes);
    AddGroupKeys(keys, L"TuningGradients", settings.TuningGradients);
    AddGroupKeys(keys, L"TuningRadialGradients", settings.TuningRadialGradients);
    AddGroupKeys(keys, L"DetailBrushes", settings.DetailBrushes);
    AddGroupKeys(keys, L"DetailGradients", settings.DetailGradients);
    AddGroupKeys(keys, L"DetailRadialGradients", settings.DetailRadialGradients);
    return keys;
}

TEST(EveryKey, ArrivesInItsField) {
    DevelopSettings settings;
    const KeyList keys = EveryKey(settings);
    CDevelopSettingsMask mask;
    // Building the list first and reading second works because the checks look at settings by
    // reference. If the reading fails, the test stops here instead of reporting field after field.
    ASSERT_TRUE(ReadDevelopSettingsXML(Document(keys.elements), settings, mask));
    for (const auto& check : keys.checks) check();

    CDevelopSettingsMask expected(true);
    // AllGroups is the one flag that must stay down after the reading, although all six groups
    // have keys in the document.
    expected.Set(SettingsFlag::AllGroups, false);
    EXPECT_EQ(mask.Pack(), expected.Pack());
}

// For each flag in order, how the keys of its part begin.
const std::vector<std::wstring> kKeysOfFlag = {L"Exposure.Treatment",
                                               L"Exposure.Exposure",
                                               L"Exposure.HighlightRecovery",
                                               L"Exposure.Contrast",
                                               L"Exposure.FillLight",
                                               L"Exposure.Saturation",
                                               L"Exposure.Dehaze",
                                               L"Exposure.Vibrance",
                                               L"WhiteBalance.",
                                               L"ColorProfile.",
                                               L"ToneCurves.",
                                               L"BrightnessContrastCurves.",
                                               L"Lighting.",
                                               L"Sharpening.",
                                               L"NoiseReduction.",
                                               L"ChromaticAberration.",
                                               L"LensDistortion.",
                                               L"Rotation.",
                                               L"Perspective.",
                                               L"Vignette.",
                                               L"Crop.",
                                               L"AdvancedHSL.",
                                               L"AdvancedBlackAndWhite.",
                                               L"SplitTone.",
                                               L"RedEye.",
                                               L"Exposure.ClarityStrength",
                                               L"TuningBrushes.",
                                               L"TuningGradients.",
                                               L"TuningRadialGradients.",
                                               L"DetailBrushes.",
                                               L"DetailGradients.",
                                               L"DetailRadialGradients.",
                                               L"PostCropVignette.",
                                               L"SoftFocus.",
                                               L"Style.Cross",
                                               L"CloneHeal",
                                               L"Style.PhotoEffect",
                                               L"Style.AddColor",
                                               L"Style.GradientMap",
                                               L"SkinTune.",
                                               L"Style.Grain",
                                               L"LUT."};

// The elements whose keys begin with one of the prefixes.
std::wstring Select(const std::wstring& elements, const std::vector<std::wstring>& prefixes) {
    // The result follows the order of the prefixes, not that of the document. An element that fits
    // two prefixes would be taken twice, so the prefixes of one call should not overlap.
    std::wstring selected;
    for (const std::wstring& prefix : prefixes) {
        // The opening quote ties the prefix to the start of the id. Without it "Vignette." would
        // also find the keys of PostCropVignette.
        const std::wstring id = L"id=\"" + prefix;
        for (std::size_t at = elements.find(id); at != elements.npos; at = elements.find(id, at + 1)) {
            const std::size_t start = elements.rfind(L'<', at);
            // The element runs from the last '<' before the id to the '>' that ends the next
            // closing tag. This relies on elements that have a closing tag and no child elements.
            selected += elements.substr(start, elements.find(L'>', elements.find(L"</", at)) + 1 - start);
        }
    }
    return selected;
}

// How the keys begin whose values a flag copies.
std::vector<std::wstring> CopiedKeys(SettingsFlag flag) {
    // Has to come before the table is indexed, which is not done for AllGroups. The two prefixes
    // cover the six adjustment groups.
    if (flag == SettingsFlag::AllGroups) return {L"Tuning", L"Detail"};
    // This flag copies the whole Style part, including the keys that raise the other Style flags.
    if (flag == SettingsFlag::CrossProcess) return {L"Style."};
    const std::wstring& own = kKeysOfFlag[static_cast<int>(flag)];
    // The other Style flags, such as the one for Style.Grain, are raised by their keys but copy
    // nothing by themselves.
    if (own.starts_with(L"Style.")) return {};
    // An Exposure flag copies its own value together with the switch of the section, which all
    // Exposure flags share.
    if (own.starts_with(L"Exposure.")) return {own, L"Exposure.Active"};
    return {own};
}

TEST(EveryKey, EachFlagIsRaisedByItsOwnPartAndCopiesOnlyThat) {
    const DevelopSettings neutral;
    // Only the elements are kept here. The checks go away with the temporary list and are never
    // run against neutral.
    const std::wstring elements = EveryKey(neutral).elements;
    const Parsed everything(elements);
    for (int number = 0; number < CDevelopSettingsMask::kFlagCount; ++number) {
        SCOPED_TRACE(number);
        const auto flag = static_cast<SettingsFlag>(number);
        CDevelopSettingsMask mask;
        mask.Set(flag);
        if (flag != SettingsFlag::AllGroups) {
            // A document with nothing but this flag's keys must raise this flag and no other.
            EXPECT_EQ(Parsed(Select(elements, {kKeysOfFlag[number]})).mask.Pack(), mask.Pack());
        }

        DevelopSettings target;
        ApplyDevelopSettingsMask(everything, target, mask);
        // The expected side is a fresh reading of just the keys that should be copied, so a field
        // too many shows up as well as one too few.
        EXPECT_TRUE(target == Parsed(Select(elements, CopiedKeys(flag))));
        // Keeps the comparison above from passing idly: if something should be copied, the target
        // must really differ from neutral.
        EXPECT_EQ(target == neutral, CopiedKeys(flag).empty());
    }
}

}  // namespace
}  // namespace ovk::test
