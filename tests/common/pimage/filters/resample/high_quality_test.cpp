#include "common/pimage/filters/resample/high_quality.h"

#include <cmath>

#include "common/pimage/filters/resample/edge_refinement.h"
#include "common/pimage/filters/resample/separable.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

constexpr PixelFormat kFormats[] = {PixelFormat::BGR24, PixelFormat::RGBA64};

CDIBPtr Resampled(const CDIBPtr& src, SIZE size, double sharpness, bool protectSkinTones = false) {
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    return HighQualityResample(*src, *dst, sharpness, protectSkinTones, {}) ? dst : CDIBPtr();
}

CDIBPtr Separably(const CDIBPtr& src, SIZE size, ResampleKernel kernel) {
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    EXPECT_TRUE(ResampleSeparable(*src, *dst, {kernel}, {}));
    return dst;
}

// Noise with a contrast of 22 levels out of 255.
CDIBPtr FaintTexture(PixelFormat format, UnitColor base) {
    const CDIBPtr noise = NoiseImage(16, 16, PixelFormat::Gray8);
    return PaintImage(16, 16, format, [&](int x, int y) {
        const double lift = PixelAt(noise, x, y)[0] / 255.0 * 22 / 255;
        return UnitColor{base[0] + lift, base[1] + lift, base[2] + lift, 0};
    });
}

// A plane over the unit square, shifted by a fraction of a pixel.
CDIBPtr Ramp(SIZE size, PixelFormat format, double shift) {
    return PaintImage(size.cx, size.cy, format, [&](int x, int y) {
        const double right = (x + shift) / size.cx;
        const double up = (size.cy - 1 - y + shift) / size.cy;
        return UnitColor{right, up, 0.2 + 0.3 * (right + up), 0};
    });
}

