/*
 * Checks the colour processor in its HSL, colour and black-and-white modes. Simple tests look at
 * the direction of each control, at neutral settings and at local bands. The stricter ones compare
 * whole sets of colours, without tolerance, with references that repeat the arithmetic step by
 * step in single precision. Parameters are built first and handed to SetParams; selective
 * adjustments are prepared after that and before a pixel is processed.
 */
#include <gmock/gmock.h>

#include "common/pimage/develop/corrections/color/advanced_color_processor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "common/pimage/develop/corrections/color/contrast_curve.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/image/blend/hsl.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

constexpr auto kHsl = AdvancedColorMode::HSL;
constexpr auto kColor = AdvancedColorMode::Color;
constexpr auto kBlackAndWhite = AdvancedColorMode::BlackAndWhite;
using Params = CAdvancedColorProcessorParams;
using Rgb = Triple<int>;

// The spread of its channels is 80, the chroma that the local band test expects back when a band
// has no effect.
constexpr Rgb kGreen{70, 150, 90};

// The mode is set before the change runs, so a change works on otherwise default parameters.
Params With(
    AdvancedColorMode mode, const std::function<void(Params&)>& change = [](Params&) {}) {
    Params params;
    params.Mode = mode;
    change(params);
    return params;
}

Rgb Processed(const Params& params, Rgb rgb, bool sixteenBit = false) {
    CAdvancedColorProcessor processor;
    // ASSERT_TRUE needs a function that returns nothing, so a failed setup is reported here and
    // the pixel is still processed.
    EXPECT_TRUE(processor.SetParams(params, sixteenBit));
    processor.ProcessPixel(rgb[0], rgb[1], rgb[2]);
    return rgb;
}

// The processor must have its parameters set, and its selective adjustments prepared if `local`
// holds band weights. The pixel is changed in place in the by-value copy.
Rgb ProcessedLocally(const CAdvancedColorProcessor& processor, Rgb rgb, const LocalColorAmounts& local) {
    processor.ProcessPixelLocal(rgb[0], rgb[1], rgb[2], local);
    return rgb;
}

auto Near(Rgb expected, double tolerance) {
    return testing::Pointwise(testing::DoubleNear(tolerance), expected);
}

double Chroma(Rgb rgb) {
    return std::ranges::max(rgb) - std::ranges::min(rgb);
}
double Sum(Rgb rgb) {
    return rgb[0] + rgb[1] + rgb[2];
}
// Rises when the green turns toward blue and falls when it turns toward yellow, so it gives the
// direction of a hue change without computing a hue.
double BlueLessRed(Rgb rgb) {
    return rgb[2] - rgb[0];
}

TEST(ColorProcessor, EachControlMovesAColourItsOwnWayAtBothDepths) {
    // Direction is the sign that the measure must move in. Mixing from red alone, for example,
    // darkens the green, because red is its lowest channel at 70.
    const struct {
        Params params;
        double (*measure)(Rgb);
        int direction;
    } cases[] = {
        {With(kHsl, [](Params& p) { p.Saturation = 0.5f; }), Chroma, 1},
        {With(kHsl, [](Params& p) { p.Vibrance = 0.5f; }), Chroma, 1},
        {With(kHsl, [](Params& p) { p.Vibrance = -0.5f; }), Chroma, -1},
        {With(kHsl, [](Params& p) { p.BrightnessCurve.fill(40); }), Sum, 1},
        {With(kHsl, [](Params& p) { p.HueCurve.fill(20); }), BlueLessRed, -1},
        {With(kColor, [](Params& p) { p.Saturation = 0.5f; }), Chroma, 1},
        {With(kColor, [](Params& p) { p.Vibrance = -0.5f; }), Chroma, -1},
        {With(kColor, [](Params& p) { p.SaturationSliders[3] = -0.5f; }), Chroma, -1},
        {With(kColor, [](Params& p) { p.HueSliders[3] = 0.5f; }), BlueLessRed, 1},
        {With(kColor, [](Params& p) { p.BrightnessSliders[3] = 0.5f; }), Sum, 1},
        {With(kColor, [](Params& p) { p.ContrastSliders[3] = 1, p.BalanceSliders.fill(1e9f); }), Sum, -1},
        {With(kBlackAndWhite, [](Params& p) { p.BrightnessSliders[3] = -0.5f; }), Sum, -1},
        {With(kBlackAndWhite, [](Params& p) { p.TintAmount = 0.5f, p.TintHue = 220; }), BlueLessRed, 1},
        {With(kBlackAndWhite, [](Params& p) { p.MixRed = 100, p.MixGreen = p.MixBlue = 0; }), Sum, -1},
    };
    for (const auto& [params, measure, direction] : cases) {
        const Rgb changed = Processed(params, kGreen);
        // The neutral result of the same mode is the baseline, so the loss of colour in black and
        // white does not count as an effect of the control.
        EXPECT_GT(direction * (measure(changed) - measure(Processed(With(params.Mode), kGreen))), 8)
            << &params - &cases[0].params;
        // Multiplying by 257 maps 255 to 65535 exactly, so both depths see the same colour and may
        // differ by two 8-bit levels at most.
        const Rgb deep = Processed(params, Map(kGreen, [](int sample) { return sample * 257; }), true);
        EXPECT_THAT(Map(deep, [](int sample) { return sample / 257; }), Near(changed, 2));
    }
}

