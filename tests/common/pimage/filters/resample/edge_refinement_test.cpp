/*
 * Tests edge refinement by computing it a second time, pixel by pixel, and demanding an identical
 * image. For each target pixel the reference builds a horizontal and a vertical axis of taps,
 * collects a 6 x 6 window of source samples, takes a contrast threshold from the first pass's
 * colour and refines the three colour channels in turn. Rounding, precision and the order of
 * operations are part of the expected result, so simplifying the arithmetic here can break the
 * equality.
 */
#include "common/pimage/filters/resample/edge_refinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The refinement written out for one depth: integer weights of 1024 for 8-bit samples, floats for 16-bit ones.
namespace plain {

struct Depth {
    bool deep;
    double contrast, lanczosGradient, softening, directed, directedFloor, curvature, gradient;
};

constexpr Depth kShallow{false, 24, 64, 128, 48, 24, 384, 144};
// The 16-bit thresholds are the 8-bit ones times 256, as in 24 * 256 = 6144.
constexpr Depth kDeep{true, 6144, 16384, 32768, 12288, 6144, 98304, 36864};

// Length of a vector without a square root: each step shrinks q and grows p until q is under a
// tenth of p. The result is approximate, 4.986 for 3 and 4, so std::hypot would not match it.
double Hypot(double a, double b) {
    double p = std::max(std::abs(a), std::abs(b));
    double q = std::min(std::abs(a), std::abs(b));
    // Also keeps two zeros from being divided by each other.
    if (p < 0.01) return q;
    for (double r = (q / p) * (q / p); r >= 0.01; r = (q / p) * (q / p)) {
        const double s = r / (r + 4);
        q *= s;
        p *= 2 * s + 1;
    }
    return p;
}

double Bell(double d) {
    // A quadratic bell that ends at 1.5. At a pixel's centre the three weights are 0.125, 0.75 and
    // 0.125.
    d = std::abs(d);
    return d < 0.5 ? 0.75 - d * d : d < 1.5 ? (1.5 - d) * (1.5 - d) / 2 : 0;
}

// In single precision throughout.
float Lanczos(float x) {
    // The formula below would be 0 / 0 at the centre.
    if (std::abs(x) < 1e-6f) return 1;
    if (std::abs(x) >= 3) return 0;
    const float a = std::numbers::pi_v<float> * x;
    return std::sin(a) * std::sin(a / 3) / (a * (a / 3));
}

// Integers of 1024 are kept in floats, which hold them exactly.
float Weight(double value, const Depth& depth) {
    return depth.deep ? static_cast<float>(value) : static_cast<float>(std::trunc(1024 * value + 0.5));
}

float LanczosWeight(double distance, const Depth& depth) {
    // Distances are cut down to steps of 1/256, and from 738 steps, about 2.88, the weight is
    // already zero.
    const int index = static_cast<int>(distance * 256);
    if (index >= 738) return 0;
    const float x = static_cast<float>(index) / 256;
    // Truncation after adding a half takes negative weights toward zero: -102.4 becomes -101.
    return depth.deep ? Lanczos(x) : static_cast<float>(std::trunc(1024 * static_cast<double>(Lanczos(x)) + 0.5));
}

int Nearest(double c, int size) {
    // Rounds halves away from zero, then keeps the index inside the image.
    return std::clamp(static_cast<int>(c >= 0 ? c + 0.5 : c - 0.5), 0, size - 1);
}

// One axis of a target pixel: its centre, the nearest source pixel, its bell and Lanczos taps.
struct Axis {
    // For pixel 20 of 41 over 18 source pixels the centre is 20.5 * 18 / 41 - 0.5 = 8.5 and the
    // nearest is 9. The neighbours are 0.5 and 1.5 away, which gives bell weights of 512, 512 and
    // 0 in 8-bit depth.
    Axis(int index, int srcSize, int dstSize, const Depth& depth) {
        center = (index + 0.5) * srcSize / dstSize - 0.5;
        nearest = Nearest(center, srcSize);
        const double dMinus = std::abs(center - (nearest - 1));
        const double dPlus = std::abs(center - (nearest + 1));
        bell = {Weight(Bell(dMinus), depth), Weight(Bell(center - nearest), depth), Weight(Bell(dPlus), depth)};
        for (int k = -2; k <= 2; ++k) {
            // Only the pixel index is clamped, while the weight keeps the unclamped distance, so
            // at a border the edge pixel is counted for several taps.
            pixels[k + 2] = std::clamp(nearest + k, 0, srcSize - 1);
            lanczos[k + 2] = LanczosWeight(std::abs(center - (nearest + k)), depth);
        }
        // The sixth tap lies on the side of the closer neighbour. With the centre at 8.5 and the
        // nearest at 9 it is pixel 6, at a distance of 0.5 + 2 = 2.5.
        pixels[5] = std::clamp(nearest + (dPlus <= dMinus ? 3 : -3), 0, srcSize - 1);
        lanczos[5] = LanczosWeight(std::min(dMinus, dPlus) + 2, depth);
    }

