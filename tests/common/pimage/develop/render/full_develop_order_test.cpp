// The full develop against its stages run by hand in their order.

#include <cmath>
#include <vector>

#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/develop/corrections/red_eye/red_eye.h"
#include "common/pimage/develop/render/detail_stage.h"
#include "common/pimage/develop/render/geometry_stage.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/image/convert/convert.h"
#include "platform/parallel.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{120, 90};
constexpr RECT kWhole{0, 0, kSize.cx, kSize.cy};

CDIBPtr Scene() {
    return SceneImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
}

// A scene with a red pupil where the RedEye control marks an eye.
CDIBPtr RedEyed(PixelFormat format = PixelFormat::BGR24) {
    const CDIBPtr scene = SceneImage(kSize.cx, kSize.cy, format);
    const double max = format == PixelFormat::BGR24 ? 255.0 : 65535.0;
    return PaintImage(kSize.cx, kSize.cy, format, [&](int x, int y) {
        if (std::hypot(x - 36, y - 31) < 5) return UnitColor{0.75, 0.1, 0.12, 1};
        const Rgba pixel = PixelAt(scene, x, y);
        return UnitColor{pixel[0] / max, pixel[1] / max, pixel[2] / max, 1};
    });
}

CDevelopParams Recipe(std::initializer_list<const char*> controls) {
    CDevelopParams params;
    for (const char* name : controls) ControlNamed(name).apply(params, kSize);
    return params;
}

TEST(FullDevelopOrder, RedEyeComesBeforeNoiseReductionAndSharpening) {
    const std::initializer_list<const char*> recipes[] = {
        {"RedEye"}, {"Sharpening"}, {"NoiseReduction"}, {"RedEye", "Sharpening"}, {"RedEye", "NoiseReduction"}};
    const CDIBPtr source = RedEyed();
    for (const auto& recipe : recipes) {
        SCOPED_TRACE(testing::Message() << *recipe.begin() << " and " << recipe.size() - 1 << " more");
        CDevelopParams params = Recipe(recipe);
        // Distinct, so that an exchange shows.
        params.RedEye.EyeSizes = {0.07};
        params.RedEye.EyeDarkeningAmounts = {0.6};
        CDIBPtr expected = source;
        if (params.RedEye.Active) {
            CRedEyeParams eyes = RedEyeRecord(params.RedEye);
            expected = CDevelopRedEye({.imageSize = kSize, .fullSize = kSize, .region = kWhole, .geometry = &params})
                           .Run(expected, eyes);
        }
        const CDevelopRenderContext context;
        expected = DetailStage(context).ApplyNoiseReductionAndSharpening(expected, params, {.rect = kWhole});
        ASSERT_FALSE(SameImage(expected, source));
        EXPECT_TRUE(SameImage(Develop(source, params), expected));
    }
}

// With 8-bit output, red-eye works on the 8-bit picture.
TEST(FullDevelopOrder, RedEyeComesAfterTheEightBitConversion) {
    CDevelopRenderContext context;
    context.eightBitOutput = true;
    const CDevelopParams params = Recipe({"RedEye"});
    const CDIBPtr source = RedEyed(PixelFormat::RGBA64);
    const auto removeRedEyes = [&](const CDIBPtr& image) {
        CRedEyeParams eyes = RedEyeRecord(params.RedEye);
        return CDevelopRedEye({.imageSize = kSize, .fullSize = kSize, .region = kWhole, .geometry = &params})
            .Run(image, eyes);
    };
    CDIBPtr expected = CDIBFactory::CloneDIB(source);
    ASSERT_TRUE(ConvertTo8BitPerSample(expected));
    expected = removeRedEyes(expected);
    CDIBPtr late = removeRedEyes(source);
    ASSERT_TRUE(late && ConvertTo8BitPerSample(late));
    ASSERT_FALSE(SameImage(expected, late));
    EXPECT_TRUE(SameImage(Develop(source, params, context), expected));
}

