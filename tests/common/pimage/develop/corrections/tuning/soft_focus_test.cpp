// Soft focus sample by sample, against a plain reading of its blends with the blurred copy.
#include <cmath>

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "tests/common/pimage/develop/corrections/tuning/tuning_samples.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Glow {
    double strength, brightness, contrast, tonalWidth;
};

// One pixel's colour (or grey) after soft focus against its blurred colour.
std::array<int, 3> SoftFocused(const Rgba& in, const Rgba& soft, bool grey, int max, const Glow& glow) {
    // t is the tone of the unblurred pixel, from -0.5 for black to 0.5 for white, so the effect is
    // strongest at mid grey, where t is 0.
    const double t =
        grey ? static_cast<double>(in[0]) / max - 0.5 : (0.2126 * in[0] + 0.7152 * in[1] + 0.0722 * in[2]) / max - 0.5;
    const double sigma = 2 * glow.tonalWidth * glow.tonalWidth + 0.4;
    const double w = std::exp(-2 / (sigma * sigma) * t * t) * glow.strength;
    // Brightness and contrast take their share from the plain mix. At mid grey, strength 0.9,
    // brightness 0.3 and contrast 0.4 give w = 0.9 and k = 0.3 x 0.9 x 0.75 = 0.2025; a sum of 1
    // leaves no mix.
    const double k = (1 - std::min(glow.brightness + glow.contrast, 1.0)) * w * 0.75;
    std::array<int, 3> out{};
    for (int c = 0; c < (grey ? 1 : 3); ++c) {
        // The product of two 16-bit samples reaches 65535 x 65535, more than a 32-bit int holds,
        // hence long long.
        const long long b = soft[c];
        long long v = Nearest((1 - k) * in[c] + k * b);
        // Each step rounds its result before the next one reads it, and b * v / max drops its
        // fraction, so merging the steps could shift a sample by a level.
        if (glow.brightness * w != 0) v = Nearest(static_cast<double>(b - b * v / max) * (glow.brightness * w) + v);
        if (glow.contrast * w != 0) {
            // With max 255 and v = 128, b = 128 takes the screening side: 2 x (128 + 128 - 64) -
            // 255 = 129. b = 127 takes the multiplying side: 2 x 63 = 126, as the quotient is cut
            // before it is doubled.
            const long long o = 2 * b >= max ? 2 * (v + b - b * v / max) - max : 2 * (b * v / max);
            v = Nearest(static_cast<double>(o - v) * (glow.contrast * w) + v);
        }
        // A negative strength can carry v below 0 or above max; the clamp comes only after the
        // last step.
        out[c] = static_cast<int>(std::clamp<long long>(v, 0, max));
    }
    return out;
}

CDIBPtr Blurred(const CDIBPtr& image, int radius) {
    CGaussianBlurParams blur;
    blur.radius = static_cast<float>(radius);
    return CGaussianBlur().Run(image, blur);
}

TEST(SoftFocus, MixesScreensAndOverlaysEachSampleWithItsBlur) {
    const Glow cases[] = {
        {0.9, 0.3, 0.4, 0.5}, {1.0, 0.0, 1.0, 0.5}, {0.7, 0.6, 0.0, 0.2}, {0.8, 0.1, 0.2, 0.9},  {0.9, 0.3, 0.4, 0.9},
        {0.5, 0.0, 0.0, 0.3}, {1.0, 0.8, 0.0, 0.6}, {0.7, 0.0, 0.9, 1.2}, {-0.6, 0.2, 0.5, 0.5},
    };
    for (const PixelFormat format : kTuningFormats) {
        // A flat mid grey blurs to itself, 128 in eight bits, where the overlay turns from multiplying to screening.
        for (const CDIBPtr& scene :
             {SceneImage(45, 31, format), FlatImage(45, 31, format, {128 / 255.0, 0.5, 0.5, 1})}) {
            const int max = MaxSample(scene);
            const bool grey = IsGrayFormat(format);
            // The radius must equal BlurRadius below, since the reference mixes with this copy and
            // the comparison allows no difference.
            const CDIBPtr soft = Blurred(scene, 9);
            for (const Glow& glow : cases) {
                CDevelopTuningPartIIIParams params;
                params.BlurRadius = 9;
                params.SoftFocusStrength = glow.strength;
                params.SoftFocusBrightness = glow.brightness;
                params.SoftFocusContrast = glow.contrast;
                params.SoftFocusTonalWidth = glow.tonalWidth;
                const CDIBPtr result = CDevelopTuningPartIII().Run(scene, params);
                ASSERT_TRUE(result);
                for (int y = 0; y < 31; ++y) {
                    for (int x = 0; x < 45; ++x) {
                        const std::array<int, 3> expected =
                            SoftFocused(PixelAt(scene, x, y), PixelAt(soft, x, y), grey, max, glow);
                        const Rgba out = PixelAt(result, x, y);
                        for (int c = 0; c < (grey ? 1 : 3); ++c) {
                            ASSERT_EQ(out[c], expected[c]) << testing::PrintToString(format) << ", case "
                                                           << &glow - cases << " at " << x << ", " << y << ", " << c;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
