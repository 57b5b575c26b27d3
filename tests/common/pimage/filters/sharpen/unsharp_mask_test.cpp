/*
 * Tests CUnsharpMask as a whole: its response, the planes and edge map it keeps between runs,
 * render regions, selective masks, cancelling and the streaming path. Expected pictures come
 * mostly from PaintGray with a formula in real numbers, or from a second run whose settings should
 * give the same pixels. The helper Sharpened builds a new filter for each call, so tests of reuse
 * hold a CUnsharpMask of their own and call Run on it repeatedly.
 */
#include "common/pimage/filters/sharpen/unsharp_mask.h"

#include <cmath>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/sharpen/edge_mask.h"
#include "platform/parallel.h"
#include "platform/rect.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

TEST_FILTER_CONTRACT(Sharpen, Case<CUnsharpMask>("UnsharpMask"),
                     Case<CUnsharpMask>("EdgeMasked", [](auto& params, SIZE) { params.m_maskAmount = 40; }),
                     Case<CUnsharpMask>("Streaming",
                                        [](auto& params, SIZE) {
                                            params.m_allowStreaming = true;
                                            params.m_radius = 1.0f;
                                        },
                                        {.formats = {PixelFormat::RGBA64}}));

constexpr int kWidth = 60;
constexpr int kHeight = 50;

CDIBPtr Scene(PixelFormat format) {
    return SceneImage(kWidth, kHeight, format);
}

CDIBPtr Sharpened(const CDIBPtr& src, CUnsharpMaskParams params) {
    return CUnsharpMask().Run(src, params);
}

CUnsharpMaskParams WithAmount(int amount) {
    CUnsharpMaskParams params;
    params.m_amount = amount;
    return params;
}

// The response in real numbers, for the default detail.
double IdealResponse(double own, double blurred, const CUnsharpMaskParams& params, int maxSample) {
    // The threshold counts 8-bit levels: 10 stays 10 for 8-bit samples and becomes 2560 for 16-bit
    // ones.
    const double rise = params.m_threshold * (maxSample + 1) / 256;
    // These are 0.45 squared times 255 and 65535, truncated, as the integer reference also gets
    // for a detail of 50.
    const double fall = maxSample == 255 ? 51 : 13270;
    const double distance = std::abs(own - blurred);
    // With own 100, blurred 85, threshold 10 and amount 100 the distance is 15, the gain 1 - 5 /
    // 51 = 0.902 and the result 113.5. A threshold of 0 never reaches the division by rise, and
    // past rise + fall the pixel is left as it is.
    const double gain = distance < rise ? distance / rise : std::max(1.0 - (distance - rise) / fall, 0.0);
    return own + (own - blurred) * params.m_amount / 100 * gain;
}

CDIBPtr PaintGray(const CDIBPtr& model, const std::function<double(int x, int y)>& level) {
    return PaintImage(model->GetWidth(), model->GetHeight(), model->GetFormat(), [&](int x, int y) {
        const double unit = level(x, y) / MaxSample(model);
        return UnitColor{unit, unit, unit, 1.0};
    });
}

// Noise without chroma.
CDIBPtr GrayNoise(int width, int height, PixelFormat format) {
    const CDIBPtr noise = NoiseImage(width, height, format);
    // Levels stay in the middle third, 85 to 170 at 8 bits, because IdealResponse does not clamp:
    // at amount 200 and threshold 0 the largest overshoot is about 25, so nothing reaches 0 or
    // 255.
    return PaintGray(noise, [&](int x, int y) { return MaxSample(noise) / 3 + PixelAt(noise, x, y)[0] / 3; });
}

TEST(UnsharpMask, FollowsItsFormulaAtEveryDepth) {
    for (const PixelFormat format : kLayoutFormats) {
        for (const auto& [amount, threshold] : {std::pair{200, 0}, {100, 10}, {-80, 4}}) {
            CUnsharpMaskParams params = WithAmount(amount);
            params.m_threshold = threshold;
            const CDIBPtr src = GrayNoise(kWidth, kHeight, format);
            CGaussianBlurParams blurParams;
            blurParams.radius = params.m_radius;
            // Scene serves only as a model for size and depth here; its pixels are not used.
            const CDIBPtr plane = Scene(MaxSample(src) == 255 ? PixelFormat::Gray8 : PixelFormat::Gray16);
            const CDIBPtr blur =
                CGaussianBlur().Run(PaintGray(plane, [&](int x, int y) { return PixelAt(src, x, y)[0]; }), blurParams);
            const CDIBPtr expected = PaintGray(src, [&](int x, int y) {
                return IdealResponse(PixelAt(src, x, y)[0], PixelAt(blur, x, y)[0], params, MaxSample(src));
            });
            EXPECT_LE(MaxDifference(Sharpened(src, params), expected), MaxSample(src) == 255 ? 1 : 4)
                << testing::PrintToString(format) << ' ' << amount;
        }
    }
}

