#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/pimage/filters/denoise/level_filters.h"
#include "common/pimage/filters/denoise/pyramid_noise_removal.h"
#include "tests/support/test_images.h"
#include "tests/support/test_planes.h"

namespace ovk::test {
namespace {

// Every field at work: coring, a median blend, smoothing and several passes.
NoiseLevels Records(double scale) {
    NoiseLevels levels;
    for (int i = 0; i < 4; ++i) {
        levels[i] = {.m_blend = 0.3 + 0.15 * i * scale,
                     .m_coreThreshold = 12.0 + 5 * i,
                     .m_medianBlend = 0.35 + 0.1 * i,
                     .m_smoothWidth = 0.05 + 0.1 * i,
                     .m_smoothRadius = 1 + i % 2,
                     .m_passes = 1 + i};
    }
    return levels;
}

// Luma: the blend and the median blend grow by the strength, the latter to at most 1; thresholds and widths by the
// amount. Chroma: thresholds and widths by the amount, and a pass count that is not 0 becomes trunc(passes x amount)
// plus 1. The filter's own records below are those that it then adds one pass to.
struct Moved {
    NoiseLevels luma, chroma;
};

Moved Move(const NoiseLevels& luma, const NoiseLevels& chroma, double lumaAmount, double lumaStrength,
           double chromaAmount) {
    Moved moved{luma, chroma};
    for (NoiseLevelParams& level : moved.luma) {
        level.m_blend *= lumaStrength;
        level.m_medianBlend = std::min(level.m_medianBlend * lumaStrength, 1.0);
        level.m_coreThreshold *= lumaAmount;
        level.m_smoothWidth *= lumaAmount;
    }
    for (NoiseLevelParams& level : moved.chroma) {
        level.m_coreThreshold *= chromaAmount;
        level.m_smoothWidth *= chromaAmount;
        if (level.m_passes != 0) level.m_passes = static_cast<int>(level.m_passes * chromaAmount) + 1;
    }
    return moved;
}

TEST(PyramidRecords, AmountsAndStrengthMoveTheRecordsBeforeTheyAreUsed) {
    const struct {
        double lumaAmount, lumaStrength, chromaAmount;
    } cases[] = {{1.0, 1.0, 1.0}, {1.7, 2.5, 0.6}, {0.4, 0.5, 2.3}};
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::BGR24}) {
        const CDIBPtr image = NoiseImage(40, 36, format, 11);
        for (const auto& [lumaAmount, lumaStrength, chromaAmount] : cases) {
            CPyramidNoiseRemovalParams params;
            params.m_lumaAmount = lumaAmount;
            params.m_lumaStrength = lumaStrength;
            params.m_chromaAmount = chromaAmount;
            params.m_lumaLevels = Records(1.0);
            params.m_chromaLevels = Records(2.0);
            const Moved moved =
                Move(params.m_lumaLevels, params.m_chromaLevels, lumaAmount, lumaStrength, chromaAmount);
            const CDIBPtr expected = format == PixelFormat::Gray8
                                         ? PyramidDenoisePlane(image, moved.luma, {}, false)
                                         : PyramidDenoiseColor(image, moved.luma, moved.chroma, {}, false);
            ASSERT_TRUE(expected);
            EXPECT_TRUE(SameImage(CPyramidNoiseRemoval().Apply(image, params), expected))
                << testing::PrintToString(format) << " " << lumaAmount << " " << lumaStrength << " " << chromaAmount;
        }
    }
}

// The median blend of the finest record runs once, before the pyramid is built; building and collapsing a pyramid
// over details that stay inside the clamp gives the plane back.
TEST(PyramidRecords, TheFinestMedianBlendRunsOnceAtFullSize) {
    const CDIBPtr noise = NoiseImage(33, 29, PixelFormat::Gray8, 12);
    const CDIBPtr plane = PaintPlane({33, 29}, noise, [&](int x, int y) { return 90 + PlaneAt(noise, x, y) / 4; });
    NoiseLevels levels{};
    levels[0] = {.m_medianBlend = 1.0, .m_passes = 3};
    const CDIBPtr expected = CreateDIBLike(*plane);
    ASSERT_TRUE(PyramidLevelMedianBlend(plane, expected, 1.0));
    EXPECT_TRUE(SameImage(PyramidDenoisePlane(plane, levels, {}, false), expected));
}

// A weight w blends in 16.16 as (int)(w x 65536 + 0.5).
TEST(PyramidRecords, BlendWeightsAreRoundedTo16Bits) {
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::Gray16}) {
        const CDIBPtr plane = NoiseImage(21, 17, format, 13);
        const CDIBPtr median = CreateDIBLike(*plane);
        ASSERT_TRUE(PyramidLevelMedianBlend(plane, median, 1.0));
        for (const double weight : {0.3, 0.61, 0.0001}) {
            const long long fixed = static_cast<long long>(weight * 65536 + 0.5);
            const CDIBPtr expected = PaintPlane({21, 17}, plane, [&](int x, int y) {
                return (PlaneAt(median, x, y) * fixed + PlaneAt(plane, x, y) * (65536 - fixed) + 32768) >> 16;
            });
            const CDIBPtr blended = CreateDIBLike(*plane);
            ASSERT_TRUE(PyramidLevelMedianBlend(plane, blended, weight));
            EXPECT_TRUE(SameImage(blended, expected)) << testing::PrintToString(format) << " " << weight;
        }
    }
}

}  // namespace
}  // namespace ovk::test
