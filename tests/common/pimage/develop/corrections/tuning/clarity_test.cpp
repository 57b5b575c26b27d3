// Clarity sample by sample, against a plain reading of its sine and midtone tables.
#include <cmath>

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Rebuilds each output sample from the scene and a separately blurred copy. The detail is the
// difference between the two, and its sine, scaled by strength and midtone weight, is added to the
// sample.
TEST(Clarity, EachSampleMovesByTheSineOfItsDetailWeightedByTheMidtones) {
    using enum PixelFormat;
    for (const PixelFormat format : {Gray8, Gray16, BGR24, RGBA64}) {
        for (const double strength : {0.8, -0.6}) {
            const CDIBPtr scene = SceneImage(45, 31, format);
            const int max = MaxSample(scene);
            CGaussianBlurParams blur;
            // Must equal the BlurRadius given to the filter, or the expected detail would come
            // from another blur.
            blur.radius = 9;
            const CDIBPtr blurred = CGaussianBlur().Run(scene, blur);
            CDevelopTuningPartIIIParams params;
            params.BlurRadius = 9;
            params.ClarityStrength = strength;
            const CDIBPtr result = CDevelopTuningPartIII().Run(scene, params);
            ASSERT_TRUE(result);

            // The sine peaks about here, 128 * 3.14 / 255 being 1.576, and is held at 1 beyond it
            // so that larger details don't weaken again.
            const int saturatesAt = max == 255 ? 128 : 32767;
            const auto sine = [&](int detail) { return detail < saturatesAt ? std::sin(detail * (3.14 / max)) : 1.0; };
            const auto midtone = [&](int level) {
                const double x = static_cast<double>(level) / max - 0.5;
                // Weighs 1 at mid-level and falls to about 0.004 at black and at white.
                return std::exp(-x * x / (2 * 0.15 * 0.15));
            };
            // The largest possible change is a quarter of the range times the strength: 51 levels
            // for 0.8 at 8 bits. A negative strength softens detail instead.
            const double amount = strength * (max == 255 ? 63.75 : 16383.75);
            for (int y = 0; y < 31; ++y) {
                for (int x = 0; x < 45; ++x) {
                    const Rgba in = PixelAt(scene, x, y);
                    const Rgba soft = PixelAt(blurred, x, y);
                    const bool grey = IsGrayFormat(format);
                    const int tone = static_cast<int>(std::nearbyint(0.2126 * in[0] + 0.7152 * in[1] + 0.0722 * in[2]));
                    const Rgba out = PixelAt(result, x, y);
                    for (int c = 0; c < (grey ? 1 : 3); ++c) {
                        const int detail = in[c] - soft[c];
                        // The sine is taken of the size and the sign put back. Grey is weighted by
                        // the blurred sample, colour by the luminance of the unblurred pixel.
                        const double change =
                            std::copysign(sine(std::abs(detail)), detail) * amount * midtone(grey ? soft[c] : tone);
                        // Narrowed to float before rounding, which can decide a near tie. A detail
                        // of 20 at mid-level with strength 0.8 gives 12.43, so 12 is added.
                        const int expected =
                            std::clamp(in[c] + static_cast<int>(std::nearbyint(static_cast<float>(change))), 0, max);
                        ASSERT_EQ(out[c], expected) << testing::PrintToString(format) << ", " << strength << " at " << x
                                                    << ", " << y << ", " << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
