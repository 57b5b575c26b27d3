// The tone curves that local contrast enhancement blends into a stretched pixel, and the tables after them, against a
// plain reading of their formulas.
#include <cmath>
#include <numbers>

#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "tests/support/reference_luma.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using std::numbers::pi;

// One way of treating a pixel after its stretch. The gain does double duty: it multiplies the
// sample and also decides how much of the tone curve is blended in.
struct Tones {
    double gain;
    bool logCurve;
    bool sCurve;
    int brighten;
    int contrast;
};

// A stretched and rounded value of 0..max, through the blended tone curve and the two tables.
int Toned(int value, int max, const Tones& tones) {
    // With neither curve on, the value must skip this block entirely, since a pass through it
    // would round and blend for nothing.
    if (tones.logCurve || tones.sCurve) {
        double x = static_cast<double>(value) / max;
        // Both curves keep 0 and 1 in place. The logarithm lifts the shadows, taking 1/7 to 1/3,
        // and must come first because the sine below works on its result.
        if (tones.logCurve) x = std::log(7 * x + 1) / std::log(8);
        // Goes half of the way to a sine S-curve: 0.25 has the sine value 0.146 and so becomes
        // 0.198, while 0.5 stays put.
        if (tones.sCurve) x = x + ((std::sin((x - 0.5) * pi) * 0.5 + 0.5) - x) * 0.5;
        // The curve is rounded to a whole level before the blend, which rounds again. Merging the
        // two roundings could shift a result by one.
        const int curve = static_cast<int>(std::trunc(x * max + 0.5));
        // A gain of 1.3 takes 30% of the curve and 70% of the plain value; from 2 upwards the
        // curve replaces the value altogether.
        const double share = std::min(tones.gain - 1, 1.0);
        value = static_cast<int>(std::trunc(curve * share + value * (1 - share) + 0.5));
    }
    // Zero has to be skipped: c1 would be 1, and the division by log(c1) would be by zero.
    if (tones.brighten != 0) {
        const double a = tones.brighten / 100.0 * (tones.brighten / 100.0);
        const double c1 = 20 * a + 1;
        // Truncated, not rounded like the other steps. With brighten 40, c1 is 4.2 and a value of
        // 128 out of 255 gives 170.2, hence 170.
        value = static_cast<int>(std::trunc(max * std::log(1 + (c1 - 1) * value / max) / std::log(c1)));
    }
    // Runs on the brightened value, so the two tables can't change places.
    if (tones.contrast != 0) {
        const double half = max / 2.0;
        const double curved = (std::sin((value - half) * pi / max) + 1) * half;
        // A positive contrast moves the value toward the sine curve and a negative one away from
        // it. For 64 of 255 the curve gives 37.6, so contrast 77 yields 44 and contrast -30 yields
        // 72.
        value =
            std::clamp(static_cast<int>(std::trunc(value + (curved - value) * (tones.contrast * 0.01) + 0.5)), 0, max);
    }
    return value;
}

// Rounds half up and holds the result within 0..max, so 200 at a gain of 1.3 is 255 rather than
// 260. Toned relies on that range.
int Stretched(int sample, int max, double gain) {
    const double value = sample * gain;
    return value <= -0.5 ? 0 : value >= max + 0.5 ? max : static_cast<int>(std::trunc(value + 0.5));
}