// The written-out arithmetic of the cubic pass, on memory rows, for comparison with the resampler's.
namespace reference {

// Weights as the depth keeps them: floats for 16-bit samples, 1024 = 1 in integers for 8-bit ones.
float Weight(double value, bool deep) {
    return deep ? static_cast<float>(value) : static_cast<float>(static_cast<int>(1024 * value + 0.5));
}

double MitchellNetravali(double x, double c) {
    if (x < 1) return (2 * c + 0.5) * x * x * x - (3 * c + 1) * x * x + (2 * c + 2) / 3;
    if (x < 2) return -(4 * c + 1) / 6 * x * x * x + (3 * c + 1) * x * x - (4 * c + 2) * x + (4 * c + 4) / 3;
    return 0;
}

float CatmullRomEntry(int index, bool deep) {
    const double x = index / 256.0;
    return index < 512 ? Weight(x < 1 ? (1.5 * x - 2.5) * x * x + 1 : ((2.5 - 0.5 * x) * x - 4) * x + 2, deep) : 0;
}

struct Taps {
    std::vector<int> pixels;
    std::vector<float> weights;
    float sum = 0;
};

// Five pixels about the nearest one, the edge repeated.
Taps Moderate(int index, int srcSize, int dstSize, double sharpness, bool deep) {
    const double center = (index + 0.5) * srcSize / dstSize - 0.5;
    const int nearest = std::clamp(static_cast<int>(center >= 0 ? center + 0.5 : center - 0.5), 0, srcSize - 1);
    const double distances[] = {std::abs(center - (nearest - 1)) + 1, std::abs(center - (nearest - 1)),
                                std::abs(center - nearest), std::abs(center - (nearest + 1)),
                                std::abs(center - (nearest + 1)) + 1};
    Taps taps;
    for (int tap = 0; tap < 5; ++tap) {
        taps.pixels.push_back(std::clamp(nearest + tap - 2, 0, srcSize - 1));
        taps.weights.push_back(Weight(MitchellNetravali(distances[tap], sharpness / 3), deep));
    }
    return taps;
}

// A Catmull-Rom kernel stretched over a footprint of 2 srcSize / dstSize pixels.
Taps Reduction(int index, int srcSize, int dstSize, bool deep) {
    const auto under = [&](double center, double radius) {
        Taps taps;
        const int last = std::min(srcSize - 1, static_cast<int>(center + radius));
        for (int pixel = std::max(0, static_cast<int>(center - radius) + 1); pixel <= last; ++pixel) {
            taps.pixels.push_back(pixel);
            taps.weights.push_back(CatmullRomEntry(static_cast<int>(std::abs(pixel - center) * 512 / radius), deep));
            taps.sum += taps.weights.back();
        }
        return taps;
    };
    const double radius = std::min({2.0 * srcSize / dstSize, srcSize / 2.0 - 1, 16.0});
    const double center = static_cast<double>(index) * srcSize / dstSize;
    const Taps taps = under(center, radius);
    // Where the narrowed kernel on a growing axis misses every pixel, or its normalised weights would take a ramp
    // further from the centre than the kernel's radius, the kernel's own width, about a centre no further out than the
    // last pixel, takes over.
    if (taps.sum != 0) {
        double onRamp = 0;
        for (std::size_t tap = 0; tap < taps.pixels.size(); ++tap)
            onRamp += static_cast<double>(taps.weights[tap]) * taps.pixels[tap];
        if (std::abs(onRamp / taps.sum - center) <= radius) return taps;
    }
    return under(std::min(center, srcSize - 1.0), std::max(radius, 2.0));
}

// Row sums first, then the sum of the rows, in `Number`; `total` gets the sum of the weights.
template <class Number>
Number WeightedSum(const CDIBPtr& src, const Taps& columns, const Taps& rows, int channel, Number& total) {
    Number sum = 0;
    for (std::size_t row = 0; row < rows.pixels.size(); ++row) {
        Number rowSum = 0;
        for (std::size_t column = 0; column < columns.pixels.size(); ++column) {
            rowSum += static_cast<Number>(columns.weights[column]) *
                      PixelAtMemoryRow(src, columns.pixels[column], rows.pixels[row])[channel];
        }
        sum += static_cast<Number>(rows.weights[row]) * rowSum;
        total += static_cast<Number>(rows.weights[row]) * static_cast<Number>(columns.sum);
    }
    return sum;
}

CDIBPtr Resampled(const CDIBPtr& src, SIZE size, double sharpness) {
    const bool deep = MaxSample(src) == 65535;
    const bool reduces = 3 * size.cx <= 2 * src->GetWidth() || 3 * size.cy <= 2 * src->GetHeight();
    const auto taps = [&](int index, int srcSize, int dstSize) {
        return reduces ? Reduction(index, srcSize, dstSize, deep) : Moderate(index, srcSize, dstSize, sharpness, deep);
    };
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    for (int y = 0; y < size.cy; ++y) {
        const Taps rows = taps(y, src->GetHeight(), size.cy);
        for (int x = 0; x < size.cx; ++x) {
            const Taps columns = taps(x, src->GetWidth(), size.cx);
            Rgba pixel{};
            for (int channel = 0; channel < 3; ++channel) {
                // Single precision, but for the 8-bit cubics, which sum integers and truncate their quotient.
                double value = 0;
                if (reduces) {
                    float total = 0;
                    const float sum = WeightedSum<float>(src, columns, rows, channel, total);
                    value = sum / total + 0.5f;
                } else if (deep) {
                    float total = 0;
                    value = WeightedSum<float>(src, columns, rows, channel, total);
                } else {
                    double total = 0;
                    value = std::trunc(WeightedSum<double>(src, columns, rows, channel, total) / (1 << 20));
                }
                pixel[channel] = static_cast<int>(std::clamp(value, 0.0, deep ? 65535.0 : 255.0));
            }
            SetPixelAt(dst, x, size.cy - 1 - y, pixel);
        }
    }
    return dst;
}

}  // namespace reference

