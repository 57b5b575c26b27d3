// The warp with nearest sampling against the projective map written out: the four corners normalised with y upwards,
// the eight terms, their adjoint, and the frame that places output and source in the whole image.
#include <array>
#include <cmath>

#include "common/pimage/filters/geometry/perspective_correction.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// Takes a normalised output position back to the unit square of the source. The adjoint replaces
// the inverse because the two differ by a constant factor, which cancels when the results are
// divided by the third row.
struct Adjoint {
    std::array<double, 9> m;

    // Corners run around the quadrilateral, starting with the one that receives the top left of
    // the source. For the full rectangle the map must be the identity: a = 1, e = -1, f = 1 and g
    // = h = 0 give u = xn and v = 1 - yn.
    Adjoint(const std::vector<POINT>& corners, double width, double height) {
        double X[4];
        double Y[4];
        for (int i = 0; i < 4; ++i) {
            X[i] = corners[i].x / width;
            Y[i] = (height - corners[i].y) / height;
        }
        // Both sums are 0 for a parallelogram; then g and h vanish and the map has no perspective.
        const double sx = X[0] - X[1] + X[2] - X[3];
        const double sy = Y[0] - Y[1] + Y[2] - Y[3];
        const double dx1 = X[1] - X[2];
        const double dx2 = X[3] - X[2];
        const double dy1 = Y[1] - Y[2];
        const double dy2 = Y[3] - Y[2];
        // This is 0 when corners 1, 2 and 3 lie on a line, so the test cases must avoid that.
        const double den = dx1 * dy2 - dy1 * dx2;
        const double g = (sx * dy2 - sy * dx2) / den;
        const double h = (dx1 * sy - dy1 * sx) / den;
        // With g and h known, the remaining terms follow from the corners: at u = 1, v = 0 the map
        // gives (a + c) / (g + 1), which is X[1].
        const double a = X[1] - X[0] + g * X[1];
        const double b = X[3] - X[0] + h * X[3];
        const double c = X[0];
        const double d = Y[1] - Y[0] + g * Y[1];
        const double e = Y[3] - Y[0] + h * Y[3];
        const double f = Y[0];
        m = {e - f * h,     c * h - b,     b * f - c * e, f * g - d,    a - c * g,
             c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
    }
};

struct Case {
    const char* name;
    std::vector<POINT> corners;
    SIZE outputSize;  // 0 × 0 for the source's.
    bool keepSourceOutside;
};

// Gives the fill as it reads back in each format. For the colour used below, gray is (200 + 10 +
// 77) / 3 = 95 with the fraction dropped, and red in RGBA64 is 200 * 256 = 51200, not 200 * 257.
Rgba FillOf(PixelFormat format, COLORREF color) {
    const int r = GetRValue(color);
    const int g = GetGValue(color);
    const int b = GetBValue(color);
    if (format == PixelFormat::Gray8) return {(r + g + b) / 3, (r + g + b) / 3, (r + g + b) / 3, 255};
    if (format == PixelFormat::RGBA64) return {r * 256, g * 256, b * 256, 65535};
    return {r, g, b, 255};
}

TEST(Perspective, NearestSamplingFollowsTheAdjointAndTheFrame) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 29;
    constexpr COLORREF kFill = RGB(200, 10, 77);
    // The corners lie within the image or on its border, so a band around the warped picture has
    // no source. In the outward set the last corner is still inside, so that set can leave pixels
    // uncovered as well.
    const std::vector<POINT> inward{{6, 8}, {kWidth - 4, 3}, {kWidth - 2, kHeight - 5}, {3, kHeight}};
    const std::vector<POINT> outward{{-5, -3}, {kWidth + 2, 4}, {kWidth + 6, kHeight + 1}, {1, kHeight - 3}};
    const Case cases[] = {
        {"inward", inward, {0, 0}, false},
        {"inward, kept", inward, {0, 0}, true},
        {"outward", outward, {0, 0}, false},
        {"outward, kept", outward, {0, 0}, true},
        {"smaller output", inward, {kWidth - 9, kHeight - 7}, false},
        {"smaller output, kept", inward, {kWidth - 9, kHeight - 7}, true},
        {"larger output", outward, {kWidth + 8, kHeight + 5}, false},
        {"only one side set", inward, {0, kHeight + 5}, false},
    };
    for (const PixelFormat format :
         {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(kWidth, kHeight, format, 7);
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::PrintToString(format) + " " + test.name);
            CPerspectiveCorrectionParams params;
            params.m_corners = test.corners;
            params.m_imageRect = {0, 0, kWidth, kHeight};
            params.m_outputSize = test.outputSize;
            params.m_keepSourceOutside = test.keepSourceOutside;
            params.m_interpolation = Interpolation::Nearest;
            params.m_fillColor = kFill;
            const CDIBPtr result = CPerspectiveCorrection().Run(src, params);
            // An output size counts when both sides are set. In the last case the width is 0, so
            // the result keeps 37 x 29 although a height of 34 was given.
            const bool sized = test.outputSize.cx != 0 && test.outputSize.cy != 0;
            const int dw = sized ? test.outputSize.cx : kWidth;
            const int dh = sized ? test.outputSize.cy : kHeight;
            ASSERT_TRUE(result);
            ASSERT_EQ(result->GetSize(), (SIZE{dw, dh}));

            const Adjoint adjoint(test.corners, kWidth, kHeight);
            const auto& M = adjoint.m;
            const double W = kWidth;
            const double H = kHeight;
            // Memory rows run from the bottom up, so this offset lines up the top edges. An output
            // 22 rows high starts at image row 7, and one of 34 rows at -5.
            const double oy = kHeight - dh;
            int compared = 0;
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x) {
                    const double xn = x / W;
                    // The corners were normalised by the size of the source, so output positions
                    // must be divided by the same size, not by that of the output.
                    const double yn = (y + oy) / H;
                    const double q = M[6] * xn + M[7] * yn + M[8];
                    const double u = (M[0] * xn + M[1] * yn + M[2]) / q;
                    const double v = (M[3] * xn + M[4] * yn + M[5]) / q;
                    double sx = u * W;
                    // v runs down from the top while memory rows run up, hence the flip.
                    double sy = H - v * H;
                    // A position on a pixel's edge may fall either way by the last bit of the division.
                    if (std::abs(sx - std::round(sx)) < 1e-6 || std::abs(sy - std::round(sy)) < 1e-6) continue;
                    bool outside = false;
                    // Each axis is handled by itself: a position outside in x alone takes the
                    // output's column but keeps its mapped row. The replacement index is valid
                    // because no case that keeps the source has an output larger than the source.
                    if (sx >= kWidth || sx < 0) {
                        if (test.keepSourceOutside) {
                            sx = x;
                        } else {
                            outside = true;
                        }
                    }
                    if (sy >= kHeight || sy < 0) {
                        if (test.keepSourceOutside) {
                            // The fallback is the output's own memory row, without the offset used
                            // for the mapping.
                            sy = y;
                        } else {
                            outside = true;
                        }
                    }
                    // The cut to int is a floor here, since negative positions have been replaced
                    // or marked outside.
                    const Rgba expected = outside ? FillOf(format, kFill)
                                                  : PixelAtMemoryRow(src, static_cast<int>(sx), static_cast<int>(sy));
                    ASSERT_EQ(PixelAtMemoryRow(result, x, y), expected) << x << ", " << y;
                    ++compared;
                }
            }
            // Keeps the skipped edge positions rare: for 37 x 29, more than 965 of the 1073 pixels
            // must have been compared.
            EXPECT_GT(compared, dw * dh * 9 / 10);
        }
    }
}

TEST(Perspective, KeepingTheSourceOutsideTurnsTheBackgroundOff) {
    const CDIBPtr src = NoiseImage(40, 30, PixelFormat::BGR24, 3);
    CPerspectiveCorrectionParams params;
    params.m_imageRect = {0, 0, 40, 30};
    params.m_corners = {{7, 5}, {33, 2}, {38, 26}, {4, 30}};
    params.m_fillColor = RGB(0, 255, 0);
    params.m_keepSourceOutside = true;
    // This run is the reference. Afterwards just the background flag changes, so any difference
    // could come from that flag alone, and none is allowed.
    const CDIBPtr plain = CPerspectiveCorrection().Run(src, params);
    params.m_useBackground = true;
    EXPECT_TRUE(SameImage(CPerspectiveCorrection().Run(src, params), plain));
}

}  // namespace
}  // namespace ovk
