#include <gmock/gmock.h>

#include "common/pimage/develop/corrections/color/advanced_color_processor.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

constexpr auto kHsl = AdvancedColorMode::HSL;
constexpr auto kColor = AdvancedColorMode::Color;
constexpr auto kBlackAndWhite = AdvancedColorMode::BlackAndWhite;
using Params = CAdvancedColorProcessorParams;
using Rgb = Triple<int>;

constexpr Rgb kGreen{70, 150, 90};

Params With(
    AdvancedColorMode mode, const std::function<void(Params&)>& change = [](Params&) {}) {
    Params params;
    params.Mode = mode;
    change(params);
    return params;
}

Rgb Processed(const Params& params, Rgb rgb, bool sixteenBit = false) {
    CAdvancedColorProcessor processor;
    EXPECT_TRUE(processor.SetParams(params, sixteenBit));
    processor.ProcessPixel(rgb[0], rgb[1], rgb[2]);
    return rgb;
}

Rgb ProcessedLocally(const CAdvancedColorProcessor& processor, Rgb rgb, const LocalColorAmounts& local) {
    processor.ProcessPixelLocal(rgb[0], rgb[1], rgb[2], local);
    return rgb;
}

auto Near(Rgb expected, double tolerance) {
    return testing::Pointwise(testing::DoubleNear(tolerance), expected);
}

double Chroma(Rgb rgb) {
    return std::ranges::max(rgb) - std::ranges::min(rgb);
}
double Sum(Rgb rgb) {
    return rgb[0] + rgb[1] + rgb[2];
}
double BlueLessRed(Rgb rgb) {
    return rgb[2] - rgb[0];
}

TEST(ColorProcessor, EachControlMovesAColourItsOwnWayAtBothDepths) {
    const struct {
        Params params;
        double (*measure)(Rgb);
        int direction;
    } cases[] = {
        {With(kHsl, [](Params& p) { p.Saturation = 0.5f; }), Chroma, 1},
        {With(kHsl, [](Params& p) { p.Vibrance = 0.5f; }), Chroma, 1},
        {With(kHsl, [](Params& p) { p.Vibrance = -0.5f; }), Chroma, -1},
        {With(kHsl, [](Params& p) { p.BrightnessCurve.fill(40); }), Sum, 1},
        {With(kHsl, [](Params& p) { p.HueCurve.fill(20); }), BlueLessRed, -1},
        {With(kColor, [](Params& p) { p.Saturation = 0.5f; }), Chroma, 1},
        {With(kColor, [](Params& p) { p.Vibrance = -0.5f; }), Chroma, -1},
        {With(kColor, [](Params& p) { p.SaturationSliders[3] = -0.5f; }), Chroma, -1},
        {With(kColor, [](Params& p) { p.HueSliders[3] = 0.5f; }), BlueLessRed, 1},
        {With(kColor, [](Params& p) { p.BrightnessSliders[3] = 0.5f; }), Sum, 1},
        {With(kColor, [](Params& p) { p.ContrastSliders[3] = 1, p.BalanceSliders.fill(1e9f); }), Sum, -1},
        {With(kBlackAndWhite, [](Params& p) { p.BrightnessSliders[3] = -0.5f; }), Sum, -1},
        {With(kBlackAndWhite, [](Params& p) { p.TintAmount = 0.5f, p.TintHue = 220; }), BlueLessRed, 1},
        {With(kBlackAndWhite, [](Params& p) { p.MixRed = 100, p.MixGreen = p.MixBlue = 0; }), Sum, -1},
    };
    for (const auto& [params, measure, direction] : cases) {
        const Rgb changed = Processed(params, kGreen);
        EXPECT_GT(direction * (measure(changed) - measure(Processed(With(params.Mode), kGreen))), 8)
            << &params - &cases[0].params;
        const Rgb deep = Processed(params, Map(kGreen, [](int sample) { return sample * 257; }), true);
        EXPECT_THAT(Map(deep, [](int sample) { return sample / 257; }), Near(changed, 2));
    }
}