TEST(HighQualityResample, FirstPassComputesTheCubicsAsWritten) {
    // No size is larger on both sides, so no pixel is refined after the pass.
    const SIZE sizes[] = {
        {13, 9}, {11, 15}, {21, 10},  // Unnormalised cubics.
        {18, 8},                      // A narrowed kernel on the side that grows, with centres past the last pixel.
        {22, 8},                      // Narrowed weights that take a ramp past their pixels, not past the kernel.
        {26, 8},                      // Some that take it past the kernel.
        {24, 8}, {48, 8},             // Every other narrowed kernel, or three in four, miss every pixel.
        {8, 9},
    };
    for (const PixelFormat format : kFormats) {
        const CDIBPtr src = NoiseImage(12, 12, format);
        for (const SIZE size : sizes) {
            EXPECT_EQ(DifferingColourSamples(Resampled(src, size, 0.7), reference::Resampled(src, size, 0.7)), 0)
                << size.cx << " x " << size.cy;
        }
    }
}

TEST(HighQualityResample, KeepsARampInPlaceOnEveryPath) {
    struct Case {
        SIZE size;
        double shift;  // Strong reductions align the first pixels, the others the ends.
        int deepTolerance = 16;
        bool leans = false;  // Neighbouring narrowed kernels may lean opposite ways.
    };
    // A side that grows on the reduction path takes one of the pixels under its narrowed kernel where the kernel
    // reaches one, and interpolates where it does not: within the kernel's radius of 2 source pixels per target pixel,
    // a third of a source pixel at 900. At 16 bits a row may step back by up to that third where the two meet. Growing
    // between twofold and threefold, the kernel may catch two pixels whose weights lean it back and forth along a row,
    // but never past its radius.
    constexpr int kNarrowedKernel = 65535 / 100 / 3;
    constexpr auto narrowedTo = [](int width) { return 65535 / 100 * 200 / width; };
    // The greatest fall from one sample of the first channel to the next along a row.
    const auto stepBack = [](const CDIBPtr& image) {
        int fall = 0;
        for (int y = 0; y < image->GetHeight(); ++y) {
            for (int x = 1; x < image->GetWidth(); ++x)
                fall = std::max(fall, PixelAt(image, x - 1, y)[0] - PixelAt(image, x, y)[0]);
        }
        return fall;
    };
    for (const PixelFormat format : kFormats) {
        for (const Case test : {Case{{200, 150}, 0.5},
                                {{80, 80}, 0.5},
                                {{60, 60}, 0},
                                {{25, 90}, 0},
                                {{900, 30}, 0, kNarrowedKernel},
                                {{230, 30}, 0, narrowedTo(230), true},
                                {{215, 30}, 0, narrowedTo(215), true}}) {
            const CDIBPtr dst = Resampled(Ramp({100, 100}, format, test.shift), test.size, 1);
            const RECT inner{test.size.cx / 8, test.size.cy / 8, test.size.cx * 7 / 8, test.size.cy * 7 / 8};
            const int tolerance = MaxSample(dst) == 255 ? 2 : test.deepTolerance;
            EXPECT_LE(MaxDifference(Window(dst, inner), Window(Ramp(test.size, format, test.shift), inner)), tolerance)
                << test.size.cx;
            const int fall = test.leans ? tolerance : MaxSample(dst) == 255 ? 0 : std::min(tolerance, kNarrowedKernel);
            EXPECT_LE(stepBack(Window(dst, inner)), fall) << test.size.cx;
        }
    }
}

TEST(HighQualityResample, FlatStaysFlatWhenOneSideGrowsAndTheOtherShrinks) {
    constexpr UnitColor kColor{0.9, 0.5, 0.2, 0};
    for (const PixelFormat format : kFormats) {
        EXPECT_TRUE(
            SameImage(Resampled(FlatImage(8, 300, format, kColor), {3000, 8}, 1), FlatImage(3000, 8, format, kColor)));
    }
}

