#include <algorithm>
#include <array>
#include <cmath>

#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "platform/rect.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Centre {
    double v;  // Of the memory rows, from the bottom.
    double h;
};

struct Lens {
    const char* name;
    std::array<double, 4> radial;
};

constexpr SIZE kFull{400, 300};

// The rows (top-down) and columns of the full image that the warp's bicubic taps touch for the destination pixels of
// `wanted`, read straight from the rectilinear model: the centre and the rows count from the bottom of the picture,
// a position outside the image reads nothing, and taps beyond the edge read the edge.
RECT ReadByWarp(const RECT& wanted, Centre centre, const std::array<double, 4>& k) {
    const int cx = static_cast<int>(kFull.cx * centre.h);
    const int cy = static_cast<int>(kFull.cy * centre.v);
    const double across = std::max(std::abs(kFull.cx - cx), std::abs(cx));
    const double down = std::max(std::abs(kFull.cy - cy), std::abs(cy));
    const double d = std::sqrt(across * across + down * down);
    RECT read{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int top = wanted.top; top < wanted.bottom; ++top) {
        const int row = kFull.cy - 1 - top;
        for (int x = wanted.left; x < wanted.right; ++x) {
            const double nx = (x - cx) / d;
            const double ny = (row - cy) / d;
            const double r2 = std::min(nx * nx + ny * ny, 1.0);
            const double q = k[0] + k[1] * r2 + k[2] * r2 * r2 + k[3] * r2 * r2 * r2;
            const double xs = q * nx * d + cx;
            const double ys = q * ny * d + cy;
            if (xs < 0 || xs >= kFull.cx || ys < 0 || ys >= kFull.cy) continue;
            const auto tap = [](double at, int size, int step) {
                return std::clamp(static_cast<int>(at) + step, 0, size - 1);
            };
            const int firstRow = kFull.cy - 1 - tap(ys, kFull.cy, 2);
            const int lastRow = kFull.cy - 1 - tap(ys, kFull.cy, -1);
            read = {std::min<LONG>(read.left, tap(xs, kFull.cx, -1)), std::min<LONG>(read.top, firstRow),
                    std::max<LONG>(read.right, tap(xs, kFull.cx, 2) + 1), std::max<LONG>(read.bottom, lastRow + 1)};
        }
    }
    return read;
}

// The centre off the middle either way on both axes, and on each edge; regions in the corners, across the centre
// and along the edges, so that each side of the rectangle is the one that the warp pushes out.
TEST(DNGLensCorrection, ASourceRectangleHoldsAllThatTheWarpReadsWhereverTheCentreIs) {
    const Centre centres[] = {{0.5, 0.5}, {0.46, 0.5}, {0.52, 0.48}, {0.3, 0.7}, {0.75, 0.2},
                              {0, 0.5},   {1, 0.5},    {0.5, 0},     {0.5, 1},   {0, 1}};
    const Lens lenses[] = {
        {"barrel", {1, -0.1, 0, 0}}, {"pincushion", {1, 0.15, 0, 0}}, {"moustache", {1, 0.15, -0.05, 0.02}}};
    const RECT regions[] = {{0, 0, 120, 90},      {280, 210, 400, 300}, {0, 200, 80, 300}, {300, 0, 400, 60},
                            {100, 100, 300, 200}, {150, 0, 250, 40},    {0, 140, 400, 160}};
    const CDIBPtr scene = SceneImage(kFull.cx, kFull.cy, PixelFormat::BGR24);
    for (const Lens& lens : lenses) {
        for (const Centre& centre : centres) {
            CDNGLensCorrectionParams params;
            params.warpParams.center = {centre.v, centre.h};
            params.warpParams.planes[0].radial = lens.radial;
            const CDIBPtr whole = CDNGLensCorrection().Run(scene, params);
            ASSERT_TRUE(whole);
            params.fullWidth = kFull.cx;
            params.fullHeight = kFull.cy;
            for (const RECT& wanted : regions) {
                SCOPED_TRACE(testing::Message() << lens.name << ", centre " << centre.v << ", " << centre.h
                                                << ", region " << wanted.left << ", " << wanted.top);
                const RECT source = CDNGLensCorrection::CalcSourceRect(wanted, params);
                const RECT read = ReadByWarp(wanted, centre, lens.radial);
                EXPECT_TRUE(RectContains(source, read))
                    << source.left << " " << source.top << " " << source.right << " " << source.bottom << " against "
                    << read.left << " " << read.top << " " << read.right << " " << read.bottom;
                params.sourceRect = source;
                const CDIBPtr part = CDNGLensCorrection().Run(Window(scene, source), params);
                const RECT inPart = OffsetRect(wanted, -source.left, -source.top);
                EXPECT_LE(MaxDifference(Window(part, inPart), Window(whole, wanted)), 1);
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
