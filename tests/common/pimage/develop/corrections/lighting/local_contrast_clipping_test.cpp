// Local contrast through the local tone table, and the painting of clipped pixels, against a plain reading of their
// formulas.
#include <cmath>

#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

// The table's entry for a white level's gain and a sample's top eight bits, in single precision as it is built.
float ToneEntry(double gain, int column, bool asGain) {
    const auto g = static_cast<float>(gain);
    const float e = 49 * g * g * g;
    if (asGain && column == 0) return g;  // The darkest column of the gain form is the plain gain.
    const float t = (std::pow(50.0f, static_cast<float>(column * column * column) * 6.030863e-8f) - 1) * 0.020408163f;
    const float tone = std::pow(std::log(t * e + 1) * (1 / 3.912023f), 0.33333334f) * 255;
    return asGain ? tone / static_cast<float>(column) : tone;
}

double WhiteGain(int level) {
    return 0.6 + level / 160.0;
}

double BlackWeight(int level) {
    return 0.35 + level / 300.0;
}

TEST(LocalContrastToneTable, BlendsTheTableTowardWhiteByTheBlackWeight) {
    for (const PixelFormat format : {Gray16, BGR24, RGBA64}) {
        const CDIBPtr src = NoiseImage(37, 11, format, 5);
        const int max = MaxSample(src);
        const bool deep = max > 255;
        CLocalContrastEnhancementParams params;
        for (int i = 0; i < 256; ++i) {
            params.whiteCurve.push_back(WhiteGain(i));
            params.blackCurve.push_back(BlackWeight(i));
        }
        params.whiteRadius = 12;
        params.blackRadius = 5;
        params.toneTableMode = true;
        CLocalContrastEnhancement filter;
        const CDIBPtr result = filter.Run(src, params);
        ASSERT_TRUE(result);
        const CDIBPtr& black = filter.GetDarkeningLevelImage();
        const CDIBPtr& white = filter.GetBrighteningLevelImage();
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 37; ++x) {
                const int row = 10 - y;
                const double c = BlackWeight(black->GetRow(row)[x]);
                const double gain = WhiteGain(white->GetRow(row)[x]);
                const Rgba in = PixelAt(src, x, y);
                const Rgba out = PixelAt(result, x, y);
                for (int ch = 0; ch < (IsGrayFormat(format) ? 1 : 3); ++ch) {
                    const double entry = ToneEntry(gain, in[ch] >> (deep ? 8 : 0), deep);
                    const double v = (deep ? entry * in[ch] : entry) * c + (1 - c) * max + 0.5;
                    const int expected = v <= 0 ? 0 : v >= max + 1 ? max : static_cast<int>(v);
                    ASSERT_EQ(out[ch], expected) << testing::PrintToString(format) << " at " << x << ", " << y;
                }
            }
        }
    }
}

struct Clipping {
    double source;  // Every channel, as a share of the maximum.
    double gain;    // The rest of the maximum that the gain adds, or that the black factor takes away.
    double black;
    Rgba expected;  // On a scale of 0..1.
};

// A pixel is over when a channel rounds above the maximum, and under when all three round below 0.
TEST(LocalContrastClipping, PaintsOnlyWhatRoundsBeyondTheRange) {
    const Clipping cases[] = {
        {1, 0.3, 0, {1, 1, 1, 1}}, {1, 0.7, 0, {1, 0, 0, 1}}, {0, 0, 0, {0, 0, 0, 1}},
        {0, 0, 0.4, {0, 0, 0, 1}}, {0, 0, 0.6, {0, 1, 0, 1}}, {0, 0, 3, {0, 1, 0, 1}},
    };
    for (const PixelFormat format : {BGR24, RGBA64}) {
        for (const Clipping& test : cases) {
            const CDIBPtr src = FlatImage(5, 3, format, {test.source, test.source, test.source, 1});
            const int max = MaxSample(src);
            CLocalContrastEnhancementParams params;
            params.whiteCurve.assign(256, 1 + test.gain / max);
            params.blackCurve.assign(256, 1 + test.black / max);
            params.whiteRadius = 4;
            params.blackRadius = 2;
            params.markClipping = true;
            const CDIBPtr result = CLocalContrastEnhancement().Run(src, params);
            ASSERT_TRUE(result);
            const Rgba out = PixelAt(result, 2, 1);
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(out[c], test.expected[c] * max)
                    << testing::PrintToString(format) << ", case " << &test - cases;
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