    double center;
    int nearest;
    std::array<float, 3> bell;  // For the pixels before, at and after the nearest.
    std::array<int, 6> pixels;  // The nearest two before and after, then the far one.
    std::array<float, 6> lanczos;
};

// Weights times samples, rows outside, in single precision; 8-bit sums are exact integers and scaled by 2^-20.
template <class Number, std::size_t N, class Value>
double SumIn(const std::array<float, N>& columns, const std::array<float, N>& rows, Value value) {
    Number sum = 0;
    for (std::size_t r = 0; r < N; ++r) {
        Number row = 0;
        for (std::size_t c = 0; c < N; ++c) row += static_cast<Number>(columns[c]) * static_cast<Number>(value(c, r));
        sum += static_cast<Number>(rows[r]) * row;
    }
    return sum;
}

template <std::size_t N, class Value>
double Sum(const std::array<float, N>& columns, const std::array<float, N>& rows, Value value, const Depth& depth) {
    // Column and row weights each carry a factor of 1024, which the division takes out again.
    return depth.deep ? SumIn<float>(columns, rows, value) : SumIn<double>(columns, rows, value) / 1048576.0;
}

// The contrast that a pixel of this 8-bit colour needs.
double Threshold(int red, int green, int blue, bool protect, const Depth& depth) {
    const auto lambda = [](int v) { return std::floor(106 * std::log10(v + 1.0)); };
    // A larger f lowers the contrast needed: 24 / 3 = 8 normally in 8-bit depth, 16 or 24 in the
    // protected hues, where fewer pixels are then refined.
    double f = 3;
    if (protect) {
        const double a = lambda(red) - lambda(green);
        const double b = lambda(blue) - (lambda(red) + lambda(green)) / 2;
        const double m = Hypot(a, b);
        const double h = std::atan2(a, b) * 180 / std::numbers::pi;
        // Colour (200, 140, 110) has logarithms 244, 227 and 216, so a = 17, b = -19.5, a length
        // near 26 and an angle near 139 degrees. That falls in the inner sector and f is 1.
        if (a <= 130 && m >= 5 && m <= 130 && h >= 110 && h <= 170) {
            f = (m >= 10 && m <= 60 && h >= 120 && h <= 150) || (m >= 20 && m <= 120 && h >= 140 && h <= 160) ? 1 : 1.5;
        }
    }
    return depth.contrast / f;
}

// Refines one sample p of the first pass. Flat surroundings return p unchanged; otherwise p is
// mixed toward a Lanczos value, then, for a strong and consistent gradient, toward a filter
// aligned with the edge. In the window v, rows come first and [2][2] is the nearest pixel.
double Refine(const std::array<std::array<int, 6>, 6>& v, const Axis& col, const Axis& row, double p, double t,
              double sharpness, const Depth& depth) {
    double highest = v[2][2];
    double lowest = v[2][2];
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            highest = std::max<double>(highest, v[r][c]);
            lowest = std::min<double>(lowest, v[r][c]);
        }
    }
    // Counts how many of the inner 5 x 5 samples equal an extreme of the 3 x 3 centre; the far
    // taps at index 5 take no part.
    int n = 0;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) n += v[r][c] == highest || v[r][c] == lowest;
    }
    // The more samples sit at an extreme, the stronger a gradient must be for the full Lanczos
    // value: in 8-bit depth 64 for n = 2, but 36 + 64 = 100 for n = 7.
    double theta = (1.2 * (n - 2)) * (1.2 * (n - 2)) + depth.lanczosGradient;
    if (sharpness < 0.5) theta += depth.softening * (0.5 - sharpness);
    if (highest - lowest <= t) return p;

    const auto horizontal = [&](std::size_t c, std::size_t r) { return v[r + 1][c + 2] - v[r + 1][c]; };
    const auto vertical = [&](std::size_t c, std::size_t r) { return v[r + 2][c + 1] - v[r][c + 1]; };
    const auto magnitude = [](auto difference) {
        return [difference](std::size_t c, std::size_t r) { return std::abs(difference(c, r)); };
    };
    // Absolute differences are summed here, so opposite slopes add up instead of cancelling.
    const double gx = Sum(col.bell, row.bell, magnitude(horizontal), depth);
    const double gy = Sum(col.bell, row.bell, magnitude(vertical), depth);
    const double g = Hypot(gx, gy);
    if (g <= t) return p;

    const double lz = Sum(
        col.lanczos, row.lanczos, [&](std::size_t c, std::size_t r) { return v[r][c]; }, depth);
    // Blends from p at g = t to Lanczos at g = theta; with t = 8 and theta = 64, g = 36 is
    // halfway. The divisor is positive because theta starts well above the largest t.
    double value = g >= theta ? lz : p + (g - t) / (theta - t) * (lz - p);
    const double s =
        sharpness < 0.5 ? std::max(depth.directed - 48 * (0.5 - sharpness), depth.directedFloor) : depth.directed;
    double x = gx;
    double y = gy;
    if (g > s) {
        // Now the signed differences are summed. Texture cancels out while a real edge keeps its
        // length, so g2 against g tells how consistent the direction is.
        x = Sum(col.bell, row.bell, horizontal, depth);
        y = -Sum(col.bell, row.bell, vertical, depth);
        const double g2 = Hypot(x, y);
        if (g2 > s) {
            double u = 0;
            double w = 0;
            // Finds the unit step along the edge, w in columns and u in rows. A vertical edge
            // gives w = 0 and u = 1 or -1. At least one of x and y is large here because g2
            // exceeds s.
            if (std::abs(y) < 1e-6) {
                u = x <= 0 ? -1 : 1;
            } else if (std::abs(x) < 1e-6) {
                w = 1;
            } else {
                const double h = Hypot(x, y);
                w = std::abs(y) / h;
                u = std::abs(x) / h;
                if ((x < 0) != (y < 0)) u = -u;
            }
            // Bell-weighted value k steps along the edge and l steps across it from the target's
            // centre. Indices are clamped to 0..4, which leaves out the far taps at index 5.
            const auto sample = [&](int k, int l) {
                const double cPos = 2 + (col.center - col.nearest) + k * w - l * u;
                const double rPos = 2 + (row.center - row.nearest) + k * u + l * w;
                const int cn = Nearest(cPos, 5);
                const int rn = Nearest(rPos, 5);
                std::array<float, 3> cw{};
                std::array<float, 3> rw{};
                for (int i = 0; i < 3; ++i) {
                    cw[i] = Weight(Bell(cPos - (cn + i - 1)), depth);
                    rw[i] = Weight(Bell(rPos - (rn + i - 1)), depth);
                }
                return Sum(
                    cw, rw,
                    [&](std::size_t c, std::size_t r) {
                        return v[std::clamp<int>(rn + static_cast<int>(r) - 1, 0, 4)]
                                [std::clamp<int>(cn + static_cast<int>(c) - 1, 0, 4)];
                    },
                    depth);
            };
            // Second difference along the edge, capped at 1; zero where the values run evenly.
            const double c2 =
                std::min(1.0, std::abs(2 * sample(0, 0) - sample(-1, 0) - sample(1, 0)) / depth.curvature);
            const double q = std::min(1.0, g2 / depth.gradient + c2);
            // The three weights along a line add up to one: thirds when c2 is 0, and -1/6, 4/3,
            // -1/6 when it is 1.
            const double gamma = c2 + 1.0 / 3;
            const double beta = (1 - gamma) / 2;
            // Above 1, so the two side lines get negative weight and the edge steepens. With
            // sharpness 1.5, q = 1 and c2 = 0 it is 2.5, and each side line counts -0.75.
            const double alpha = sharpness / 3 + 1 + q + c2;
            const auto line = [&](int l) { return beta * sample(-1, l) + gamma * sample(0, l) + beta * sample(1, l); };
            const double e = alpha * line(0) + (1 - alpha) * (line(-1) + line(1)) / 2;
            // The fourth power makes this fall off quickly: if half the gradient cancels out, only
            // q / 16 of the directed value is used.
            const double share = q * std::pow(g2 / g, 4);
            value = share >= 1 ? e : (1 - share) * value + share * e;
        }
    }
    // Draws an overshoot back toward the highest sample, almost fully where the gradient is
    // consistent. If no direction was computed, x and y still equal gx and gy and the share is
    // close to 1. The added ones prevent a division by zero.
    if (value > highest) {
        const double share = std::min(1.0, Hypot(x / (gx + 1), y / (gy + 1)));
        value = (1 - share) * value + share * highest;
    }
    return value;
}