TEST(LocalContrastTones, TheBrighterAPixelIsMadeTheMoreItTakesOfTheToneCurve) {
    // Gains below 2 blend the curve in part and 2.5 takes all of it. The last two cases have no
    // gain and no curve, which leaves one table alone at work.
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
            // Flat curves give every level the same gain and no black removal, so the expected
            // value follows from the sample alone, without the level images.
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

// A stretch given as functions of a pixel's local white and black levels, 0..255, so that the
// filter's tables and the expected values come from the same formulas.
struct Stretch {
    int channelMix;
    bool scaleBlackByWhite;
    double (*gain)(int whiteLevel);
    double (*blackFactor)(int blackLevel);
};

// The filter's record for a stretch, with the radii that every case uses.
CLocalContrastEnhancementParams ParamsOf(const Stretch& stretch) {
    CLocalContrastEnhancementParams params;
    for (int i = 0; i < 256; ++i) {
        params.whiteCurve.push_back(stretch.gain(i));
        params.blackCurve.push_back(stretch.blackFactor(i));
    }
    params.whiteRadius = 12;
    params.blackRadius = 5;
    params.channelMix = stretch.channelMix;
    params.scaleBlackByWhite = stretch.scaleBlackByWhite;
    return params;
}

double Rounded(double value, int max) {
    return value <= -0.5 ? 0 : value >= max + 0.5 ? max : std::trunc(value + 0.5);
}

// A pixel stretched between its levels, before the tone curves.
std::array<int, 3> Stretched(const Rgba& in, int max, bool grey, int blackLevel, int whiteLevel, const Stretch& s,
                             bool anyBoost) {
    const double g = s.gain(whiteLevel);
    const double c = s.blackFactor(blackLevel);
    const double k = s.channelMix * 0.01;
    const double scale = s.scaleBlackByWhite ? g : 1.0;
    // What is taken off so that white stays white: a factor of 1.2 at max 255 gives 51, and 255 *
    // 1.2 - 51 is 255 again. A factor below 1 makes it negative, and subtracting it then lifts the
    // value.
    const double d = (c - 1) * max;
    std::array<int, 3> out{};
    // Grey has no channels to mix, and its offset comes off whatever its sign.
    if (grey) {
        const double value = std::trunc(in[0] * g * c - d * scale + 0.5);
        out.fill(static_cast<int>(std::clamp(value, 0.0, double(max))));
        return out;
    }
    const double e = g * c;
    const int l = reference::RoundedLuma(in[0], in[1], in[2]);
    // The two depths differ only for a mix above 100, which counts as mixed at 16 bits a channel
    // but not at 8.
    const bool mixed = max == 255 ? s.channelMix < 100 : s.channelMix != 100;
    std::array<double, 3> x{};
    for (int ch = 0; ch < 3; ++ch) {
        // Adds k of the channel's own change and the rest of the luminance's change. With e = 1.2,
        // k = 0.4, a channel of 100 and a luminance of 150, that is 100 + 8 + 18 = 126.
        x[ch] = mixed ? (in[ch] * e - in[ch]) * k + in[ch] + (l * e - l) * (1 - k) : in[ch] * e;
    }
    // The offset is split like the mix: t1 comes off each channel directly, t2 through the
    // luminance ratio. Together they make d * scale.
    const double t1 = d * k * scale;
    const double t2 = (d - d * k) * scale;
    // At 8 bits one factor above 1 anywhere in the black table turns the subtraction on for every
    // pixel, even one whose own d is negative. Without such a factor no offset is applied.
    if (max == 255 && anyBoost) {
        for (double& value : x) {
            // Zero luminance can't be divided by, so such a pixel loses the whole offset directly,
            // as an unmixed one does.
            if (s.channelMix == 100 || l * e == 0) {
                value -= d * scale;
            } else {
                value = (l * e - t2) / (l * e) * value - t1;
            }
        }
    } else if (max > 255 && s.channelMix == 100) {
        // The deep unmixed path takes d off unscaled and with either sign, unlike the mixed path
        // below, which acts only on a positive d.
        for (double& value : x) value -= d;
    } else if (max > 255 && d > 0) {
        // The ratio is held at zero or above here, which the 8-bit formula doesn't do.
        const double f = l * e != 0 ? std::max(l * e - t2, 0.0) / (l * e) : 0;
        for (double& value : x) value = f * value - t1;
    }
    for (int ch = 0; ch < 3; ++ch) out[ch] = static_cast<int>(Rounded(x[ch], max));
    return out;
}

TEST(LocalContrastTones, TheStretchMixesChannelsAndLuminanceAndTakesOffTheBlack) {
    const Stretch cases[] = {
        {100, false, [](int) { return 1.0; }, [](int) { return 1.2; }},
        {40, false, [](int) { return 1.1; }, [](int) { return 1.15; }},
        {40, true, [](int w) { return 0.8 + w / 400.0; }, [](int b) { return 1 + b / 900.0; }},
        {0, true, [](int w) { return 1.3 - w / 1000.0; }, [](int b) { return 0.95 + b / 700.0; }},
        {70, false, [](int) { return 1.05; }, [](int b) { return b == 0 ? 1.0 : 0.8; }},
        {100, true, [](int w) { return 0.9 + w / 600.0; }, [](int b) { return b == 0 ? 1.0 : 0.85; }},
    };
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(37, 11, format, 12);
        const int max = MaxSample(src);
        const bool grey = IsGrayFormat(format);
        CLocalContrastEnhancement filter;
        filter.m_collectOutputHistogram = true;
        for (const Stretch& stretch : cases) {
            CLocalContrastEnhancementParams params = ParamsOf(stretch);
            // Taken from the whole table, not from the levels that occur in the image, because the
            // 8-bit path decides once for all pixels.
            const bool anyBoost = std::ranges::max(params.blackCurve) > 1.0;
            const CDIBPtr result = filter.Run(src, params);
            ASSERT_TRUE(result);
            const CDIBPtr& black = filter.GetDarkeningLevelImage();
            const CDIBPtr& white = filter.GetBrighteningLevelImage();
            LevelCounts counts{};
            for (int i = 0; i < 37 * 11; ++i) {
                const int x = i % 37;
                const int y = i / 37;
                // Rows of the level images run opposite to PixelAt's y: in an image 11 high, y = 0
                // is row 10.
                const int row = 10 - y;
                const std::array<int, 3> expected = Stretched(PixelAt(src, x, y), max, grey, black->GetRow(row)[x],
                                                              white->GetRow(row)[x], stretch, anyBoost);
                const Rgba out = PixelAt(result, x, y);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(out[c], expected[c])
                        << testing::PrintToString(format) << ", case " << &stretch - cases << " at " << x << ", " << y;
                }
                // Deep values are rounded to a bin, and the cap is needed because 65535 + 128
                // shifted by 8 would be 256.
                ++counts[max == 255 ? expected[0] : std::min((expected[0] + 128) >> 8, 255)];
            }
            if (grey) {
                EXPECT_EQ(filter.m_outputHistogram, counts) << testing::PrintToString(format);
            }
        }
    }
}

