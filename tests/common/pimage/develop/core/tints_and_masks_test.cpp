/*
 * Checks the toning, overlay tints and masked adjustments of the render core against pixels worked
 * out here in plain arithmetic. A test paints a small source, sets values on a RenderRig, renders
 * and compares samples; the toning and masked-curve tests hand their formula to ExpectEveryPixel,
 * which feeds it the source pixels. The comparison is exact, so a formula must also copy where the
 * core rounds, truncates or narrows to float. The saturation and vibrance test has no formula and
 * compares renders with one another instead.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "common/pimage/image/blend/hsl.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

constexpr PixelFormat kColorFormats[] = {PixelFormat::BGR24, PixelFormat::RGBA64};

// Three ramps that run apart, from black to white, so that every channel meets every part of a curve.
CDIBPtr Ramps(PixelFormat format) {
    // Red climbs by 255 / 599, about 0.43 of an 8-bit level a column, so it skips no level.
    constexpr int kWidth = 600;
    return PaintImage(kWidth, 1, format, [](int x, int) {
        const double t = x / (kWidth - 1.0);
        return UnitColor{t, t * t, t * std::fmod(5 * t, 1.0)};
    });
}

int Nearest(double value, int max) {
    return static_cast<int>(std::clamp(std::nearbyint(static_cast<float>(value)), 0.0f, static_cast<float>(max)));
}

// Walks row 0 only, which suits the one-row ramps. The first mismatch ends the walk, since a
// failed ASSERT returns from this helper; the calling test still goes on to its next case.
void ExpectEveryPixel(const CDIBPtr& source, const CDIBPtr& result, const std::string& label,
                      const std::function<Rgba(Rgba, int max)>& expected) {
    ASSERT_TRUE(result) << label;
    const int max = MaxSample(source);
    for (int x = 0; x < source->GetWidth(); ++x) {
        Rgba want = expected(PixelAt(source, x, 0), max);
        // Alpha is copied from the result, so it is not checked and the formulas need not set it.
        want[3] = PixelAt(result, x, 0)[3];
        ASSERT_EQ(PixelAt(result, x, 0), want)
            << label << " " << testing::PrintToString(source->GetFormat()) << " at " << x;
    }
}

TEST(RgbCore, CrossProcessMixesEachChannelWithItsOwnCurve) {
    // Red overshoots to 1.1 at u = 1 and relies on Nearest to cut it to the maximum; blue runs
    // from 0.1 to 0.9, lifting black and lowering white.
    const auto curve = [](int channel, double u) {
        if (channel == 0) return 1.1 * std::pow(u, 1.3);
        if (channel == 1) return (std::sin((u - 0.5) * std::numbers::pi) + 1) / 2;
        return 0.8 * u + 0.1;
    };
    for (const PixelFormat format : kColorFormats) {
        for (const double strength : {0.35, 1.0}) {
            RenderRig rig;
            On(rig.params.Style).CrossProcessStrength = strength;
            const CDIBPtr ramps = Ramps(format);
            ExpectEveryPixel(ramps, rig.Render(ramps), "strength " + std::to_string(strength),
                             [&](Rgba pixel, int max) {
                                 for (int c = 0; c < 3; ++c) {
                                     // The curve is rounded to a whole level before the mix, which
                                     // is rounded again. Blue 0 at 8 bits: 25.5 gives the entry
                                     // 26, and strength 0.35 makes 9.1, so 9.
                                     const double entry = Nearest(curve(c, pixel[c] / double(max)) * max, max);
                                     pixel[c] = Nearest(entry * strength + (1 - strength) * pixel[c], max);
                                 }
                                 return pixel;
                             });
        }
    }
}

// How much a pixel of lightness i / max counts as a shadow: a bell falling from the balance point, mirrored from
// balance 0 on.
std::vector<double> ShadowWeights(int balance, int max) {
    // Balance 0 puts the centre at 0.25 and 30 at 0.7. At 100 it is 1.75, beyond the last
    // lightness, so the mirrored weights are all 0 and only the highlight colour is mixed in.
    const double centre = 0.25 + 0.75 * static_cast<float>(0.02 * std::abs(balance));
    std::vector<double> weights(max + 1);
    for (int i = 0; i <= max; ++i) {
        const double x = static_cast<double>(i) / max;
        weights[i] = x < centre ? 1 : std::exp(-(x - centre) * (x - centre) / (2 * 0.216 * 0.216));
    }
    if (balance >= 0) {
        // Copied because the mirror reads entry max - i, which the loop has already overwritten
        // once i passes the middle.
        const std::vector<double> below = weights;
        for (int i = 0; i <= max; ++i) weights[i] = 1 - below[max - i];
    }
    return weights;
}

TEST(RgbCore, SplitToneWeighsItsTwoColoursByLightnessAroundTheBalance) {
    struct Tones {
        int balance;
        int shadowsHue;
        int shadowsSaturation;
        int highlightsHue;
        int highlightsSaturation;
    };
    const Tones cases[] = {{0, 20, 80, 200, 60}, {30, 300, 50, 45, 100}, {-35, 120, 100, 0, 40}, {100, 0, 0, 240, 70}};
    for (const PixelFormat format : kColorFormats) {
        for (const Tones& tones : cases) {
            RenderRig rig;
            CDevelopSplitToneParams& split = On(rig.params.SplitTone);
            split.Balance = tones.balance;
            split.ShadowsHue = tones.shadowsHue;
            split.ShadowsSaturation = tones.shadowsSaturation;
            split.HighlightsHue = tones.highlightsHue;
            split.HighlightsSaturation = tones.highlightsSaturation;
            const CDIBPtr ramps = Ramps(format);
            const int max = MaxSample(ramps);
            const std::vector<double> weights = ShadowWeights(tones.balance, max);
            const auto colourAt = [&](int hue, int lightness) {
                const HSL color{static_cast<float>(hue) / 360, 1, static_cast<float>(lightness) / max};
                return max == 255 ? HSLToRGB(color) : HSLToRGB16(color);
            };
            // A saturation of 100 makes a share of 0.75, so a quarter of the pixel remains even at
            // the strongest tone.
            const double shadowShare = tones.shadowsSaturation * 0.0075;
            const double highlightShare = tones.highlightsSaturation * 0.0075;
            ExpectEveryPixel(
                ramps, rig.Render(ramps), "balance " + std::to_string(tones.balance), [&](Rgba pixel, int) {
                    const HSL own = (max == 255 ? RGBToHSL : RGBToHSL16)(pixel[0], pixel[1], pixel[2]);
                    // This one rounded level picks the weight and also the lightness of both
                    // tones.
                    const int i = Nearest(static_cast<float>(max) * own.l, max);
                    const double a = weights[i];
                    const auto shadow = colourAt(tones.shadowsHue, i);
                    const auto highlight = colourAt(tones.highlightsHue, i);
                    for (int c = 0; c < 3; ++c) {
                        // Each tone is mixed with the untouched pixel, and only the blend of the
                        // two mixes is rounded. Channel 100 with highlight 50 at share 0.45 gives
                        // 77.5, with shadow 200 at share 0.6 gives 160; a weight of 0.25 makes
                        // 98.125, so 98.
                        const double high = highlight[c] * highlightShare + (1 - highlightShare) * pixel[c];
                        const double low = shadow[c] * shadowShare + (1 - shadowShare) * pixel[c];
                        pixel[c] = Nearest(high * (1 - a) + low * a, max);
                    }
                    return pixel;
                });
        }
    }
}

struct Tint {
    float hue;
    float saturation;
};

// The tints' mean on the colour wheel, each counted by the square of its strength; a full one takes 102 / 256.
Rgba Tinted(Rgba pixel, const std::vector<std::pair<Tint, int>>& tints) {
    // Dividing the squared strengths by their plain sum makes a lone tint as long as its own
    // strength. Opposite hues partly cancel: 0.1 and 0.6, at saturations 0.8 and 0.5 under mask
    // 128, have strengths 0.402 and 0.251, which leave a mean about 0.15 long at hue 0.1, and k is
    // 15.
    double total = 0, x = 0, y = 0;
    for (const auto& [tint, mask] : tints) {
        if (mask == 0) continue;
        const double q = tint.saturation * (mask / 255.0);
        total += q;
        x += q * q * std::cos(2 * std::numbers::pi * tint.hue);
        y += q * q * std::sin(2 * std::numbers::pi * tint.hue);
    }
    // With no tint over the pixel the mean would be 0 / 0.
    if (total == 0) return pixel;
    x /= total;
    y /= total;
    const double r = std::sqrt(x * x + y * y);
    double hue = std::atan2(y, x) / (2 * std::numbers::pi);
    // atan2 gives -0.5 to 0.5 of a turn; a hue of -0.25 becomes 0.75.
    if (hue < 0) hue += 1;
    const HSL own = RGBToHSL(pixel[0], pixel[1], pixel[2]);
    const auto target = HSLToRGB({static_cast<float>(hue), std::max(own.s, static_cast<float>(r)), own.l});
    const int k = static_cast<int>(r * 102);
    // The shift rounds down for negative differences too: with k = 81, a difference of -1 moves
    // the sample by -1, but +1 moves it by 0.
    for (int c = 0; c < 3; ++c) pixel[c] += ((target[c] - pixel[c]) * k) >> 8;
    return pixel;
}

TEST(RgbCore, OverlayTintsMeetAtTheirWeightedMeanHue) {
    constexpr int kWidth = 7;
    const Tint tints[] = {{0.1f, 0.8f}, {0.6f, 0.5f}, {0.35f, 1.0f}};
    const int masks[3][kWidth] = {
        {255, 0, 128, 200, 40, 255, 90}, {0, 255, 128, 60, 255, 255, 170}, {0, 0, 0, 255, 100, 255, 30}};
    const CDIBPtr source = PaintImage(kWidth, 1, PixelFormat::BGR24, [](int x, int) {
        const UnitColor colours[] = {{0.2, 0.2, 0.2}, {0.5, 0.3, 0.1},   {0.1, 0.4, 0.7}, {0.8, 0.8, 0.75},
                                     {0.3, 0.6, 0.2}, {0.45, 0.45, 0.5}, {0.9, 0.2, 0.4}};
        return colours[x];
    });
    RenderRig rig;
    CSelectiveAdjustmentGroup* groups[] = {&rig.params.TuningBrushes, &rig.params.TuningGradients,
                                           &rig.params.TuningRadialGradients};
    for (int g = 0; g < 3; ++g) {
        const CDIBPtr mask =
            PaintImage(kWidth, 1, PixelFormat::Gray8, [&](int x, int) { return UnitColor{masks[g][x] / 255.0}; });
        SelectiveAdjustment& adjustment = Under(*groups[g], mask, 2 * g + 1);
        adjustment.OverlayHue = tints[g].hue;
        adjustment.OverlaySaturation = tints[g].saturation;
    }
    const CDIBPtr result = rig.Render(source);
    for (int x = 0; x < kWidth; ++x) {
        std::vector<std::pair<Tint, int>> present;
        for (int g = 0; g < 3; ++g) present.emplace_back(tints[g], masks[g][x]);
        Rgba expected = Tinted(PixelAt(source, x, 0), present);
        expected[3] = 255;
        EXPECT_EQ(PixelAt(result, x, 0), expected) << "column " << x;
    }
}

// A mask's curves have 8-bit levels; at 16 bits they are read between two levels, 257 samples apart. They shift the
// sample that enters, added to the tone curve's result.
TEST(RgbCore, MaskedCurvesAddTheirWeightedShiftAtEitherDepth) {
    // The shifts take both signs: lifted turns 0 into 40 but 255 into 187, while pressed keeps
    // both ends and lowers 128 to 64.
    SelectiveAdjustment::LevelTable lifted, pressed;
    for (int i = 0; i < 256; ++i) {
        lifted[i] = std::min(255, i + 40 - i * i / 600);
        pressed[i] = i * i / 255;
    }
    for (const auto& [format, gamma] : {std::pair{PixelFormat::BGR24, 1.0},
                                        {PixelFormat::RGBA64, 1.0},
                                        {PixelFormat::BGR24, 1.5},
                                        {PixelFormat::RGBA64, 1.5}}) {
        const CDIBPtr ramps = Ramps(format);
        const int max = MaxSample(ramps);
        const int width = ramps->GetWidth();
        RenderRig rig;
        On(rig.params.ToneCurves).RGB.Gamma = gamma;
        SelectiveAdjustment& brush = Under(rig.params.TuningBrushes, FlatImage(width, 1, PixelFormat::Gray8, {1}), 2);
        brush.RCurve[0].y = 0.1f;
        brush.RedTable = lifted;
        brush.BlueTable = pressed;
        SelectiveAdjustment& gradient =
            Under(rig.params.TuningGradients, FlatImage(width, 1, PixelFormat::Gray8, {128 / 255.0}), 5);
        gradient.GCurve[0].y = 0.1f;
        gradient.RedTable = pressed;
        gradient.GreenTable = lifted;
        const std::pair<const SelectiveAdjustment*, float> entries[] = {{&brush, 1.0f},
                                                                        {&gradient, static_cast<float>(128 / 255.0)}};
        constexpr std::array kTables{&SelectiveAdjustment::RedTable, &SelectiveAdjustment::GreenTable,
                                     &SelectiveAdjustment::BlueTable};
        ExpectEveryPixel(ramps, rig.Render(ramps), "masked curves", [&](Rgba pixel, int) {
            for (int c = 0; c < 3; ++c) {
                const int sample = pixel[c];
                // Starts from the tone curve, rounded half up. The sum stays unclamped until the
                // last mask, so a later shift can bring it back into range.
                std::int64_t result =
                    static_cast<int>(std::pow(static_cast<double>(sample) / max, 1 / gamma) * max + 0.5);
                for (const auto& [adjustment, weight] : entries) {
                    const auto& table = adjustment->*kTables[c];
                    double curved;
                    if (max == 65535) {
                        // Table levels sit at multiples of 257. Sample 1000 lies 229 beyond level
                        // 3, where lifted goes from 43 to 44, which gives 11051 + 229 = 11280.
                        // Sample 65535 falls on level 255, which has no next level, hence the cap
                        // on j1.
                        const int j = sample / 257;
                        const double t = (sample % 257) * (1.0 / 257);
                        const int j1 = std::min(j + 1, 255);
                        curved = std::trunc((table[j1] * 257.0 - table[j] * 257.0) * t + table[j] * 257.0);
                    } else {
                        curved = table[sample];
                    }
                    // Each mask's weighted shift is cut towards zero by itself. Red 100 at 8 bits
                    // and gamma 1: lifted gives 124, a shift of 24; pressed gives 39, and -61 *
                    // 0.502 = -30.6 counts as -30; the result is 94.
                    result += static_cast<std::int64_t>(static_cast<float>(curved - sample) * weight);
                }
                pixel[c] = static_cast<int>(std::clamp<std::int64_t>(result, 0, max));
            }
            return pixel;
        });
    }
}

// A masked amount is the sum of value x weight, rounded half away from zero: a partial mask acts as the full mask
// of the rounded amount.
TEST(RgbCore, MaskedSaturationAndVibranceRoundHalfAwayFromZero) {
    const auto render = [](int SelectiveAdjustment::*amount, int value, int mask) {
        RenderRig rig;
        const CDIBPtr ramps = Ramps(PixelFormat::BGR24);
        Under(rig.params.TuningGradients, FlatImage(ramps->GetWidth(), 1, PixelFormat::Gray8, {mask / 255.0}), 3).*
            amount = value;
        return rig.Render(ramps);
    };
    struct Case {
        int SelectiveAdjustment::*amount;
        int value;
        int mask;
        int rounded;
    };
    // 3 * 128 / 255 is 1.506 and gives 2; -1 * 153 / 255 is -0.6 and gives -1. The negative
    // amounts rule out adding 0.5 and truncating, which would turn -1.506 into -1.
    const Case cases[] = {{&SelectiveAdjustment::Saturation, 3, 128, 2},
                          {&SelectiveAdjustment::Saturation, -3, 128, -2},
                          {&SelectiveAdjustment::Saturation, -1, 153, -1},
                          {&SelectiveAdjustment::Vibrance, 3, 128, 2},
                          {&SelectiveAdjustment::Vibrance, -1, 153, -1}};
    for (const Case& c : cases) {
        const CDIBPtr partial = render(c.amount, c.value, c.mask);
        EXPECT_TRUE(SameImage(partial, render(c.amount, c.rounded, 255))) << c.value << " under " << c.mask;
        // The amount one step nearer zero must look different, or the equality above would say
        // nothing about the rounding.
        EXPECT_FALSE(SameImage(partial, render(c.amount, c.rounded - (c.rounded > 0 ? 1 : -1), 255)));
    }
}

// A mask's column is the pixel's column scaled to the mask and rounded, halves to even; its row is truncated. A
// mask offset is taken only where it stays strictly inside the mask.
TEST(RgbCore, ASmallerMaskIsReadAtTheScaledColumnAndRow) {
    struct Layout {
        SIZE image;
        SIZE mask;
        POINT offset;
    };
    const Layout layouts[] = {{{8, 6}, {4, 3}, {0, 0}},
                              {{10, 5}, {4, 2}, {0, 0}},
                              {{9, 7}, {4, 3}, {0, 0}},
                              {{8, 6}, {4, 3}, {1, 1}},
                              {{10, 6}, {5, 3}, {-2, 2}}};
    // Rows add at most 20 and columns step by 40, so each mask cell has its own value and a wrong
    // read shows.
    const auto valueAt = [](int column, int row) { return 20 + 40 * column + 10 * row; };
    const auto place = [](int position, int offset, int extent) {
        // An offset that does not fit is dropped for that position, not cut to the edge: with
        // extent 4 and offset 1, positions 0 to 2 move up by one and 3 stays.
        if (offset != 0 && position + offset > 0 && position + offset < extent) position += offset;
        return std::clamp(position, 0, extent - 1);
    };
    for (const Layout& layout : layouts) {
        RenderRig rig;
        const CDIBPtr mask = PaintImage(layout.mask.cx, layout.mask.cy, PixelFormat::Gray8,
                                        [&](int x, int y) { return UnitColor{valueAt(x, y) / 255.0}; });
        SelectiveAdjustment& adjustment = Under(rig.params.TuningBrushes, mask);
        adjustment.RCurve[0].y = 0.1f;
        // On black, a table of 255 shifts red by 255 times the weight, so the red of the result is
        // the mask's sample itself.
        adjustment.RedTable.fill(255);
        const CDIBPtr black = FlatImage(layout.image.cx, layout.image.cy, PixelFormat::BGR24, {0, 0, 0});
        const CDIBPtr result =
            rig.core.RenderRGB(black, rig.params, {.rect = black->GetRect(), .maskOffset = layout.offset});
        ASSERT_TRUE(result);
        // The widths alone set the scale, for the rows as well.
        const double scale = static_cast<double>(layout.image.cx) / layout.mask.cx;
        for (int y = 0; y < layout.image.cy; ++y) {
            const int row = place(static_cast<int>(y * (1 / scale)), layout.offset.y, layout.mask.cy);
            for (int x = 0; x < layout.image.cx; ++x) {
                // At scale 2, columns 1, 3, 5 and 7 fall on halves and round to 0, 2, 2 and 4, and
                // the clamp brings 4 back to 3. Row 3 is truncated to 1 instead.
                const auto nearest = static_cast<int>(std::nearbyint(static_cast<float>(x * (1 / scale))));
                const int column = place(nearest, layout.offset.x, layout.mask.cx);
                EXPECT_EQ(PixelAt(result, x, y)[0], valueAt(column, row))
                    << layout.image.cx << "x" << layout.image.cy << " offset " << layout.offset.x << ","
                    << layout.offset.y << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
