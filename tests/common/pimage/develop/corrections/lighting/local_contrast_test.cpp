/*
 * Tests local contrast from its parts up to the whole filter: the smoothing steps and channel
 * choice behind the local levels, the enhancement with known results, then the tone table and the
 * light curves that supply gains. Most filter tests start from the flat curves of Curves and go
 * through Enhance, which makes a new filter per call, so no levels or counts carry over. Tests
 * about kept levels or statistics hold their own filter and run it directly. Tuning values come
 * from a file named by an environment variable, which one test sets for its own duration.
 */
#include "common/pimage/develop/corrections/lighting/local_contrast.h"

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <numeric>

#include "common/pimage/develop/corrections/lighting/local_tone_table.h"
#include "common/pimage/develop/settings/tuning_file.h"
#include "tests/support/filter_contract.h"

namespace ovk::test {
namespace {

using Params = CLocalContrastEnhancementParams;

// With the same gain and black factor at each of the 256 levels, the enhancement does not depend
// on what the local levels turn out to be.
Params Curves(double gain, double blackFactor) {
    Params params;
    params.whiteCurve.assign(256, gain);
    params.blackCurve.assign(256, blackFactor);
    params.whiteRadius = 12;
    params.blackRadius = 5;
    return params;
}

CDIBPtr Enhance(const CDIBPtr& src, Params params) {
    return CLocalContrastEnhancement().Run(src, params);
}

// Puts tuning text in force for the lifetime of the object. The variable belongs to the whole
// process, so the destructor has to unset it or later tests would run with these values.
class TuningFile {
public:
    explicit TuningFile(const char* text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the variable points to it.
        std::ofstream(m_path) << text;
        setenv(kTuningFileVariable, m_path.c_str(), 1);
    }
    ~TuningFile() {
        unsetenv(kTuningFileVariable);
        std::filesystem::remove(m_path);
    }

private:
    // The process id keeps test processes that run side by side from sharing a file.
    std::string m_path = testing::TempDir() + "palimar-tuning-" + std::to_string(getpid());
};

// Coordinates outside the plane read the nearest edge sample. Rows are taken in storage order,
// without the flip that PixelAt needs.
int At(const CDIBPtr& plane, int x, int y) {
    return plane->GetRow(std::clamp(y, 0, plane->GetHeight() - 1))[std::clamp(x, 0, plane->GetWidth() - 1)];
}

// A box mean in two passes, across and then down, where the second pass reads the rounded output
// of the first.
CDIBPtr NaiveBox(CDIBPtr plane, int half) {
    for (const bool across : {true, false}) {
        const CDIBPtr out = CreateDIBLike(*plane);
        for (int y = 0; y < out->GetHeight(); ++y) {
            for (int x = 0; x < out->GetWidth(); ++x) {
                int sum = 0;
                int count = 0;
                for (int i = -half; i <= half; ++i) {
                    const POINT at = across ? POINT{x + i, y} : POINT{x, y + i};
                    // Samples outside are left out here, not clamped, so the divisor shrinks at
                    // the edges.
                    if (at.x < 0 || at.y < 0 || at.x >= out->GetWidth() || at.y >= out->GetHeight()) continue;
                    sum += At(plane, at.x, at.y);
                    ++count;
                }
                // A full window rounds with half + 1, while a cut one truncates: with half = 2, a
                // sum of 12 over 5 samples gives 15 / 5 = 3. With half = 0 each pass adds 1, so 10
                // becomes 12 after both, and the minimum keeps 255 from becoming 256.
                out->GetRow(y)[x] = std::min((count == 2 * half + 1 ? sum + half + 1 : sum) / count, 255);
            }
        }
        plane = out;
    }
    return plane;
}

TEST(LevelSteps, EqualDirectSums) {
    const CDIBPtr input = SceneImage(270, 23, PixelFormat::Gray8);
    // Radii 0 and 1 give a box of one sample; at 700 the box is larger than the image, so no
    // window is full.
    for (const int radius : {0, 1, 4, 13, 40, 700}) {
        const CDIBPtr box = NaiveBox(input, radius / 2);
        const CDIBPtr weighted = LevelsWeightedStep(*input, radius, LevelsWeightMode::GIWO, {});
        const CDIBPtr median = LevelsMedianStep(*input, radius, {});
        // The boxes lie this far from the pixel, so that their outer edge meets the radius: 13
        // gives half 6 and reach 7, together 13.
        const int reach = radius - radius / 2;
        for (int i = 0; i < 270 * 23; ++i) {
            const int x = i % 270;
            const int y = i / 270;
            const int value = At(input, x, y);
            // The pixel enters with its own unsmoothed value at full weight, so the divisor cannot
            // be 0.
            int weights = 4096;
            int sum = 4096 * value;
            // Visits -reach, 0 and reach. The minimum step of 1 lets the loop end when reach is 0,
            // where just the centre is taken.
            for (int dy = -reach; dy <= reach; dy += std::max(reach, 1)) {
                for (int dx = -reach; dx <= reach; dx += std::max(reach, 1)) {
                    const int other = At(box, x + dx, y + dy);
                    // The weight falls with the sixth power of the difference: an equal sample
                    // gets 4096, one that is 120 away about 64.
                    const auto weight =
                        static_cast<int>(4096 * std::pow(std::abs(other - value) / 120.0 + 1, -600000 * 1e-5));
                    weights += weight;
                    sum += weight * other;
                }
            }
            ASSERT_EQ(At(weighted, x, y), (weights / 2 + sum) / weights) << radius;

            // The median of two samples and the pixel itself, as their sum less the smallest and
            // the largest: 10, 30 and a value of 50 give 30.
            const auto middle = [&](int a, int b) {
                return a + b + value - std::min({a, b, value}) - std::max({a, b, value});
            };
            const auto line = [&](int dx, int dy) { return middle(At(box, x - dx, y - dy), At(box, x + dx, y + dy)); };
            // Four lines through the pixel, upright, level and both diagonals, are merged in
            // pairs, with the pixel's value taking part in each median.
            ASSERT_EQ(At(median, x, y),
                      middle(middle(line(0, reach), line(reach, 0)), middle(line(reach, reach), line(reach, -reach))));
        }
    }
}

TEST(LocalLevels, ComeFromTheChosenChannels) {
    const struct {
        LevelsSource source;
        int black;
        int white;
    } cases[] = {{LevelsSource::Luminance, 101, 101},
                 {LevelsSource::MinimumAndMaximum, 51, 204},
                 {LevelsSource::Maximum, 204, 204}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const auto& [source, black, white] : cases) {
            // The samples are 204, 51 and 87 on a scale of 255. Being flat, the image passes
            // through the smoothing unchanged, so the levels show the channel choice alone.
            const LocalLevels levels = ComputeLocalLevels(FlatImage(9, 9, format, {0.8, 0.2, 0.34, 1}),
                                                          {3, 30, source, LevelsWeightMode::Sigma}, {});
            EXPECT_EQ(At(levels.black, 4, 4), black);
            EXPECT_EQ(At(levels.white, 4, 4), white);
        }
    }
}

TEST(LocalContrast, UnitCurvesReturnTheRectangleAtEveryDepth) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(31, 17, format);
        for (const bool toneTable : {false, true}) {
            Params params = Curves(1, 1);
            params.toneTableMode = toneTable;
            params.rect = {3, 2, 30, 11};
            // Single precision is coarse in the table's first entries.
            const int tolerance = toneTable && MaxSample(src) > 255 ? 4 : 0;
            EXPECT_LE(MaxDifference(Enhance(src, params), Window(src, params.rect)), tolerance);
            // One column past the width of 31, so the rectangle leaves the image and Run returns
            // nothing.
            params.rect.right = 32;
            EXPECT_FALSE(Enhance(src, params));
        }
    }
}

