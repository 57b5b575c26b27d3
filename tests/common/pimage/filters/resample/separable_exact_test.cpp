/*
 * Checks the separable resampler bit for bit against a plain scalar model of the same arithmetic.
 * Taps builds the integer weights for one destination pixel, and the first test compares them with
 * ComputeContributions directly. The second test runs whole images: Read unpacks source and output
 * into wide integers, and Reference applies Taps and Apply along the rows and then down the
 * columns. There is no tolerance, so a change to the rounding, the truncation or the order of the
 * passes on one side has to be matched on the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "common/pimage/filters/resample/contributions.h"
#include "common/pimage/filters/resample/separable.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Kernel {
    ResampleKernel product;
    // Half the kernel's width in source pixels at scale 1. Taps sizes its list by it, so it has to
    // match the point where the weight function reaches 0.
    double support;
    double (*weight)(double);
};

double Triangle(double x) {
    x = std::abs(x);
    return x < 1 ? 1 - x : 0;
}

// The two pieces meet at x = 0.5, where both give 0.5, and the outer one falls to 0 at 1.5.
double Bell(double x) {
    x = std::abs(x);
    return x < 0.5 ? 0.75 - x * x : x < 1.5 ? 0.5 * (x - 1.5) * (x - 1.5) : 0;
}

// Normalising weights that add up to one truncates them to within the last bit of a level, so the powers are formed
// as squares first, as the kernel's definition reads.
double Mitchell(double x) {
    x = std::abs(x);
    const double square = x * x;
    // Both pieces give 1/18 at x = 1, and the outer one reaches 0 at x = 2.
    if (x < 1) return 7.0 / 6 * square * x - 2 * square + 8.0 / 9;
    return x < 2 ? 2 * square - 7.0 / 18 * square * x - 10.0 / 3 * x + 16.0 / 9 : 0;
}

double Lanczos3(double x) {
    // Takes its argument in radians; the test for 0 avoids 0 / 0 at the kernel's centre.
    const auto sinc = [](double t) { return t == 0 ? 1 : std::sin(t) / t; };
    x = std::abs(x);
    return x < 3 ? sinc(std::numbers::pi * x) * sinc(std::numbers::pi * x / 3) : 0;
}

const Kernel kKernels[] = {{kTriangleKernel, 1, Triangle},
                           {kBellKernel, 1.5, Bell},
                           {kMitchellKernel, 2, Mitchell},
                           {kLanczos3Kernel, 3, Lanczos3}};

struct Tap {
    int pixel;
    int weight;
};

// A shrink centres destination pixel i on source pixel i / scale and widens the kernel; an enlargement centres it on
// (i + 0.5) / scale - 0.5. Indices are mirrored, the first pixel once and the last twice. Weights are rounded to 16.16
// and then scaled by the reciprocal of their real sum, truncated.
std::vector<Tap> Taps(const Kernel& kernel, int srcSize, int dstSize, int i) {
    // For the triangle from 10 to 4 pixels at i = 1, scale is 0.4 and both centre and width are
    // 2.5, so j runs from 0 to 5. The real weights are 0, 0.16, 0.32, 0.32, 0.16 and 0 with sum
    // 0.96, and the integers end as 0, 10922, 21845, 21845, 10922 and 0. Taps of weight 0 stay in
    // the list, because its length is compared too.
    const double scale = static_cast<double>(dstSize) / srcSize;
    const bool shrinks = scale < 1;
    const double width = shrinks ? kernel.support / scale : kernel.support;
    const double centre = shrinks ? i / scale : (i + 0.5) / scale - 0.5;
    std::vector<Tap> taps;
    double sum = 0;
    for (auto j = static_cast<long>(std::ceil(centre - width)); j <= static_cast<long>(std::floor(centre + width));
         ++j) {
        const double w = shrinks ? kernel.weight((centre - j) * scale) * scale : kernel.weight(centre - j);
        // Both folds can apply to one index: with 3 source pixels, j = -3 becomes 3 and then 2.
        // Each fold is done once, so the kernel must not reach a whole picture length or more past
        // the end.
        long n = std::abs(j);
        if (n >= srcSize) n = 2 * srcSize - n - 1;
        // The cast cuts toward zero after the half is added: 10485.76 becomes 10486, but -10.7
        // becomes -10. Kernels with negative lobes depend on this.
        taps.push_back({static_cast<int>(n), static_cast<int>(w * 65536 + 0.5)});
        sum += w;
    }
    // Multiplies by the reciprocal instead of dividing by the sum, since the two can differ in the
    // last bit and the cut would then give another integer.
    for (Tap& tap : taps) tap.weight = static_cast<int>(tap.weight * (1 / sum));
    return taps;
}

// One pixel as wide integers, in memory order.
using Pixel = std::vector<long long>;

struct Image {
    // Here max is the highest sample value, and alpha is the index of the alpha channel or -1,
    // which no channel index equals.
    int width, height, channels, max, alpha;
    std::vector<Pixel> pixels;

    Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Image Read(const CDIBPtr& dib) {
    // Only layouts of whole 8 or 16 bit samples fit here: 16 bits per pixel are read as one
    // sample, not as packed colour fields.
    const bool wide = dib->GetBitCount() == 16 || dib->GetBitCount() == 64;
    const int channels = dib->GetBitCount() / (wide ? 16 : 8);
    Image image{dib->GetWidth(), dib->GetHeight(), channels, wide ? 65535 : 255, channels == 4 ? 3 : -1, {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Pixel pixel(channels);
            for (int c = 0; c < channels; ++c) {
                if (wide) {
                    WORD sample;
                    // The row is addressed in bytes, so the sample is copied out instead of being
                    // read through a cast pointer.
                    std::memcpy(&sample, dib->GetRow(y) + 2 * (x * channels + c), 2);
                    pixel[c] = sample;
                } else {
                    pixel[c] = dib->GetRow(y)[x * channels + c];
                }
            }
            image.pixels.push_back(pixel);
        }
    }
    return image;
}

// Equal pixels under the taps are copied. Otherwise colours are the weighted sum shifted down by 16 bits, alpha the
// sum over 65535 rounded to even, both clamped. The float path sums every channel in single precision and divides it
// by 65535.
template <class PixelAt>
Pixel Apply(const std::vector<Tap>& taps, PixelAt at, const Image& shape, bool inFloat) {
    const Pixel& first = at(taps.front().pixel);
    // The integer weights can total less than 65536. With the 65534 of the 10 to 4 triangle, a
    // flat 100 would sum to 6553400, which shifts down to 99. The comparison takes whole pixels,
    // so one differing channel sends all of them through the sum.
    if (std::ranges::all_of(taps, [&](const Tap& tap) { return at(tap.pixel) == first; })) return first;
    Pixel out(shape.channels);
    for (int c = 0; c < shape.channels; ++c) {
        long long sum = 0;
        float real = 0;
        for (const Tap& tap : taps) {
            sum += static_cast<long long>(tap.weight) * at(tap.pixel)[c];
            // Single precision addition depends on its order, so the taps must be summed in list
            // order.
            real += static_cast<float>(tap.weight) * static_cast<float>(at(tap.pixel)[c]);
        }
        // The shift rounds down, also for the negative sums that negative weights can give; the
        // clamp then lifts those to 0.
        const double value = inFloat            ? std::rint(real / 65535.0f)
                             : c == shape.alpha ? std::rint(static_cast<float>(sum * (1.0 / 65535)))
                                                : sum >> 16;
        out[c] = std::clamp<long long>(static_cast<long long>(value), 0, shape.max);
    }
    return out;
}

// Along each row first, then down each column of the filtered rows.
Image Reference(const Image& src, const Kernel& kernel, SIZE size, bool inFloat) {
    Image across = src;
    across.width = size.cx;
    across.pixels.assign(static_cast<std::size_t>(size.cx) * src.height, {});
    for (int x = 0; x < size.cx; ++x) {
        const auto taps = Taps(kernel, src.width, size.cx, x);
        for (int y = 0; y < src.height; ++y) {
            across.At(x, y) = Apply(
                taps, [&](int column) -> const Pixel& { return src.At(column, y); }, src, inFloat);
        }
    }
    // The second pass reads samples that the first has already rounded and clamped, so swapping
    // the passes would change the results.
    Image result = across;
    result.height = size.cy;
    result.pixels.assign(static_cast<std::size_t>(size.cx) * size.cy, {});
    for (int y = 0; y < size.cy; ++y) {
        const auto taps = Taps(kernel, src.height, size.cy, y);
        for (int x = 0; x < size.cx; ++x) {
            result.At(x, y) = Apply(
                taps, [&](int row) -> const Pixel& { return across.At(x, row); }, src, inFloat);
        }
    }
    return result;
}

TEST(SeparableExact, ListsRoundEachWeightThenScaleItByTheRealSum) {
    for (const Kernel& kernel : kKernels) {
        // The pairs cover shrinking, enlarging and, with 7 to 7, equal size, which takes the
        // enlarging branch because scale is not below 1.
        for (const auto& [from, to] :
             {std::pair{10, 4}, {7, 7}, {5, 13}, {23, 9}, {3, 20}, {17, 29}, {13, 22}, {17, 7}, {13, 5}}) {
            for (int i = 0; i < to; ++i) {
                const ContributionList list = ComputeContributions(kernel.product, from, to, i);
                const std::vector<Tap> expected = Taps(kernel, from, to, i);
                ASSERT_EQ(list.size(), expected.size()) << from << " to " << to << " at " << i;
                for (std::size_t k = 0; k < list.size(); ++k) {
                    EXPECT_EQ(list[k].pixel, expected[k].pixel) << from << " to " << to << " at " << i << " tap " << k;
                    EXPECT_EQ(list[k].weight, expected[k].weight)
                        << from << " to " << to << " at " << i << " tap " << k;
                }
            }
        }
    }
}

TEST(SeparableExact, EveryPathGivesTheSumsOfBothPasses) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(13, 11, format, 5);
        const Image source = Read(src);
        for (const bool inFloat : {false, true}) {
            // The float path is compared for RGBA64 only.
            if (inFloat && format != PixelFormat::RGBA64) continue;
            for (const Kernel& kernel : kKernels) {
                // From 13 x 11 these shrink both axes, enlarge both, and shrink the width while
                // enlarging the height.
                for (const SIZE size : {SIZE{6, 4}, SIZE{23, 17}, SIZE{9, 15}}) {
                    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
                    ASSERT_TRUE(ResampleSeparable(*src, *dst, {.kernel = kernel.product, .useFloatPath = inFloat}, {}));
                    const Image expected = Reference(source, kernel, size, inFloat);
                    const Image actual = Read(dst);
                    for (int y = 0; y < size.cy; ++y) {
                        for (int x = 0; x < size.cx; ++x) {
                            ASSERT_EQ(actual.At(x, y), expected.At(x, y))
                                << testing::PrintToString(format) << (inFloat ? " in float" : "") << " kernel "
                                << &kernel - kKernels << " to " << size.cx << "x" << size.cy << " at " << x << ", "
                                << y;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