TEST(UnsharpMask, AmountZeroChangesNothing) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(20, 9, format);
        EXPECT_TRUE(SameImage(Sharpened(src, WithAmount(0)), src));
    }
}

TEST(UnsharpMask, KeepsItsPlanesUntilClearedOrUnfit) {
    CUnsharpMask filter;
    CUnsharpMaskParams params;
    const CDIBPtr first = filter.Run(Scene(PixelFormat::BGR24), params);
    const CDIBPtr other = NoiseImage(kWidth, kHeight, PixelFormat::BGR24);
    // The second run gets another picture of the same size and format yet returns the first
    // result. The planes are not matched by content, so a caller that changes the pixels must call
    // ClearCache.
    EXPECT_TRUE(SameImage(filter.Run(other, params), first));
    filter.ClearCache();
    // Each source differs from the one before it in format or size, so planes left from the
    // previous step would show against a new filter.
    for (const CDIBPtr& src : {other, Scene(PixelFormat::Gray8), Scene(PixelFormat::BGR24), Scene(PixelFormat::RGBA64),
                               SceneImage(90, 70, PixelFormat::RGBA64)}) {
        EXPECT_TRUE(SameImage(filter.Run(src, params), Sharpened(src, params)));
    }
}

TEST(UnsharpMask, ARenderRegionIsThatWindowOfTheWhole) {
    CDevelopParams recipe;
    recipe.DetailBrushes.Active = 1;
    for (const PixelFormat format : kLayoutFormats) {
        for (const int maskAmount : {0, 30}) {
            const CDIBPtr src = NoiseImage(kWidth, kHeight, format);
            CUnsharpMaskParams params;
            params.m_maskAmount = maskAmount;
            const CDIBPtr whole = Sharpened(src, params);
            const CDIBPtr plain = Sharpened(src, {});
            params.m_developParams = &recipe;
            // params holds a pointer to recipe, so each OutputRect set from here on takes effect
            // in the next run without touching params again.
            recipe.DetailBrushes.OutputRect = {5, 7, 30, 20};
            EXPECT_TRUE(SameImage(Sharpened(src, params), Window(whole, {5, 7, 30, 20})));

            // One that reaches past the source is sharpened where it lies over it, but not limited to edges.
            params.m_region = {100, 200, 100 + kWidth, 200 + kHeight};
            // The source starts at 100 - 95 = 5 and 200 - 190 = 10 within the output, and its
            // first 20 rows fit before the output ends at 220.
            recipe.DetailBrushes.OutputRect = {95, 190, 170, 220};
            EXPECT_TRUE(SameImage(Window(Sharpened(src, params), {5, 10, 65, 30}), Window(plain, {0, 0, kWidth, 20})));
            recipe.DetailBrushes.OutputRect = {105, 210, 150, 260};
            EXPECT_TRUE(SameImage(Window(Sharpened(src, params), {0, 0, 45, 50}), Window(plain, {5, 0, 50, 50})));
            recipe.DetailBrushes.OutputRect = {0, 0, 20, 20};
            EXPECT_FALSE(Sharpened(src, params));
        }
    }
    CUnsharpMaskParams inPlace;
    inPlace.m_developParams = &recipe;
    // The last OutputRect, 20 x 20 at the origin, lies inside this picture, so the refusal comes
    // from asking for a part of the picture in place.
    inPlace.m_allowInPlace = true;
    EXPECT_FALSE(Sharpened(Scene(PixelFormat::BGR24), inPlace));
}

// Sets up one active adjustment whose mask changes the sharpening locally. m_params points to the
// fixture's own m_recipe, so a test changes m_adjustment and the next run sees it.
class SelectiveSharpening : public testing::Test {
protected:
    // A half-size mask over the left half of the picture.
    SelectiveSharpening() {
        m_recipe.DetailGradients.Active = 1;
        m_adjustment.Active = m_adjustment.Enabled = 1;
        // The mask is 30 x 25 and white for x below 15, which becomes x below 30 once it is laid
        // over m_imageSize.
        m_adjustment.Mask = PaintImage(kWidth / 2, kHeight / 2, PixelFormat::Gray8,
                                       [](int x, int) { return UnitColor{x < kWidth / 4 ? 1.0 : 0.0}; });
        m_params.m_developParams = &m_recipe;
        m_params.m_imageSize = {kWidth, kHeight};
    }

