#include <array>

#include "common/pimage/filters/color/colorize.h"
#include "tests/common/pimage/filters/color/sextant.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

TEST(Colorize, EveryPixelTakesTheColourOfItsRoundedGreyLevel) {
    const CDIBPtr src = NoiseImage(64, 32, PixelFormat::BGR24);
    for (const auto& [hue, saturation] : {std::pair{0, 0}, {7, 100}, {33, 60}, {50, 35}, {71, 80}, {95, 100}}) {
        CColorizeParams params;
        params.m_hue = hue;
        params.m_saturation = saturation;
        const CDIBPtr result = CColorize().Run(src, params);
        ASSERT_TRUE(result);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgba in = PixelAt(src, x, y);
                const int level = (299 * in[0] + 587 * in[1] + 114 * in[2] + 500) / 1000;
                const auto [red, green, blue] =
                    Sextant(static_cast<float>(hue * 0.01), static_cast<float>(saturation * 0.01),
                            static_cast<float>(level) / 256, 255);
                const Rgba expected{red, green, blue, 255};
                ASSERT_EQ(PixelAt(result, x, y), expected) << hue << ", " << saturation << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk
