/*
 * Tests the blur against a slow reference that weighs the neighbours of each pixel directly, first
 * down the columns and then along the rows. Further tests cover flat images, radii at the limits
 * of the allowed range, progress and cancellation, and the route through a graphics device.
 * Settings and Blur build and run the cases; apart from the device test, no device is installed
 * here, so the results come from the processor's code.
 */
#include "common/pimage/filters/framework/gaussian_blur.h"

#include <cmath>

#include "common/pimage/filters/framework/alpha.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

TEST_FILTER_CONTRACT(Blur, Case<CGaussianBlur>("Fractional", [](auto& params, SIZE) { params.radius = 4.3f; }),
                     Case<CGaussianBlur>("Box", [](auto& params, SIZE) { params.boxKernel = true; }));

CGaussianBlurParams Settings(float radius, bool box = false, bool normalize = true) {
    CGaussianBlurParams params;
    params.radius = radius;
    params.boxKernel = box;
    params.normalizeEdges = normalize;
    return params;
}

// The record is taken by value, so a run works on its own copy and a caller can use the same
// settings again.
CDIBPtr Blur(const CDIBPtr& src, CGaussianBlurParams params) {
    return CGaussianBlur().Run(src, params);
}

// Applies the tent tap by tap along one axis.
CDIBPtr DirectPass(const CDIBPtr& src, const CGaussianBlurParams& params, bool vertical) {
    const double radius = params.radius;
    // Half the width of the tent, which is whole for the box kernel. Radius 3.3 gives floor(2.475
    // + 0.5) + 1 = 3 for the box and hypot(2.475, 1), about 2.67, for the fractional tent.
    const double width = params.boxKernel ? std::floor(radius * 0.75 + 0.5) + 1 : std::hypot(radius * 0.75, 1.0);
    const int length = vertical ? src->GetHeight() : src->GetWidth();
    // Truncation loses no weight: with width 2.67 the taps reach 2 pixels and the outermost still
    // weighs 0.67, while a whole width of 3 gives the tap at distance 3 a weight of 0.
    const int reach = static_cast<int>(width);
    return PaintImage(src->GetWidth(), src->GetHeight(), src->GetFormat(), [&](int x, int y) {
        const int center = vertical ? y : x;
        // Of a fractional weight beyond the edge, the fraction stays with the edge pixel.
        std::vector<double> weights(length);
        double beyond[2] = {};
        for (int at = center - reach; at <= center + reach; ++at) {
            (at < 0 ? beyond[0] : at >= length ? beyond[1] : weights[at]) += width - std::abs(at - center);
        }
        // At pixel 0 with width 2.67 the taps at -1 and -2 weigh 1.67 + 0.67 = 2.34. Normalised
        // edges keep 0.34 of that on the first pixel; otherwise all 2.34 goes there, as if the
        // edge pixel were repeated. Box weights are whole, so normalising drops them entirely.
        weights.front() += params.normalizeEdges ? std::fmod(beyond[0], 1.0) : beyond[0];
        weights.back() += params.normalizeEdges ? std::fmod(beyond[1], 1.0) : beyond[1];

        UnitColor sum{};
        double total = 0.0;
        for (int at = std::max(center - reach, 0); at <= std::min(center + reach, length - 1); ++at) {
            const Rgba pixel = vertical ? PixelAt(src, x, at) : PixelAt(src, at, y);
            for (int channel = 0; channel < 4; ++channel) sum[channel] += weights[at] * pixel[channel];
            total += weights[at];
        }
        // Dividing by the weight actually used keeps the mean right at cut edges, and dividing by
        // the largest sample brings it into the 0 to 1 range that PaintImage is given.
        for (double& value : sum) value /= total * MaxSample(src);
        return sum;
    });
}

TEST(GaussianBlur, AgreesWithDirectConvolution) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(41, 19, format);
        for (const float radius : {0.7f, 3.3f, 21.5f}) {
            for (const int variant : {0, 1, 2, 3}) {
                // Bit 0 of the variant selects the box and bit 1 normalised edges, so 0 to 3 cover
                // the four combinations.
                const auto params = Settings(radius, variant & 1, variant & 2);
                const CDIBPtr expected = DirectPass(DirectPass(src, params, true), params, false);
                EXPECT_LE(MaxDifference(Blur(src, params), expected), params.boxKernel ? 1 : 2)
                    << testing::PrintToString(format) << " radius " << radius << " variant " << variant;
            }
        }
    }
}