    // Stops two columns short of x = 30, so that pixels beside the mask's border are not held to
    // the full amount.
    static constexpr RECT kCovered{0, 0, kWidth / 2 - 2, kHeight};
    static constexpr RECT kClear{kWidth / 2, 0, kWidth, kHeight};
    CDevelopParams m_recipe;
    // Refers into m_recipe, which must stay declared before it because members are initialised in
    // the order of their declaration.
    SelectiveAdjustment& m_adjustment = m_recipe.DetailGradients.Adjustments[2];
    CUnsharpMaskParams m_params;
};

TEST_F(SelectiveSharpening, ChangesTheAmountUnderTheMask) {
    for (const PixelFormat format : kLayoutFormats) {
        // The amount is not proportional to the sharpness: -100 still leaves 1, and ten times the
        // first value gives 900, not 5000.
        for (const auto& [sharpness, amount] : {std::pair{100, 500}, {-100, 1}, {1000, 900}}) {
            m_adjustment.Sharpness = sharpness;
            const CDIBPtr src = Scene(format);
            const CDIBPtr result = Sharpened(src, m_params);
            EXPECT_TRUE(SameImage(Window(result, kCovered), Window(Sharpened(src, WithAmount(amount)), kCovered)));
            EXPECT_TRUE(SameImage(Window(result, kClear), Window(Sharpened(src, {}), kClear)));
        }
    }
}

TEST_F(SelectiveSharpening, TintsTheSelectedMaskWhereTheRegionLies) {
    m_adjustment.MaskSelected = 1;
    m_params.m_showDetailMask = true;
    m_params.m_region = {20, 10, 40, 30};
    const CDIBPtr result = Sharpened(FlatImage(20, 20, PixelFormat::BGRA32, {0, 0, 0, 0.2}), m_params);
    // Column 8 is picture column 28, under the mask, and column 11 is 31, beyond it. The tint
    // changes red alone; alpha stays 0.2 * 255 = 51.
    EXPECT_EQ(PixelAt(result, 8, 5), (Rgba{149, 0, 0, 51}));
    EXPECT_EQ(PixelAt(result, 11, 5), (Rgba{0, 0, 0, 51}));
}

// A part of the picture reads the masks where they lie over it, as the whole picture does: away from its edges, it is
// that window of the whole, but for the rounding of colour. The mask's rows differ from each other, so that a part that
// reads them a row off shows.
TEST_F(SelectiveSharpening, APartIsThatWindowOfTheWhole) {
    constexpr RECT kPart{12, 9, 52, 41};
    constexpr int kReach = 12;
    m_adjustment.Mask = NoiseImage(kWidth, kHeight, PixelFormat::Gray8, 3);
    m_adjustment.Sharpness = 100;
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::BGR24}) {
        const CDIBPtr src = Scene(format);
        const CDIBPtr whole = Sharpened(src, m_params);
        CUnsharpMaskParams part = m_params;
        part.m_region = kPart;
        // Near its edges the part blurs without the neighbours that the whole picture has, so 12
        // pixels are dropped on each side, leaving 16 x 8 of 40 x 32.
        const RECT inside{kReach, kReach, RectWidth(kPart) - kReach, RectHeight(kPart) - kReach};
        EXPECT_LE(
            MaxDifference(Window(Sharpened(Window(src, kPart), part), inside), Window(Window(whole, kPart), inside)), 2)
            << testing::PrintToString(format);
    }
}

TEST(EdgeMask, IsTheGradientInsideAFrame) {
    for (const PixelFormat format : kLayoutFormats) {
        // Slopes of 1 and 2 per pixel give Sobel sums of 8 and 16, since the weights 1, 2, 1 add
        // up to 4 and the compared columns or rows are 2 apart. A straight ramp passes the blur
        // unchanged away from the borders.
        const CDIBPtr ramp = PaintGray(Scene(format), [](int x, int y) { return x + 2 * y; });
        const CDIBPtr mask = MakeEdgeMask(ramp, {}).mask;
        EXPECT_EQ(PixelAt(mask, 20, 20)[0], 18);  // The length of (8, 16).
        EXPECT_EQ(PixelAt(mask, 0, 20)[0] + PixelAt(mask, 20, kHeight - 1)[0], 0);
    }
}

