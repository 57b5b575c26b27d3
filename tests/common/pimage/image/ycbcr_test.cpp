/*
 * Checks the converters against the BT.601 formulas in floating point, within a tolerance, for
 * 8-bit and 16-bit samples, and then a few extremes exactly. The shared template converts a grid
 * to RGB and converts that RGB back, testing each direction by itself.
 */
#include "common/pimage/image/ycbcr.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace ovk {
namespace {

// Runs a grid of sample triples through both directions, in rows of four samples a pixel.
template <class Sample>
void ExpectBt601(auto toRgb, auto fromRgb, int red, int blue, double tolerance, int fourthSample) {
    constexpr int kMax = std::numeric_limits<Sample>::max();
    constexpr double kCentre = (kMax + 1) / 2;
    // 18 levels divide the range into 17 equal steps without remainder: 255 / 17 = 15 and 65535 /
    // 17 = 3855.
    constexpr int kSide = 18;
    constexpr int kCount = kSide * kSide * kSide;
    std::vector<Sample> y(kCount), cb(kCount), cr(kCount), rgb(4 * kCount, 77);
    for (int i = 0; i < kCount; ++i) {
        y[i] = static_cast<Sample>(i % kSide * kMax / (kSide - 1));
        cb[i] = static_cast<Sample>(i / kSide % kSide * kMax / (kSide - 1));
        cr[i] = static_cast<Sample>(i / kSide / kSide * kMax / (kSide - 1));
    }
    const auto limit = [](double value) { return std::clamp(value, 0.0, 1.0 * kMax); };

    toRgb(y.data(), cb.data(), cr.data(), rgb.data(), kCount, 4);
    for (int i = 0; i < kCount; ++i) {
        const Sample* pixel = &rgb[4 * i];
        ASSERT_NEAR(pixel[red], limit(y[i] + 1.402 * (cr[i] - kCentre)), tolerance);
        ASSERT_NEAR(pixel[1], limit(y[i] - 0.344136 * (cb[i] - kCentre) - 0.714136 * (cr[i] - kCentre)), tolerance);
        ASSERT_NEAR(pixel[blue], limit(y[i] + 1.772 * (cb[i] - kCentre)), tolerance);
        ASSERT_EQ(pixel[3], fourthSample);
    }

    fromRgb(rgb.data(), y.data(), cb.data(), cr.data(), kCount, 4);
    for (int i = 0; i < kCount; ++i) {
        const Sample* pixel = &rgb[4 * i];
        // The expected values come from the RGB samples, not from the first grid: colours clamped
        // on the way to RGB cannot return to where they started.
        const double luma = 0.299 * pixel[red] + 0.587 * pixel[1] + 0.114 * pixel[blue];
        ASSERT_NEAR(y[i], luma, tolerance);
        ASSERT_NEAR(cb[i], kCentre + (pixel[blue] - luma) / 1.772, tolerance);
        ASSERT_NEAR(cr[i], kCentre + (pixel[red] - luma) / 1.402, tolerance);
    }
}

TEST(YCbCr, EightBitsFollowBt601) {
    ExpectBt601<BYTE>(CYCbCrToRGB::ConvertRow, CRGBToYCbCr::ConvertRow, 2, 0, 0.52, 77);
}

// Weights of 14 bits are coarser than these samples.
TEST(YCbCr, SixteenBitsFollowBt601) {
    // Red comes first here and the fourth sample becomes 0. Rounding 1.402 * 16384 = 22970.37 to a
    // whole weight alone costs 0.74 at a distance of 32768 from the centre.
    ExpectBt601<WORD>(CYCbCrToRGB::ConvertRow16, CRGBToYCbCr16::ConvertRow, 0, 2, 2.5, 0);
}

TEST(YCbCr, ExtremesClampAndGreyStaysGrey) {
    const BYTE y[] = {128, 255, 0};
    const BYTE cb[] = {128, 128, 0};
    const BYTE cr[] = {128, 255, 0};
    BYTE bgr[9];
    CYCbCrToRGB::ConvertRow(y, cb, cr, bgr, 3, 3);
    // Red 433 clamps to 255 in the second pixel. In the third, blue and red fall below 0, but
    // green gains from both chromas: (0.344136 + 0.714136) * 128 = 135.46.
    EXPECT_THAT(bgr, testing::ElementsAre(128, 128, 128, 255, 164, 255, 0, 135, 0));
}

}  // namespace
}  // namespace ovk