TEST(ColorProcessor, NeutralSettingsKeepColoursAndBlackAndWhiteRemovesThem) {
    for (const Rgb rgb : {kGreen, Rgb{0, 0, 0}, {255, 255, 255}, {220, 160, 130}, {40, 60, 200}}) {
        EXPECT_THAT(Processed(With(kHsl), rgb), Near(rgb, 1));
        EXPECT_THAT(Processed(With(kColor), rgb), Near(rgb, 2));
        EXPECT_EQ(Chroma(Processed(With(kBlackAndWhite), rgb)), 0);
    }
    const Params drained = With(kHsl, [](Params& p) { p.SaturationCurve.fill(-100); });
    // Samples outside the range are first clamped, here to pure red. With no saturation left, its
    // grey is 79 x 255 / 256 = 78.7, cut to 78.
    EXPECT_EQ(Processed(drained, {300, 0, -5}), (Rgb{78, 78, 78}));
}

TEST(ColorProcessor, TheTableAgreesWithTheExactModelAtItsNodes) {
    CAdvancedColorProcessor global;
    CAdvancedColorProcessor local;
    ASSERT_TRUE(global.SetParams(With(kColor, [](Params& p) { p.Saturation = -1; }), true));
    // The third argument asks for the table over local saturation that is read below.
    ASSERT_TRUE(local.SetParams(With(kColor), true, true));
    CAdvancedColorProcessor vivid;
    ASSERT_TRUE(vivid.SetParams(With(kColor, [](Params& p) { p.Saturation = 0.3f, p.Vibrance = -0.2f; }), true));
    for (int node = 0; node < 64; ++node) {
        // The channels take the values 0, 21845, 43690 and 65535, which are steps 0, 9, 18 and 27
        // of 27 on the lattice. Lookups thus land on nodes and add no interpolation error.
        const Rgb rgb{node % 4 * 21845, node / 4 % 4 * 21845, node / 16 * 21845};
        // Local amounts are in percent and the global ones are fractions, so 30 and -20 must act
        // like 0.3 and -0.2.
        EXPECT_THAT(ProcessedLocally(local, rgb, {30, -20}), Near(ProcessedLocally(vivid, rgb, {}), 2));
        EXPECT_EQ(ProcessedLocally(local, rgb, {}), rgb);

        // The first input picks the saturation slice. Zero is the slice for an offset of -1, so
        // the neutral table must equal one built with a global saturation of -1, without any
        // difference.
        const std::uint16_t inputs[] = {0, static_cast<WORD>(rgb[0]), static_cast<WORD>(rgb[1]),
                                        static_cast<WORD>(rgb[2])};
        Triple<WORD> drained;
        local.GetLocalTable()->Interpolate(inputs, drained.data());
        EXPECT_THAT(drained, Near(ProcessedLocally(global, rgb, {}), 0));
    }
}

// One node of the colour lattice, or one pixel of the exact path, computed step by step in the plain way, from the
// tables that the processor builds from its settings and from the appearance model.
class LatticeReference {
public:
    explicit LatticeReference(const Params& params, bool wideSpace = false)
        : p(params),
          romm(wideSpace),
          bands(BuildBandTables(params.SaturationSliders, params.HueSliders, params.BrightnessSliders,
                                params.ContrastSliders)),
          balance(BuildHueBandTable(params.BalanceSliders)),
          model(
              romm ? CIECAM02Init({.Xw = 0.96422f * 100, .Yw = 100, .Zw = 0.82521f * 100, .Yb = 20, .La = 4, .D = 1})
                   : CIECAM02Init({.Xw = 0.95047f * 100, .Yw = 100, .Zw = 1.08883f * 100, .Yb = 20, .La = 4, .D = 1})) {
        // Row r holds the curve for amount r - 100, so row 100 is the one for no contrast change.
        for (int row = 0; row < 201; ++row) curves[row] = BuildContrastCurve(row - 100);
        // One channel above -1 is enough to switch the mixer on. A channel left at -1 then still
        // enters the sum as minus one percent.
        mixFlag = p.MixRed > -1 || p.MixGreen > -1 || p.MixBlue > -1 || p.LightnessOffset != 0;
        // Scaled to the model's lightness: an offset of 12 adds about 0.37.
        lightnessOffset = mixFlag ? static_cast<float>(p.LightnessOffset) * 0.030679725f : 0.0f;
    }

    // The indexes run from 0 to 27, and `o` is the saturation offset of the slice: -1, 0 or 1. The
    // result is rounded to 16 bits.
    Rgb Node(int i, int j, int k, float o) const {
        const float divisor = 27.0f;
        return Adjusted({i / divisor, j / divisor, k / divisor}, o, 0, Rgb{i, j, k},
                        [](float v) { return std::clamp(static_cast<int>(v * 65535 + 0.5f), 0, 65535); });
    }

