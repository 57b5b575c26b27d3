/*
 * Rebuilds the local levels with slow, plain loops and compares every pixel. The first test checks
 * one weighted step against Box and explicit weights, the second checks that ComputeLocalLevels
 * chains such steps over a list of radii, and the third checks how colour is reduced to grey
 * before the steps. The second test takes the step functions as given, so a fault inside a
 * weighted step shows up in the first test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/pimage/develop/corrections/lighting/local_levels.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Coordinates beyond the plane read its nearest edge pixel.
int At(const CDIB& plane, int x, int y) {
    return plane.GetRow(std::clamp(y, 0, plane.GetHeight() - 1))[std::clamp(x, 0, plane.GetWidth() - 1)];
}

// A box of 2h + 1 samples, across and then down; a full box rounds with h + 1, a cut one truncates.
std::vector<int> Box(const CDIB& plane, int h) {
    const int width = plane.GetWidth();
    const int height = plane.GetHeight();
    std::vector<int> values(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) values[y * width + x] = At(plane, x, y);
    }
    // The second pass works on the rounded results of the first, so swapping the directions could
    // change the values.
    for (const bool across : {true, false}) {
        std::vector<int> out(values.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int sum = 0;
                int count = 0;
                for (int i = -h; i <= h; ++i) {
                    const int cx = across ? x + i : x;
                    const int cy = across ? y : y + i;
                    // Samples outside are left out here, not replaced by the edge, so the count
                    // shrinks near the border and picks the other rounding below.
                    if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
                    sum += values[cy * width + cx];
                    ++count;
                }
                // With h = 1 a full sum of 10 gives (10 + 2) / 3 = 4, while a box cut to two
                // samples with sum 7 gives 3. With h = 0 every pass adds 1 to the value, which is
                // why the result is capped at 255.
                out[y * width + x] = std::min((count == 2 * h + 1 ? sum + h + 1 : sum) / count, 255);
            }
        }
        values = out;
    }
    return values;
}

TEST(LevelSteps, TheWeightedStepAveragesTheBoxWithSigmaAndSmcmWeights) {
    const CDIBPtr input = SceneImage(61, 19, PixelFormat::Gray8);
    const int width = input->GetWidth();
    const int height = input->GetHeight();
    const struct {
        LevelsWeightMode mode;
        std::function<int(int)> weight;
    } modes[] = {
        {LevelsWeightMode::Sigma, [](int d) { return std::abs(d) <= 30 ? 1 : 0; }},
        {LevelsWeightMode::SMCM,
         [](int d) { return static_cast<int>(4096 * std::pow(2.71828, -(d * d) / (35.0 * 35.0))); }},
    };
    for (const auto& [mode, weight] : modes) {
        for (const int radius : {1, 2, 5, 9, 30}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", radius " << radius);
            const CDIBPtr got = LevelsWeightedStep(*input, radius, mode, {});
            ASSERT_TRUE(got);
            // The radius is split between the box and the spread of the taps. Radius 5 gives q =
            // 2, p = 3, n = 7 and s = 3, so the taps lie at -3, 0 and 3. As n / 2 equals p, each
            // of these radii takes nine taps.
            const int q = radius / 2;
            const int p = radius - q;
            const int n = 2 * p + 1;
            const int s = std::max(1, n / 2);
            const std::vector<int> box = Box(*input, q);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int v = At(*input, x, y);
                    // The pixel itself always takes part with weight 4096, so the divisor can't be
                    // zero even when no tap is similar enough to count.
                    unsigned weights = 4096;
                    unsigned sum = v * 4096;
                    for (int k = 0; k < n; k += s) {
                        for (int j = x - p; j <= x + p; j += s) {
                            const int b =
                                box[std::clamp(y - p + k, 0, height - 1) * width + std::clamp(j, 0, width - 1)];
                            // The weight depends on how far the box average is from the unblurred
                            // pixel, not on the distance in the picture.
                            weights += weight(b - v);
                            sum += weight(b - v) * b;
                        }
                    }
                    // Adding half of the weights first rounds the quotient to the nearest level.
                    ASSERT_EQ(At(*got, x, y), static_cast<int>(((weights >> 1) + sum) / weights)) << x << ", " << y;
                }
            }
        }
    }
}

// The radii run r, (r + 1) / d, … while at least the least radius, smallest first: d = 2 and at least 10 for medians,
// d = 5 and at least 1 for weighted steps.
TEST(LocalLevels, RunStepsFromTheSmallestRadiusOfTheDividedListUpToTheRadius) {
    const CDIBPtr src = SceneImage(47, 31, PixelFormat::Gray8);
    const struct {
        LevelsWeightMode mode;
        int radius;
        std::vector<int> radii;
    } cases[] = {
        {LevelsWeightMode::Median, 40, {10, 20, 40}}, {LevelsWeightMode::Median, 19, {10, 19}},
        {LevelsWeightMode::Median, 9, {9}},           {LevelsWeightMode::GIWO, 30, {1, 6, 30}},
        {LevelsWeightMode::Sigma, 4, {1, 4}},         {LevelsWeightMode::SMCM, 3, {3}},
    };
    // Weighted radius 30 is followed by 31 / 5 = 6 and 7 / 5 = 1, then 2 / 5 = 0 ends the list.
    // The given radius itself is kept even below the least one, as with the median of 9.
    for (const auto& [mode, radius, radii] : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", radius " << radius);
        CDIBPtr expected = src;
        for (const int r : radii) {
            // Each step takes the result of the one before, so the order of the radii matters.
            expected = mode == LevelsWeightMode::Median ? LevelsMedianStep(*expected, r, {})
                                                        : LevelsWeightedStep(*expected, r, mode, {});
        }
        // Black and white get the same radius and the same luminance source, so both must equal
        // the one expected plane.
        const LocalLevels levels = ComputeLocalLevels(src, {radius, radius, LevelsSource::Luminance, mode}, {});
        ASSERT_TRUE(levels);
        for (int y = 0; y < src->GetHeight(); ++y) {
            for (int x = 0; x < src->GetWidth(); ++x) {
                ASSERT_EQ(At(*levels.black, x, y), At(*expected, x, y)) << x << ", " << y;
                ASSERT_EQ(At(*levels.white, x, y), At(*expected, x, y)) << x << ", " << y;
            }
        }
    }
}

// A median step of radius 0 compares each grey value with its box of one sample, which rounds up by one in each
// direction, so the levels are the grey form of the source plus two.
TEST(LocalLevels, TheGreyFormIsTheRoundedLuminanceOrTheChannelExtremes) {
    const struct {
        PixelFormat format;
        int bits;
        int red;
        int green;
        int blue;
    } formats[] = {
        {PixelFormat::BGR24, 8, 2, 1, 0},
        {PixelFormat::BGRA32, 8, 2, 1, 0},
        {PixelFormat::RGBA64, 16, 0, 1, 2},
    };
    for (const auto& [format, bits, red, green, blue] : formats) {
        const CDIBPtr src = SceneImage(23, 7, format);
        const int channels = src->GetBitCount() / bits;
        if (bits == 8) {
            // A luminance of exactly 28.5, which rounds up.
            BYTE* first = src->GetRow(0);
            // 114 * 250 = 28500, and adding 500 before the division by 1000 makes it 29.
            first[red] = 0;
            first[green] = 0;
            first[blue] = 250;
        }
        const auto grey = [&](int x, int y, LevelsSource source, bool black) {
            const BYTE* row = src->GetRow(y);
            unsigned rgb[3];
            for (int c = 0; c < 3; ++c) {
                const int index = (x * channels + (c == 0 ? red : c == 1 ? green : blue));
                rgb[c] = bits == 8 ? row[index] : reinterpret_cast<const WORD*>(row)[index];
            }
            if (source == LevelsSource::Luminance) {
                const unsigned weighted = 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2];
                // At 16 bits the division by 1000 and the reduction to 8 bits are one truncating
                // step: full white gives 65535000 / 256000 = 255.
                return static_cast<int>(bits == 8 ? (weighted + 500) / 1000 : weighted / 256000);
            }
            // Only the black plane of MinimumAndMaximum takes the smallest channel; its white
            // plane and both planes of Maximum take the largest.
            const unsigned extreme = source == LevelsSource::MinimumAndMaximum && black
                                         ? std::min({rgb[0], rgb[1], rgb[2]})
                                         : std::max({rgb[0], rgb[1], rgb[2]});
            return static_cast<int>(extreme >> (bits - 8));
        };
        for (const LevelsSource source :
             {LevelsSource::Luminance, LevelsSource::MinimumAndMaximum, LevelsSource::Maximum}) {
            SCOPED_TRACE(testing::Message()
                         << "format " << static_cast<int>(format) << ", source " << static_cast<int>(source));
            const LocalLevels levels = ComputeLocalLevels(src, {0, 0, source, LevelsWeightMode::Median}, {});
            ASSERT_TRUE(levels);
            for (int y = 0; y < src->GetHeight(); ++y) {
                for (int x = 0; x < src->GetWidth(); ++x) {
                    // The cap matters for grey values of 254 and 255, which can't rise by two.
                    ASSERT_EQ(At(*levels.black, x, y), std::min(grey(x, y, source, true) + 2, 255)) << x << ", " << y;
                    ASSERT_EQ(At(*levels.white, x, y), std::min(grey(x, y, source, false) + 2, 255)) << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
