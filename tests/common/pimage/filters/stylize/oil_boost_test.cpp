#include <algorithm>

#include "common/pimage/filters/stylize/oil_paint.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// The boost of the dominant colour written out: a large step where the sample has much room in the boost's
// direction, a small one where it has some, none where it has little; the result is limited to a byte.
Rgba PlainBoost(Rgba pixel, int k) {
    int& r = pixel[0];
    int& g = pixel[1];
    int& b = pixel[2];
    const auto boost = [k](int& sample, int large, int small) {
        if ((sample < 140 && k > 0) || (sample > 100 && k < 0)) {
            sample = std::clamp(sample + large * k, 0, 255);
        } else if ((sample < 180 && k > 0) || (sample > 60 && k < 0)) {
            sample = std::clamp(sample + small * k, 0, 255);
        }
    };
    if (b > r && b > g) {
        boost(b, 10, 5);
    } else if (r > g) {
        boost(r, 6, 3);
    } else {
        boost(g, 3, 1);
    }
    return pixel;
}

TEST(OilPaint, BoostsTheDominantColorByItsStep) {
    constexpr int kLevels[] = {0, 60, 61, 100, 101, 139, 140, 179, 180, 230};
    constexpr int kCount = std::size(kLevels);
    const CDIBPtr src = CreateDIB(kCount * kCount, kCount, PixelFormat::BGR24);
    for (int y = 0; y < kCount; ++y) {
        for (int x = 0; x < kCount * kCount; ++x)
            SetPixelAt(src, x, y, {kLevels[x / kCount], kLevels[x % kCount], kLevels[y], 255});
    }
    for (const int boost : {-9, -3, -1, 1, 2, 4, 13}) {
        COilPaintParams params;
        params.m_boost = boost;
        const CDIBPtr result = COilPaint().Run(src, params);
        ASSERT_TRUE(result);
        for (int y = 0; y < kCount; ++y) {
            for (int x = 0; x < kCount * kCount; ++x) {
                ASSERT_EQ(PixelAt(result, x, y), PlainBoost(PixelAt(src, x, y), boost))
                    << "boost " << boost << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk
