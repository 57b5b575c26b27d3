/*
 * Fills histogram sets from small images and checks counts, peaks, the grey flag and the clipped
 * fractions. A fill goes into the slot it names, or into a default one, and a fill with an
 * unsupported format clears what the slot held. Samples of 16 bits are binned by their high byte.
 */
#include "common/pimage/develop/histogram/histogram.h"

#include <algorithm>

#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

TEST(Histogram, CountsEveryPixelOfEveryFormat) {
    for (const PixelFormat format : {Indexed1, Indexed4, Indexed8, Gray8, Gray16, BGR24, BGRA32, RGBA64}) {
        const CDIBPtr image = NoiseImage(33, 19, format);
        const bool grey = IsGrayFormat(format);
        CHistogram expected;
        for (int i = 0; i < 33 * 19; ++i) {
            const RGBTRIPLE pixel = image->GetPixel(i % 33, i / 33);
            ++expected.counts[grey ? kHistogramLuminance : kHistogramRed][pixel.rgbtRed];
        }
        CHistogramSet set;
        ASSERT_TRUE(set.ComputeFromDIB(image, 2));
        const HistogramChannel channel = grey ? kHistogramLuminance : kHistogramRed;
        EXPECT_EQ(set.GetSlot(2).counts[channel], expected.counts[channel]) << testing::PrintToString(format);
        EXPECT_EQ(set.GetSlot(2).peaks[channel], std::ranges::max(expected.counts[channel]));
        EXPECT_EQ(set.IsGrey(), grey);
    }
}

TEST(Histogram, WeighsLuminanceAndFindsClipping) {
    const CDIBPtr deep = CreateDIB(2, 1, RGBA64);
    SetPixelAt(deep, 0, 0, {1000, 2000, 3000});
    SetPixelAt(deep, 1, 0, {65535, 0, 0});
    CHistogramSet set;
    ASSERT_TRUE(set.ComputeFromDIB(deep));
    // The luminance (299 x 1000 + 587 x 2000 + 114 x 3000) / 1000 = 1815 falls in bin 1815 / 256 =
    // 7; blue's 3000 falls in bin 11.
    EXPECT_EQ(set.GetSlot().counts[kHistogramLuminance][7], 1u);
    EXPECT_EQ(set.GetSlot().counts[kHistogramBlue][11], 1u);
    // Two pixels have six samples: one is at 65535, and two, the second pixel's green and blue,
    // are at 0.
    EXPECT_DOUBLE_EQ(set.GetClippedFractions()->white, 1 / 6.0);
    EXPECT_DOUBLE_EQ(set.GetClippedFractions()->black, 2 / 6.0);
    EXPECT_EQ(ComputeGreyHistogram(FlatImage(3, 1, BGR24, {0, 0, 1, 1})).at(29), 3u);
    EXPECT_EQ(ComputeGrey16Histogram(FlatImage(3, 1, Gray16, {1, 1, 1, 1})).at(255), 3u);
}

TEST(Histogram, AFailedFillLeavesTheSlotClearedAndInvalid) {
    CHistogramSet set;
    // The slot is filled first, so that the failing format has counts to clear.
    ASSERT_TRUE(set.ComputeFromDIB(CreateDIB(2, 2, BGR24)));
    EXPECT_FALSE(set.ComputeFromDIB(CreateDIB(2, 2, RGB555)));
    EXPECT_EQ(set.GetSlot().counts, CHistogram().counts);
    EXPECT_FALSE(set.GetClippedFractions());
    ChannelCounts counts;
    counts.fill(std::vector<std::uint32_t>(1024));
    EXPECT_FALSE(set.SetFromCounts(counts, 1));
    // The image is of a supported format here; the slot number 3 is what is refused.
    EXPECT_FALSE(set.ComputeFromDIB(CreateDIB(2, 2, BGR24), 3));
}

}  // namespace
}  // namespace ovk::test
