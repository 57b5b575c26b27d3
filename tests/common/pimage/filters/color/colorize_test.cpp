/*
 * Checks CColorize on a noise image against a direct computation for each pixel: the grey level is
 * worked out first and then coloured by Sextant. The hue and saturation pairs include an untinted
 * one and a negative hue.
 */
#include <array>

#include "common/pimage/filters/color/colorize.h"
#include "tests/common/pimage/filters/color/sextant.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

TEST(Colorize, EveryPixelTakesTheColourOfItsRoundedGreyLevel) {
    const CDIBPtr src = NoiseImage(64, 32, PixelFormat::BGR24);
    for (const auto& [hue, saturation] :
         {std::pair{0, 0}, {7, 100}, {33, 60}, {50, 35}, {71, 80}, {95, 100}, {-25, 20}}) {
        CColorizeParams params;
        params.m_hue = hue;
        params.m_saturation = saturation;
        const CDIBPtr result = CColorize().Run(src, params);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->GetSize(), (SIZE{64, 32}));
        ASSERT_TRUE(EveryPixelIs(result,
                                 [&](int x, int y) {
                                     const Rgba in = PixelAt(src, x, y);
                                     // Adding 500 before the division rounds to the nearest level:
                                     // pure red gives 76245, which becomes 76.
                                     const int level = (299 * in[0] + 587 * in[1] + 114 * in[2] + 500) / 1000;
                                     // Settings are in hundredths. The level is divided by 256, so
                                     // even white stays just below full lightness.
                                     const auto [red, green, blue] =
                                         Sextant(static_cast<float>(hue * 0.01), static_cast<float>(saturation * 0.01),
                                                 static_cast<float>(level) / 256, 255);
                                     return Rgba{red, green, blue, 255};
                                 }))
            << hue << ", " << saturation;
    }
}

}  // namespace
}  // namespace ovk