    // The exact path, with local saturation and vibrance in percent; no mixer and no lightness offset.
    Rgb Pixel(Rgb rgb, int maxValue, int localSaturation, int localVibrance) const {
        const float unit = 1 / static_cast<float>(maxValue);
        return Adjusted({rgb[0] * unit, rgb[1] * unit, rgb[2] * unit}, localSaturation * 0.01f, localVibrance * 0.01f,
                        {}, [&](float v) {
                            // A pixel is scaled by the maximum plus a half and then cut. At 8 bits
                            // 0.5 gives 127.75 and so 127, where the rounding used for a node
                            // would give 128.
                            return std::clamp(static_cast<int>(v * (static_cast<float>(maxValue) + 0.5f)), 0, maxValue);
                        });
    }

private:
    // `node` holds the lattice indexes, or nothing for a pixel.
    template <class Quantise>
    Rgb Adjusted(Triple<float> lin, float o, float extraVibrance, std::optional<Rgb> node, Quantise quantise) const {
        // Undoes the transfer curve of the space, because the matrices below need linear light.
        for (float& v : lin) {
            if (romm) {
                v = v <= 0.031248f ? v * 0.0625f : std::pow(v, 1.8f);
            } else {
                v = v <= 0.04045f ? v * 0.07739938f : std::pow(v * 0.94786733f + 0.052132703f, 2.4f);
            }
        }
        // The results run from 0 to 1 while the model's white is 100, so lightness stays small:
        // the 255 curve steps below end at about 7.8. The inverse returns values on the same
        // scale, ready for the output matrix.
        const float X = romm ? 0.7976749f * lin[0] + 0.1351917f * lin[1] + 0.0313534f * lin[2]
                             : 0.4124f * lin[0] + 0.3576f * lin[1] + 0.1805f * lin[2];
        const float Y = romm ? 0.2880402f * lin[0] + 0.7118741f * lin[1] + 0.0000857f * lin[2]
                             : 0.2126f * lin[0] + 0.7152f * lin[1] + 0.0722f * lin[2];
        const float Z = romm ? 0.82521f * lin[2] : 0.0193f * lin[0] + 0.1192f * lin[1] + 0.9505f * lin[2];
        const CIECAM02Correlates forward = CIECAM02Forward(model, Triple<double>{X, Y, Z});
        const auto J = static_cast<float>(forward.J);
        auto h = static_cast<float>(forward.h);
        auto s = static_cast<float>(forward.s);

        // Adding 0.9111 of a turn and wrapping takes 32 degrees off the hue, so a model hue of 32
        // becomes position 0 of the band tables.
        const auto hf = static_cast<float>(std::fmod(h / 360 + 0.9111111f, 1.0));
        const float d1 = hf - 0.083333336f;
        // The distance from 0.9 around the circle: at 0.1 it is 0.5 - 0.3 = 0.2. The distances for
        // the other two bells do not wrap.
        const float d2 = 0.5f - std::abs(hf - 0.4f);
        const float d3 = hf - 0.75f;
        const float w1 = std::exp(-15 * d1 * d1);
        const float w2 = std::exp(-15 * d2 * d2);
        const float w3 = std::exp(-15 * d3 * d3);

        float a = o + p.Saturation;
        // Above a saturation of 50, increases are held back near position 0.75. At its centre a
        // saturation of 75 halves them; decreases are not touched.
        const float f = std::max((s - 50) * 0.02f, 0.0f);
        const float m = 1 - w3 * f;
        if (a > 0) a = a * m;
        const int n = std::clamp(static_cast<int>(std::nearbyint(hf * 255)), 0, 255);
        // The square of the saturation weights the lightness slider, so greys keep their
        // lightness. A saturation of 50 takes a quarter of the slider. This must come before black
        // and white changes `s`, or the sliders would have no effect there.
        float q = s * s * bands[n].lightness * 0.0001f;

        float d = 0;
        float u = 1;
        float hueOut = h;
        if (p.Mode == kColor) {
            a = a + bands[n].saturation;
            d = bands[n].hue;
            // A whole hue slider turns the colour by 45 degrees. The sum may pass 360 or fall
            // below 0 and goes to the inverse unwrapped.
            hueOut = h + 45 * d;
        } else if (p.Mode == kBlackAndWhite) {
            // The global saturation is dropped here, and only the slice or local offset remains to
            // act on a tint.
            a = o;
            if (mixFlag && node) {
                const auto [i, j, k] = std::tuple_cat(*node);
                // The node's mixed grey and its ordinary luma are both worked out on a scale of 0
                // to 255, and their ratio scales the lightness. For the node 27, 27, 27 and a mix
                // of 80, 30 and -1, the sum 268 is clamped to 255 and the luma is 246, so the
                // factor is 1.037. Black has luma 0 and takes factor 0 instead of a division by
                // zero.
                const int mixed = std::clamp(
                    static_cast<int>(static_cast<float>(p.MixRed * i + p.MixGreen * j + p.MixBlue * k) * 0.09107143f +
                                     0.5f),
                    0, 255);
                const int luma = static_cast<int>(i * 2.732143f + j * 5.3732142f + k * 1.0017858f + 0.5f);
                u = luma == 0 ? 0.0f : static_cast<float>(mixed) / static_cast<float>(luma);
            }
            if (q < 0) q = 2 * q;
            if (p.TintAmount != 0) {
                // Puts back the 32 degrees that the band position takes off, so the tint hue uses
                // the same scale as the bands.
                hueOut = p.TintHue + 32;
                s = s * p.TintAmount;
            } else {
                // Zero saturation leads to the grey result at the end, with three equal channels.
                s = 0;
            }
        }

        float Jn = J;
        // A positive q lifts the middle more than the top: J = 5 with q = 0.25 becomes 6.83. A
        // negative one is weighted by J too, so dark colours change less: J = 5 with q = -0.2
        // becomes 2.68. With q = 0 the power is left out and J stays exact.
        if (q > 0) Jn = std::pow(J * 0.1f, 1 - 0.6f * q) * 10 * std::pow(2.0f, 1.2f * q);
        if (q < 0) Jn = std::pow(J * 0.1f, 1 - 0.4f * q * J) * 10 * std::pow(2.0f, 0.5f * q * J);

        // The balance picks the curve: 0.5 leads to row 150, the curve for amount 50. Values past
        // either end use the outermost row.
        const int row = std::clamp(100 - static_cast<int>(balance[n] * -100), 0, 200);
        // A node's lightness stops at the last curve step; a pixel's may go one past it, which reads the last entry.
        const int x = std::clamp(static_cast<int>(Jn * 32.722637f), 0, node ? 255 : 256);
        // Step 256 is kept in the blend below, but the curve has 256 entries, so its lookup stops
        // at 255.
        const auto c = static_cast<float>(curves[row][std::min(x, 255)]);
        // The contrast slider blends between the plain step at 0 and the curve's value at 1, and
        // the factor turns steps back into lightness. As the step is whole, even neutral settings
        // pass through 256 levels of lightness.
        const float J2 = (static_cast<float>(x) + (c - static_cast<float>(x)) * bands[n].contrast) * 0.030559883f * u +
                         (node ? lightnessOffset : 0.0f);

        float sv = 0;
        const float pv = extraVibrance + p.Vibrance;
        if (pv != 0) {
            // The two bells protect their hues from vibrance. At the centre of the stronger one
            // `t` is 0.9, so a vibrance of 0.6 scales a moderate saturation by 1.06 instead of
            // 1.6. For a negative vibrance the protection is a third as strong, and the scale
            // stops at 0.
            const float t = std::min(0.9f * w2 + 0.4f * w1, 0.9f);
            const float kv =
                pv > 0 ? std::max(1 - t, 0.0f) * pv * m + 1 : std::max(std::max(1 - t / 3, 0.0f) * pv * 1.5f + 1, 0.0f);
            sv = kv * s - s;
        }
        float sa = 0;
        // A positive amount works at half strength, so 0.5 scales by 1.25 before the bells reduce
        // it. A negative one works in full, and anything below -1 stops at zero saturation.
        if (a > 0) sa = (std::max(1 - (0.2f * w2 + 0.1f * w1), 0.0f) * a * 0.5f + 1) * s - s;
        if (a < 0) sa = std::max(a + 1, 0.0f) * s - s;

        // The sum of both changes is held between the smaller and the larger of them. Changes of
        // one sign therefore do not add up: 6 and 4 give 6, -6 and -4 give -6. Opposite ones
        // offset each other: 6 and -4 give 2.
        const float lo = std::min(sa, sv);
        const float hi = std::max(sa, sv);
        const float sum = sa + sv;
        const float change = lo > std::min(sum, hi) ? lo : std::min(sum, hi);
        const float s2 = change + s;

        const Triple<double> xyz = CIECAM02Inverse(model, J2, s2, hueOut);
        const auto X2 = static_cast<float>(xyz[0]);
        const auto Y2 = static_cast<float>(xyz[1]);
        const auto Z2 = static_cast<float>(xyz[2]);
        float out[3] = {3.2406f * X2 - 1.5372f * Y2 - 0.4986f * Z2, -0.9689f * X2 + 1.8758f * Y2 + 0.0415f * Z2,
                        0.0557f * X2 - 0.204f * Y2 + 1.057f * Z2};
        if (romm) {
            out[0] = 1.3459433f * X2 - 0.2556075f * Y2 - 0.0511118f * Z2;
            out[1] = -0.5445989f * X2 + 1.5081673f * Y2 + 0.0205351f * Z2;
            out[2] = 1.2118129f * Z2;
        }
        Rgb samples;
        for (int channel = 0; channel < 3; ++channel) {
            // Colours outside the output space are cut channel by channel before encoding, which
            // also keeps negative bases out of the power.
            float v = std::min(out[channel], 1.0f);
            if (v < 0) v = 0;
            if (romm) {
                v = v <= 0.001953f ? v * 16 : std::pow(v, 0.5555556f);
            } else {
                v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 0.41666666f) - 0.055f;
            }
            samples[channel] = quantise(v);
        }
        // Without saturation the three channels could still differ by a rounding step, so green is
        // used for them all and grey is exactly grey.
        return s2 > 0 ? samples : Rgb{samples[1], samples[1], samples[1]};
    }

    Params p;
    // Must stay declared before `model`: members are initialised in the order of declaration, and
    // the model's white point depends on this flag.
    bool romm;
    HueBandValuesTable bands;
    HueBandTable balance;
    std::array<ContrastCurve, 201> curves;
    CIECAM02Model model;
    bool mixFlag;
    float lightnessOffset;
};