TEST(LocalContrast, FollowsItsFormulas) {
    const struct {
        std::function<void(Params&)> change;
        Rgba expected;
    } cases[] = {
        {[](Params& p) { p = Curves(1.5, 1); }, {153, 77, 230}},
        {[](Params& p) { p = Curves(1, 1.2); }, {71, 10, 133}},
        {[](Params& p) { p = Curves(1.5, 1), p.channelMix = 0; }, {141, 90, 192}},
        {[](Params& p) { p = Curves(0.1, 1), p.channelMix = 0; }, {32, 0, 83}},
        {[](Params& p) { p = Curves(2, 1), p.markClipping = true; }, {255, 0, 0}},
        {[](Params& p) { p = Curves(1, 9), p.markClipping = true; }, {0, 255, 0}},
        {[](Params& p) { p = Curves(2, 1), p.logCurve = true; }, {231, 164, 255}},
        {[](Params& p) { p.brighten = 100; }, {184, 134, 214}},
        {[](Params& p) { p.contrast = 100; }, {88, 24, 167}},
    };
    for (const auto& test : cases) {
        Params params = Curves(1, 1);
        // A change may replace the parameters completely or adjust the unit curves set above.
        test.change(params);
        for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
            const CDIBPtr result = Enhance(FlatImage(4, 2, format, {0.4, 0.2, 0.6, 1}), params);
            for (int c = 0; c < 3; ++c) {
                // Results are scaled back to 255, so one expected triple serves both depths.
                EXPECT_NEAR(PixelAt(result, 3, 1)[c] * 255.0 / MaxSample(result), test.expected[c], 1) << &test - cases;
            }
        }
    }
}

