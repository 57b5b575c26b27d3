/*
 * Runs the stylize filters on small pictures whose right result is known by hand or from a slower
 * loop. The tone filters get a ramp in which the column number is the grey level, so the value
 * read back at a column is the filter's answer for that level. Oil paint and median run on noise
 * instead, and are compared pixel by pixel with MeanOfMode and SortedMiddle, which work out each
 * window from scratch.
 */
#include <algorithm>
#include <map>
#include <set>

#include "common/pimage/filters/stylize/crosshatch.h"
#include "common/pimage/filters/stylize/emboss.h"
#include "common/pimage/filters/stylize/median.h"
#include "common/pimage/filters/stylize/oil_paint.h"
#include "common/pimage/filters/stylize/posterize.h"
#include "common/pimage/filters/stylize/solarize.h"
#include "common/pimage/filters/stylize/threshold.h"
#include "platform/rect.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

// Each case names a filter, may set parameters through a callback, and may relax the contract.
// Emboss gives up keepsFormat because its result is Gray8 unless m_restoreFormat is set.
TEST_FILTER_CONTRACT(Stylize, Case<CSolarize>("Solarize", [](auto& params, SIZE) { params.m_threshold = 128; }),
                     Case<CCrosshatch>("Crosshatch"), Case<CEmboss>("Emboss", {}, {.keepsFormat = false}),
                     Case<CThreshold>("Threshold"),
                     Case<COilPaint>("OilPaint", [](auto& params, SIZE) { params.m_radius = 3; }),
                     Case<CPosterize>("Posterize"), Case<CMedian>("Median"));

// Each column has its number as its grey level.
CDIBPtr Ramp(PixelFormat format = PixelFormat::BGR24, int height = 1) {
    return PaintImage(256, height, format, [](int x, int) { return UnitColor{x / 255.0, x / 255.0, x / 255.0}; });
}

// The list is taken by value and overwritten in place, so the column numbers that go in come back
// as levels. It reads the first row only, which matters for filters that treat edges differently.
std::vector<int> LevelsAt(const CDIBPtr& image, std::vector<int> columns) {
    for (int& x : columns) x = PixelAt(image, x, 0)[1];
    return columns;
}

TEST(Solarize, InvertsOneSideOfTheThreshold) {
    CSolarizeParams params;
    params.m_threshold = 100;
    // Level 99 lies below the threshold and becomes 255 - 99 = 156. The threshold level itself
    // stays as it is in both directions.
    EXPECT_EQ(LevelsAt(CSolarize().Run(Ramp(), params), {99, 100, 101}), (std::vector{156, 100, 101}));
    params.m_invertAbove = true;
    EXPECT_EQ(LevelsAt(CSolarize().Run(Ramp(), params), {99, 100, 101}), (std::vector{99, 100, 154}));
}

TEST(Crosshatch, SpreadsADotIntoItsPattern) {
    const CDIBPtr src = FlatImage(11, 11, PixelFormat::BGR24, {0.4, 0.4, 0.4});
    SetPixelAt(src, 5, 5, {152, 152, 152});
    CPlainFilterParams params;
    const CDIBPtr result = CCrosshatch().Run(src, params);
    // The dot stands 50 above the ground of 102, and a fifth of that, 10, is added or taken away.
    // Nine cells rise and four fall, so the picture gains 5 * 10 = 50 in sum, as much as the dot
    // held.
    const int expected[3][3] = {{112, 112, 92}, {112, 102, 102}, {92, 102, 112}};
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(PixelAt(result, 5 + dx, 5 + dy)[0], expected[std::abs(dy)][std::abs(dx)]);
    }
}