// Each section that asks for the colour pass renders alone, through the one pass of the RGB core. The output profile
// and the black-and-white bands change nothing of an RGB image on their own.
TEST(FullDevelopOrder, EachColourSectionAloneIsRendered) {
    using P = CDevelopParams;
    const std::pair<const char*, void (*)(P&)> sections[] = {
        {"Exposure", [](P& p) { ControlNamed("Exposure").apply(p, kSize); }},
        {"WhiteBalance", [](P& p) { ControlNamed("WhiteBalance").apply(p, kSize); }},
        {"Lighting", [](P& p) { ControlNamed("Lighting").apply(p, kSize); }},
        {"ToneCurves", [](P& p) { ControlNamed("ToneCurve").apply(p, kSize); }},
        {"AdvancedHSL",
         [](P& p) {
             p.AdvancedHSL.Active = 1, p.AdvancedHSL.Mode = 1;
             p.AdvancedHSL.BrightnessSliders.fill(60);
         }},
        {"SplitTone", [](P& p) { ControlNamed("SplitTone").apply(p, kSize); }},
        {"PostCropVignette", [](P& p) { ControlNamed("PostCropVignette").apply(p, kSize); }},
        {"SoftFocus", [](P& p) { p.SoftFocus.Active = 1, p.SoftFocus.Strength = 0.8; }},
        {"Style", [](P& p) { p.Style.Active = 1, p.Style.CrossProcessStrength = 0.7; }},
        {"TuningBrushes", [](P& p) { LeftHalfAdjustment(p.TuningBrushes, kSize).Exposure = 0.7; }},
        {"TuningBrushes contrast bands",
         [](P& p) { LeftHalfAdjustment(p.TuningBrushes, kSize).ContrastBands.fill(80); }},
        {"TuningGradients", [](P& p) { LeftHalfAdjustment(p.TuningGradients, kSize).Exposure = 0.7; }},
        {"TuningRadialGradients", [](P& p) { LeftHalfAdjustment(p.TuningRadialGradients, kSize).Exposure = 0.7; }},
    };
    const CDIBPtr source = Scene();
    for (const auto& [name, switchOn] : sections) {
        SCOPED_TRACE(name);
        CDevelopParams params;
        switchOn(params);
        const CDevelopRenderContext context;
        CRenderCore core(context);
        if (params.Lighting.Active) BuildLevels(core, source);
        const CDIBPtr expected = core.RenderRGB(source, params, {.rect = kWhole});
        ASSERT_FALSE(SameImage(expected, source));
        EXPECT_TRUE(SameImage(Develop(source, params), expected));
    }
}

// Each stage's share of the progress, by the weights of its stage: demosaic 3, lens warp 5, geometry 1 for the lens and
// 2 for the straightening, clone/heal 3, lighting 1 and the geometry's weight on RAW data, the render 2 x 0.5, red-eye
// 1, sharpening 1 and noise reduction 5; lighting counts once more in the whole, in a last share where nothing reports.
// The lens warp, the geometry, clone/heal and red-eye report rows instead, out of their own row counts.
TEST(FullDevelopOrder, EachStageReportsWithinItsShareOfTheProgress) {
    struct Share {
        double weight;
        bool inPercent;
    };
    struct Case {
        bool raw;
        std::initializer_list<const char*> recipe;
        std::vector<Share> shares;
    };
    constexpr double kGeometry = 1 + 2;
    const Case cases[] = {
        {true,
         {"Straighten", "Lighting", "RedEye", "Sharpening"},
         {{3, true},
          {5, false},
          {kGeometry, false},
          {1 + kGeometry, true},
          {1, true},
          {1, false},
          {1, true},
          {1, false}}},
        {false,
         {"Straighten", "Heal", "Lighting", "Sharpening"},
         {{kGeometry, false}, {3, false}, {1, true}, {1, true}, {1, true}, {1, false}}},
        {false, {"Lighting", "NoiseReduction", "Sharpening"}, {{1, true}, {1, true}, {5 + 1, true}, {1, false}}},
    };
    constexpr double kFull = 100000;  // Thousandths of a percent.
    const platform::ScopedProcessorCount oneThread(1);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.raw ? "RAW" : "RGB");
        CDevelopRenderContext context = each.raw ? RawContext() : CDevelopRenderContext();
        context.rawSettings.renderParams.lensWarp.planes[0].radial[1] = -0.05;
        CDevelopParams params = Recipe(each.recipe);
        std::vector<int> reports;
        // Offset by a whole, so that what reports rows, even out of 100, stays apart.
        const auto record = [&](int position, int maximum) {
            if (maximum == 100 && position >= kFull) reports.push_back(position - static_cast<int>(kFull));
            return true;
        };
        params.SetProgress(Progress::To(record).Part(kFull / 100, 2 * kFull / 100));
        const CDIBPtr scene = SceneImage(kSize.cx, kSize.cy, each.raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
        ASSERT_TRUE(Develop(each.raw ? RawMosaicOf(scene) : scene, params, context));

        double total = 0;
        for (const Share& share : each.shares) total += share.weight;
        std::vector<std::pair<double, double>> ranges;
        for (double done = 0; const Share& share : each.shares) {
            if (share.inPercent) ranges.emplace_back(kFull * done / total, kFull * (done + share.weight) / total);
            done += share.weight;
        }
        // In order, but for a rounding where one share meets the next.
        EXPECT_EQ(std::ranges::adjacent_find(reports, [](int before, int after) { return after < before - 1; }),
                  reports.end());
        for (const auto& [start, end] : ranges) {
            EXPECT_TRUE(std::ranges::any_of(reports, [&](int report) { return std::abs(report - start) <= 1; }))
                << "nothing reported at " << start;
        }
        for (const int report : reports) {
            EXPECT_TRUE(std::ranges::any_of(
                ranges, [&](const auto& range) { return report >= range.first - 1 && report <= range.second + 1; }))
                << report << " lies outside every share";
        }
    }
}