// Counting the output histogram changes no pixel, painted clipping included; it counts every pixel once, except at
// 24 and 32 bits, where it counts none.
TEST(LocalContrast, CountingTheHistogramChangesNoPixel) {
    const std::function<void(Params&)> modes[] = {
        [](Params& p) { p = Curves(1.6, 1.1), p.channelMix = 40, p.markClipping = true; },
        [](Params& p) { p = Curves(1.3, 0.9), p.toneTableMode = true, p.markClipping = true; },
        [](Params& p) { p = Curves(1.4, 1.05), p.sCurve = true, p.brighten = 30, p.contrast = 20; },
    };
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(29, 13, format, 5);
        // Gray formats and 64 bits are the ones expected to fill the histogram.
        const bool counted = IsGrayFormat(format) || format == PixelFormat::RGBA64;
        for (const auto& mode : modes) {
            Params params;
            mode(params);
            CLocalContrastEnhancement counting;
            counting.m_collectOutputHistogram = true;
            EXPECT_TRUE(SameImage(counting.Run(src, params), Enhance(src, params)))
                << testing::PrintToString(format) << ", mode " << &mode - modes;
            EXPECT_EQ(std::accumulate(counting.m_outputHistogram.begin(), counting.m_outputHistogram.end(), 0u),
                      counted ? 29u * 13u : 0u)
                << testing::PrintToString(format) << ", mode " << &mode - modes;
        }
    }
}

TEST(LocalContrast, KeepsLevelsOnlyForTheSameSizeAndSettings) {
    CLocalContrastEnhancement filter;
    filter.m_collectClipping = filter.m_collectOutputHistogram = true;
    Params params = Curves(1, 1);
    params.normalizeLevels = true;
    // Runs the one shared filter and hands out its level image. Comparing the returned pointers
    // tells whether the levels were kept or computed anew.
    const auto levelsFor = [&](int width) {
        EXPECT_TRUE(filter.Run(SceneImage(width, 20, PixelFormat::Gray8), params));
        return filter.GetBrighteningLevelImage();
    };
    const CDIBPtr first = levelsFor(20);
    EXPECT_EQ(levelsFor(20), first);
    // The size stays the same here, so the new weight mode alone must cause new levels.
    params.weightMode = LevelsWeightMode::SMCM;
    EXPECT_NE(levelsFor(20), first);
    const CDIBPtr wider = levelsFor(400);
    // 400 by 20 makes 8000 bytes, and a width divisible by 4 leaves no padding between the rows.
    // Normalising has to stretch the levels over the full range.
    const auto [least, most] = std::ranges::minmax(std::span(wider->GetBits(), 8000));
    // The unary plus turns the bytes into integers, so that a failure prints numbers.
    EXPECT_EQ(std::pair(+least, +most), std::pair(0, 255));
    // Unit curves change no gray value, so the counts before and after must agree.
    EXPECT_EQ(filter.m_outputHistogram, filter.m_lumaHistogram);
    // Just the last run's 8000 pixels are counted, not the 400 of each run before it.
    EXPECT_EQ(std::reduce(filter.m_blackClipHistogram.begin(), filter.m_blackClipHistogram.end()), 8000u);
}

