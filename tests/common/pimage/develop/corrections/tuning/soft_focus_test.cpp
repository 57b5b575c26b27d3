// Soft focus pixel by pixel: the blurred copy mixed in by a bell over the tones, then screened and hard-lit with it.
#include <cmath>

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Glow {
    double strength;
    double brightness;
    double contrast;
    double tonalWidth;
};

int Rounded(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// One 8-bit sample c with its blurred value b, for a pixel of tone y (0 to 1).
int Softened(int c, int b, double y, const Glow& glow) {
    const double t = 2 * glow.tonalWidth * glow.tonalWidth + 0.4;
    const double g = std::exp(-2 * (y - 0.5) * (y - 0.5) / (t * t)) * glow.strength;
    const double m = (1 - std::min(glow.brightness + glow.contrast, 1.0)) * g * 0.75;
    c = Rounded((1 - m) * c + m * b);
    const double kb = glow.brightness * g;
    if (kb != 0) c = Rounded((b - c * b / 255) * kb + c);
    const double kc = glow.contrast * g;
    if (kc != 0) {
        const int h = b < 127.5 ? 2 * (c * b / 255) : 2 * (c - c * b / 255 + b) - 255;
        c = Rounded((h - c) * kc + c);
    }
    return std::clamp(c, 0, 255);
}

TEST(SoftFocus, EachSampleIsScreenedAndHardLitWithItsBlurByABellOverTheTones) {
    const Glow cases[] = {
        {0.9, 0.3, 0.4, 0.9}, {0.5, 0, 0, 0.3}, {1, 0.8, 0, 0.6}, {0.7, 0, 0.9, 1.2}, {-0.6, 0.2, 0.5, 0.5}};
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::BGR24}) {
        const CDIBPtr scene = SceneImage(50, 40, format);
        CGaussianBlurParams blur;
        blur.radius = 9;
        const CDIBPtr blurred = CGaussianBlur().Run(scene, blur);
        ASSERT_TRUE(blurred);
        for (const Glow& glow : cases) {
            CDevelopTuningPartIIIParams params;
            params.BlurRadius = 9;
            params.SoftFocusStrength = glow.strength;
            params.SoftFocusBrightness = glow.brightness;
            params.SoftFocusContrast = glow.contrast;
            params.SoftFocusTonalWidth = glow.tonalWidth;
            const CDIBPtr result = CDevelopTuningPartIII().Run(scene, params);
            ASSERT_TRUE(result);
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 50; ++x) {
                    const Rgba pixel = PixelAt(scene, x, y);
                    const Rgba soft = PixelAt(blurred, x, y);
                    const double tone =
                        format == PixelFormat::Gray8
                            ? pixel[0] / 255.0
                            : 0.2126 * pixel[0] / 255 + 0.7152 * pixel[1] / 255 + 0.0722 * pixel[2] / 255;
                    for (int c = 0; c < (format == PixelFormat::Gray8 ? 1 : 3); ++c) {
                        ASSERT_EQ(PixelAt(result, x, y)[c], Softened(pixel[c], soft[c], tone, glow))
                            << testing::PrintToString(format) << " " << glow.strength << ", " << glow.brightness << ", "
                            << glow.contrast << ", " << glow.tonalWidth << " at " << x << ", " << y << ", " << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