TEST(Emboss, LightsASlopeByItsDirection) {
    CEmbossParams params;
    params.m_elevation = 45;
    params.m_depth = 255;  // The ramp then rises at 45 degrees.
    // A ramp rising to the right faces left. Light from 180 degrees meets it head on, light from 0
    // degrees grazes it and gives 0, and light from the side gives half, 127.
    for (const auto& [azimuth, shade] : {std::pair{180, 254}, {0, 0}, {90, 127}}) {
        params.m_azimuth = azimuth;
        const CDIBPtr result = CEmboss().Run(Ramp(PixelFormat::BGR24, 3), params);
        EXPECT_EQ(result->GetFormat(), PixelFormat::Gray8);
        EXPECT_EQ(PixelAt(result, 100, 1)[0], shade);
        // Row 0 is an edge, where the surface counts as flat: 255 * sin 45 degrees is 180. That is
        // why the ramp has three rows, with the slope read in the middle one.
        EXPECT_EQ(LevelsAt(result, {0, 100}), (std::vector{180, 180}));
    }
    // Brighter toward the top of the picture, which faces a light at 90 degrees.
    const CDIBPtr upward = PaintImage(3, 3, PixelFormat::Gray8, [](int, int y) { return UnitColor{(9 - y) / 255.0}; });
    // The azimuth is still 90 from the last pass of the loop above.
    EXPECT_EQ(PixelAt(CEmboss().Apply(upward, params), 1, 1)[0], 254);
    params.m_restoreFormat = true;
    EXPECT_EQ(CEmboss().Run(Ramp(), params)->GetFormat(), PixelFormat::BGR24);
}

TEST(Threshold, BlackensUpToTheLevelAndRefusesOtherFormats) {
    CThresholdParams params;
    params.m_threshold = 50;
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::Gray8}) {
        params.m_keepPixel = false;
        EXPECT_EQ(LevelsAt(CThreshold().Run(Ramp(format), params), {50, 51}), (std::vector{0, 255}));
        params.m_keepPixel = true;
        EXPECT_EQ(LevelsAt(CThreshold().Run(Ramp(format), params), {50, 51}), (std::vector{0, 51}));
    }
    EXPECT_FALSE(CThreshold().Apply(Ramp(PixelFormat::BGRA32), params));
}

Rgba MeanOfMode(const CDIBPtr& src, POINT at, int radius, int shift) {
    // The window is cut at the picture's edges rather than padded: at a corner, radius 2 leaves 3
    // by 3 pixels, and radius 40 takes in the whole picture.
    const RECT window = IntersectRect(InflateRect({at.x, at.y, at.x + 1, at.y + 1}, radius, radius), src->GetRect());
    std::map<int, Rgba> buckets;  // The fourth sum is the count.
    for (int y = window.top; y < window.bottom; ++y) {
        for (int x = window.left; x < window.right; ++x) {
            const Rgba pixel = PixelAt(src, x, y);
            // The division comes before the shift. Red 80, green 160 and blue 240 give 1200 / 8 =
            // 150, and a shift of 5 puts that in bucket 4.
            Rgba& sums = buckets[(2 * pixel[0] + 5 * pixel[1] + pixel[2]) / 8 >> shift];
            sums = {sums[0] + pixel[0], sums[1] + pixel[1], sums[2] + pixel[2], sums[3] + 1};
        }
    }
    // The map is ordered and max_element returns the first maximum, so a tie goes to the darkest
    // bucket.
    const Rgba mode = std::ranges::max_element(buckets, {}, [](const auto& entry) { return entry.second[3]; })->second;
    return {mode[0] / mode[3], mode[1] / mode[3], mode[2] / mode[3], 255};
}

TEST(OilPaint, TakesTheMeanOfTheMostFrequentLevel) {
    const CDIBPtr src = NoiseImage(17, 24, PixelFormat::BGR24);
    // The shift is what the level count should lead to: 17 levels round up to 32 buckets, a shift
    // of 3. Of the odd counts, -1 gives two buckets and 300 gives eight.
    for (const auto& [radius, levels, shift] :
         {std::tuple{0, 8, 5}, {2, -1, 7}, {3, 17, 3}, {1, 255, 0}, {40, 300, 5}}) {
        COilPaintParams params;
        params.m_radius = radius;
        params.m_levels = levels;
        const CDIBPtr result = COilPaint().Run(src, params);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 17; ++x) ASSERT_EQ(PixelAt(result, x, y), MeanOfMode(src, {x, y}, radius, shift));
        }
    }
}

