#include <algorithm>
#include <cmath>

#include "common/pimage/filters/distort/antialias_around_circle.h"
#include "common/pimage/filters/distort/shear.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

constexpr int kWidth = 61;
constexpr int kHeight = 47;
constexpr Rgba kFill{9, 140, 230, 255};

// Rows count from the bottom.
Rgba Read(const CDIBPtr& image, int x, int y) {
    return PixelAt(image, x, image->GetHeight() - 1 - y);
}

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
            const double pivotRow = std::trunc(p * kHeight);
            const double pivotColumn = std::trunc(p * kWidth);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const double sx = vertical ? x : x + (y - pivotRow) * k;
                    const double sy = vertical ? y + (x - pivotColumn) * k : y;
                    const bool inside = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
                    const Rgba expected = inside ? Read(src, static_cast<int>(sx), static_cast<int>(sy)) : kFill;
                    ASSERT_EQ(Read(result, x, y), expected) << amount << ", " << pivot << " at " << x << ", " << y;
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
        const double radius = std::min(size.cx, size.cy) * 0.47619047619047616;
        const double reach = std::trunc(radius);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
                const bool corner = std::abs(x - std::trunc(cx)) >= reach && std::abs(y - std::trunc(cy)) >= reach;
                const Rgba in = Read(src, x, y);
                Rgba expected = in;
                if (corner || d >= radius + 1) {
                    expected = kFill;
                } else if (d - radius > 0) {
                    const double t = d - radius;
                    for (int c = 0; c < 3; ++c) expected[c] = static_cast<int>(in[c] * (1 - t) + kFill[c] * t);
                }
                ASSERT_EQ(Read(result, x, y), expected) << size.cx << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk
