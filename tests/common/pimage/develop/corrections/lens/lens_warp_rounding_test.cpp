/*
 * Checks which floating-point rounding mode the lens warp computes in, by comparing it sample for
 * sample with WarpByHand, a plain version that takes the mode as an argument. The test first shows
 * that downward and nearest rounding give different pictures, then expects the correction to match
 * the downward one. NotRoundingToNearest afterwards asks the pool's threads whether any was left
 * in another mode. The mode belongs to a thread, so whoever changes it has to put it back on that
 * same thread.
 */
#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <string>

#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "common/pimage/filters/framework/samplers.h"
#include "platform/parallel.h"
#include "platform/rect.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Case {
    std::string name;
    PixelFormat format;
    int planes;
    RECT crop;  // From the top, in a full image of kFull; empty for the whole image.
};

constexpr SIZE kFull{173, 131};

// All three planes are filled in for every case, and planeCount decides how many of them count.
// The full size is set for a crop only.
CDNGLensCorrectionParams ParamsOf(const Case& warp) {
    CDNGLensCorrectionParams params;
    params.warpParams.planeCount = warp.planes;
    params.warpParams.center = {0.46, 0.53};
    params.warpParams.planes[0] = {{1, -0.17, 0.031, 0}, {0.004, -0.003}};
    params.warpParams.planes[1] = {{0.996, -0.15, 0.02, 0.01}, {0, 0.002}};
    params.warpParams.planes[2] = {{1.004, -0.19, 0.04, 0}, {-0.002, 0}};
    if (!IsRectEmpty(warp.crop)) {
        params.sourceRect = warp.crop;
        params.fullWidth = kFull.cx;
        params.fullHeight = kFull.cy;
    }
    return params;
}

// The warp read plainly, every row under `rounding`: the centre and the radius of the full image, and each plane's
// source position, which the per-channel sampler reads.
template <class Layout>
CDIBPtr WarpByHand(const CDIBPtr& source, const CDNGLensCorrectionParams& params, int rounding) {
    const dng_warp_params_rectilinear& warp = params.warpParams;
    const int w = source->GetWidth();
    const int h = source->GetHeight();
    // A full size of zero means that the source is the whole image.
    const int fullWidth = params.fullWidth != 0 ? params.fullWidth : w;
    const int fullHeight = params.fullHeight != 0 ? params.fullHeight : h;
    const int cx = static_cast<int>(fullWidth * warp.center.h);
    const int cy = static_cast<int>(fullHeight * warp.center.v);
    const double across = std::max(std::abs(fullWidth - cx), std::abs(cx));
    const double down = std::max(std::abs(fullHeight - cy), std::abs(cy));
    const double d = std::sqrt(across * across + down * down);
    const int left = params.sourceRect.left;
    // Memory rows beneath the crop: 131 - 96 = 35 for the cropped case.
    const int below = params.fullHeight - params.sourceRect.bottom;

    // Only the first three samples of a pixel are written below, so a fourth keeps what the clone
    // holds.
    const CDIBPtr result = CDIBFactory::CloneDIB(source);
    const ConstRows<Layout> from(*source);
    const Rows<Layout> to(*result);
    for (int y = 0; y < h; ++y) {
        // Set before ny, whose division already depends on the mode. The centre and d are worked
        // out earlier, in the caller's mode, and moving them under this one could change the last
        // bit of every position.
        std::fesetround(rounding);
        const double ny = (below - cy + y) / d;
        for (int x = 0; x < w; ++x) {
            const double nx = (left - cx + x) / d;
            const double r2 = std::min(nx * nx + ny * ny, 1.0);
            SamplePosition at[3];
            for (int p = 0; p < 3; ++p) {
                const int plane = p < warp.PlaneCount() ? p : 0;
                const double q = warp.EvaluateRatio(plane, r2);
                // Points are given as v, then h, so ny comes before nx.
                const dng_point_real64 t = warp.EvaluateTangential(plane, r2, {ny, nx}, {ny * ny, nx * nx});
                at[p] = {(q * nx + t.h) * d + cx - left, (q * ny + t.v) * d + cy - below};
            }
            if (std::ranges::any_of(at, [&](SamplePosition s) { return s.x < 0 || s.x >= w || s.y < 0 || s.y >= h; })) {
                std::fill_n(to.Pixel(x, y), 3, typename Layout::Sample{0});
            } else {
                // The sampler runs in the chosen mode too, as its sums and its conversion to
                // levels are part of what is compared.
                BicubicSamplePerChannel<Layout>(from, {.red = at[0], .green = at[1], .blue = at[2]}, to.Pixel(x, y));
            }
        }
        std::fesetround(FE_TONEAREST);
    }
    return result;
}

// The threads of the pool that round otherwise, the caller among them.
int NotRoundingToNearest() {
    std::atomic<int> count = 0;
    // Each thread has to report its own mode, and the counter is atomic because they add to it at
    // the same time.
    platform::ParallelTeam(platform::ProcessorCount(), [&](int) { count += std::fegetround() != FE_TONEAREST; });
    return count;
}

// The warp rounds towards minus infinity, which moves some samples by a level; the caller's rounding is nearest
// afterwards.
TEST(DNGLensCorrection, WarpsEachRowRoundingDownward) {
    const Case cases[] = {
        {"three planes", PixelFormat::BGR24, 3, {}},
        {"three planes, 16 bits", PixelFormat::RGBA64, 3, {}},
        {"one plane", PixelFormat::BGR24, 1, {}},
        {"part of a larger image", PixelFormat::RGBA64, 3, {41, 17, 150, 96}},
    };
    for (const Case& warp : cases) {
        SCOPED_TRACE(warp.name);
        const SIZE size =
            IsRectEmpty(warp.crop) ? kFull : SIZE{warp.crop.right - warp.crop.left, warp.crop.bottom - warp.crop.top};
        const CDIBPtr scene = SceneImage(size.cx, size.cy, warp.format);
        CDNGLensCorrectionParams params = ParamsOf(warp);
        const auto byHand = [&](int rounding) {
            return warp.format == PixelFormat::BGR24 ? WarpByHand<layout::BGR24>(scene, params, rounding)
                                                     : WarpByHand<layout::RGBA64>(scene, params, rounding);
        };
        const CDIBPtr expected = byHand(FE_DOWNWARD);
        // If both modes gave the same picture, a match with the expected one would say nothing
        // about the mode used.
        ASSERT_GT(DifferingColourSamples(expected, byHand(FE_TONEAREST)), 0);

        // The hand-made warps have to leave nearest rounding behind, or the checks after the run
        // could blame the correction for a mode it was given.
        ASSERT_EQ(std::fegetround(), FE_TONEAREST);
        const CDIBPtr warped = CDNGLensCorrection().Run(scene, params);
        ASSERT_TRUE(warped);
        EXPECT_EQ(DifferingColourSamples(warped, expected), 0);
        EXPECT_EQ(NotRoundingToNearest(), 0);
        {
            // The calling thread then warps every row itself.
            const platform::ScopedProcessorCount oneThread(1);
            // The same expected picture serves here, since the result must not depend on how the
            // rows are shared out among threads.
            EXPECT_EQ(DifferingColourSamples(CDNGLensCorrection().Run(scene, params), expected), 0);
            EXPECT_EQ(std::fegetround(), FE_TONEAREST);
        }
    }
}

}  // namespace
}  // namespace ovk::test
