/*
 * Reads ramps through the lens correction, so that each output sample gives away the source
 * position it came from. A Warp describes one case: ParamsOf turns it into parameters for the
 * correction, and SourcesOf works out from the same numbers where each plane should read. Every
 * case runs twice, over a ramp of columns and a ramp of memory rows, which gives x and y
 * separately. CubicOfRamp then turns the expected position into the value that the bicubic kernel
 * returns for it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Levels per pixel of position. Rounding a sample to a whole level costs at most 1/256 of a pixel,
// which fits the tolerance of 0.01, and the widest ramp here ends at (160 + 10) * 256 = 43520,
// inside 16 bits.
constexpr int kStep = 256;
constexpr int kOrigin = 10;  // So that no pixel of the ramps is black.

struct Point {
    double x;
    double y;
};

// The rectilinear model: a radial polynomial in r², and the two tangential terms, around the optical centre.
struct Warp {
    struct Plane {
        std::array<double, 4> radial;
        std::array<double, 2> tangential;
    };

    std::string name;
    double centreV;
    double centreH;
    // A single entry serves all three colours.
    std::vector<Plane> planes;
    SIZE full;
    RECT crop;  // From the top; empty for the whole image.
};

// Where each plane of the pixel at column x and memory row y of the (cropped) image is read, in that image.
std::array<Point, 3> SourcesOf(const Warp& warp, int x, int y) {
    // The centre is cut to a whole pixel: 161 * 0.7 = 112.7 gives column 112. Keeping the fraction
    // would shift every expected position.
    const int cx = static_cast<int>(warp.full.cx * warp.centreH);
    const int cy = static_cast<int>(warp.full.cy * warp.centreV);
    const double across = std::max(std::abs(warp.full.cx - cx), std::abs(cx));
    const double down = std::max(std::abs(warp.full.cy - cy), std::abs(cy));
    // The distance to the farthest corner is the unit of the radius, taken from the full image
    // even for a crop. With the centre at 112, 36 of 161 x 121 it is the root of 112² + 85², about
    // 140.6.
    const double d = std::sqrt(across * across + down * down);
    const bool cropped = warp.crop.right > warp.crop.left;
    const int left = cropped ? warp.crop.left : 0;
    // The crop counts from the top but y counts from the bottom, so the rows beneath the crop are
    // 157 - 118 = 39 in the last case.
    const int below = cropped ? warp.full.cy - warp.crop.bottom : 0;

    const double nx = (left - cx + x) / d;
    const double ny = (below - cy + y) / d;
    const double r2 = std::min(nx * nx + ny * ny, 1.0);
    std::array<Point, 3> sources;
    for (std::size_t p = 0; p < 3; ++p) {
        const Warp::Plane& plane = warp.planes[p < warp.planes.size() ? p : 0];
        const auto& k = plane.radial;
        const double q = k[0] + k[1] * r2 + k[2] * r2 * r2 + k[3] * r2 * r2 * r2;
        const auto& t = plane.tangential;
        const double th = t[1] * (r2 + 2 * nx * nx) + t[0] * 2 * nx * ny;
        const double tv = t[0] * (r2 + 2 * ny * ny) + t[1] * 2 * nx * ny;
        sources[p] = {(q * nx + th) * d + cx - left, (q * ny + tv) * d + cy - below};
    }
    return sources;
}

// What cubic convolution with a = -1 makes of a ramp whose pixel i holds i, read at `position`.
double CubicOfRamp(double position) {
    // This kernel does not give a ramp back unchanged, so the position itself can't be the
    // expected value. At 10.25 the taps 9 to 12 weigh -0.140625, 0.890625, 0.296875 and -0.046875,
    // which sum to 1 but yield 10.34375.
    const auto kernel = [](double distance) {
        const double t = std::abs(distance);
        return t < 1 ? 1 - 2 * t * t + t * t * t : t < 2 ? 4 - 8 * t + 5 * t * t - t * t * t : 0;
    };
    const int base = static_cast<int>(position);
    double value = 0;
    for (int tap = -1; tap <= 2; ++tap) value += kernel(position - base - tap) * (base + tap);
    return value;
}

CDNGLensCorrectionParams ParamsOf(const Warp& warp) {
    CDNGLensCorrectionParams params;
    params.warpParams.planeCount = static_cast<int>(warp.planes.size());
    params.warpParams.center = {warp.centreV, warp.centreH};
    for (std::size_t p = 0; p < warp.planes.size(); ++p) {
        params.warpParams.planes[p].radial = warp.planes[p].radial;
        params.warpParams.planes[p].tangential = warp.planes[p].tangential;
    }
    if (warp.crop.right > warp.crop.left) {
        params.sourceRect = warp.crop;
        params.fullWidth = warp.full.cx;
        params.fullHeight = warp.full.cy;
    }
    return params;
}

// Every sample holds its own column, or its own memory row, so the sampler hands back the position it read.
CDIBPtr Ramp(SIZE size, bool byRow) {
    return PaintImage(size.cx, size.cy, PixelFormat::RGBA64, [&](int x, int y) {
        // The painter's y runs from the top, so it is turned round to give the memory row.
        const int position = byRow ? size.cy - 1 - y : x;
        const double sample = (position + kOrigin) * kStep / 65535.0;
        return UnitColor{sample, sample, sample, 1};
    });
}

TEST(DNGLensCorrection, EveryPixelReadsWhereItsPlaneMovesItAroundAnOffCentreAxis) {
    const Warp warps[] = {
        {"barrel, centre up and right", 0.3, 0.7, {{{1, -0.25, 0.05, 0}, {0, 0}}}, {161, 121}, {}},
        {"three colours, centre left",
         0.62,
         0.27,
         {{{0.98, 0.1, 0, 0}, {0, 0}}, {{1, -0.1, 0, 0.02}, {0.01, -0.02}}, {{1.03, -0.15, 0, 0}, {0, 0}}},
         {161, 121},
         {}},
        {"part of a larger image",
         0.43,
         0.58,
         {{{1, -0.2, 0.03, 0}, {0, 0}}, {{1, -0.18, 0, 0}, {0, 0}}, {{1.01, -0.22, 0, 0}, {0, 0}}},
         {211, 157},
         {35, 22, 186, 118}},
    };
    for (const Warp& warp : warps) {
        const SIZE size = warp.crop.right > warp.crop.left
                              ? SIZE{warp.crop.right - warp.crop.left, warp.crop.bottom - warp.crop.top}
                              : warp.full;
        CDNGLensCorrectionParams params = ParamsOf(warp);
        const CDIBPtr columns = CDNGLensCorrection().Run(Ramp(size, false), params);
        const CDIBPtr rows = CDNGLensCorrection().Run(Ramp(size, true), params);
        ASSERT_TRUE(columns && rows) << warp.name;

        int checked = 0;
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const std::array<Point, 3> sources = SourcesOf(warp, x, y);
                const auto within = [&](double margin) {
                    return std::ranges::all_of(sources, [&](Point p) {
                        return p.x >= margin && p.x < size.cx - margin && p.y >= margin && p.y < size.cy - margin;
                    });
                };
                const Rgba column = PixelAt(columns, x, size.cy - 1 - y);
                const Rgba row = PixelAt(rows, x, size.cy - 1 - y);
                // One plane outside the image is enough to blacken all three colours. The offset
                // in the ramps makes this check mean something, since a pixel read at position 0
                // would otherwise be black as well.
                if (!within(0)) {
                    ASSERT_EQ(std::max({column[0], column[1], column[2]}), 0) << warp.name << " at " << x << ", " << y;
                    continue;
                }
                // The taps run from one before the base pixel to two after it. Nearer the edge
                // they would read repeated edge pixels, which CubicOfRamp doesn't model, so those
                // positions are left unchecked.
                if (!within(2)) continue;
                for (int channel = 0; channel < 3; ++channel) {
                    const Point& expected = sources[channel];
                    ASSERT_NEAR(column[channel] / double{kStep} - kOrigin, CubicOfRamp(expected.x), 0.01)
                        << warp.name << " channel " << channel << " at " << x << ", " << y;
                    ASSERT_NEAR(row[channel] / double{kStep} - kOrigin, CubicOfRamp(expected.y), 0.01)
                        << warp.name << " channel " << channel << " at " << x << ", " << y;
                }
                ++checked;
            }
        }
        // Without this, a warp that sent most pixels outside or close to the edge would pass with
        // hardly any position compared.
        EXPECT_GT(checked, size.cx * size.cy / 2) << warp.name;
    }
}

}  // namespace
}  // namespace ovk::test
