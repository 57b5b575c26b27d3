// Solarize and threshold decide by the mean of the three colours, b = (B + G + R) / 3 in integers, against the
// record's level; checked pixel by pixel over coloured noise with black and white among it.
#include "common/pimage/filters/stylize/solarize.h"
#include "common/pimage/filters/stylize/threshold.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// In colour, the planted pixels sit at deciding means: black at 0, white at 255 and three at 85,
// one step from the thresholds 84 and 86 that both tests use.
CDIBPtr ColouredNoise(PixelFormat format) {
    const CDIBPtr image = NoiseImage(23, 11, format, 9);
    SetPixelAt(image, 0, 0, {0, 0, 0, 255});
    SetPixelAt(image, 1, 0, {255, 255, 255, 255});
    SetPixelAt(image, 2, 0, {255, 0, 0, 255});  // b = 85 whichever channel is red.
    SetPixelAt(image, 3, 0, {0, 0, 255, 255});
    SetPixelAt(image, 4, 0, {30, 200, 25, 255});  // b = 85 too, from unequal channels.
    return image;
}

// The division drops the remainder, so 10, 10 and 12 count as 10.
int MeanOf(const Rgba& pixel) {
    return (pixel[0] + pixel[1] + pixel[2]) / 3;
}

TEST(Solarize, InvertsByTheMeanAgainstTheClampedThreshold) {
    const CDIBPtr src = ColouredNoise(PixelFormat::BGR24);
    // -20 and 300 lie outside the sample range and must act as 0 and 255.
    for (const int threshold : {-20, 0, 1, 84, 85, 86, 128, 254, 255, 300}) {
        for (const bool above : {false, true}) {
            SCOPED_TRACE(std::to_string(threshold) + (above ? " above" : " below"));
            CSolarizeParams params;
            params.m_threshold = threshold;
            params.m_invertAbove = above;
            const CDIBPtr result = CSolarize().Run(src, params);
            ASSERT_TRUE(result);
            // Without the clamp, 300 would invert white in the mode below, and -20 would invert
            // black in the mode above; with it, 255 < 255 and 0 > 0 are both false.
            const int t = std::min(std::max(threshold, 0), 255);
            for (int y = 0; y < src->GetHeight(); ++y) {
                for (int x = 0; x < src->GetWidth(); ++x) {
                    const Rgba in = PixelAt(src, x, y);
                    const int b = MeanOf(in);
                    // Both comparisons are strict, so a pixel whose mean equals the threshold
                    // stays as it is in either mode: at 85 the planted pixels of mean 85 never
                    // invert.
                    const bool invert = above ? b > t : b < t;
                    const Rgba expected = invert ? Rgba{255 - in[0], 255 - in[1], 255 - in[2], 255} : in;
                    ASSERT_EQ(PixelAt(result, x, y), expected) << x << ", " << y;
                }
            }
        }
    }
}

TEST(Threshold, CutsByTheMeanOrTheGreyLevel) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::Gray8}) {
        const CDIBPtr src = ColouredNoise(format);
        // The threshold is not clamped in this expectation: at -1 no pixel is cut, not even black,
        // and at 255 every pixel goes black.
        for (const int threshold : {-1, 0, 84, 85, 86, 200, 254, 255}) {
            for (const bool keep : {false, true}) {
                SCOPED_TRACE(testing::PrintToString(format) + " at " + std::to_string(threshold) +
                             (keep ? " kept" : ""));
                CThresholdParams params;
                params.m_threshold = threshold;
                params.m_keepPixel = keep;
                const CDIBPtr result = CThreshold().Run(src, params);
                ASSERT_TRUE(result);
                for (int y = 0; y < src->GetHeight(); ++y) {
                    for (int x = 0; x < src->GetWidth(); ++x) {
                        const Rgba in = PixelAt(src, x, y);
                        // A mean equal to the threshold is cut, so a mean of 85 goes black at 85
                        // but not at 84. m_keepPixel matters only above the threshold, where the
                        // pixel is kept or turned white.
                        const Rgba expected = MeanOf(in) <= threshold ? Rgba{0, 0, 0, 255}
                                              : keep                  ? in
                                                                      : Rgba{255, 255, 255, 255};
                        ASSERT_EQ(PixelAt(result, x, y), expected) << x << ", " << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk
