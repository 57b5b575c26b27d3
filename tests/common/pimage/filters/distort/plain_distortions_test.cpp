/*
 * Compares three distortion filters with models written out in the tests. Shear and the circle's
 * rim are checked pixel by pixel on a noise source, where a sample from the wrong place is likely
 * to show as a wrong colour. The weave is judged only by the width of its gaps, which WidestGap
 * measures on a flat source. The models repeat the truncations to whole pixels, since rounding
 * instead could move an edge by one pixel.
 */
#include <algorithm>
#include <cmath>

#include "common/pimage/filters/distort/antialias_around_circle.h"
#include "common/pimage/filters/distort/shear.h"
#include "common/pimage/filters/distort/weave.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

constexpr int kWidth = 61;
constexpr int kHeight = 47;
constexpr Rgba kFill{9, 140, 230, 255};

TEST(Shear, ReadsTheTruncatedPositionAboutTheTruncatedPivot) {
    const CDIBPtr src = NoiseImage(kWidth, kHeight, PixelFormat::BGR24);
    for (const auto& [amount, pivot] : {std::pair{40, 333}, {-70, -170}, {25, 111}}) {
        for (const bool vertical : {false, true}) {
            CShearParams params;
            params.m_amount = amount;
            params.m_pivot = pivot;
            params.m_vertical = vertical;
            params.m_interpolation = Interpolation::Nearest;
            params.m_fillColor = RGB(kFill[0], kFill[1], kFill[2]);
            const CDIBPtr result = CShear().Run(src, params);
            ASSERT_TRUE(result);
            const double k = amount * 0.003;
            const double p = pivot * 0.001 + 0.5;
            // The pivot is cut to a whole row or column before use: with pivot 333, p is 0.833, so
            // 39.15 gives row 39 and 50.81 gives column 50.
            const double pivotRow = std::trunc(p * kHeight);
            const double pivotColumn = std::trunc(p * kWidth);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const double sx = vertical ? x : x + (y - pivotRow) * k;
                    const double sy = vertical ? y + (x - pivotColumn) * k : y;
                    // Tested before the cast, which cuts toward zero and would turn -0.68 into
                    // column 0. With amount 40 and pivot 333, row 0 shifts by -39 * 0.12 = -4.68,
                    // so x = 4 takes the fill while x = 5 reads column 0.
                    const bool inside = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
                    const Rgba expected =
                        inside ? PixelAtMemoryRow(src, static_cast<int>(sx), static_cast<int>(sy)) : kFill;
                    ASSERT_EQ(PixelAtMemoryRow(result, x, y), expected)
                        << amount << ", " << pivot << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(AntialiasAroundCircle, BlendsTheRimByItsDistanceBeyondTheRadius) {
    for (const SIZE size : {SIZE{kWidth, kHeight}, SIZE{40, 66}}) {
        const CDIBPtr src = NoiseImage(size.cx, size.cy, PixelFormat::BGR24);
        CAntialiasAroundCircleParams params;
        params.m_fillColor = RGB(kFill[0], kFill[1], kFill[2]);
        const CDIBPtr result = CAntialiasAroundCircle().Run(src, params);
        ASSERT_TRUE(result);
        const double cx = size.cx / 2.0;
        const double cy = size.cy / 2.0;
        // The shorter side sets the radius, hence one landscape and one portrait size: 47 gives
        // 22.38 and 40 gives 19.05.
        const double radius = std::min(size.cx, size.cy) * 0.47619047619047616;
        const double reach = std::trunc(radius);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                const bool corner = std::abs(x - std::trunc(cx)) >= reach && std::abs(y - std::trunc(cy)) >= reach;
                const Rgba in = PixelAtMemoryRow(src, x, y);
                Rgba expected = in;
                if (corner || d >= radius + 1) {
                    expected = kFill;
                } else if (d - radius > 0) {
                    // Across the one-pixel rim t grows from 0 to 1 and the blend is truncated: at
                    // t = 0.25 a channel of 100 against a fill of 140 becomes 75 + 35 = 110.
                    const double t = d - radius;
                    for (int c = 0; c < 3; ++c) expected[c] = static_cast<int>(in[c] * (1 - t) + kFill[c] * t);
                }
                ASSERT_EQ(PixelAtMemoryRow(result, x, y), expected) << size.cx << " at " << x << ", " << y;
            }
        }
    }
}

// The longest run of fill-coloured pixels along any row or column: the gaps between strands, where neither is on top.
int WidestGap(const CDIBPtr& image, bool alongRows) {
    const int lines = alongRows ? image->GetHeight() : image->GetWidth();
    const int length = alongRows ? image->GetWidth() : image->GetHeight();
    int widest = 0;
    for (int line = 0; line < lines; ++line) {
        int run = 0;
        for (int i = 0; i < length; ++i) {
            const Rgba pixel = alongRows ? PixelAt(image, i, line) : PixelAt(image, line, i);
            // The weave test leaves the fill colour at its default, so this count relies on that
            // default being black.
            run = pixel == Rgba{0, 0, 0, 255} ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

TEST(Weave, GapsAreTheTruncatedShareOfTheStrandMadeEven) {
    constexpr int kSide = 200;
    const CDIBPtr white = FlatImage(kSide, kSide, PixelFormat::BGR24, {1, 1, 1});
    for (const auto& [strandWidth, gapWidth] :
         {std::pair{100, 61}, {150, 90}, {100, 70}, {100, 5}, {120, 37}, {80, 130}}) {
        CWeaveParams params;
        params.m_strandWidth = strandWidth;
        params.m_gapWidth = gapWidth;
        const CDIBPtr result = CWeave().Run(white, params);
        ASSERT_TRUE(result);
        const auto strand = static_cast<int>(kSide * strandWidth * 0.001);
        const auto wanted = static_cast<int>(gapWidth * strand * 0.004);
        // Odd widths go up by one, and 2 is the least. For 100 and 70 the strand is 20, 5.6 is cut
        // to 5 and the gap is 6; for 100 and 5, 0.4 is cut to 0 and the gap is 2.
        const int gap = std::max(wanted % 2 ? wanted + 1 : wanted, 2);
        EXPECT_EQ(WidestGap(result, true), gap) << strandWidth << ", " << gapWidth;
        EXPECT_EQ(WidestGap(result, false), gap) << strandWidth << ", " << gapWidth;
    }
}

}  // namespace
}  // namespace ovk
