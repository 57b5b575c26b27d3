// The tone curves that local contrast enhancement blends into a stretched pixel, and the tables after them, against a
// plain reading of their formulas.
#include <cmath>
#include <numbers>

#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using std::numbers::pi;

struct Tones {
    double gain;
    bool logCurve;
    bool sCurve;
    int brighten;
    int contrast;
};

// A stretched and rounded value of 0..max, through the blended tone curve and the two tables.
int Toned(int value, int max, const Tones& tones) {
    if (tones.logCurve || tones.sCurve) {
        double x = static_cast<double>(value) / max;
        if (tones.logCurve) x = std::log(7 * x + 1) / std::log(8);
        if (tones.sCurve) x = x + ((std::sin((x - 0.5) * pi) * 0.5 + 0.5) - x) * 0.5;
        const int curve = static_cast<int>(std::trunc(x * max + 0.5));
        const double share = std::min(tones.gain - 1, 1.0);
        value = static_cast<int>(std::trunc(curve * share + value * (1 - share) + 0.5));
    }
    if (tones.brighten != 0) {
        const double a = tones.brighten / 100.0 * (tones.brighten / 100.0);
        const double c1 = 20 * a + 1;
        value = static_cast<int>(std::trunc(max * std::log(1 + (c1 - 1) * value / max) / std::log(c1)));
    }
    if (tones.contrast != 0) {
        const double half = max / 2.0;
        const double curved = (std::sin((value - half) * pi / max) + 1) * half;
        value =
            std::clamp(static_cast<int>(std::trunc(value + (curved - value) * (tones.contrast * 0.01) + 0.5)), 0, max);
    }
    return value;
}

int Stretched(int sample, int max, double gain) {
    const double value = sample * gain;
    return value <= -0.5 ? 0 : value >= max + 0.5 ? max : static_cast<int>(std::trunc(value + 0.5));
}

TEST(LocalContrastTones, TheBrighterAPixelIsMadeTheMoreItTakesOfTheToneCurve) {
    const Tones cases[] = {
        {1.3, false, true, 0, 0},   {1.8, false, true, 0, 0},   {2.5, false, true, 0, 0},   {1.6, true, true, 0, 0},
        {1.45, true, false, 0, 0},  {1.2, false, true, 40, 0},  {1.7, false, true, 0, -30}, {1.1, true, true, 65, 55},
        {1.0, false, false, 23, 0}, {1.0, false, false, 0, 77},
    };
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(37, 11, format, 7);
        const int max = MaxSample(src);
        CLocalContrastEnhancement filter;
        for (const Tones& tones : cases) {
            CLocalContrastEnhancementParams params;
            params.whiteCurve.assign(256, tones.gain);
            params.blackCurve.assign(256, 1.0);
            params.whiteRadius = 12;
            params.blackRadius = 5;
            params.logCurve = tones.logCurve;
            params.sCurve = tones.sCurve;
            params.brighten = tones.brighten;
            params.contrast = tones.contrast;
            const CDIBPtr result = filter.Run(src, params);
            ASSERT_TRUE(result);
            for (int i = 0; i < 37 * 11; ++i) {
                const Rgba in = PixelAt(src, i % 37, i / 37);
                const Rgba out = PixelAt(result, i % 37, i / 37);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(out[c], Toned(Stretched(in[c], max, tones.gain), max, tones))
                        << testing::PrintToString(format) << ", case " << &tones - cases << " at " << i << ", " << c;
                }
                ASSERT_EQ(out[3], in[3]);
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
