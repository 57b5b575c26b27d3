/*
 * Compares every sample of the mask from MakeEdgeMask with a plain recomputation on small noise
 * images, in grey and colour at 8 and 16 bits per channel. The source is first brought to one grey
 * channel of its own depth, then blurred, then put through the 3 x 3 Sobel sums. The comparison is
 * exact, so a change in the rounding, the clamping or the order of these stages fails it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/sharpen/edge_mask.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/convert/direct_converters.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The Sobel magnitude of the grey copy blurred with radius 1 and cut edges, rounded to even, in a frame of zeros.
TEST(EdgeMaskExact, IsTheSobelMagnitudeOfTheBlurredGrey) {
    for (const PixelFormat format :
         {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::Gray16, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(19, 14, format, 7);
        const CDIBPtr grey = format == PixelFormat::RGBA64  ? ConvertRGBA16ToGray16(src)
                             : format == PixelFormat::BGR24 ? ConvertPixelFormat(src, PixelFormat::Gray8)
                                                            : src;
        CGaussianBlurParams params;
        params.radius = 1.0f;
        params.normalizeEdges = true;
        const CDIBPtr smooth = CGaussianBlur().Run(grey, params);
        const CDIBPtr mask = MakeEdgeMask(src, {}).mask;
        ASSERT_TRUE(smooth && mask);
        ASSERT_EQ(mask->GetBitCount(), grey->GetBitCount());
        const int max = grey->GetBitCount() == 8 ? 255 : 65535;
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 19; ++x) {
                int expected = 0;
                // The outermost pixels lack a full 3 x 3 neighbourhood, so in 19 x 14 only x from
                // 1 to 17 and y from 1 to 12 have a gradient.
                if (x > 0 && y > 0 && x < 18 && y < 13) {
                    const auto at = [&](int dx, int dy) { return PixelAtMemoryRow(smooth, x + dx, y + dy)[0]; };
                    const int gx = (at(-1, -1) + 2 * at(-1, 0) + at(-1, 1)) - (at(1, -1) + 2 * at(1, 0) + at(1, 1));
                    const int gy = (at(-1, -1) + 2 * at(0, -1) + at(1, -1)) - (at(-1, 1) + 2 * at(0, 1) + at(1, 1));
                    // The factors go to float before the multiplication because a 16-bit sum can
                    // reach 4 * 65535 = 262140, whose square overflows an int.
                    const float length = std::sqrt(static_cast<float>(gx) * gx + static_cast<float>(gy) * gy);
                    expected = std::min(static_cast<int>(std::nearbyint(length)), max);
                }
                ASSERT_EQ(PixelAtMemoryRow(mask, x, y)[0], expected)
                    << testing::PrintToString(format) << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
