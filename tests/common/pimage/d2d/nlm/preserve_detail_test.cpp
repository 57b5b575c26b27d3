/*
 * Checks how the pyramid denoiser spares edges, using a mask rebuilt here pixel by pixel.
 * ReferenceMask gives the expected mask; the tests compare it with the mask the filter can show in
 * place of its result, then use it to blend a full and a lighter denoise into the expected
 * picture. The last test pins down the comparison at the threshold itself.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/dib_factory.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

CDIBPtr Blurred(const CDIBPtr& image, float radius) {
    CGaussianBlurParams params;
    params.radius = radius;
    return CGaussianBlur().Run(image, params);
}

// A Sobel magnitude of the lightly blurred grey image, zero up to the threshold and scaled above it, in a frame of
// zeros; then blurred with the image's scale.
CDIBPtr ReferenceMask(const CDIBPtr& source, const CPyramidNLMDenoiseParams& params) {
    // The source goes through 8-bit colour before it turns grey, so a 16-bit image is rounded to 8
    // bits first and its edges are measured on the 8-bit scale.
    const CDIBPtr grey =
        Blurred(ConvertPixelFormat(ConvertPixelFormat(source, PixelFormat::BGR24), PixelFormat::Gray8), 1.0f);
    const CDIBPtr edges = CDIBFactory::CloneDIB(grey);
    const int width = grey->GetWidth(), height = grey->GetHeight();
    const float gain = 5.0f * params.m_preserveDetail;
    // The threshold is inverted and cut to a whole level: 0.5 gives 127.5, so 127, and 0.9 gives
    // 25. A higher threshold thus lets weaker edges in.
    const int least = static_cast<int>((1.0f - params.m_preserveDetailThreshold) * 255);
    const auto p = [&](int x, int y) { return int{grey->GetRow(y)[x]}; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE& out = edges->GetRow(y)[x];
            // Zeroed before the border test, so that the skipped outer pixels hold 0 and not the
            // grey value that was cloned. Inside the frame all eight neighbours exist, and they
            // are read from the grey image, which stays unchanged.
            out = 0;
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) continue;
            const int gx = (p(x - 1, y - 1) + 2 * p(x - 1, y) + p(x - 1, y + 1)) -
                           (p(x + 1, y - 1) + 2 * p(x + 1, y) + p(x + 1, y + 1));
            const int gy = (p(x - 1, y - 1) + 2 * p(x, y - 1) + p(x + 1, y - 1)) -
                           (p(x - 1, y + 1) + 2 * p(x, y + 1) + p(x + 1, y + 1));
            const float g = std::sqrt(static_cast<float>(gx * gx + gy * gy));
            // With a preserved share of 0.3 the gain is 1.5, so a magnitude of 130 gives 195, and
            // anything from 170 up saturates at 255.
            if (g > static_cast<float>(least)) out = static_cast<BYTE>(std::min(std::nearbyint(g * gain), 255.0f));
        }
    }
    // The mask takes the depth of the source before the second blur, so for a 16-bit source the
    // soft edges are computed in 16 bits.
    const PixelFormat format = source->Is16BitPerSample() ? PixelFormat::Gray16 : PixelFormat::Gray8;
    return Blurred(ConvertPixelFormat(edges, format), 5.0f * params.m_scale);
}

CPyramidNLMDenoiseParams Preserving(float scale, float preserve, float threshold) {
    CPyramidNLMDenoiseParams params;
    params.m_scale = scale;
    params.m_lumaAmount = 0.9f;
    params.m_lumaStrength = 1.4f;
    params.m_colorAmount = 0.6f;
    params.m_colorStrength = 0.7f;
    params.m_preserveDetail = preserve;
    params.m_preserveDetailThreshold = threshold;
    return params;
}

// Doubled to a percentage, the preserved shares give opacities of 60, 90 and, capped from 160,
// 100.
const struct {
    float scale, preserve, threshold;
} kCases[] = {{1.0f, 0.3f, 0.5f}, {0.25f, 0.45f, 0.9f}, {0.6f, 0.8f, 0.2f}};

TEST(PreserveDetail, TheMaskIsTheScaledSobelMagnitudeAboveTheThresholdBlurredWithTheScale) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr source = NoiseImage(48, 40, format, 5);
        for (const auto& c : kCases) {
            CPyramidNLMDenoiseParams params = Preserving(c.scale, c.preserve, c.threshold);
            params.m_showDetailMask = true;
            EXPECT_TRUE(SameImage(CPyramidNLMDenoise().Run(source, params),
                                  ConvertPixelFormat(ReferenceMask(source, params), format)))
                << static_cast<int>(format) << ' ' << &c - kCases;
        }
    }
}

TEST(PreserveDetail, EdgesTakeALighterDenoiseAtTwiceThePreservedShare) {
    const CDIBPtr source = NoiseImage(48, 40, PixelFormat::BGR24, 9);
    for (const auto& c : kCases) {
        CPyramidNLMDenoiseParams params = Preserving(c.scale, c.preserve, c.threshold);
        CPyramidNLMDenoiseParams full = params;
        // Both reference runs have preservation off, since `lighter` is copied from `full` after
        // this line. They differ in luma amount and strength alone; the colour settings stay the
        // same.
        full.m_preserveDetail = 0.0f;
        CPyramidNLMDenoiseParams lighter = full;
        lighter.m_lumaAmount = 0.5f;
        lighter.m_lumaStrength = 1.0f;
        const LayerBlendParams blend{.opacityPercent = std::min(static_cast<int>(200 * c.preserve), 100)};
        const CDIBPtr expected =
            BlendLayerToCopy(CPyramidNLMDenoise().Run(source, full), {}, CPyramidNLMDenoise().Run(source, lighter),
                             ReferenceMask(source, params), blend);
        EXPECT_TRUE(SameImage(CPyramidNLMDenoise().Run(source, params), expected)) << &c - kCases;
    }
}

// A ramp rising by 4 levels a column has a gradient of 32 inside; a threshold level of 32 keeps it out of the mask,
// one of 31 lets it in.
TEST(PreserveDetail, AGradientEqualToTheThresholdLevelStaysOutOfTheMask) {
    const CDIBPtr ramp = PaintImage(40, 12, PixelFormat::BGR24, [](int x, int) {
        const double level = 4.0 * x / 255;
        return UnitColor{level, level, level, 1};
    });
    std::vector<CDIBPtr> shown;
    for (const int level : {32, 31}) {
        // The extra half level keeps the truncation in the mask away from a rounding edge: 32.5
        // and 31.5 become 32 and 31 even if the float arithmetic is slightly off.
        CPyramidNLMDenoiseParams params = Preserving(1.0f, 0.3f, 1.0f - (level + 0.5f) / 255);
        params.m_showDetailMask = true;
        shown.push_back(CPyramidNLMDenoise().Run(ramp, params));
        EXPECT_TRUE(SameImage(shown.back(), ConvertPixelFormat(ReferenceMask(ramp, params), PixelFormat::BGR24)))
            << level;
    }
    // Proves that the step from 32 to 31 changes the mask, without which the two comparisons above
    // could pass on a ramp that misses the boundary.
    EXPECT_FALSE(SameImage(shown[0], shown[1]));
}

}  // namespace
}  // namespace ovk::test