TEST(EdgeMask, WeighsTheSharpenedImageAgainstTheSource) {
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::RGBA64}) {
        const CDIBPtr src =
            PaintGray(Scene(format), [image = Scene(format)](int x, int y) { return PixelAt(image, x, y)[0]; });
        const CDIBPtr mask = MakeEdgeMask(src, {}).mask;
        const CDIBPtr plain = Sharpened(src, {});
        const auto weight = [&](int x, int y) {
            // At 8 bits a gradient up to 18 gives weight 0, one from 206 gives 1, and those
            // between mix source and sharpened result. A flat area, 1.3 - 1.5 = -0.2 before the
            // clamp, stays unsharpened.
            return std::clamp(1.3 - 1.5 * std::exp(-2.0 * PixelAt(mask, x, y)[0] / MaxSample(src)), 0.0, 1.0);
        };
        const auto mixed = [&](int x, int y) {
            return PixelAt(src, x, y)[0] * (1 - weight(x, y)) + PixelAt(plain, x, y)[0] * weight(x, y);
        };
        CUnsharpMaskParams params;
        params.m_maskAmount = 50;
        EXPECT_LE(MaxDifference(Sharpened(src, params), PaintGray(src, mixed)), 1);
        params.m_showMask = true;
        const CDIBPtr shown = PaintGray(src, [&](int x, int y) { return weight(x, y) * MaxSample(src); });
        EXPECT_LE(MaxDifference(Sharpened(src, params), shown), 1);
    }
}

TEST(EdgeMask, FromAnotherImageIsResizedCroppedAndKeptUnderItsKeys) {
    const CDIBPtr src = Scene(PixelFormat::RGBA64);
    CUnsharpMaskParams params;
    params.m_maskAmount = 20;
    params.m_maskSource = FlatImage(40, 40, PixelFormat::BGR24, {});
    params.m_maskSize = {40, 40};
    // The 40 x 40 map grows to 100 x 100, and the region then cuts out 60 x 50, the size of the
    // source.
    params.m_imageSize = {100, 100};
    params.m_useRegion = true;
    params.m_region = {10, 10, 10 + kWidth, 10 + kHeight};
    CUnsharpMask filter;
    // A flat mask source has no gradient, so every weight is 0 and the source comes back.
    EXPECT_TRUE(SameImage(filter.Run(src, params), src));
    params.m_maskSource = NoiseImage(40, 40, PixelFormat::BGR24);
    // The noise goes unnoticed: the map is kept while its keys stay the same, and the pixels of
    // the mask source are not among them.
    EXPECT_TRUE(SameImage(filter.Run(src, params), src));
    // Moving the region by one column changes a key and forces a new map, in which the noise shows
    // at last.
    params.m_region = {11, 10, 11 + kWidth, 10 + kHeight};
    const CDIBPtr rebuilt = filter.Run(src, params);
    ASSERT_TRUE(rebuilt);
    EXPECT_FALSE(SameImage(rebuilt, src));
}

TEST(EdgeMask, ThatCannotBeResizedOrCroppedToTheSourceLeavesTheSharpenedResult) {
    // The last region is 60 x 50 like the source but ends at 110 in a 100 x 100 map. Asking to
    // show the mask makes no difference: without a usable map the plain sharpened picture is
    // returned.
    const struct {
        const char* name;
        bool showMask;
        SIZE imageSize;
        RECT region;
    } cases[] = {
        {"not resized", false, {0, 0}, {}},
        {"not resized, shown", true, {-1, 5}, {}},
        {"cropped smaller", false, {100, 100}, {0, 0, 10, 10}},
        {"cropped outside", true, {100, 100}, {50, 60, 50 + kWidth, 60 + kHeight}},
    };
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = Scene(format);
        for (const auto& [name, showMask, imageSize, region] : cases) {
            CUnsharpMaskParams params;
            params.m_maskAmount = 50;
            params.m_showMask = showMask;
            params.m_maskSource = NoiseImage(40, 40, PixelFormat::BGR24);
            params.m_maskSize = {40, 40};
            params.m_imageSize = imageSize;
            params.m_region = region;
            EXPECT_TRUE(SameImage(Sharpened(src, params), Sharpened(src, {}))) << name;
        }
    }
}

