/*
 * Reads documents that use an older, flat set of keys and checks what becomes of them in the
 * current settings structure. Small helpers build the elements for corners and curves; most tests
 * read them through Parsed and compare the converted fields, while the camera curves and the
 * proportion are also tested by calling their functions directly. Many expected values are scaled,
 * flipped or capped on the way, so they differ from the numbers in the document. Every document
 * read into settings here contains ExposureCompensationAmount, which Flat supplies where a test
 * has no use for its value.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "common/pimage/develop/settings/legacy_crop.h"
#include "common/pimage/develop/settings/legacy_reader.h"
#include "tests/common/pimage/develop/settings/document_builder.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

Parsed Flat(const std::wstring& elements) {
    // With an amount of 0 the Exposure section stays inactive, so the added key does not show in
    // the other results.
    return Parsed(elements + Int(L"ExposureCompensationAmount", 0));
}

std::wstring Corners(const std::array<RelativePoint, 4>& corners) {
    std::wstring elements = Int(L"IsCropAreaDefined", 1);
    for (int i = 0; i < 4; ++i) {
        // The four corners carry even numbers only: Point0, Point2, Point4 and Point6.
        const std::wstring name = L"Point" + std::to_wstring(2 * i);
        elements += Real(name + L"_X", corners[i].x) + Real(name + L"_Y", corners[i].y);
    }
    return elements;
}

// Four curves in a space of 200 x 100 whose second node is (50 i, 25) for curve i.
std::wstring Curves(const std::wstring& suffix, int count = 2) {
    std::wstring elements = Int(L"CurveControlWidth" + suffix, 200) + Int(L"CurveControlHeight" + suffix, 100);
    int x = 0;
    for (const std::wstring name : {L"RGBNodes", L"RedNodes", L"GreenNodes", L"BlueNodes"}) {
        // The suffix stands before the node's coordinate, as in RGBNodesExX1, but at the end of
        // NumRGBNodesEx. Green has x = 100, which becomes 100 / 200 = 0.5; y is flipped, so 25
        // becomes 1 - 25 / 100 = 0.75.
        elements += Int(L"Num" + name + suffix, count) + Int(name + suffix + L"X1", x) + Int(name + suffix + L"Y1", 25);
        x += 50;
    }
    return elements;
}

TEST(LegacyReader, ConvertsEachSectionAndSwitchesItOn) {
    using Values = std::vector<double>;
    // Turns every field into a double, so that sections with mixed types can be compared as plain
    // rows.
    const auto values = [](auto... numbers) { return Values{static_cast<double>(numbers)...}; };
    const Parsed set(Int(L"ExposureCompensationAmount", 150) + Int(L"HighlightRecovery", 25) + Int(L"FillLight", 50) +
                     Int(L"ContrastCompensationAmount", 3) + Int(L"Saturation", 4) + Int(L"Dehaze", 5) +
                     Int(L"WBTemperature", 6500) + Int(L"WBTint", -7) + Int(L"USMAmount", 0) + Int(L"USMRadius", 8) +
                     Int(L"USMThreshold", 9) + Int(L"NRAmount", 100) + Int(L"NRColor", 35) +
                     Int(L"NRPreserveDetail", 1) + Int(L"NRPreserveDetailThreshold", 2) + Int(L"STSmoothing", 10) +
                     Int(L"STGlow", 11) + Int(L"STRadius", 12) + Int(L"Rotation", 270) +
                     Int(L"LCE-UseResponseCurves", 1) + Reals(L"LCE-DarkeningResponseCurve", L"1 0.5"));
    const Parsed unset =
        Flat(Int(L"UseMultipliersForAsShotWhiteBalance", 1) + Int(L"WBTint", 3) + Int(L"Rotation", 45));
    const auto describe = [&](const DevelopSettings& s) {
        const auto& e = s.Exposure;
        const auto& n = s.NoiseReduction;
        const auto& l = s.Lighting;
        return std::vector{
            values(e.Active, e.Exposure, e.HighlightRecovery, e.FillLight, e.Contrast, e.Saturation, e.Dehaze),
            values(s.WhiteBalance.Active, s.WhiteBalance.AsShot, s.WhiteBalance.Temperature, s.WhiteBalance.Tint),
            values(s.Sharpening.Active, s.Sharpening.Amount, s.Sharpening.Radius, s.Sharpening.Threshold),
            values(n.Active, n.Luma, n.Color, n.LumaStrength, n.PreserveDetail, n.PreserveDetailThreshold),
            values(s.SkinTune.Active, s.SkinTune.Smoothing, s.SkinTune.Glow, s.SkinTune.Radius),
            values(s.Rotation.Active, s.Rotation.Rotate90),
            values(l.Active, l.LegacyResponseCurves, l.Mode, l.DarkeningCurve[0], l.DarkeningCurve[1],
                   l.Advanced.IsAutoBrightenCurve, l.Advanced.IsAutoDarkenCurve)};
    };
    // The rows follow the order in describe. An exposure of 150 becomes 1.5, and a rotation of 270
    // becomes -1 quarter turn. Sharpening is off because its amount is 0, though radius and
    // threshold are kept. The darkening curve has one value, so its second entry remains 1, and
    // only the darkening side loses its automatic curve.
    EXPECT_EQ(describe(set), (std::vector<Values>{{1, 1.5, 0.25, 0.5, 3, 4, 5},
                                                  {1, 0, 6500, -7},
                                                  {0, 0, 8, 9},
                                                  {1, 0.5, 0.2, 0.5, 1, 2},
                                                  {1, 10, 11, 12},
                                                  {1, -1},
                                                  {1, 1, 2, 0.5, 1, 1, 0}}));
    // Shows what missing keys leave behind. The as-shot switch wins over the given tint of 3,
    // which becomes 0, and a rotation of 45, not a quarter turn, is dropped.
    EXPECT_EQ(describe(unset), (std::vector<Values>{{0, 0, 0, 0, 0, 0, 0},
                                                    {0, 1, 4990, 0},
                                                    {1, 75, 2, 0},
                                                    {0, 0, 0, 0.5, 0, 0},
                                                    {0, 0, 0, 50},
                                                    {0, 0},
                                                    {0, 0, -1, 1, 1, 1, 1}}));
    // These sections are switched on in the settings without raising a flag in the mask.
    EXPECT_EQ(set.mask.Pack(), 0u);
}

TEST(LegacyReader, CurveModeDecidesWhoseThePlainCurvesAre) {
    const auto summary = [](const CDevelopToneCurveParams& c) {
        return std::tuple(c.Active, c.UseLegacyCameraCurve, c.G.NodeCount, c.G.NodesX[1], c.G.NodesY[1], c.RGB.Gamma,
                          c.B.WhitePoint);
    };
    const std::wstring plain = Curves(L"") + Real(L"LuminanceGamma", 2) + Int(L"BlueWhite", 200);
    // The count of 3 marks the Ex curves. Without CurveMode neither summary may show it: the plain
    // curves go to the brightness and contrast set, and the tone curves keep their defaults.
    const Parsed old = Flat(plain + Curves(L"Ex", 3));
    EXPECT_THAT(summary(old.ToneCurves), FieldsAre(0, 0, 2, 1.0, 1.0, 1.0, 255));
    EXPECT_THAT(summary(old.BrightnessContrastCurves), FieldsAre(1, 1, 2, 0.5, 0.75, 2.0, 200));

    // With CurveMode 1 the plain curves become the tone curves and the Ex curves take the other
    // set. Their count of INT_MAX must be capped at 256, while gamma and white point follow the
    // plain curves.
    const Parsed newer = Flat(plain + Curves(L"Ex", INT_MAX) + Int(L"CurveMode", 1));
    EXPECT_THAT(summary(newer.ToneCurves), FieldsAre(1, 0, 2, 0.5, 0.75, 2.0, 200));
    EXPECT_THAT(summary(newer.BrightnessContrastCurves), FieldsAre(1, 1, 256, 0.5, 0.75, 1.0, 255));

    // The width now occurs twice, and the 0 in front counts, not the later 200. A space without
    // width gives no nodes at all.
    EXPECT_EQ(Flat(Int(L"CurveControlWidth", 0) + plain).BrightnessContrastCurves.G.NodeCount, 0);
}

TEST(LegacyReader, ReadsTheCameraCurvesAlone) {
    LegacyCameraCurveSet set;
    EXPECT_TRUE(ReadLegacyCameraCurvesXML(Document(Curves(L"Ex")), &set) && set.Valid);
    EXPECT_THAT((std::array{set.Curves[3].NodesX[1], set.Curves[3].NodesY[1]}), ElementsAre(0.75, 0.75));
    for (const std::wstring& text : {Document(Curves(L"Ex", 1)), Document(Curves(L"")), std::wstring(L"<")}) {
        // Set before each call, so that a failed reading has to clear it and cannot leave an old
        // set marked as valid.
        set.Valid = true;
        EXPECT_FALSE(ReadLegacyCameraCurvesXML(text, &set) || set.Valid) << text;
    }
    // The same document fails when there is a set to fill; with a null pointer the answer is true.
    EXPECT_TRUE(ReadLegacyCameraCurvesXML(Document(Curves(L"Ex", 1)), nullptr));
}

TEST(LegacyReader, TakesABuiltInProfileFromAPath) {
    for (const auto& [path, name] : {std::pair<std::wstring, std::wstring>{L"C:\\a/ProPhoto.icm", L"ProPhoto.icm"},
                                     {L"ProPhoto.icm", L"ProPhoto.icm"},
                                     {L"C:Other.icm", L""}}) {
        DevelopSettings settings;
        // Starts with every flag raised, so the refused profile must actively take its flag down.
        CDevelopSettingsMask mask(true);
        ReadDevelopSettingsXML(
            Document(Int(L"ExposureCompensationAmount", 0) + Int(L"UseColorSpace", 1) + Text(L"ColorSpace", path)),
            settings, mask);
        EXPECT_EQ(settings.ColorProfile.ProfileName, name);
        EXPECT_EQ(settings.ColorProfile.Active, !name.empty());
        EXPECT_EQ(mask.Has(SettingsFlag::ColorProfile), !name.empty());
    }
}

TEST(LegacyCrop, RecoversARectangleThatWasTiltedInAnImage) {
    constexpr double kWidth = 300.0;
    constexpr double kHeight = 200.0;
    for (const double degrees : {-40.0, -5.0, 0.0, 12.0}) {
        const double cosine = std::cos(degrees * std::numbers::pi / 180.0);
        const double sine = std::sin(degrees * std::numbers::pi / 180.0);
        // From the image's centre, y upwards.
        std::array<RelativePoint, 4> corners{{{-60, 50}, {40, 50}, {40, -10}, {-60, -10}}};
        for (RelativePoint& p : corners) {
            // Turns the corner about the centre and scales it to the image. Both coordinates are
            // computed from the old point before the assignment takes place.
            p = {0.5 + (p.x * cosine - p.y * sine) / kWidth, 0.5 + (p.x * sine + p.y * cosine) / kHeight};
        }
        // The document holds no image size, so tilt and position must follow from the corners
        // alone. The rectangle is 100 x 60, so the proportion 3:2 can only come from the key.
        const Parsed parsed = Flat(Corners(corners) + Real(L"CroppingProportion", 1.5));
        const CDevelopCropParams& crop = parsed.Crop;
        // The crop is relative to the box around the tilted image. Without tilt this is 300 x 200
        // and Left is 0.5 - 60 / 300 = 0.3; at 12 degrees the box is about 335 wide and Left about
        // 0.321.
        const double boxWidth = kWidth * cosine + kHeight * std::abs(sine);
        const double boxHeight = kHeight * cosine + kWidth * std::abs(sine);
        EXPECT_NEAR(parsed.Rotation.StraightenAngle, degrees, 1e-3);
        EXPECT_EQ(parsed.Rotation.Active, degrees != 0.0);
        EXPECT_THAT(
            (std::array{crop.Left, crop.Top, crop.Right, crop.Bottom}),
            testing::Pointwise(testing::DoubleNear(1e-4), std::array{0.5 - 60 / boxWidth, 0.5 - 50 / boxHeight,
                                                                     0.5 + 40 / boxWidth, 0.5 + 10 / boxHeight}));
        EXPECT_THAT((std::array{crop.Active, crop.Automatic, crop.ProportionNum, crop.ProportionDen}),
                    ElementsAre(1, 0, 3, 2));
    }
}

TEST(LegacyCrop, DegenerateCornersLeaveItInactive) {
    // Four equal points, then points along a diagonal and along a horizontal line: none of them
    // encloses an area.
    const std::array<RelativePoint, 4> cases[] = {
        {}, {{{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}, {0.4, 0.4}}}, {{{0.1, 0.5}, {0.2, 0.5}, {0.3, 0.5}, {0.4, 0.5}}}};
    for (const auto& corners : cases) {
        const Parsed parsed = Flat(Corners(corners) + Real(L"CroppingProportion", 1e30));
        EXPECT_FALSE(parsed.Crop.Active || parsed.Rotation.Active || parsed.Crop.ProportionConstrained);
        EXPECT_EQ(parsed.Crop.Right, 1.0);
    }
}

TEST(LegacyCrop, ProportionIsTheLastConvergentWithASmallDenominator) {
    const std::pair<double, std::optional<Proportion>> cases[] = {
        {1.5, {{3, 2}}}, {1.3333333, {{4, 3}}}, {0.0, {{0, 1}}}, {std::numbers::pi, {{355, 113}}}, {1e-12, {{0, 1}}},
        {-0.7, {}},      {2e9 + 0.5, {}},       {NAN, {}},
    };
    // For pi the convergents are 3/1, 22/7, 333/106 and 355/113; the next has the denominator
    // 33102, so 355/113 is the result. Negative numbers, NaN and 2e9 + 0.5 give no proportion.
    for (const auto& [value, expected] : cases) EXPECT_EQ(ApproximateProportion(value), expected) << value;
}

}  // namespace
}  // namespace ovk::test