// At 64 bits a pixel counts in the bin of its source luminance L scaled by e, its gain times its black factor:
// min(trunc(L e + 0.5), 65535) >> 8, whatever the stretch or the tone table makes of its channels.
TEST(LocalContrastTones, TheDeepHistogramCountsTheScaledSourceLuminance) {
    const struct {
        const char* name;
        bool toneTable;
        Stretch stretch;
    } cases[] = {
        {"tone table",
         true,
         {100, false, [](int w) { return 0.6 + w / 160.0; }, [](int b) { return 0.35 + b / 300.0; }}},
        {"mixed, boosted",
         false,
         {40, true, [](int w) { return 0.8 + w / 400.0; }, [](int b) { return 1 + b / 900.0; }}},
        {"mixed, boosted more", false, {0, false, [](int) { return 1.1; }, [](int b) { return 1.2 + b / 500.0; }}},
        {"per channel, boosted", false, {100, false, [](int) { return 1.0; }, [](int) { return 1.2; }}},
        {"mixed, darkened", false, {70, false, [](int) { return 1.05; }, [](int b) { return 0.9 - b / 2000.0; }}},
        {"past white", false, {40, false, [](int w) { return 1.4 + w / 200.0; }, [](int) { return 1.05; }}},
    };
    const CDIBPtr src = NoiseImage(37, 11, PixelFormat::RGBA64, 9);
    CLocalContrastEnhancement filter;
    filter.m_collectOutputHistogram = true;
    for (const auto& [name, toneTable, stretch] : cases) {
        CLocalContrastEnhancementParams params = ParamsOf(stretch);
        // Only the tone table flag and the stretch vary here. The pixels themselves aren't
        // compared, just the counts.
        params.toneTableMode = toneTable;
        ASSERT_TRUE(filter.Run(src, params)) << name;
        const CDIBPtr& black = filter.GetDarkeningLevelImage();
        const CDIBPtr& white = filter.GetBrighteningLevelImage();
        LevelCounts counts{};
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 37; ++x) {
                const int row = 10 - y;
                const Rgba in = PixelAt(src, x, y);
                const double e = stretch.gain(white->GetRow(row)[x]) * stretch.blackFactor(black->GetRow(row)[x]);
                const double lit = std::trunc(reference::RoundedLuma(in[0], in[1], in[2]) * e + 0.5);
                // The low byte is dropped without rounding: a luminance of 30000 with e = 1.2
                // gives 36000 and lands in bin 140. Clamping first keeps values past white in bin
                // 255.
                ++counts[static_cast<int>(std::clamp(lit, 0.0, 65535.0)) >> 8];
            }
        }
        EXPECT_EQ(filter.m_outputHistogram, counts) << name;
    }
}

}  // namespace
}  // namespace ovk::test