TEST(UnsharpMask, CanBeCancelledInEveryStage) {
    for (const int limit : {10, 30, 50, 70, 90}) {
        const auto report = [&](int percent, int) { return percent < limit; };
        CUnsharpMaskParams params;
        params.m_maskAmount = 50;
        params.SetProgress(Progress::To(report));
        EXPECT_FALSE(Sharpened(Scene(PixelFormat::BGR24), params)) << limit;
    }
    bool stopped = false;
    // Refuses just once: the first report at 70 or more returns false and later ones true again,
    // so the filter must remember the refusal instead of relying on the next report.
    const auto stopOnceInTheMask = [&](int percent, int) { return percent < 70 || std::exchange(stopped, true); };
    CUnsharpMaskParams params;
    params.m_maskAmount = 50;
    params.SetProgress(Progress::To(stopOnceInTheMask));
    EXPECT_FALSE(Sharpened(Scene(PixelFormat::BGR24), params));
}

TEST(StreamingSharpen, UsesItsOwnKernelInPlaceAndOnAnyThreads) {
    constexpr int kRadius = 2;
    const auto blurAlong = [](int center, int size, const auto& sample) {
        int sum = 0;
        int weights = 0;
        for (int at = std::max(center - kRadius, 0); at <= std::min(center + kRadius, size - 1); ++at) {
            // The squares of 3, 2 and 1 are the kernel for radius 2; the 0.9 added to m_radius
            // below must be dropped.
            const int weight = std::array{9, 4, 1}[std::abs(at - center)];
            sum += weight * sample(at);
            weights += weight;
        }
        return sum / weights;
    };
    CUnsharpMaskParams params;
    params.m_allowStreaming = true;
    params.m_radius = kRadius + 0.9f;
    const CDIBPtr src = GrayNoise(13, 200, PixelFormat::RGBA64);
    const CDIBPtr expected = PaintGray(src, [&](int x, int y) {
        const int blurred = blurAlong(y, 200, [&](int row) {
            return blurAlong(x, 13, [&](int column) { return PixelAt(src, column, row)[0]; });
        });
        return IdealResponse(PixelAt(src, x, y)[0], blurred, params, 65535);
    });
    const CDIBPtr copied = Sharpened(src, params);
    EXPECT_LE(MaxDifference(copied, expected), 1);

    params.m_allowInPlace = true;
    // An in-place run overwrites rows that the blur of their neighbours still needs, and a split
    // among threads adds borders between them, so each count must give the same pixels as the
    // copying run.
    for (const int threads : {1, 3, 8}) {
        const platform::ScopedProcessorCount processors(threads);
        const CDIBPtr image = CDIBFactory::CloneDIB(src);
        EXPECT_EQ(Sharpened(image, params), image);
        EXPECT_TRUE(SameImage(image, copied));
    }
    // The whole part of 0.5 is 0, too small for this path, and no image is returned.
    params.m_radius = 0.5f;
    EXPECT_FALSE(Sharpened(src, params));
}

// A map is reused only under the mask size that it was made under, and never when a side of that is zero: the second
// mask source shows only if the map is made again.
TEST(EdgeMask, IsMadeAgainUnderAnotherOrAZeroMaskSize) {
    const CDIBPtr src = Scene(PixelFormat::BGR24);
    const CDIBPtr flat = FlatImage(kWidth, kHeight, PixelFormat::BGR24, {});
    const CDIBPtr noise = NoiseImage(kWidth, kHeight, PixelFormat::BGR24);
    const struct {
        SIZE first, second;
        bool reused;
    } cases[] = {{{kWidth, kHeight}, {kWidth, kHeight}, true},
                 {{kWidth, kHeight}, {kWidth, kHeight + 1}, false},
                 {{0, kHeight}, {0, kHeight}, false},
                 {{kWidth, 0}, {kWidth, 0}, false},
                 {{0, 0}, {0, 0}, false}};
    for (const auto& [first, second, reused] : cases) {
        CUnsharpMaskParams params;
        params.m_maskAmount = 50;
        params.m_imageSize = {kWidth, kHeight};
        const auto run = [&](CUnsharpMask& filter, const CDIBPtr& maskSource, SIZE maskSize) {
            params.m_maskSource = maskSource;
            params.m_maskSize = maskSize;
            return filter.Run(src, params);
        };
        CUnsharpMask used, unused;
        const CDIBPtr before = run(used, flat, first);
        const CDIBPtr fresh = run(unused, noise, second);
        // The flat and the noise map must give different pictures, or the next check could not
        // tell reuse from rebuilding.
        EXPECT_FALSE(SameImage(before, fresh));
        EXPECT_TRUE(SameImage(run(used, noise, second), reused ? before : fresh)) << second.cx << ' ' << second.cy;
    }
}

}  // namespace
}  // namespace ovk