// `dst` holds the first pass's values; rows are memory rows.
CDIBPtr Refined(const CDIBPtr& src, const CDIBPtr& dst, double sharpness, bool protect) {
    const Depth& depth = MaxSample(src) == 65535 ? kDeep : kShallow;
    const int top = depth.deep ? 65535 : 255;
    const int srcHeight = src->GetHeight();
    const int dstHeight = dst->GetHeight();
    const auto at = [](const CDIBPtr& image, int x, int row) {
        return PixelAt(image, x, image->GetHeight() - 1 - row);
    };
    std::vector<Rgba> source;
    for (int row = 0; row < srcHeight; ++row) {
        for (int x = 0; x < src->GetWidth(); ++x) source.push_back(at(src, x, row));
    }
    // Results go to a copy, so dst keeps the first pass's values throughout.
    const CDIBPtr out = CDIBFactory::CloneDIB(dst);
    for (int y = 0; y < dstHeight; ++y) {
        const Axis row(y, srcHeight, dstHeight, depth);
        for (int x = 0; x < dst->GetWidth(); ++x) {
            const Axis col(x, src->GetWidth(), dst->GetWidth(), depth);
            Rgba pixel = at(dst, x, y);
            const int shift = depth.deep ? 8 : 0;
            // Taken once per pixel, before the loop replaces the channels, so all three share a
            // threshold from the first pass's colour. Deep samples are brought to 8 bits for it.
            const double t = Threshold(pixel[0] >> shift, pixel[1] >> shift, pixel[2] >> shift, protect, depth);
            for (int channel = 0; channel < 3; ++channel) {
                std::array<std::array<int, 6>, 6> window{};
                for (int r = 0; r < 6; ++r) {
                    for (int c = 0; c < 6; ++c)
                        window[r][c] = source[row.pixels[r] * src->GetWidth() + col.pixels[c]][channel];
                }
                const double value = Refine(window, col, row, pixel[channel], t, sharpness, depth);
                // Deep samples are truncated, 8-bit ones rounded with halves going up.
                pixel[channel] = depth.deep ? static_cast<int>(std::clamp(value, 0.0, 65535.0))
                                            : std::clamp(static_cast<int>(std::floor(value + 0.5)), 0, top);
            }
            pixel[3] = at(dst, x, y)[3];
            SetPixelAt(out, x, dstHeight - 1 - y, pixel);
        }
    }
    return out;
}

}  // namespace plain

