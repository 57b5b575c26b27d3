/*
 * Compares the luminance counts that ComputeChannelHistograms returns for noise images with a
 * count made pixel by pixel.
 */
#include "common/pimage/develop/histogram/histogram.h"

#include "tests/support/reference_luma.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

// Colour pixels of 8 bits weigh red, green and blue by 306, 601 and 117 of 1024; deep ones by 299, 587 and 114 of
// 1000, the quotient cut off.
TEST(Histogram, CountsTheLuminanceOfEveryColourPixel) {
    for (const PixelFormat format : {Indexed8, BGR24, BGRA32, RGBA64}) {
        SCOPED_TRACE(testing::PrintToString(format));
        const CDIBPtr image = NoiseImage(61, 43, format, 7);
        const bool deep = format == RGBA64;
        // Deep images have one bin for each 16-bit value here, not the 256 of a CHistogramSet
        // slot, so the luminance is the index without a shift.
        std::vector<std::uint32_t> expected(deep ? 65536 : 256);
        for (int y = 0; y < 43; ++y) {
            for (int x = 0; x < 61; ++x) {
                // An indexed image is read through GetPixel to weigh the colour rather than the
                // palette index; the alpha of 0 takes no part in the sum.
                const Rgba p = format == Indexed8 ? Rgba{image->GetPixel(x, y).rgbtRed, image->GetPixel(x, y).rgbtGreen,
                                                         image->GetPixel(x, y).rgbtBlue, 0}
                                                  : PixelAt(image, x, y);
                const unsigned r = p[0], g = p[1], b = p[2];
                ++expected[deep ? (299 * r + 587 * g + 114 * b) / 1000 : reference::TruncatedLuma(r, g, b)];
            }
        }
        const std::optional<ChannelCounts> counts = ComputeChannelHistograms(image);
        ASSERT_TRUE(counts);
        EXPECT_EQ((*counts)[kHistogramLuminance], expected);
    }
}

}  // namespace
}  // namespace ovk::test