TEST(LocalContrast, TheTuningFileShowsLevelsAndCannotBreakIt) {
    const CDIBPtr src = SceneImage(30, 20, PixelFormat::BGR24);
    Params params = Curves(1, 1);
    params.weightMode = LevelsWeightMode::GIWO;
    // Computed before the tuning file exists, so these are the levels of the default tuning. The
    // radii 5 and 12 are those set by Curves.
    const LocalLevels levels = ComputeLocalLevels(src, {5, 12}, {});
    const TuningFile file(
        "[LocalLevels]\nDebug=2\nIterDivFac=0\nMFac=0\nDFac=-1\n[GIWO]\nDivFac=0\n[LCE]\nMOGNumCurves="
        "1\nMaxDarkeningFac=9");
    // With Debug=2 the filter returns the white levels in place of the enhanced picture, and the
    // zero and negative factors must leave them as they were.
    EXPECT_TRUE(SameImage(Enhance(src, params), levels.white));
    // A count of 1 is not accepted and reads as 15, whereas the 9 below is taken as written.
    EXPECT_EQ(CLCELightCurve().GetTuning().MOGNumCurves, 15);
    EXPECT_EQ(CLCELightCurve().GetTuning().MaxDarkeningFac, 9);
}

TEST(LocalToneTable, AGainLiftsShadowsFullyAndHighlightsLess) {
    GainCurve curve = UnitGainCurve();
    // Just row 7 gets a gain; row 6 must stay at 1. An entry is found at level * 256 + value.
    curve[7] = 2;
    const std::vector<float> table = BuildLocalToneTable(curve, true);
    EXPECT_NEAR(table[6 * 256 + 200], 1, 1e-4);
    EXPECT_NEAR(table[7 * 256 + 10], 2, 1e-2);
    EXPECT_EQ(table[7 * 256], 2);
    // The gain is cubed inside the logarithm, 49 * 8 + 1 = 393, so a gain of 2 lifts white by
    // about 1.15.
    EXPECT_NEAR(table[7 * 256 + 255], std::cbrt(std::log(393) / std::log(50)), 1e-4);
}

TEST(LightCurve, SlidersAndEqualiserShapeTheCurves) {
    CLCELightCurve light;
    light.BuildSimpleCurves(1, 0, 0);
    // Level 30 still has the full weight, so the result is exactly 1 + 5.
    EXPECT_EQ(light.GetBrightenCurve()[30], 6);
    EXPECT_NEAR(light.GetBrightenCurve()[130], 1 + 5 * std::exp(-2), 1e-12);
    EXPECT_EQ(light.GetDarkenCurve(), UnitGainCurve());
    light.BuildSimpleCurves(0, 0, -1);
    EXPECT_EQ(light.GetBrightenCurve()[200], 1.25);
    EXPECT_EQ(light.GetDarkenCurve()[200], 2);

    light.BuildEqualiserCurves(std::array{-1.0, 1.0}, std::array{1.0, 0.0});
    // The first point pushes this level below 1 and is floored before the second adds 2.5; without
    // that floor in between the result would be less than 3.5.
    EXPECT_EQ(light.GetBrightenCurve()[255], 3.5);
    EXPECT_EQ(light.GetDarkenCurve()[0], 1.5);
}

