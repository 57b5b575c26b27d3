// Every channel of a histogram against a pixel-by-pixel count with the published luminance weights.
#include "common/pimage/develop/histogram/histogram.h"

#include "tests/support/reference_luma.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

TEST(HistogramWeights, EachChannelAndTheLuminanceOfEveryPixelLandInTheirBins) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        for (const unsigned seed : {3u, 11u}) {
            const CDIBPtr image = NoiseImage(41, 23, format, seed);
            const bool deep = MaxSample(image) > 255;
            // The index is also the value of the histogram channel in the comparison below, so
            // red, green, blue and luminance must stay at 0 to 3.
            std::array<std::vector<std::uint32_t>, 4> expected;
            expected.fill(std::vector<std::uint32_t>(256));
            for (int y = 0; y < 23; ++y) {
                for (int x = 0; x < 41; ++x) {
                    const auto [r, g, b, a] = PixelAt(image, x, y);
                    // Deep samples use weights out of 1000, 8-bit ones the truncated reference;
                    // the sum for deep white, 1000 x 65535, still fits a 32-bit int.
                    const int luminance =
                        deep ? (299 * r + 587 * g + 114 * b) / 1000 : reference::TruncatedLuma(r, g, b);
                    // The shift puts a deep sample into one of 256 bins: 65535 goes to 255 and
                    // 1000 to 3.
                    const int shift = deep ? 8 : 0;
                    ++expected[0][r >> shift];
                    ++expected[1][g >> shift];
                    ++expected[2][b >> shift];
                    ++expected[3][luminance >> shift];
                }
            }
            CHistogramSet set;
            ASSERT_TRUE(set.ComputeFromDIB(image, 1));
            for (const HistogramChannel channel :
                 {kHistogramRed, kHistogramGreen, kHistogramBlue, kHistogramLuminance}) {
                EXPECT_EQ(set.GetSlot(1).counts[channel], expected[channel])
                    << testing::PrintToString(format) << ", " << seed << ", channel " << channel;
            }
        }
    }
}

TEST(HistogramWeights, TheWeightsOfTheBytesAddUpToOne) {
    // With weights of 306, 601 and 117 of 1024, the full channels alone give 76, 149 and 29,
    // together 254, yet white must give 255: the fraction is cut once, after the sum. The small
    // values sit close to that cut: red 3 gives 918 / 1024 and so 0, red 4 gives 1224 / 1024 and
    // so 1.
    const std::pair<Rgba, int> cases[] = {{{255, 255, 255, 255}, 255}, {{1, 1, 1, 255}, 1},     {{0, 0, 255, 255}, 29},
                                          {{255, 0, 0, 255}, 76},      {{0, 255, 0, 255}, 149}, {{0, 0, 9, 255}, 1},
                                          {{4, 0, 0, 255}, 1},         {{0, 2, 0, 255}, 1},     {{3, 0, 0, 255}, 0}};
    for (const auto& [colour, luminance] : cases) {
        const CDIBPtr pixel = CreateDIB(1, 1, PixelFormat::BGR24);
        SetPixelAt(pixel, 0, 0, colour);
        CHistogramSet set;
        ASSERT_TRUE(set.ComputeFromDIB(pixel));
        EXPECT_EQ(set.GetSlot().counts[kHistogramLuminance][luminance], 1u) << testing::PrintToString(colour);
    }
}

}  // namespace
}  // namespace ovk::test