// `bySaturation` also asks for the table with three saturation slices. `romm` picks the wide
// space, which the lattice test covers and the exact path test skips.
struct AppearanceCase {
    const char* name;
    Params params;
    bool bySaturation;
    bool romm = false;
};

std::vector<AppearanceCase> AppearanceCases() {
    const HueBandAmounts ramp{0.5f, -0.25f, 0.75f, -1.0f, 0.2f, 0.0f, -0.6f, 1.0f};
    const HueBandAmounts halfRamp{0.25f, -0.1f, 0.4f, -0.5f, 0.1f, 0.05f, -0.3f, 0.5f};
    const HueBandAmounts reversed{-0.6f, 1.0f, 0.2f, 0.0f, 0.5f, -0.25f, 0.75f, -1.0f};
    return {
        {"neutral colour", With(kColor), false},
        {"colour bands",
         With(kColor,
              [&](Params& p) {
                  p.Saturation = 0.4f, p.Vibrance = -0.3f, p.HueSliders = halfRamp;
                  p.SaturationSliders = reversed, p.BrightnessSliders = ramp;
                  p.ContrastSliders = halfRamp, p.BalanceSliders = reversed;
              }),
         true},
        {"desaturated, vibrant",
         With(kColor,
              [&](Params& p) {
                  // A global saturation of -1 meets slice offsets of -1, 0 and 1, so the amount
                  // becomes -2, -1 and 0. This covers the stop at zero saturation and the branch
                  // without a saturation change.
                  p.Saturation = -1, p.Vibrance = 0.6f, p.BrightnessSliders = reversed;
                  p.LightnessOffset = 12;
              }),
         true},
        {"black and white, mixed and tinted",
         With(kBlackAndWhite,
              [&](Params& p) {
                  // Blue stays at -1 while the mixer is on, and the saturation of 0.7 below must
                  // have no effect in this mode.
                  p.MixRed = 80, p.MixGreen = 30, p.MixBlue = -1;
                  p.TintAmount = 0.5f, p.TintHue = 200;
                  p.BrightnessSliders = ramp, p.ContrastSliders = reversed;
                  p.BalanceSliders = halfRamp, p.Saturation = 0.7f;
              }),
         true},
        {"wide space",
         With(kColor,
              [&](Params& p) {
                  p.Saturation = 0.5f, p.Vibrance = 0.4f, p.HueSliders = ramp;
                  p.BrightnessSliders = halfRamp, p.ContrastSliders = ramp;
              }),
         true, true},
        {"black and white, plain",
         With(kBlackAndWhite,
              [&](Params& p) {
                  p.BrightnessSliders = reversed, p.LightnessOffset = -20;
                  // Without a tint the saturation is zero before vibrance scales it, so this must
                  // not bring back any colour.
                  p.Vibrance = 0.5f;
              }),
         false},
    };
}