TEST(LightCurve, AutomaticCurvesStopWhereClippingBegins) {
    CLCELightCurve light;
    GainCurve curve{};
    // Without histograms both builders must refuse. The second call runs just because the first
    // returns false.
    EXPECT_FALSE(light.BuildAutoBrightenCurve(1, 60, 1, curve) || light.BuildAutoDarkenCurve(1, 70, 1, curve));

    // Forty million pixels of value 100, whose clip mass does not fit 32 bits.
    std::vector<std::uint32_t> histogram(kJointHistogramSize);
    histogram[90 * 256 + 100] = 40'000'000;
    histogram[90 * 256 + 250] = 1;
    light.SetHistograms(histogram, histogram);
    curve.fill(2);
    // Such an amplitude moves the thresholds to the ends of the range, 1 for brightening and 254
    // for darkening. Value 100 then weighs 100 and 155, and value 250 weighs 250 and 5.
    EXPECT_EQ(light.BrightenClipMass(curve, 1e9), 40'000'000ull * 100 + 250);
    EXPECT_EQ(light.DarkenClipMass(curve, 1e9), 40'000'000ull * 155 + 5);

    ASSERT_TRUE(light.BuildAutoBrightenCurve(1, 60, 1, curve));
    // From 257.5 / 100 = 2.575 on, the threshold drops to 100 and the large count starts to clip,
    // so the search must settle at that edge.
    EXPECT_NEAR(curve[90], 2.575, 0.01);
    ASSERT_TRUE(light.BuildAutoDarkenCurve(1, 70, 1, curve));
    // Likewise, 255 - 255.5 / gain reaches 100 at a gain of 255.5 / 155, about 1.65.
    EXPECT_NEAR(curve[90], 255.5 / 155, 0.01);
    light.SetPerceptualThresholds(true);
    ASSERT_TRUE(light.BuildAutoBrightenCurve(1, 60, 1, curve));
    // Checked through the tone table: the gain found must take value 100 just past the top of the
    // range.
    EXPECT_NEAR(BuildLocalToneTable(curve, false)[90 * 256 + 100], 256.5, 1);
}

// Unchanged histograms are not loaded again; a changed one, or one that is left out, reloads what is given.
TEST(LightCurve, AChangedHistogramIsLoadedAgain) {
    CLCELightCurve light;
    GainCurve curve;
    curve.fill(2);
    std::vector<std::uint32_t> histogram(kJointHistogramSize);
    using Masses = std::pair<std::uint64_t, std::uint64_t>;
    // Writes into the same buffer each time, so a check that looked at the address alone would
    // miss the change.
    const auto load = [&](std::uint32_t count, bool both) {
        histogram[90 * 256 + 100] = count;
        light.SetHistograms(histogram,
                            both ? std::span<const std::uint32_t>(histogram) : std::span<const std::uint32_t>());
        return Masses(light.BrightenClipMass(curve, 1e9), light.DarkenClipMass(curve, 1e9));
    };
    EXPECT_EQ(load(1, true), Masses(100, 155));
    EXPECT_EQ(load(1, true), Masses(100, 155));
    EXPECT_EQ(load(2, true), Masses(200, 310));
    // With the darkening histogram left out, its mass stays at 2 * 155 = 310 while the brightening
    // one follows the new count.
    EXPECT_EQ(load(3, false), Masses(300, 310));
    EXPECT_EQ(load(3, false), Masses(300, 310));
}

TEST_FILTER_CONTRACT(Lighting, Case<CLocalContrastEnhancement>("LocalContrast", [](Params& params, SIZE) {
                         params = Curves(1.4, 1.1);
                         // Fills in -100 to 155, which the next line turns into gains from 1.5 at
                         // level 0 through 1 at level 100 to 0.225 at level 255. The contract thus
                         // runs with gains that depend on the local level, on both sides of 1.
                         std::iota(params.whiteCurve.begin(), params.whiteCurve.end(), -100);
                         for (double& gain : params.whiteCurve) gain = 1 - gain / 200;
                         params.levelsSource = LevelsSource::MinimumAndMaximum;
                     }));

}  // namespace
}  // namespace ovk::test