TEST(GaussianBlur, WideImagesShowNoSeams) {
    const CDIBPtr src = NoiseImage(1500, 3, PixelFormat::BGR24);
    const auto params = Settings(6.0f);
    EXPECT_LE(MaxDifference(Blur(src, params), DirectPass(DirectPass(src, params, true), params, false)), 1);
}

TEST(GaussianBlur, FlatImagesStayFlatAtAnyRadius) {
    for (const PixelFormat format : kLayoutFormats) {
        for (const double level : {0.37, 1.0}) {
            const CDIBPtr flat = FlatImage(45, 33, format, {level, level, level, level});
            for (const float radius : {1.5f, 30.0f, 127.5f, 1000.0f, INFINITY}) {
                SCOPED_TRACE(testing::PrintToString(format) + " radius " + std::to_string(radius));
                for (const bool normalize : {false, true}) {
                    // The rounded mean of equal samples is that sample again, whatever weight is
                    // cut off, so the box must match exactly.
                    EXPECT_TRUE(SameImage(Blur(flat, Settings(radius, true, normalize)), flat));
                    // Grey is truncated, which may cost a level in each pass.
                    EXPECT_LE(MaxDifference(Blur(flat, Settings(radius, false, normalize)), flat),
                              flat->IsGrayscale() ? 2 : 0);
                }
            }
        }
    }
}

TEST(GaussianBlur, RadiusZeroChangesNothingAndLessFails) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(13, 7, format);
        // Radius 0 makes both tents 1 wide: the centre weighs 1 and its neighbours 0.
        EXPECT_TRUE(SameImage(Blur(src, Settings(0.0f)), src));
        EXPECT_TRUE(SameImage(Blur(src, Settings(0.0f, true)), src));
        EXPECT_FALSE(Blur(src, Settings(-0.1f)));
        // A NaN is not less than zero, so it has to be refused apart from the negative radii.
        EXPECT_FALSE(Blur(src, Settings(NAN)));
    }
}

TEST(GaussianBlur, ReportsWithinItsShareAndStopsInTheFirstPass) {
    std::vector<int> positions;
    int stopAbove = 100;
    // The position is stored before it is judged, so the one that causes the stop is recorded too.
    const auto record = [&](int position, int) { return positions.emplace_back(position) <= stopAbove; };
    auto params = Settings(3.0f);
    params.SetProgress(Progress::To(record).Part(0.25, 0.75));
    const CDIBPtr src = NoiseImage(50, 50, PixelFormat::Gray8);
    EXPECT_TRUE(Blur(src, params));
    EXPECT_TRUE(std::ranges::is_sorted(positions));
    EXPECT_EQ(positions.front(), 25);
    EXPECT_EQ(positions.back(), 75);
    stopAbove = 25;
    EXPECT_FALSE(Blur(src, params));
    // The list is not cleared between the runs, so its end would still be 75 had the second run
    // reported nothing. The share runs from 25 to 75 and its first half belongs to the first pass,
    // hence the limit of 50.
    EXPECT_LE(positions.back(), 50);
}

TEST(GaussianBlur, ImagesWithAlphaGoToDirect2DIfThereIsADevice) {
    struct Device : Direct2DDevice {
        CDIBPtr Draw(const CDIBPtr& src, SIZE, const BuiltInEffect& effect) override {
            EXPECT_FLOAT_EQ(std::get<GaussianBlurEffect>(effect).standardDeviation, 3.0f);
            return src;
        }
    };
    Direct2DDevice::SetInstance(std::make_shared<Device>());
    auto params = Settings(9.0f);
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(8, 8, format);
        EXPECT_EQ(Blur(src, params) == src, src->HasAlpha());
    }
    params.gpuFor64Bit = false;
    // With the device ruled out for 64-bit images, the noisy alpha comes back fully opaque.
    EXPECT_TRUE(SameImage(ExtractAlphaAsGrayDIB(Blur(NoiseImage(8, 8, PixelFormat::RGBA64), params)),
                          FlatImage(8, 8, PixelFormat::Gray16, {1.0})));
    // The instance is shared by the whole process, and later tests would draw with it if it
    // stayed.
    Direct2DDevice::ReleaseInstance();
}

}  // namespace
}  // namespace ovk
