/*
 * Checks the building blocks of the colour corrections one by one: the appearance model, contrast
 * curves, lookup tables, colour temperatures, gamma tables and hue bands. Expected values come
 * from Little CMS, from published figures or from plain formulas written out beside the checks.
 * Several comparisons are exact, floats included, so even a reordering of the arithmetic in the
 * tested code can fail them.
 */
#include <gmock/gmock.h>

#include "common/pimage/develop/corrections/color/ciecam02.h"
#include "common/pimage/develop/corrections/color/color_table.h"
#include "common/pimage/develop/corrections/color/color_temperature.h"
#include "common/pimage/develop/corrections/color/contrast_curve.h"
#include "common/pimage/develop/corrections/color/hue_bands.h"
#include "common/pimage/develop/corrections/color/tone_range_tables.h"
#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "platform/debug_output.h"

namespace ovk {
namespace {

TEST(CIECAM02, AgreesWithLittleCmsAndRoundTrips) {
    // The surround is cast straight to the Little CMS constant below, so the enumerators must keep
    // the same numeric values.
    for (const auto surround :
         {CIECAM02Surround::Average, CIECAM02Surround::Dim, CIECAM02Surround::Dark, CIECAM02Surround::CutSheet}) {
        const CIECAM02Model model = CIECAM02Init({95.047, 100, 108.883, 20, 4, surround, 0.9});
        const cmsViewingConditions conditions{
            {95.047, 100, 108.883}, 20, 4, static_cast<cmsUInt32Number>(surround), 0.9};
        const std::unique_ptr<void, decltype(&cmsCIECAM02Done)> reference(cmsCIECAM02Init(nullptr, &conditions),
                                                                          cmsCIECAM02Done);
        for (const cmsCIEXYZ colour :
             {cmsCIEXYZ{41.2, 21.3, 1.9}, {35.8, 71.5, 11.9}, {18.1, 7.2, 95}, {0.5, 0.4, 0.6}, {40, 50, 60}}) {
            cmsJCh expected;
            cmsCIECAM02Forward(reference.get(), &colour, &expected);
            const CIECAM02Correlates got = CIECAM02Forward(model, Triple<double>{colour.X, colour.Y, colour.Z});
            EXPECT_NEAR(got.J, expected.J, 1e-3);
            EXPECT_NEAR(got.C, expected.C, 1e-2);
            EXPECT_NEAR(got.h, expected.h, 1e-2);
            // The hue goes in a full turn too high, because callers may add to a hue without
            // wrapping it; the inverse must give the same colour.
            EXPECT_THAT(CIECAM02Inverse(model, got.J, got.s, got.h + 360),
                        testing::Pointwise(testing::DoubleNear(1e-3), {colour.X, colour.Y, colour.Z}));
        }
    }
}

TEST(CIECAM02, MatchesThePublishedWorkedExample) {
    const CIECAM02Model model = CIECAM02Init({.Xw = 98.88, .Yw = 90, .Zw = 32.03, .Yb = 18, .La = 200});
    const CIECAM02Sample sample = CIECAM02ForwardHue(model, {19.31, 23.93, 10.14});
    const CIECAM02Correlates got = CIECAM02Forward(model, sample);
    EXPECT_THAT((std::array{got.J, got.C, got.h, got.Q, got.M, got.s, sample.H}),
                testing::Pointwise(testing::DoubleNear(0.01),
                                   {48.0314, 38.7789, 191.0452, 183.124, 38.7789, 46.0177, 240.8885}));

    // Saturation is a ratio with the brightness Q below the line, and Q is zero for black. Forward
    // must give 0 rather than a NaN, and the inverse must lead back to exact black.
    const CIECAM02Correlates black = CIECAM02Forward(model, Triple<double>{});
    EXPECT_EQ(black.s, 0);
    EXPECT_EQ(CIECAM02Inverse(model, black.J, black.s, black.h), Triple<double>{});
}

TEST(ContrastCurve, PassesThroughItsNodes) {
    const struct {
        int amount;
        POINT shadow;
        POINT highlight;
    } cases[] = {{-100, {1, -8}, {32, 62}},   {-50, {24, 12}, {112, 162}}, {-20, {48, 24}, {160, 222}},
                 {-1, {64, 32}, {192, 224}},  {32, {96, 33}, {208, 216}},  {50, {114, 42}, {217, 212}},
                 {100, {164, 67}, {242, 199}}};
    for (const auto& [amount, shadow, highlight] : cases) {
        const ContrastCurve curve = BuildContrastCurve(amount);
        EXPECT_EQ(curve[0], 0);
        // A node below zero, such as -8 at amount -100, may be one level off; the other nodes must
        // be hit exactly.
        EXPECT_NEAR(curve[shadow.x], shadow.y, shadow.y < 0 ? 1 : 0) << amount;
        EXPECT_EQ(curve[highlight.x], highlight.y) << amount;
    }
}

// Every routine reproduces a function that is linear in its inputs.
template <class Value>
void ExpectLinearInterpolation(std::vector<std::uint32_t> nodes, std::uint32_t flags, double white) {
    // The grid has two outputs per node and the test fills and reads the second, so a routine that
    // mixes up the output channels is noticed.
    const auto grid = CreateCLUT(nodes, 2, flags);
    ASSERT_TRUE(grid);
    std::size_t count = 1;
    for (const std::uint32_t n : nodes) count *= n;
    for (std::size_t node = 0; node < count; ++node) {
        double sum = 0;
        // The last axis varies fastest. With 3 x 4 nodes, node 6 is step 6 % 4 = 2 on axis 1 and
        // step 6 / 4 = 1 on axis 0, so its sum is 0.04 x 2/3 + 0.02 x 1/2 = 0.0367. Even eight
        // axes sum to 0.72 at most, so the value fits 16 bits.
        for (std::size_t axis = nodes.size(), rest = node; axis-- > 0; rest /= nodes[axis]) {
            sum += 0.02 * (axis + 1) * (rest % nodes[axis]) / (nodes[axis] - 1);
        }
        grid->template Node<Value>({})[2 * node + 1] = static_cast<Value>(sum * white);
    }
    std::vector<Value> inputs;
    double expected = 0;
    for (std::size_t axis = 0; axis < nodes.size(); ++axis) {
        // The inputs differ from axis to axis, beginning at 0.74 of white. Axis 5 gets white
        // itself, where a routine must not read past the last node.
        inputs.push_back(static_cast<Value>(white * (1 - 0.13 * ((axis + 2) % 7))));
        // This takes the input after its cut to the value type, so that cut adds no error. What
        // remains comes from the cut node values, for which the tolerance leaves about 6.5 levels
        // of 65535.
        expected += 0.02 * (axis + 1) * inputs.back();
    }
    Value outputs[2];
    grid->Interpolate(inputs.data(), outputs);
    EXPECT_NEAR(outputs[1], expected, white * 1e-4) << nodes.size() << " inputs, flags " << flags;
}

TEST(ColorTable, InterpolatesEveryShape) {
    std::vector<std::uint32_t> nodes;
    while (nodes.size() < kMaxCLUTInputs) {
        // The node counts run 3, 4, 2, 3 and so on, so neighbouring axes differ in length and a
        // swapped stride gives a wrong result.
        nodes.push_back(2 + (nodes.size() + 1) % 3);
        for (const std::uint32_t method : {0u, kCLUTTrilinear}) {
            ExpectLinearInterpolation<std::uint16_t>(nodes, method, 65535);
            ExpectLinearInterpolation<float>(nodes, method | kCLUTFloat, 1);
        }
    }
}

TEST(ColorTable, TrilinearUsesAllCornersAndTetrahedralOnlyItsPath) {
    for (const auto& [flags, expected] : {std::pair{kCLUTTrilinear, 1000}, {0u, 4000}}) {
        // Two nodes on each of three axes with one 16-bit output take 8 x 2 = 16 bytes. With one
        // corner at 8000 and the rest zero, the centre gets 1/8 of it from the trilinear mean,
        // 1000. The tetrahedral path runs straight from the first corner to the last along the
        // diagonal and gives half, 4000.
        const auto grid = CreateCLUTOnTable(2, 3, 1, platform::AllocateBytes(16, platform::HeapFill::Zero), flags);
        *grid->Node<std::uint16_t>({1, 1, 1}) = 8000;
        const std::uint16_t centre[] = {32768, 32768, 32768};
        std::uint16_t output;
        grid->Interpolate(centre, &output);
        EXPECT_EQ(output, expected);
    }
}

TEST(ColorTable, TracesShapesThatItCannotServe) {
    std::wstring traced;
    const platform::ScopedDebugSink sink([&](std::wstring_view text) { traced = text; });
    EXPECT_FALSE(CreateCLUT(std::vector(9, 2u), 3, 0));
    EXPECT_EQ(traced, L"Too many input channels (9 channels, max=8)");
    EXPECT_FALSE(CreateCLUT(std::vector(5, 2u), 200, 0));
    EXPECT_EQ(traced, L"Unsupported interpolation (5->200 channels)");
}

TEST(ColorTemperature, RunsFromRedThroughWhiteToBlue) {
    const CColorTemperature body;
    EXPECT_GT(std::min({GetRValue(body.ToRGB(5000)), GetGValue(body.ToRGB(5000)), GetBValue(body.ToRGB(5000))}), 245);
    EXPECT_EQ(GetRValue(body.ToRGB(2000)), 255);
    EXPECT_EQ(GetBValue(body.ToRGB(20000)), 255);
    EXPECT_EQ(body.ToRGB(0), 0u);

    // With the axes as primaries the channels are X, Y and Z, which for illuminant A are 109.85, 100 and 35.58.
    const CColorTemperature xyz({{1, 0}, {0, 1}, {0, 0}, {1 / 3.0, 1 / 3.0}, CColorTemperature::kGammaNone});
    // Scaled so that the largest channel is 255, Y is 100 / 109.85 x 255 = 232.1 and Z is 82.6,
    // which is cut to 82 and not rounded.
    EXPECT_EQ(xyz.ToRGB(2856), RGB(255, 232, 82));

    // A slider below -100 counts as -100. At 90, halfway from 9300 to 50000, a quarter of the way
    // is covered: 9300 + 10175 = 19475.
    for (const auto& [slider, kelvin] :
         {std::pair{-999, 1850}, {-90, 2100}, {0, 4990}, {80, 9300}, {90, 19475}, {100, 50000}}) {
        EXPECT_EQ(SliderToColorTemperature(slider), kelvin);
    }
}

// Each 20 steps of the slider climb from one key temperature to the next with the square of the position.
TEST(ColorTemperature, TheSliderClimbsThroughEveryKeyTemperature) {
    constexpr int kKeys[] = {1850, 2850, 3350, 3800, 4200, 4990, 5500, 6500, 7500, 9300, 50000};
    for (int slider = -100; slider <= 100; ++slider) {
        // Slider 100 falls in segment 10, which has no next key; the index is held at the last
        // key, so both ends are 50000 and the climb adds nothing.
        const int segment = (slider + 100) / 20;
        const int within = slider == 100 ? 20 : slider + 100 - 20 * segment;
        const int from = kKeys[segment];
        const int to = kKeys[std::min(segment + 1, 10)];
        const int expected = from + static_cast<int>(within * within * 0.0025 * (to - from) + 0.5);
        EXPECT_EQ(SliderToColorTemperature(slider), expected) << slider;
    }
}

TEST(GammaTable, FollowsEachCurve) {
    // Entry 32768 of 65536 for modes 0 to 5, in the order of the enumeration.
    const int halves[] = {48192, 14027, 44590, 18820, 47824, 14263};
    std::vector<std::uint32_t> table(65536);
    for (int mode = 0; mode < 6; ++mode) {
        BuildGammaTable(static_cast<GammaMode>(mode), table);
        EXPECT_NEAR(table[32768], halves[mode], 1) << mode;
        EXPECT_LT(table.back(), 65536u);
    }

    const auto curve = [](int mode, double x) {
        switch (mode) {
            case 0:
                return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
            case 1:
                return x <= 0.04045 ? x * 0.07739938080495357
                                    : std::pow(x * 0.9478672985781991 + 0.05213270142180095, 2.4);
            case 2:
                return std::pow(x, 0.5555555555555556);
            case 3:
                return std::pow(x, 1.8);
            case 4:
                return std::pow(x, 0.45454545454545453);
            default:
                return std::pow(x, 2.2);
        }
    };
    for (const int n : {1, 7, 256, 4099}) {
        for (int mode = 0; mode < 7; ++mode) {
            std::vector<std::uint32_t> entries(n, 12345);
            BuildGammaTable(static_cast<GammaMode>(mode), entries);
            for (int i = 0; i < n; ++i) {
                // Positions are i / n, not i / (n - 1), so 1.0 is not reached and the last entry
                // stays below n. Mode 6 is past the known curves and must leave the table as it
                // was.
                const auto expected = mode == 6 ? 12345u : static_cast<std::uint32_t>(n * curve(mode, i / double(n)));
                ASSERT_EQ(entries[i], expected) << "mode " << mode << ", entry " << i << " of " << n;
            }
        }
    }
    std::vector<std::uint32_t> entries(256);
    BuildGammaTable(GammaMode::Encode22, entries);
    // 256 x 0.5^(1/2.2) is 186.8, which is cut to 186.
    EXPECT_EQ(entries[128], 186u);
}

TEST(HueTables, BandsStayWithinTheirHuesAndSkinIsShielded) {
    const HueBandTable greens = BuildHueBandTable({0, 0, 0, 0.5f});
    EXPECT_EQ(greens[HueIndex(111 / 360.0f)], 0.5f);
    // The plateau of band 3 ends at 133 degrees. At 143 it is 10 degrees past, where the bell has
    // fallen to exp(-0.005 x 100).
    EXPECT_NEAR(greens[HueIndex(143 / 360.0f)], 0.5 * std::exp(-0.5), 0.03);
    EXPECT_EQ(greens[HueIndex(220 / 360.0f)], 0);

    CToneRangeTables tables;
    ASSERT_TRUE(tables.Build({}, 256));
    // Positive vibrance is held back by 0.85 at the skin hue, leaving 0.15. The weak table is a
    // third as deep, leaving 0.7167 at the red end.
    EXPECT_NEAR(tables.Strong().rest[14], 0.15, 0.001);
    EXPECT_NEAR(tables.Weak().rest[255], 0.7167, 0.002);
    EXPECT_EQ(tables.Strong().rest[128], 1);
}

TEST(HueTables, FollowTheirPlateausAndTheBandsOfTheNearestBoundary) {
    constexpr float kBoundary[8] = {0, 47, 80, 143, 195, 235, 280, 327};
    const HueBandAmounts cases[] = {{0, 0, 0, 0.5f, 0, 0, 0, 0},
                                    {0.5f, -0.25f, 0.75f, -1.0f, 0.2f, 0.0f, -0.6f, 1.0f},
                                    {1, -1, 1, -1, 1, -1, 1, -1}};
    for (const HueBandAmounts& a : cases) {
        const HueBandTable table = BuildHueBandTable(a);
        for (int i = 0; i < 256; ++i) {
            const float x = static_cast<float>(i) * 1.40625f;
            float sum = 0;
            // Band j lies between boundaries j - 1 and j, less 10 degrees at each end. Band 0
            // appears again as j = 8, so that its amount also reaches the hues just below 360.
            for (int j = 0; j <= 8; ++j) {
                const float lo = j == 0 ? -33.0f : kBoundary[j - 1] + 10;
                const float hi = j == 8 ? 360.0f : kBoundary[j] - 10;
                const float amount = a[j % 8];
                if (x < lo) {
                    sum += amount * std::pow(2.7182817f, -0.005f * (lo - x) * (lo - x));
                } else if (x > hi) {
                    sum += amount * std::pow(2.7182817f, -0.005f * (x - hi) * (x - hi));
                } else {
                    sum += amount;
                }
            }
            // Boundary k parts bands k and k + 1, and the sum may not leave the range of those two
            // amounts. This keeps overlapping tails from exceeding a slider and makes the table
            // exactly zero where both neighbours are zero. Distances do not wrap: near 360 the
            // nearest boundary is 327, with bands 7 and 0 beside it.
            int k = 0;
            for (int b = 1; b < 8; ++b) {
                if (std::abs(kBoundary[b] - x) < std::abs(kBoundary[k] - x)) k = b;
            }
            const float low = std::min(a[k], a[(k + 1) % 8]);
            const float high = std::max(a[k], a[(k + 1) % 8]);
            ASSERT_EQ(table[i], std::clamp(sum, low, high)) << "entry " << i;
        }
    }
}

}  // namespace
}  // namespace ovk