TEST(ColorProcessor, TheLatticeFollowsTheAppearanceSteps) {
    const std::vector<AppearanceCase> cases = AppearanceCases();
    constexpr int kNodes = AppearanceAdjuster::kLatticeNodes;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The four-input table puts the saturation slice first; the plain table uses the last
        // three axes of the same shape.
        const std::uint32_t shape[] = {3, kNodes, kNodes, kNodes};
        const auto table = CreateCLUT(std::span(shape).last(3), 3, 0);
        const auto bySaturation = CreateCLUT(shape, 3, 0);
        AppearanceAdjuster(test.params, test.romm ? AppearanceSpace::ROMM : AppearanceSpace::SRGB)
            .FillColorTableRows(*table, test.bySaturation ? bySaturation.get() : nullptr);
        const LatticeReference reference(test.params, test.romm);
        int mismatches = 0;
        int largest = 0;
        // A single level of difference counts as a mismatch, but only the first three are printed,
        // so a systematic error does not flood the log with tens of thousands of lines.
        const auto compare = [&](const WORD* actual, int i, int j, int k, int slice) {
            const Rgb expected = reference.Node(i, j, k, static_cast<float>(slice - 1));
            for (int channel = 0; channel < 3; ++channel) {
                const int difference = std::abs(actual[channel] - expected[channel]);
                largest = std::max(largest, difference);
                if (difference > 0 && ++mismatches <= 3) {
                    ADD_FAILURE() << "node " << i << ", " << j << ", " << k << " of slice " << slice << ", channel "
                                  << channel << ": " << actual[channel] << " instead of " << expected[channel];
                }
            }
        };
        for (int i = 0; i < kNodes; ++i) {
            for (int j = 0; j < kNodes; ++j) {
                for (int k = 0; k < kNodes; ++k) {
                    // The plain table has no saturation offset, so it must match slice 1, whose
                    // offset is 0.
                    compare(table->Node<WORD>({i, j, k}), i, j, k, 1);
                    for (int slice = 0; test.bySaturation && slice < 3; ++slice) {
                        compare(bySaturation->Node<WORD>({slice, i, j, k}), i, j, k, slice);
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "largest difference " << largest;
    }
}

TEST(ColorProcessor, TheExactPathFollowsTheAppearanceSteps) {
    for (const AppearanceCase& test : AppearanceCases()) {
        // The space of a case is not passed to SetParams, so the wide one has nothing to be
        // compared with here.
        if (test.romm) continue;
        const LatticeReference reference(test.params);
        for (const bool sixteenBit : {false, true}) {
            SCOPED_TRACE(testing::Message() << test.name << (sixteenBit ? ", 16 bits" : ", 8 bits"));
            const int maxValue = sixteenBit ? 65535 : 255;
            CAdvancedColorProcessor processor;
            ASSERT_TRUE(processor.SetParams(test.params, sixteenBit));
            int mismatches = 0;
            // Both amounts are non-zero and of opposite sign, and the second pair swaps the signs,
            // so the rising and falling branches of saturation and vibrance are each reached.
            for (const LocalColorAmounts local : {LocalColorAmounts{30, -20}, LocalColorAmounts{-50, 40}}) {
                for (int node = 0; node < 9 * 9 * 9; ++node) {
                    // Nine levels per channel, cut to whole samples: 0, 31, 63 and so on up to 255
                    // at 8 bits.
                    const Rgb rgb{node % 9 * maxValue / 8, node / 9 % 9 * maxValue / 8, node / 81 * maxValue / 8};
                    const Rgb expected = reference.Pixel(rgb, maxValue, local.saturation, local.vibrance);
                    const Rgb actual = ProcessedLocally(processor, rgb, local);
                    if (actual != expected && ++mismatches <= 3) {
                        ADD_FAILURE() << testing::PrintToString(rgb) << " with " << local.saturation << ", "
                                      << local.vibrance << ": " << testing::PrintToString(actual) << " instead of "
                                      << testing::PrintToString(expected);
                    }
                }
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(ColorProcessor, ALocalBandActsByItsWeightAndOnlyWithAMask) {
    CDevelopParams recipe;
    for (const int row : {1, 2}) {
        // Both rows ask for full desaturation, but only row 2 gets a mask, so row 1 must have no
        // effect even though it is active.
        recipe.TuningGradients.Adjustments[row].Active = 1;
        recipe.TuningGradients.Adjustments[row].Sat.fill(-100);
    }
    recipe.TuningGradients.Adjustments[2].Mask = CDIBFactory::GetGrayDIB(1, 1);
    for (const auto mode : {kHsl, kColor}) {
        CAdvancedColorProcessor processor;
        ASSERT_TRUE(processor.SetParams(With(mode), false));
        processor.PrepareSelectiveAdjustments(recipe);
        const auto chromaUnder = [&](SelectiveWeight entry) {
            // The three spans are the weights for brushes, gradients and radial gradients, in that
            // order. The span points at the by-value entry, which outlives the call.
            return Chroma(ProcessedLocally(processor, kGreen, {.bands = {{{}, {&entry, 1}, {}}}}));
        };
        EXPECT_EQ(chromaUnder({1, 2}), 0);
        EXPECT_THAT(chromaUnder({0.5f, 2}), testing::AllOf(testing::Gt(10), testing::Lt(50)));
        EXPECT_EQ(chromaUnder({1, 1}), 80);
        // A row number past the last adjustment must be ignored, not looked up.
        EXPECT_EQ(chromaUnder({1, 99}), 80);
    }
}

// The share of a vibrance v that a hue index takes: 1 less the deeper of two dips, one at skin (index 0.054 x 256) and
// one at both red ends (0.001 x 256 and 0.999 x 256), each a bell 10 entries wide and 0.85 deep for a positive v, a
// third as deep for a negative one.
float VibranceShare(int hueIndex, float vibrance) {
    const double depth = vibrance > 0 ? 0.85 : 0.85 / 3;
    const auto dip = [&](double centre) {
        return depth * std::exp(-(hueIndex - centre) * (hueIndex - centre) / (2 * 10.0 * 10.0));
    };
    // Red lies at both ends of the table, so two centres replace a wrapped distance. At index 14,
    // close to the skin centre, a positive vibrance keeps about 0.15 of itself and a negative one
    // about 0.72.
    return static_cast<float>(1 - std::max({dip(0.054 * 256), dip(0.001 * 256), dip(0.999 * 256)}));
}

// A positive saturation percent p scales S by 1 + p / 64, a negative one by 1 + p / 100. A vibrance v, as w = v x its
// share at the hue, then scales that by 1 + 2 (1 - S) w when positive, or adds 1.2 w S to it when negative. A grown S
// is converted back; a reduced one moves each channel toward the 79/156/21 grey by what is lost. The brightness moves
// every channel by (1 - 0.2 x 4.8^(1.04 - 2.6 min(L, 1 - L))) x 2 x brightness x S, brightness x 256 for 16-bit
// samples.
Rgb SaturatedAndBrightened(Rgb rgb, const Params& params, bool deep) {
    const int max = deep ? 65535 : 255;
    for (int& sample : rgb) sample = std::clamp(sample, 0, max);
    const HSL hsl = deep ? RGBToHSL16(rgb[0], rgb[1], rgb[2]) : RGBToHSL(rgb[0], rgb[1], rgb[2]);
    // A hue of -1 or less stands for no hue. Leaving here keeps a negative index out of the curves
    // and a zero saturation out of the division below; brightness does not act on such a colour
    // either.
    if (hsl.h <= -1) return rgb;
    const auto index = static_cast<int>(std::nearbyint(hsl.h * 255.0f));
    // The cast cuts toward zero after the half is added, so 0.37 gives 37 percent and -0.23 gives
    // -22.
    const int percent = static_cast<int>(params.Saturation * 100 + 0.5f) + params.SaturationCurve[index];
    float saturation = (static_cast<float>(percent) * (percent < 0 ? 0.01f : 0.015625f) + 1) * hsl.s;
    const float w = VibranceShare(index, params.Vibrance) * params.Vibrance;
    if (w > 0) saturation = (2 * (1 - hsl.s) * w + 1) * saturation;
    if (w < 0) saturation = saturation + 1.2f * w * hsl.s;
    std::array<int, 3> converted{};
    if (saturation < hsl.s) {
        const float ratio = std::max(saturation, 0.0f) / hsl.s;
        const float lost = 1 - ratio;
        // The weights add up to 256, hence the shift by 8. For 120, 100, 90 at half saturation
        // they are 40, 78 and 10, as halves round to even; the grey is 13500 / 256, cut to 52, and
        // the result is 112, 102, 97.
        const int grey = (static_cast<int>(std::nearbyint(lost * 79)) * rgb[0] +
                          static_cast<int>(std::nearbyint(lost * 156)) * rgb[1] +
                          static_cast<int>(std::nearbyint(lost * 21)) * rgb[2]) >>
                         8;
        for (int c = 0; c < 3; ++c) {
            converted[c] = std::clamp(
                static_cast<int>(std::nearbyint(static_cast<float>(rgb[c]) * ratio + static_cast<float>(grey))), 0,
                max);
        }
    } else {
        const float grown = std::min(saturation, 1.0f);
        const auto back = deep ? HSLToRGB16({hsl.h, grown, hsl.l}) : HSLToRGB({hsl.h, grown, hsl.l});
        converted = {back[0], back[1], back[2]};
    }
    float brightness = static_cast<float>(params.BrightnessCurve[index]);
    if (brightness == 0) return {converted[0], converted[1], converted[2]};
    if (deep) brightness *= 256;
    const float lightness = hsl.l > 0.5f ? 1 - hsl.l : hsl.l;
    // The effect peaks at middle lightness with a factor of 0.87 and is close to nothing at black
    // and white. Brightness 23 on a fully saturated colour of lightness 0.5 adds 0.867 x 46,
    // rounded to 40.
    const float fade = std::pow(4.8f, 1.04f - 2.6f * lightness);
    const auto delta = static_cast<int>(std::nearbyint((1 - 0.2f * fade) * 2 * brightness * hsl.s));
    return {std::clamp(converted[0] + delta, 0, max), std::clamp(converted[1] + delta, 0, max),
            std::clamp(converted[2] + delta, 0, max)};
}

TEST(ColorProcessor, TheHslModeScalesSaturationByAmountAndVibranceAndBrightensByTheLightness) {
    const auto byHue = [](Params& p) {
        // Neighbouring entries differ in both curves, so a hue index that is off by one shows up
        // in the result.
        for (int i = 0; i < 256; ++i) {
            p.SaturationCurve[i] = i % 7 * 9;
            p.BrightnessCurve[i] = i % 5 * 8 - 12;
        }
    };
    const Params cases[] = {
        With(kHsl, [](Params& p) { p.Saturation = 0.37f; }),
        With(kHsl, [](Params& p) { p.BrightnessCurve.fill(23); }),
        With(kHsl, [](Params& p) { p.BrightnessCurve.fill(-17), p.Saturation = 0.2f; }),
        With(kHsl, byHue),
        With(kHsl, [](Params& p) { p.SaturationCurve.fill(-40), p.BrightnessCurve.fill(9); }),
        With(kHsl, [](Params& p) { p.Saturation = -0.23f; }),
        With(kHsl, [](Params& p) { p.Vibrance = 0.6f; }),
        With(kHsl, [](Params& p) { p.Vibrance = 0.5f, p.Saturation = 0.4f; }),
        With(kHsl, [](Params& p) { p.Vibrance = -0.9f; }),
        With(kHsl, [](Params& p) { p.Vibrance = -0.4f, p.Saturation = 0.3f, p.BrightnessCurve.fill(-11); }),
    };
    // Skin, orange and a deep red lie in the dips of the vibrance shares, which differ by sign there.
    const Rgb colours[] = {{120, 100, 90}, {220, 160, 130}, {40, 60, 200},   {200, 230, 210}, {90, 30, 40},
                           {250, 20, 240}, {5, 9, 7},       {128, 131, 127}, {230, 120, 40}};
    for (const Params& params : cases) {
        for (const Rgb& colour : colours) {
            for (const bool deep : {false, true}) {
                // The added 3 gives 16-bit samples that are no exact multiples of 257, so a path
                // that drops to 8 bits on the way would be noticed.
                const Rgb in = deep ? Map(colour, [](int sample) { return sample * 257 + 3; }) : colour;
                EXPECT_EQ(Processed(params, in, deep), SaturatedAndBrightened(in, params, deep))
                    << "case " << &params - cases << ", " << testing::PrintToString(in);
            }
        }
    }
}

// Band percents of hue are fiftieths, of saturation and brightness hundredths; in the HSL mode a weighted hue band
// turns by 30 units per whole, saturation and brightness by 100, as the global curves do with those amounts. Each
// entry's hue and saturation are cut to whole units, its brightness is not: two entries of 7.5 or 12.5 units, one
// from a gradient and one from a radial gradient, give 14 and 24 units of hue and saturation but 25 of brightness. The
// percents are chosen so that single precision lands on whole numbers and halves.
TEST(ColorProcessor, LocalBandsInTheHslModeActAsTheirShareOfTheCurves) {
    const struct {
        int hue, saturation, brightness;
        float weight;
        bool twice;
        std::function<void(Params&)> curves;
    } cases[] = {
        {50, 0, 0, 1, false, [](Params& p) { p.HueCurve.fill(30); }},
        {50, 0, 0, 0.5f, false, [](Params& p) { p.HueCurve.fill(15); }},
        {-25, 0, 0, 1, false, [](Params& p) { p.HueCurve.fill(-15); }},
        {0, 50, 0, 1, false, [](Params& p) { p.SaturationCurve.fill(50); }},
        {0, 0, 50, 0.5f, false, [](Params& p) { p.BrightnessCurve.fill(25); }},
        {50, 0, 0, 0.25f, true, [](Params& p) { p.HueCurve.fill(14); }},
        {0, 50, 0, 0.25f, true, [](Params& p) { p.SaturationCurve.fill(24); }},
        {0, 0, 50, 0.25f, true, [](Params& p) { p.BrightnessCurve.fill(25); }},
    };
    for (const auto& c : cases) {
        CDevelopParams recipe;
        // Row 3 is set up alike in both groups; whether the gradient takes part is decided by the
        // weights passed with the pixel.
        for (CSelectiveAdjustmentGroup* group : {&recipe.TuningGradients, &recipe.TuningRadialGradients}) {
            SelectiveAdjustment& adjustment = group->Adjustments[3];
            adjustment.Active = 1;
            adjustment.Hue.fill(c.hue);
            adjustment.Sat.fill(c.saturation);
            adjustment.Bri.fill(c.brightness);
            adjustment.Mask = CDIBFactory::GetGrayDIB(1, 1);
        }
        CAdvancedColorProcessor processor;
        ASSERT_TRUE(processor.SetParams(With(kHsl), false));
        processor.PrepareSelectiveAdjustments(recipe);
        const SelectiveWeight entry{c.weight, 3};
        // An empty span leaves the gradient out, so the radial gradient acts alone unless the case
        // asks for both.
        const std::span<const SelectiveWeight> gradients = c.twice ? std::span(&entry, 1) : std::span(&entry, 0);
        for (const Rgb& rgb : {kGreen, Rgb{220, 160, 130}, Rgb{40, 60, 200}}) {
            EXPECT_EQ(ProcessedLocally(processor, rgb, {.bands = {{{}, gradients, {&entry, 1}}}}),
                      Processed(With(kHsl, c.curves), rgb))
                << "case " << &c - cases << ", " << testing::PrintToString(rgb);
        }
    }
}

TEST(ColorProcessor, ReportsATableThatCannotBeMade) {
    // Returning false refuses the allocations that pass through the filter while it is in scope,
    // and SetParams must report this by its result.
    const platform::ScopedAllocationFilter noMemory([](std::size_t) { return false; });
    EXPECT_FALSE(CAdvancedColorProcessor().SetParams(With(kColor), false));
}

TEST(AppearanceAdjuster, KeepsColoursInTheWideSpaceToo) {
    const AppearanceAdjuster adjuster(With(kColor), AppearanceSpace::ROMM);
    // The tolerance leaves room for the 256 whole lightness steps that even a neutral colour
    // passes through.
    EXPECT_THAT(adjuster.Adjust(adjuster.Analyse({0.6f, 0.4f, 0.3f}), {}),
                testing::Pointwise(testing::FloatNear(0.005f), {0.6f, 0.4f, 0.3f}));
}

}  // namespace
}  // namespace ovk::test