TEST(ColorProcessor, NeutralSettingsKeepColoursAndBlackAndWhiteRemovesThem) {
    for (const Rgb rgb : {kGreen, Rgb{0, 0, 0}, {255, 255, 255}, {220, 160, 130}, {40, 60, 200}}) {
        EXPECT_THAT(Processed(With(kHsl), rgb), Near(rgb, 1));
        EXPECT_THAT(Processed(With(kColor), rgb), Near(rgb, 2));
        EXPECT_EQ(Chroma(Processed(With(kBlackAndWhite), rgb)), 0);
    }
    const Params drained = With(kHsl, [](Params& p) { p.SaturationCurve.fill(-100); });
    EXPECT_EQ(Processed(drained, {300, 0, -5}), (Rgb{78, 78, 78}));
}

TEST(ColorProcessor, TheTableAgreesWithTheExactModelAtItsNodes) {
    CAdvancedColorProcessor global;
    CAdvancedColorProcessor local;
    ASSERT_TRUE(global.SetParams(With(kColor, [](Params& p) { p.Saturation = -1; }), true));
    ASSERT_TRUE(local.SetParams(With(kColor), true, true));
    CAdvancedColorProcessor vivid;
    ASSERT_TRUE(vivid.SetParams(With(kColor, [](Params& p) { p.Saturation = 0.3f, p.Vibrance = -0.2f; }), true));
    for (int node = 0; node < 64; ++node) {
        const Rgb rgb{node % 4 * 21845, node / 4 % 4 * 21845, node / 16 * 21845};
        EXPECT_THAT(ProcessedLocally(local, rgb, {30, -20}), Near(ProcessedLocally(vivid, rgb, {}), 2));
        EXPECT_EQ(ProcessedLocally(local, rgb, {}), rgb);

        const std::uint16_t inputs[] = {0, static_cast<WORD>(rgb[0]), static_cast<WORD>(rgb[1]),
                                        static_cast<WORD>(rgb[2])};
        Triple<WORD> drained;
        local.GetLocalTable()->Interpolate(inputs, drained.data());
        EXPECT_THAT(drained, Near(ProcessedLocally(global, rgb, {}), 0));
    }
}

TEST(ColorProcessor, ALocalBandActsByItsWeightAndOnlyWithAMask) {
    CDevelopParams recipe;
    for (const int row : {1, 2}) {
        recipe.TuningGradients.Adjustments[row].Active = 1;
        recipe.TuningGradients.Adjustments[row].Sat.fill(-100);
    }
    recipe.TuningGradients.Adjustments[2].Mask = CDIBFactory::GetGrayDIB(1, 1);
    for (const auto mode : {kHsl, kColor}) {
        CAdvancedColorProcessor processor;
        ASSERT_TRUE(processor.SetParams(With(mode), false));
        processor.PrepareSelectiveAdjustments(recipe);
        const auto chromaUnder = [&](SelectiveWeight entry) {
            return Chroma(ProcessedLocally(processor, kGreen, {.bands = {{{}, {&entry, 1}, {}}}}));
        };
        EXPECT_EQ(chromaUnder({1, 2}), 0);
        EXPECT_THAT(chromaUnder({0.5f, 2}), testing::AllOf(testing::Gt(10), testing::Lt(50)));
        EXPECT_EQ(chromaUnder({1, 1}), 80);
        EXPECT_EQ(chromaUnder({1, 99}), 80);
    }
}

TEST(ColorProcessor, ReportsATableThatCannotBeMade) {
    const platform::ScopedAllocationFilter noMemory([](std::size_t) { return false; });
    EXPECT_FALSE(CAdvancedColorProcessor().SetParams(With(kColor), false));
}

TEST(AppearanceAdjuster, KeepsColoursInTheWideSpaceToo) {
    const AppearanceAdjuster adjuster(With(kColor), AppearanceSpace::ROMM);
    EXPECT_THAT(adjuster.Adjust(adjuster.Analyse({0.6f, 0.4f, 0.3f}), {}),
                testing::Pointwise(testing::FloatNear(0.005f), {0.6f, 0.4f, 0.3f}));
}

}  // namespace
}  // namespace ovk::test
