/*
 * Checks the separable resampler within a tolerance against a slow reference in double precision,
 * and pins down single properties with small cases. The reference kernels come from general
 * formulas; DirectWeights turns one into normalised weights and DirectPass applies them along one
 * axis, so two passes make a whole resize. The other tests cover flat images, rounding, mirroring
 * and output in bands. The last one checks the scaling of values in the cube root log encoding.
 */
#include "common/pimage/filters/resample/separable.h"

#include <cmath>
#include <numbers>

#include "common/pimage/filters/resample/contributions.h"
#include "common/pimage/filters/resample/cube_root_log.h"
#include "platform/parallel.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// A cardinal B-spline, by its recurrence.
double Spline(int degree, double x) {
    // The interval is open at one end, so a source pixel exactly halfway between two box positions
    // counts for one of them, not both. The higher degrees are built on this one: at degree 1 and
    // x = 0.25 only the second term is left, giving 0.75.
    if (degree == 0) return x > -0.5 && x <= 0.5;
    const double half = (degree + 1) / 2.0;
    return ((half + x) * Spline(degree - 1, x + 0.5) + (half - x) * Spline(degree - 1, x - 0.5)) / degree;
}

// With b = c = 0 the outer piece vanishes and the inner one is 2x^3 - 3x^2 + 1; with b = c = 1/3
// the leading factor is 7/6.
double Cubic(double b, double c, double x) {
    x = std::abs(x);
    if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (12 * b + 6 * c - 18) * x * x + 6 - 2 * b) / 6;
    return x < 2 ? ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x - (12 * b + 48 * c) * x + 8 * b + 24 * c) / 6
                 : 0;
}

double Lanczos(double x) {
    const double angle = std::numbers::pi * x;
    // The centre is handled apart because the quotient would be 0 / 0 there.
    return x == 0 ? 1 : std::abs(x) < 3 ? 3 * std::sin(angle) * std::sin(angle / 3) / (angle * angle) : 0;
}

struct KernelCase {
    ResampleKernel kernel;
    double (*reference)(double);
};

const KernelCase kKernels[] = {
    {kBoxKernel, [](double x) { return Spline(0, x); }},
    {kTriangleKernel, [](double x) { return Spline(1, x); }},
    {kHermiteKernel, [](double x) { return Cubic(0, 0, x); }},
    {kBellKernel, [](double x) { return Spline(2, x); }},
    {kBSplineKernel, [](double x) { return Spline(3, x); }},
    {kLanczos3Kernel, Lanczos},
    {kMitchellKernel, [](double x) { return Cubic(1.0 / 3, 1.0 / 3, x); }},
};

// The normalised weight of every source pixel for one destination pixel.
std::vector<double> DirectWeights(double (*kernel)(double), int srcSize, int dstSize, int position) {
    const double scale = 1.0 * dstSize / srcSize;
    const double center = scale < 1 ? position / scale : (position + 0.5) / scale - 0.5;
    std::vector<double> weights(srcSize);
    double sum = 0;
    // Runs over the picture and one length on either side, so no support is needed: indices
    // outside the kernel just add 0.
    for (int index = -srcSize; index < 2 * srcSize; ++index) {
        const double weight = kernel((center - index) * std::min(scale, 1.0));
        // Several indices can fold onto one source pixel, hence the addition. With 10 pixels, -3
        // goes to 3 and 12 goes to 7; the extremes -10 and 19 go to 9 and 0, so the result stays
        // in range.
        weights[std::abs(index) < srcSize ? std::abs(index) : 2 * srcSize - 1 - std::abs(index)] += weight;
        sum += weight;
    }
    for (double& weight : weights) weight /= sum;
    return weights;
}

// One pass in double precision, which also swaps the axes.
CDIBPtr DirectPass(const CDIBPtr& src, double (*kernel)(double), int width) {
    std::vector<std::vector<double>> weights;
    for (int x = 0; x < width; ++x) weights.push_back(DirectWeights(kernel, src->GetWidth(), width, x));
    // The output is as wide as the source is high, so 23 x 19 to 9 x 11 passes through 19 x 9.
    // Each pass flips an axis as well, and after two the picture is upright again. The vertical
    // weights are thereby counted from the far end of PixelAt's y, which matters because the
    // shrinking centres are not symmetric. The first result is stored at the image's own depth.
    return PaintImage(src->GetHeight(), width, src->GetFormat(), [&](int memoryRow, int y) {
        UnitColor color{};
        for (int x = 0; x < src->GetWidth(); ++x) {
            const Rgba pixel = PixelAt(src, x, src->GetHeight() - 1 - memoryRow);
            for (int channel = 0; channel < 4; ++channel)
                color[channel] += weights[width - 1 - y][x] * pixel[channel] / MaxSample(src);
        }
        return color;
    });
}