// Masks turned with a RAW file are placed by the geometry only on RAW data; an RGB picture's geometry leaves them be.
TEST(FullDevelopOrder, TheGeometryPlacesMasksInTheirAdmittedGeometry) {
    struct Case {
        bool raw;
        MaskGeometry geometry;
        bool placed;
    };
    for (const Case& each : {Case{false, MaskGeometry::Oriented, false}, Case{false, MaskGeometry::Source, true},
                             Case{true, MaskGeometry::Oriented, true}}) {
        SCOPED_TRACE(testing::Message() << (each.raw ? "RAW, " : "RGB, ") << static_cast<int>(each.geometry));
        CDevelopRenderContext context = each.raw ? RawContext() : CDevelopRenderContext();
        context.demosaic = false;
        const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, each.raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
        CDevelopParams params = Recipe({"Crop", "LocalExposure"});
        params.TuningBrushes.MaskProjection = each.geometry;

        const CDIBPtr image = GeometryStage(context).GeometryTransform(source, params, {.applyCloneHeal = true}, {});
        const auto render = [&](bool placeMasks) {
            CDevelopParams placed = params;
            if (placeMasks) TransformGroupMasks(placed.TuningBrushes, placed, context, true);
            CDIBPtr rendered = CRenderCore(context).RenderRGB(image, placed, {.rect = image->GetRect()});
            if (rendered->HasAlpha()) SetAlphaOpaque(rendered);
            return rendered;
        };
        const CDIBPtr expected = render(each.placed);
        ASSERT_FALSE(SameImage(expected, render(!each.placed)));
        EXPECT_TRUE(SameImage(Develop(source, params, context), expected));
    }
}

// A RAW develop may take its lighting levels from an image of the context's own, rendered neutrally; an RGB develop
// always takes them from its picture.
TEST(FullDevelopOrder, OnlyARawDevelopTakesItsLightingLevelsFromTheContextsImage) {
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "RAW" : "RGB");
        CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
        context.demosaic = false;
        const PixelFormat format = raw ? PixelFormat::RGBA64 : PixelFormat::BGR24;
        const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, format);
        const CDIBPtr lighting = NoiseImage(kSize.cx, kSize.cy, format);
        const CDevelopParams params = Recipe({"Lighting"});

        const auto withLevelsOf = [&](const CDIBPtr& image) {
            CRenderCore core(context);
            const CDIBPtr levels = raw ? core.RenderRGB(image, CDevelopParams(), {.rect = kWhole}) : image;
            if (!levels) return CDIBPtr();
            BuildLevels(core, levels);
            CDIBPtr rendered = raw ? core.RenderRAW(source, params, {.rect = kWhole})
                                   : core.RenderRGB(source, params, {.rect = kWhole});
            if (rendered && rendered->HasAlpha()) SetAlphaOpaque(rendered);
            return rendered;
        };
        const CDIBPtr expected = withLevelsOf(raw ? lighting : source);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, withLevelsOf(raw ? source : lighting)));
        context.lightingSourceImage = lighting;
        EXPECT_TRUE(SameImage(Develop(source, params, context), expected));
    }
}

// With nothing to render, the statistics switch still has the RGB core count the picture.
TEST(FullDevelopOrder, TheStatisticsSwitchAloneGathersTheHistograms) {
    CDevelopRenderContext context;
    context.statistics = true;
    const CDIBPtr source = Scene();
    CDevelopParams neutral;
    CDevelopProcessor processor;
    processor.SetRenderContext(context);
    ASSERT_TRUE(processor.Run(source, neutral));

    CRenderCore core(context);
    ASSERT_TRUE(core.RenderRGB(source, CDevelopParams(), {.rect = kWhole, .statistics = true}));
    for (const auto set : {&RenderStatistics::render, &RenderStatistics::final}) {
        EXPECT_GT((core.Statistics().*set).GetTotal(), 0);
        EXPECT_EQ((processor.Statistics().*set).GetTotal(), (core.Statistics().*set).GetTotal());
        EXPECT_EQ((processor.Statistics().*set).GetSlot().counts, (core.Statistics().*set).GetSlot().counts);
    }
}

// A mosaic that has been demosaiced already is not demosaiced again when the develop may take the image whole.
TEST(FullDevelopOrder, ADemosaicedImageIsNotDemosaicedAgain) {
    CDevelopRenderContext context = RawContext();
    const CDIBPtr picture = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    picture->AddFlags(DIBFlags::Demosaiced);
    CDevelopParams params = Recipe({"Exposure"});
    params.m_allowInPlace = true;
    CDevelopRenderContext without = context;
    without.demosaic = false;
    const CDIBPtr expected = Develop(CDIBFactory::CloneDIB(picture), params, without);
    EXPECT_TRUE(SameImage(Develop(CDIBFactory::CloneDIB(picture), params, context), expected));
}

}  // namespace
}  // namespace ovk::test