TEST(HighQualityResample, SharpnessChoosesTheCubicAndIsClamped) {
    // One side shrinks, so there is no second pass; the picture does not vary along it.
    const CDIBPtr src = PaintImage(30, 20, PixelFormat::BGR24, [](int x, int) {
        return UnitColor{x * 7 % 5 / 4.0, x % 2 * 1.0, 0.5, 1};
    });
    const RECT inner{6, 0, 64, 18};
    for (const auto& [sharpness, kernel] : {std::pair{0.0, kBSplineKernel}, {1.0, kMitchellKernel}}) {
        EXPECT_LE(MaxDifference(Window(Resampled(src, {70, 18}, sharpness), inner),
                                Window(Separably(src, {70, 18}, kernel), inner)),
                  1);
    }
    EXPECT_TRUE(SameImage(Resampled(src, {70, 40}, 9), Resampled(src, {70, 40}, 1.5)));
    EXPECT_TRUE(SameImage(Resampled(src, {70, 40}, NAN), Resampled(src, {70, 40}, 0)));
}

TEST(HighQualityResample, SecondPassSteepensAndStraightensADiagonalEdge) {
    for (const PixelFormat format : kFormats) {
        const CDIBPtr src = PaintImage(16, 16, format, [](int x, int y) { return UnitColor{x > y ? 0.9 : 0.1}; });
        const CDIBPtr refined = Resampled(src, {64, 64}, 1);
        const CDIBPtr cubic = Separably(src, {64, 64}, kMitchellKernel);
        const auto rise = [](const CDIBPtr& image) { return PixelAt(image, 36, 32)[0] - PixelAt(image, 32, 32)[0]; };
        const auto ripple = [](const CDIBPtr& image) {
            const auto along = {PixelAt(image, 33, 32)[0], PixelAt(image, 34, 33)[0], PixelAt(image, 35, 34)[0],
                                PixelAt(image, 36, 35)[0]};
            return std::max(along) - std::min(along);
        };
        EXPECT_GT(rise(refined), 1.1 * rise(cubic));
        EXPECT_LT(ripple(refined), ripple(cubic));
    }
}

TEST(HighQualityResample, ProtectsFaintTextureInSkinColoursOnly) {
    for (const PixelFormat format : kFormats) {
        const CDIBPtr skin = FaintTexture(format, {0.78, 0.58, 0.47, 0});
        const CDIBPtr smooth = Separably(skin, {48, 48}, kBSplineKernel);
        for (const bool protect : {false, true}) {
            const CDIBPtr refined = CDIBFactory::CloneDIB(smooth);
            ASSERT_TRUE(RefineEdges(*skin, *refined, 1, protect, {}));
            EXPECT_EQ(MaxDifference(refined, smooth) == 0, protect);
        }
        const CDIBPtr sky = FaintTexture(format, {0.47, 0.58, 0.78, 0});
        EXPECT_TRUE(SameImage(Resampled(sky, {48, 48}, 1, true), Resampled(sky, {48, 48}, 1, false)));
    }
}

TEST(HighQualityResample, RefusesEqualSizesAndOtherDepthsAndGivesTinySourcesLanczos) {
    EXPECT_FALSE(Resampled(NoiseImage(9, 9, PixelFormat::BGR24), {9, 9}, 1));
    EXPECT_FALSE(Resampled(NoiseImage(9, 9, PixelFormat::BGRA32), {20, 20}, 1));
    const CDIBPtr tiny = NoiseImage(7, 30, PixelFormat::BGR24);
    EXPECT_TRUE(SameImage(Resampled(tiny, {20, 20}, 1), Separably(tiny, {20, 20}, kLanczos3Kernel)));
}

TEST(HighQualityResample, CanBeStoppedInEitherPass) {
    const CDIBPtr src = NoiseImage(20, 20, PixelFormat::BGR24);
    const CDIBPtr dst = CreateDIBLike(*src, 50, 50);
    for (const int stopAt : {0, 51}) {
        const auto callback = [stopAt](int position, int maximum) { return maximum == 250 && position < stopAt; };
        EXPECT_FALSE(HighQualityResample(*src, *dst, 1, false, Progress::To(callback)));
    }
}

}  // namespace
}  // namespace ovk::test