CDIBPtr Resampled(const CDIBPtr& src, SIZE size, const SeparableOptions& options) {
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    EXPECT_TRUE(ResampleSeparable(*src, *dst, options, {}));
    return dst;
}

TEST(SeparableResampler, EveryKernelAgreesWithADirectReference) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(23, 19, format);
        // At 16 bits each tap's weight is up to one level short.
        const int tolerance = MaxSample(src) == 255 ? 2 : 24;
        for (const KernelCase& test : kKernels) {
            for (const SIZE size : {SIZE{9, 11}, SIZE{40, 31}, SIZE{14, 30}, SIZE{23, 19}}) {
                const CDIBPtr expected = DirectPass(DirectPass(src, test.reference, size.cx), test.reference, size.cy);
                for (const bool useFloatPath : {false, true}) {
                    EXPECT_LE(MaxDifference(Resampled(src, size, {test.kernel, useFloatPath}), expected), tolerance)
                        << testing::PrintToString(format) << " kernel " << &test - kKernels << " width " << size.cx;
                }
            }
        }
    }
}

// Integer weights may total slightly less than one, so a plain weighted sum could come out a level
// low. Exact equality rules that out, even when a single pixel is enlarged.
TEST(SeparableResampler, FlatImagesStayExactlyFlatDownToOnePixel) {
    constexpr UnitColor kColor{1, 0.31, 0.77, 0.6};
    for (const PixelFormat format : kLayoutFormats) {
        for (const KernelCase& test : kKernels) {
            for (const SIZE from : {SIZE{1, 1}, SIZE{2, 50}, SIZE{37, 3}}) {
                EXPECT_TRUE(SameImage(Resampled(FlatImage(from.cx, from.cy, format, kColor), {11, 7}, {test.kernel}),
                                      FlatImage(11, 7, format, kColor)));
            }
        }
    }
}

TEST(SeparableResampler, ColoursAreFlooredAndAlphaIsRounded) {
    const CDIBPtr src = PaintImage(2, 1, PixelFormat::BGRA32, [](int x, int) {
        return UnitColor{1.0 * x, 1, 0, 1.0 * x};
    });
    // Pixel 1 of 4 is centred on 1.5 / 2 - 0.5 = 0.25, so the right pixel weighs a quarter: 63.75
    // becomes 63 as a colour and 64 as alpha.
    EXPECT_EQ(PixelAt(Resampled(src, {4, 1}, {kTriangleKernel}), 1, 0), (Rgba{63, 255, 0, 64}));
}

TEST(SeparableResampler, MirrorsAtBothEnds) {
    const auto pixels = [](int position) {
        std::vector<int> indices;
        for (const Contribution& entry : ComputeContributions(kMitchellKernel, 10, 10, position))
            indices.push_back(entry.pixel);
        return indices;
    };
    // At equal size the Mitchell kernel reaches two pixels each way. Position 9 covers 7 to 11,
    // where 10 folds to 9 and 11 to 8. Repeated pixels stay separate entries.
    EXPECT_EQ(pixels(0), (std::vector{2, 1, 0, 1, 2}));
    EXPECT_EQ(pixels(9), (std::vector{7, 8, 9, 9, 8}));
}

TEST(SeparableResampler, BlocksOfColumnsAndBandsOfRowsLeaveNoSeams) {
    const CDIBPtr src = NoiseImage(900, 40, PixelFormat::BGR24);
    const CDIBPtr whole = [&] {
        // Holds only while the lambda runs, so the bands below are computed with five processors.
        const platform::ScopedProcessorCount one(1);
        return Resampled(src, {777, 23}, {});
    }();
    const platform::ScopedProcessorCount several(5);
    const CDIBPtr banded = CreateDIBLike(*whole);
    // The bands come out of order, and two of them reach outside the 23 rows; together they cover
    // each row once.
    for (const auto& [first, end] : {std::pair{4, 9}, {-3, 4}, {9, 99}}) {
        ASSERT_TRUE(ResampleSeparable(*src, *banded, {.firstRow = first, .endRow = end}, {}));
    }
    EXPECT_TRUE(SameImage(banded, whole));
}

TEST(CubeRootLog500, ScalesInTheLinearDomain) {
    EXPECT_NEAR(ScaleCubeRootLog500(0.4, 1), 0.4, 1e-12);
    EXPECT_EQ(ScaleCubeRootLog500(0, 7), 0);
    // Doubling the encoded 1 adds only about a tenth, since the factor acts on the decoded value.
    // For the same reason scaling by 3 and then by 1/3 returns the start.
    EXPECT_NEAR(ScaleCubeRootLog500(1, 2), 1.1009, 1e-4);
    EXPECT_NEAR(ScaleCubeRootLog500(ScaleCubeRootLog500(0.7, 3), 1.0 / 3), 0.7, 1e-12);
}

}  // namespace
}  // namespace ovk::test