TEST(OilPaint, BoostsTheDominantColorWithoutWrapping) {
    // With a single pixel the window holds nothing else, so the default radius does not matter.
    // Blue 130 has much room and gains 10 * 2, blue 150 has less and gains 5 * 2, and green 180
    // has too little to move. The steps of 20 and -30 would leave the byte range and stop at 255
    // and 0.
    const std::tuple<int, Rgba, Rgba> cases[] = {
        {2, {60, 90, 150}, {60, 90, 160, 255}},  {2, {60, 90, 130}, {60, 90, 150, 255}},
        {20, {60, 90, 130}, {60, 90, 255, 255}}, {-30, {120, 9, 9}, {0, 9, 9, 255}},
        {-2, {9, 80, 9}, {9, 78, 9, 255}},       {5, {9, 180, 9}, {9, 180, 9, 255}}};
    for (const auto& [boost, pixel, expected] : cases) {
        const CDIBPtr src = CreateDIB(1, 1, PixelFormat::BGR24);
        SetPixelAt(src, 0, 0, pixel);
        COilPaintParams params;
        params.m_boost = boost;
        EXPECT_EQ(PixelAt(COilPaint().Run(src, params), 0, 0), expected);
    }
}

TEST(Posterize, StepsAtTheKnownLevels) {
    CPosterizeParams params;
    // A count of 0 still leaves two levels, black and white.
    params.m_levelCount = 0;
    EXPECT_EQ(LevelsAt(CPosterize().Run(Ramp(), params), {128, 129}), (std::vector{0, 255}));
    params.m_levelCount = 4;
    EXPECT_EQ(LevelsAt(CPosterize().Run(Ramp(), params), {64, 65, 130, 131, 196, 197}),
              (std::vector{0, 86, 86, 174, 174, 255}));
    params.m_levelCount = 255;
    const CDIBPtr fine = CPosterize().Run(Ramp(), params);
    EXPECT_EQ(std::set(fine->GetRow(0), fine->GetRow(0) + 256 * 3).size(), 86u);
}

Rgba SortedMiddle(const CDIBPtr& src, POINT at, const std::vector<POINT>& neighbours) {
    Rgba result = PixelAt(src, at.x, at.y);
    for (int channel = 0; channel < 3; ++channel) {
        std::vector values{result[channel]};
        for (const POINT step : neighbours) {
            const POINT other{at.x + step.x, at.y + step.y};
            if (PtInRect(src->GetRect(), other)) values.push_back(PixelAt(src, other.x, other.y)[channel]);
        }
        std::ranges::sort(values);
        // Neighbours outside the picture were left out, so the number of values can be even; the
        // lower of the two middle ones is then taken, index 1 of 4.
        result[channel] = values[(values.size() - 1) / 2];
    }
    return result;
}

TEST(Median, EqualsSortingEveryWindow) {
    const std::pair<MedianWindow, std::vector<POINT>> windows[] = {
        {MedianWindow::Square, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}},
        {MedianWindow::Sides, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}},
        {MedianWindow::Diagonals, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}};
    CMedianParams params;
    for (const PixelFormat format :
         {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::RGBA64}) {
        // In the two narrow sizes no pixel has a complete window, so the edge rule alone decides.
        for (const SIZE size : {SIZE{40, 22}, SIZE{1, 4}, SIZE{2, 3}}) {
            const CDIBPtr src = NoiseImage(size.cx, size.cy, format);
            for (const auto& [window, neighbours] : windows) {
                params.m_windowMode = window;
                const CDIBPtr result = CMedian().Run(src, params);
                for (int y = 0; y < size.cy; ++y) {
                    for (int x = 0; x < size.cx; ++x)
                        ASSERT_EQ(PixelAt(result, x, y), SortedMiddle(src, {x, y}, neighbours));
                }
            }
        }
    }
    params.m_windowMode = MedianWindow{3};
    EXPECT_FALSE(CMedian().Run(Ramp(), params));
}

}  // namespace
}  // namespace ovk