// Bands of texture from faint to strong, and a hard diagonal edge.
CDIBPtr Texture(PixelFormat format) {
    std::mt19937 random(7);
    return PaintImage(18, 14, format, [&](int x, int y) {
        // The four contrasts cover columns 0-4, 5-8, 9-13 and 14-17, so that the early returns as
        // well as the later stages are reached.
        constexpr double kContrast[] = {0.03, 0.08, 0.16, 0.4};
        const double base = x + 2 * y > 26 ? 0.75 : 0.3;
        UnitColor color{0, 0, 0, 1};
        for (int channel = 0; channel < 3; ++channel) {
            color[channel] = base + kContrast[x * 4 / 18] * std::uniform_real_distribution(-1.0, 1.0)(random);
        }
        return color;
    });
}

// A first pass of colours in and around the sectors of skin, some of them nearly grey.
CDIBPtr Skin(PixelFormat format, SIZE size) {
    std::mt19937 random(3);
    const auto unit = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    return PaintImage(size.cx, size.cy, format, [&](int x, int y) {
        const bool grey = (x + y) % 4 == 0;
        const double red = unit(0.24, 1.0);
        const double green = red * (grey ? unit(0.85, 1.0) : unit(0.05, 1.0));
        const double blue = std::min(1.0, green * (grey ? unit(0.85, 1.15) : unit(0.3, 1.8)));
        return UnitColor{red, green, blue, 1};
    });
}

TEST(EdgeRefinement, EverySampleIsTheWrittenOutRefinement) {
    constexpr SIZE kSize{41, 33};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = Texture(format);
        for (const double sharpness : {0.2, 1.0, 1.5}) {
            for (const bool protect : {false, true}) {
                // Made anew for each combination because RefineEdges works in place; the fixed
                // seed gives the same pixels again. The expected image has to be computed before
                // that call.
                const CDIBPtr first = Skin(format, kSize);
                const CDIBPtr expected = plain::Refined(src, first, sharpness, protect);
                ASSERT_TRUE(RefineEdges(*src, *first, sharpness, protect, {}));
                EXPECT_TRUE(SameImage(first, expected))
                    << testing::PrintToString(format) << " sharpness " << sharpness << " skin " << protect;
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
