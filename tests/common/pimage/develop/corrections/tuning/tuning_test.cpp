/*
 * Runs CDevelopTuningPartIII on small painted images and compares the result with formulas, with
 * known pixel values or with another run of the same filter. The picture tests go through Tune,
 * which presets a blur radius and lets a callback set the rest. Local adjustments reach the filter
 * through a recipe that the parameters point to, and their masks are checked against a global
 * clarity of the same strength. The end covers the filter's registration and the shared filter
 * contract.
 */
#include <cmath>

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/develop/corrections/tuning/vignette_shape.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "tests/support/filter_contract.h"

namespace ovk::test {
namespace {

using enum PixelFormat;
using Params = CDevelopTuningPartIIIParams;

// The callback runs after the radius is set and may replace it. A failed run comes back as an
// empty pointer.
CDIBPtr Tune(const CDIBPtr& src, const std::function<void(Params&)>& change) {
    Params params;
    params.BlurRadius = 9;
    change(params);
    return CDevelopTuningPartIII().Run(src, params);
}

TEST(Tuning, ClarityAndSoftFocusFollowTheirFormulas) {
    for (const PixelFormat format : {Gray8, Gray16, BGR24, RGBA64}) {
        const CDIBPtr scene = SceneImage(50, 40, format);
        CGaussianBlurParams blur;
        blur.radius = 9;
        const CDIBPtr blurred = CGaussianBlur().Run(scene, blur);
        const double white = MaxSample(scene);
        // Paints the picture that a formula gives, working on samples scaled to 0..1. value and
        // soft are one channel of the pixel and of its blur; tone is the weighted luminance of the
        // unblurred pixel.
        const auto expected = [&](const std::function<double(double value, double soft, double tone)>& formula) {
            return PaintImage(50, 40, format, [&](int x, int y) {
                const Rgba pixel = PixelAt(scene, x, y);
                const double tone = (0.2126 * pixel[0] + 0.7152 * pixel[1] + 0.0722 * pixel[2]) / white;
                UnitColor colour{0, 0, 0, 1};
                for (int c = 0; c < 3; ++c)
                    colour[c] = formula(pixel[c] / white, PixelAt(blurred, x, y)[c] / white, tone);
                return colour;
            });
        };
        EXPECT_TRUE(SameImage(Tune(scene, [](Params&) {}), scene));
        EXPECT_LE(MaxDifference(Tune(scene, [](Params& p) { p.ClarityStrength = 0.8; }),
                                expected([&](double value, double soft, double tone) {
                                    // The change fades away from the midtones: the factor is 1 at
                                    // a tone of 0.5 and exp(-0.09 / 0.045) = 0.135 at 0.8. Grey
                                    // images take the tone from the blurred sample, colour ones
                                    // from the pixel itself.
                                    const double midtone =
                                        std::exp(-std::pow((IsGrayFormat(format) ? soft : tone) - 0.5, 2) / 0.045);
                                    // The clamp stops at the sine's peak, since 0.5 x 3.14 is
                                    // about a quarter turn; without it a larger difference would
                                    // weaken the effect again.
                                    return value + std::sin(std::clamp(value - soft, -0.5, 0.5) * 3.14) * 0.2 * midtone;
                                })),
                  1);
        const auto glow = [](Params& p) {
            p.SoftFocusStrength = 0.9, p.SoftFocusBrightness = 0.3, p.SoftFocusContrast = 0.4;
        };
        EXPECT_LE(MaxDifference(Tune(scene, glow), expected([](double value, double soft, double tone) {
                                    // The two 0.9 are separate values: the strength set above and
                                    // the width of the tone curve. Mix, screen and overlay must
                                    // keep this order, as each works on the previous result; the
                                    // mix weight starts from 1 - 0.3 - 0.4 = 0.3.
                                    const double strength = 0.9 * std::exp(-2 * std::pow((tone - 0.5) / 0.9, 2));
                                    value = std::lerp(value, soft, 0.3 * 0.75 * strength);
                                    value = std::lerp(value, 1 - (1 - value) * (1 - soft), 0.3 * strength);
                                    return std::lerp(value,
                                                     soft < 0.5 ? 2 * value * soft : 1 - 2 * (1 - value) * (1 - soft),
                                                     0.4 * strength);
                                })),
                  2);
    }
}

TEST(Tuning, TheVignetteFollowsTheFullImageOrItsFrame) {
    const CDIBPtr grey = FlatImage(120, 80, BGR24, {0.4, 0.4, 0.4, 1});
    const auto vignette = [](Params& p) { p.VignetteStrength = -1, p.VignetteRadius = 0; };
    const CDIBPtr whole = Tune(grey, vignette);
    EXPECT_EQ(PixelAt(whole, 0, 0)[0], 0);
    EXPECT_EQ(PixelAt(whole, 60, 40)[0], 102);

    // The tile lies off the centre of the image, so a vignette centred on the tile instead of on
    // FullSize would not match the window.
    const RECT tile{70, 5, 115, 33};
    EXPECT_TRUE(SameImage(Tune(Window(grey, tile),
                               [&](Params& p) {
                                   vignette(p), p.FullSize = {120, 80}, p.TileRect = tile;
                               }),
                          Window(whole, tile)));

    // vignette(p) comes first because it sets a strength of -1, which the next assignment
    // replaces. The frame's corner turns white, while the pixel just left of it keeps 0.4 x 255 =
    // 102.
    const CDIBPtr framed = Tune(grey, [&](Params& p) {
        vignette(p), p.VignetteStrength = 1, p.FrameRect = {60, 20, 900, 60};
    });
    EXPECT_EQ(PixelAt(framed, 60, 20)[0], 255);
    EXPECT_EQ(PixelAt(framed, 59, 20)[0], 102);

    EXPECT_NEAR(VignetteShape({120, 80}, 0.5, 0.5, 1).Distance(30, 0),
                VignetteShape({120, 80}, 0.5, 0.5, 1).Distance(0, 30), 1e-12);
    EXPECT_LT(VignetteShape({100, 100}, 1, 0, -1).Distance(45, 45), 0);
    EXPECT_GT(VignetteShape({100, 100}, 0, 0, 0).Distance(30, 30), 0);
}

TEST(Tuning, AppliesTheMatrixAndShowsClipping) {
    const CDIBPtr swapped = Tune(FlatImage(1, 1, RGBA64, {0.8, 0.5, 0.2, 1}), [](Params& p) {
        p.ColorMatrix = dng_matrix(3, 3);
        // Ones on the anti-diagonal alone swap red and blue and keep green: 0.8, 0.5, 0.2 becomes
        // 0.2, 0.5, 0.8.
        p.ColorMatrix[0][2] = p.ColorMatrix[1][1] = p.ColorMatrix[2][0] = 1;
    });
    EXPECT_LE(MaxDifference(swapped, FlatImage(1, 1, RGBA64, {0.2, 0.5, 0.8, 1})), 5);
    EXPECT_EQ(PixelAt(Tune(FlatImage(1, 1, BGR24, {1, 1, 1, 1}), [](Params& p) { p.ShowClipping = true; }), 0, 0),
              (Rgba{255, 0, 0, 255}));
}

TEST(Tuning, MasksOfAnySizePlaceLocalClarityAndTheOverlay) {
    const CDIBPtr scene = SceneImage(60, 40, BGR24);
    CDevelopParams recipe;
    recipe.TuningGradients.Active = 1;
    SelectiveAdjustment& adjustment = recipe.TuningGradients.Adjustments[3];
    adjustment.Active = adjustment.Enabled = adjustment.MaskSelected = 1;
    adjustment.Clarity = 50;
    adjustment.Mask = PaintImage(20, 7, Gray8, [](int x, int) { return UnitColor{x < 10 ? 0.0 : 1.0}; });
    // The parameters hold a pointer to recipe, so it must outlive the run, and a change made
    // through adjustment shows in the next Tune.
    const auto local = [&](Params& p) { p.Develop = &recipe, p.FullSize = {60, 40}; };
    // At three image columns to one mask column, column 28 reads floor(28 / 3 + 0.5) = 9, still
    // unpainted, and column 29 reads 10, painted. The windows leave both out.
    const RECT left{0, 0, 28, 40};
    const RECT right{30, 0, 60, 40};

    const CDIBPtr result = Tune(scene, local);
    EXPECT_TRUE(SameImage(Window(result, left), Window(scene, left)));
    EXPECT_TRUE(
        SameImage(Window(result, right), Window(Tune(scene, [](Params& p) { p.ClarityStrength = 0.5; }), right)));

    const CDIBPtr shown = Tune(CreateDIB(60, 40, BGR24), [&](Params& p) { local(p), p.ShowMask = true; });
    EXPECT_EQ(PixelAt(shown, 59, 0), (Rgba{149, 0, 0, 255}));
    EXPECT_EQ(PixelAt(shown, 0, 0), (Rgba{0, 0, 0, 255}));

    adjustment.Mask = CreateDIB(60, 40, Gray1);
    EXPECT_FALSE(Tune(scene, local));
}

// A mask column is the image column scaled and rounded to nearest; a mask row, from the top, is the tile's lower edge
// scaled and cut less the memory row scaled and cut. Every sample of the checkerboard differs from its neighbours; the
// other mask is painted in its top rows only, so that a mask read upside down shows. A frame only limits the pixels
// that change: the mask still covers the whole image, as it does for the render's other stages. A tile is the part of
// the image that the source holds; the lower edges of the two scale to 31 x 7/40 = 5.425 and 32 x 7/40 = 5.6, both
// cut to 5.
TEST(Tuning, AMaskSmallerThanTheImageIsReadWhereTheScaledPositionRounds) {
    constexpr SIZE kImage{61, 40};
    constexpr SIZE kMask{20, 7};
    const CDIBPtr scene = SceneImage(kImage.cx, kImage.cy, BGR24);
    const struct {
        const char* name;
        bool (*painted)(int x, int y);  // From the top.
    } masks[] = {
        {"checkerboard", [](int x, int y) { return (x + y) % 2 == 1; }},
        {"top rows", [](int x, int y) { return y < 3 && x % 3 != 0; }},
    };
    const struct {
        const char* name;
        RECT frame;
        RECT tile;
    } placements[] = {
        {"whole", {}, {}},
        {"framed", {4, 3, 52, 29}, {}},
        {"tile", {}, {9, 6, 50, 31}},
        {"tile ending past half a mask row", {}, {3, 12, 44, 32}},
    };
    CDevelopParams recipe;
    recipe.TuningBrushes.Active = 1;
    SelectiveAdjustment& adjustment = recipe.TuningBrushes.Adjustments[1];
    adjustment.Active = adjustment.Enabled = 1;
    adjustment.Clarity = 60;
    const double across = static_cast<double>(kMask.cx) / kImage.cx;
    const double down = static_cast<double>(kMask.cy) / kImage.cy;
    for (const auto& mask : masks) {
        adjustment.Mask = PaintImage(kMask.cx, kMask.cy, Gray8,
                                     [&](int x, int y) { return UnitColor{mask.painted(x, y) ? 1.0 : 0}; });
        for (const auto& place : placements) {
            SCOPED_TRACE(testing::Message() << mask.name << ", " << place.name);
            const bool tiled = place.tile.right > place.tile.left;
            const RECT tile = tiled ? place.tile : RECT{0, 0, kImage.cx, kImage.cy};
            const CDIBPtr source = tiled ? Window(scene, tile) : scene;
            // The mask holds only 0 and 1, so an expected pixel is either the source's or that of
            // a global clarity of 0.6, which a local Clarity of 60 equals where the mask is 1.
            const CDIBPtr global = Tune(source, [](Params& p) { p.ClarityStrength = 0.6; });
            const CDIBPtr local = Tune(source, [&](Params& p) {
                p.Develop = &recipe, p.FullSize = kImage, p.FrameRect = place.frame, p.TileRect = place.tile;
            });
            ASSERT_TRUE(global && local);
            const RECT changed = place.frame.right > place.frame.left ? place.frame : source->GetRect();
            EXPECT_TRUE(EveryPixelIs(local, [&](int x, int y) {
                if (x < changed.left || x >= changed.right || y < changed.top || y >= changed.bottom)
                    return PixelAt(source, x, y);
                const int memoryRow = source->GetHeight() - 1 - y;
                // Column 60 scales to 19.67 and rounds to 20, one past the last mask column, so it
                // is held at 19.
                const int column = std::min(static_cast<int>(std::floor((x + tile.left) * across + 0.5)),
                                            static_cast<int>(kMask.cx) - 1);
                // For the whole image, the bottom row gives 7 - 0 = 7 and is held at 6, the last
                // mask row. At y = 20 the memory row is 19, 19 x 0.175 = 3.325 is cut to 3, and
                // the mask row is 4.
                const int fromTop = std::clamp(
                    static_cast<int>(std::trunc(tile.bottom * down)) - static_cast<int>(std::trunc(memoryRow * down)),
                    0, static_cast<int>(kMask.cy) - 1);
                return PixelAt(mask.painted(column, fromTop) ? global : source, x, y);
            }));
        }
    }
}

TEST(Tuning, IsNotBuiltForAWorkerRequest) {
    // It never splits, and its id is one of those for which a threaded run builds no filter.
    EXPECT_FALSE(CreateFilter(FilterType::DevelopTuningPartIII));
}

// Three strengths are set so that the contract runs on real work, as the default parameters leave
// a picture unchanged.
TEST_FILTER_CONTRACT(Tuning, Case<CDevelopTuningPartIII>("Tuning", [](Params& params, SIZE) {
                         params.ClarityStrength = params.SoftFocusStrength = params.VignetteStrength = 0.5;
                     }));

}  // namespace
}  // namespace ovk::test
