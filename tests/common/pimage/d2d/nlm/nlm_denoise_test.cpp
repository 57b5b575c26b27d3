/*
 * Tests the pyramid denoise as a whole, through its public parameters, and the conversion to
 * gamma-encoded luma and colour differences below it. Most tests compare two runs that must agree
 * exactly or differ clearly, which works because the painted images and the filter repeat their
 * results. The filter works in two stages that the tests tell apart: a full denoise, then a
 * lighter one, late in the progress range, that is mixed in at edges when detail is to be
 * preserved. Cancelling, lack of memory, caching and the Direct2D route are each checked against a
 * plain run.
 */
#include <atomic>

#include "common/pimage/d2d/direct2d_manager.h"
#include "common/pimage/d2d/nlm/gamma_ycbcr.h"
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "common/pimage/filters/framework/alpha.h"
#include "platform/heap.h"
#include "tests/support/filter_contract.h"
#include "tests/support/test_planes.h"

namespace ovk {
namespace {

using namespace test;

// Luma and colour get the same amount. With `preserveDetail` at 0 the result is the full denoise
// alone, which other tests use as their reference.
CPyramidNLMDenoiseParams Amounts(float amount, float preserveDetail = 0.0f) {
    CPyramidNLMDenoiseParams params;
    params.m_lumaAmount = params.m_colorAmount = amount;
    params.m_preserveDetail = preserveDetail;
    return params;
}

// Each call has a filter of its own, so no cache carries over from one call to the next.
CDIBPtr Denoise(const CDIBPtr& image, CPyramidNLMDenoiseParams params) {
    return CPyramidNLMDenoise().Run(image, params);
}

// Preserving detail is switched on so that the contract also covers the lighter denoise.
TEST_FILTER_CONTRACT(NLM,
                     Case<CPyramidNLMDenoise>("Preserving", [](auto& params, SIZE) { params = Amounts(0.8f, 0.4f); }));

TEST(GammaYCbCr, GreyIsNeutralAndColorsComeBack) {
    const CGammaYCbCrConverter converter(0.2126f, 0.0722f, 1.5f);
    const BYTE greys[] = {128, 128, 128, 0, 0, 0};
    std::uint16_t y[2], cb[2], cr[2];
    converter.ForwardRow<layout::BGR24>(greys, y, cb, cr, 2);
    // An 8-bit sample v stands for 256 v + 127, so 128 gives 32895 and 0 gives 127. Grey has no
    // colour difference, which is stored as the middle value 32768. Rgba serves only to compare
    // four numbers at once.
    EXPECT_EQ((Rgba{y[0], y[1], cb[0], cr[1]}), (Rgba{32895, 127, 32768, 32768}));

    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr image = NoiseImage(40, 30, format);
        const CDIBPtr result = Denoise(image, {});
        // Even a run with default parameters goes through the planes and back, so colours may move
        // slightly: by 32 of 65535 at 16 bits, by one level at 8.
        EXPECT_LE(MaxDifference(result, image), image->Is16BitPerSample() ? 32 : 1);
        EXPECT_TRUE(!image->HasAlpha() || SameImage(ExtractAlphaAsGrayDIB(result), ExtractAlphaAsGrayDIB(image)));
    }
}

// The hybrid median alone gains about 3 dB, so each depth gets noise that its test of similarity accepts. In 8-bit
// colour, noise that faint is hardly more than the dither.
TEST(PyramidNLM, RaisesPsnrKeepsAnEdgeAndLeavesFlatImagesFlat) {
    const struct {
        PixelFormat format;
        double noise, leastGain;
    } cases[] = {{PixelFormat::Gray8, 0.03, 14.0},
                 {PixelFormat::Gray16, 0.01, 12.0},
                 {PixelFormat::RGBA64, 0.003, 9.0},
                 {PixelFormat::BGR24, 0.01, 3.0},
                 {PixelFormat::BGRA32, 0.01, 3.0}};
    for (const auto& [format, noise, leastGain] : cases) {
        SCOPED_TRACE(testing::PrintToString(format));
        const CDIBPtr clean = NoisyStep(format, 0.0), noisy = NoisyStep(format, noise);
        const CDIBPtr result = Denoise(noisy, Amounts(0.9f));
        // The gain is in decibels over the noisy input, against the same step painted without
        // noise.
        EXPECT_GT(Psnr(result, clean), Psnr(noisy, clean) + leastGain);
        EXPECT_GT(StepHeight(result), 0.9);
        const CDIBPtr flat = FlatImage(37, 21, format, {0.6, 0.4, 0.3, 1.0});
        EXPECT_LE(MaxDifference(Denoise(flat, Amounts(1.0f)), flat), 3);
    }
}

// The strength is amount squared times the root of the scale, whatever the amount.
TEST(PyramidNLM, TakesAmountsAsTheyAreAndBoundsOnlyTheSearch) {
    const CDIBPtr image = SceneImage(40, 30, PixelFormat::RGBA64);
    CPyramidNLMDenoiseParams reduced = Amounts(1.5f);
    // The root of 1/16 is 1/4, so the strength is 1.5 * 1.5 / 4 = 0.5625, the same as 0.75 * 0.75
    // at the default scale.
    reduced.m_scale = 1.0f / 16;
    EXPECT_TRUE(SameImage(Denoise(image, reduced), Denoise(image, Amounts(0.75f))));
    // Amounts above 1 are not cut to 1. Squaring drops the sign, hence the equal results for -0.8
    // and 0.8, and an amount that is not a number acts like the default.
    EXPECT_FALSE(SameImage(Denoise(image, Amounts(1.5f)), Denoise(image, Amounts(1.0f))));
    EXPECT_TRUE(SameImage(Denoise(image, Amounts(-0.8f)), Denoise(image, Amounts(0.8f))));
    EXPECT_TRUE(SameImage(Denoise(image, Amounts(NAN)), Denoise(image, {})));
    // From 8 on, every level is at full strength and the search at its widest.
    EXPECT_TRUE(SameImage(Denoise(image, Amounts(12.0f)), Denoise(image, Amounts(8.0f))));
}

TEST(PyramidNLM, DetailViewsAmplifyAroundGreyAndSpareTheSource) {
    CPyramidNLMDenoiseParams params;
    params.m_showLumaDetail = true;
    // With a noise of 0 this is a clean step, so the only detail to show is the edge itself.
    const CDIBPtr noisy = NoisyStep(PixelFormat::Gray8, 0.0);
    const CDIBPtr view = Denoise(noisy, params);
    // The step is painted anew, because comparing `noisy` with itself could not show that the
    // filter had written to it.
    EXPECT_TRUE(SameImage(noisy, NoisyStep(PixelFormat::Gray8, 0.0)));
    // Far from the edge there is no detail, and the view shows its neutral middle grey.
    EXPECT_EQ(PixelAt(view, kStepSide - 1, 9)[0], 127);
    EXPECT_GT(StepHeight(view), 1.5);
    // An image two pixels wide gives no detail view.
    EXPECT_FALSE(Denoise(NoiseImage(2, 9, PixelFormat::Gray8), params));

    params.m_showLumaDetail = false;
    params.m_showColorDetail = true;
    const CDIBPtr grey = FlatImage(kStepSide, kStepSide, PixelFormat::BGR24, {0.5, 0.5, 0.5});
    // The clean step has no colour detail and gives plain grey, while noise in the channels must
    // stand out by more than 20 levels.
    EXPECT_LE(MaxDifference(Denoise(NoisyStep(PixelFormat::BGR24, 0.0), params), grey), 1);
    EXPECT_GT(MaxDifference(Denoise(NoisyStep(PixelFormat::BGR24, 0.02), params), grey), 20);
}

TEST(PyramidNLM, EdgesGetTheLighterDenoiseAndFlatAreasTheFullOne) {
    for (const PixelFormat format : kLayoutFormats) {
        SCOPED_TRACE(testing::PrintToString(format));
        const CDIBPtr noisy = NoisyStep(format, 0.02);
        CPyramidNLMDenoiseParams params = Amounts(1.0f, 1.0f), lighter = Amounts(1.0f);
        params.m_scale = lighter.m_scale = 0.2f;
        const CDIBPtr result = Denoise(noisy, params), full = Denoise(noisy, lighter);
        // `full` has to be computed before this line: from here on `lighter` describes the denoise
        // that edges are expected to get, with half the luma amount and the colour amount
        // unchanged.
        lighter.m_lumaAmount = 0.5f;
        const RECT edge{kStepSide / 2 - 1, 4, kStepSide / 2 + 1, kStepSide - 4}, flat{0, 0, 30, kStepSide};
        // Away from the step the lighter result must not leak in at all, so the match is exact. At
        // the step the result only has to lie 6 dB closer to the lighter denoise than to the full
        // one.
        EXPECT_TRUE(SameImage(Window(result, flat), Window(full, flat)));
        EXPECT_GT(Psnr(Window(result, edge), Window(Denoise(noisy, lighter), edge)),
                  Psnr(Window(result, edge), Window(full, edge)) + 6.0);

        params.m_showDetailMask = true;
        const CDIBPtr mask = Denoise(noisy, params);
        EXPECT_EQ(mask->GetFormat(), format);
        EXPECT_EQ(PixelAt(mask, 9, 40)[0], 0);
        EXPECT_GT(PixelAt(mask, kStepSide / 2, 40)[0], MaxSample(mask) / 2);
    }
}

TEST(PyramidNLM, CancellingTheLighterDenoiseGivesNothing) {
    // Stopping at 80 falls into the lighter denoise, when the full result already exists. A
    // cancelled run must still give no image, unlike one that runs out of memory at that stage.
    const auto stopLate = [](int position, int) { return position < 80; };
    CPyramidNLMDenoiseParams params = Amounts(0.8f, 0.4f);
    params.SetProgress(Progress::To(stopLate));
    EXPECT_FALSE(Denoise(SceneImage(40, 30, PixelFormat::BGR24), params));
}

// Memory that runs out in the last quarter of the range, with the lighter denoise under way.
TEST(PyramidNLM, ALighterDenoiseWithoutMemoryLeavesTheFullOne) {
    const CDIBPtr image = SceneImage(40, 30, PixelFormat::BGR24);
    const CDIBPtr full = Denoise(image, Amounts(0.8f));
    // If the lighter denoise made no difference at these settings, the comparison at the end would
    // prove nothing.
    ASSERT_FALSE(SameImage(Denoise(image, Amounts(0.8f, 0.4f)), full));
    std::atomic<bool> late = false;
    std::atomic<int> refused = 0;
    const auto watch = [&](int position, int) {
        // Once set, `late` stays set, so every allocation after position 75 is refused. Both flags
        // are atomic because the callbacks may come from different threads.
        late = late || position > 75;
        return true;
    };
    CPyramidNLMDenoiseParams params = Amounts(0.8f, 0.4f);
    params.SetProgress(Progress::To(watch));
    const platform::ScopedAllocationFilter lateFailures([&](std::size_t) {
        if (late) ++refused;
        return !late;
    });
    const CDIBPtr result = Denoise(image, params);
    // Makes sure that the failure really happened and the run did not simply get by without
    // allocating.
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(SameImage(result, full));
}

TEST(PyramidNLM, CachesSpareTheDenoisingUntilCleared) {
    const CDIBPtr image = SceneImage(60, 40, PixelFormat::BGR24), other = NoiseImage(60, 40, PixelFormat::BGR24);
    int reports = 0;
    // Always true, so that counting never cancels the run.
    const auto count = [&](int, int) { return ++reports > 0; };
    CPyramidNLMDenoiseParams params = Amounts(0.8f, 0.5f);
    params.m_useCache = true;
    params.SetProgress(Progress::To(count));
    CPyramidNLMDenoise filter;
    EXPECT_TRUE(SameImage(filter.Run(image, params), Denoise(image, Amounts(0.8f, 0.5f))));

    reports = 0;
    params.m_preserveDetail = 0.2f;
    EXPECT_TRUE(SameImage(filter.Run(image, params), Denoise(image, Amounts(0.8f, 0.2f))));
    // Only the share of detail changed, so both denoised images come from the cache and no
    // progress is reported. New amounts, as in the next run, must not be answered from it.
    EXPECT_EQ(reports, 0);
    params.m_lumaAmount = params.m_colorAmount = 0.9f;
    EXPECT_TRUE(SameImage(filter.Run(image, params), Denoise(image, Amounts(0.9f, 0.2f))));
    // The other image has the same size and format, so a stale result would fit without an error
    // and show only in its pixels.
    filter.EnableCache(false);
    EXPECT_TRUE(SameImage(filter.Run(other, params), Denoise(other, Amounts(0.9f, 0.2f))));
}

TEST(PyramidNLM, DrawsThroughDirect2DOnlyWithItsManager) {
    const CDIBPtr clean = NoisyStep(PixelFormat::BGRA32, 0.0), noisy = NoisyStep(PixelFormat::BGRA32, 0.03);
    CPyramidNLMDenoiseParams params = Amounts(0.6f);
    params.m_useGPU = true;
    // Asking for the GPU without the manager fails; the filter does not fall back to the
    // processor.
    EXPECT_FALSE(Denoise(noisy, params));

    CDirect2DManager::CreateInstance();
    const CDIBPtr result = Denoise(noisy, params);
    // Released before the assertion, which would otherwise leave the test early and keep the
    // manager alive for the tests after it.
    CDirect2DManager::ReleaseInstance();
    ASSERT_TRUE(result);
    EXPECT_GT(Psnr(result, clean), Psnr(noisy, clean) + 3.0);
}

}  // namespace
}  // namespace ovk
