// The post-crop vignette sample by sample, against a plain reading of its outline and its falloff.
#include <cmath>
#include <utility>

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "tests/common/pimage/develop/corrections/tuning/tuning_samples.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The settings of one vignette, with the falloff that follows from them. The sign of the strength
// chooses white or black, and its size limits the fade.
struct Vignette {
    double strength, radius, feathering, roundness;

    CDevelopTuningPartIIIParams Params() const {
        CDevelopTuningPartIIIParams params;
        params.VignetteStrength = strength;
        params.VignetteRadius = radius;
        params.VignetteFeathering = feathering;
        params.VignetteRoundness = roundness;
        return params;
    }

    // The width of the falloff, in the units of the signed distance. Negative roundness narrows
    // it, from 0.3 down to 0.1 of the feathering at -1. The added 0.001 keeps it above zero,
    // because Share divides by it.
    double Feather() const { return (0.3 + std::min(0.2 * roundness, 0.0)) * feathering + 0.001; }

    // How far a sample at signed distance d from the outline fades toward white or black.
    double Share(double d) const {
        const double f = Feather();
        // Full strength outside the outline and a Gaussian falloff inside. With strength -0.8,
        // feathering 0.5 and roundness 0, the width is 0.151, and a sample that far inside fades
        // by 0.8 * 0.607, about 0.49.
        return std::abs(strength * (d > 0 ? 1 : std::exp(-d * d / (2 * f * f))));
    }
};

// The signed distance to the outline of a frame of fw x fh, from its centre; negative inside.
double VignetteDistance(double x, double y, double fw, double fh, const Vignette& v) {
    const double r = v.roundness;
    const double f = v.Feather();
    // With radius 0.5, feathering 0.5 and roundness 0 the scale is 0.125 + 0.4 + 0.151 = 0.676, so
    // a 64 x 40 frame gets half-axes of about 43.3 and 27.0.
    const double scale = 0.25 * v.radius * std::min(0.6 * r + 1, 1.0) + 0.4 + f;
    // Positive roundness draws both axes toward the mean of width and height; at 1 they are equal
    // and the outline is a circle.
    const double rp = std::clamp(r, 0.0, 1.0);
    const double a = (fw * (1 - rp) + (fw + fh) / 2 * rp) * scale;
    const double b = (fh * (1 - rp) + (fw + fh) / 2 * rp) * scale;
    // A plain ellipse, whose distance is 0 on the outline and -1 at the centre.
    if (r > 0) return std::sqrt(x * x / (a * a) + y * y / (b * b)) - 1;
    // Zero or negative roundness gives a rounded rectangle, with k the straight part of each
    // half-axis. It is 0 at roundness 0, where the corners meet in an ellipse, and 0.907 for
    // roundness -1 with feathering 0.3.
    const double k = (3 * f - 1) * std::max(std::min(r, 0.0), -1.0);
    const double ia = k * a;
    const double ib = k * b;
    // Comes to 1 - k. It turns a distance measured in corner radii into one measured in half-axes,
    // so that it can be compared with the straight sides.
    const double q = ((b - ib) + (a - ia)) / (b + a);
    // The smaller square on each axis picks the nearer of the four corner centres.
    const double dc = (std::sqrt(std::min((ib - y) * (ib - y), (ib + y) * (ib + y)) / ((b - ib) * (b - ib)) +
                                 std::min((ia - x) * (ia - x), (ia + x) * (ia + x)) / ((a - ia) * (a - ia))) -
                       1) *
                      q;
    // The 1 stands for "not above or below a straight edge", and the minimum taken later lets
    // another distance win over it.
    const double t1 = std::abs(x) <= ia ? std::abs(y) / b - 1 : 1;
    double d = 0;
    if (std::abs(y) <= ib) {
        const double t2 = std::abs(x) / a - 1;
        d = std::abs(x) <= ia ? std::max(t1, t2) : std::min(t1, t2);
    } else {
        d = std::min(1.0, t1);
    }
    // In a corner area d is 1 and the corner's own distance takes over.
    return std::min(d, dc);
}

TEST(PostCropVignette, FadesEachSampleTowardWhiteOrBlackByItsDistanceToTheOutline) {
    const Vignette cases[] = {
        {-0.8, 0.5, 0.5, 0.0}, {0.7, 0.2, 0.8, -0.6},   {-1.0, 0.0, 0.3, -1.0}, {0.5, 0.9, 1.0, 0.4},
        {-0.6, 0.4, 0.1, 1.0}, {0.9, 0.6, 0.6, -0.3},   {-1.0, 0.5, 0.5, 1.0},  {0.6, 0.0, 0.2, 0.5},
        {-0.7, 1.0, 1.0, 0.0}, {1.0, 0.3, 0.7, -0.4},   {-0.5, 0.8, 0.3, -1.0}, {-0.9, 0.2, 0.9, -0.7},
        {0.8, -0.5, 0.4, 0.2}, {-1.0, 0.6, 0.05, -0.2},
    };
    // Both sizes are even, so halving them as integers in the distance call loses nothing.
    const std::pair<int, int> frames[] = {{64, 40}, {120, 80}};
    for (const auto& [width, height] : frames) {
        for (const PixelFormat format : kTuningFormats) {
            const CDIBPtr scene = SceneImage(width, height, format);
            const int max = MaxSample(scene);
            const bool grey = IsGrayFormat(format);
            for (const Vignette& v : cases) {
                CDevelopTuningPartIIIParams params = v.Params();
                const CDIBPtr result = CDevelopTuningPartIII().Run(scene, params);
                ASSERT_TRUE(result);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        // Columns from the left and rows from the bottom, both from the centre.
                        const double d =
                            VignetteDistance(x - width / 2, (height - 1 - y) - height / 2, width, height, v);
                        const double share = v.Share(d);
                        // Fading to white aims at max and to black at 0. A share of 0.4 toward
                        // white turns 100 of 255 into 102 + 60 = 162.
                        const double target = v.strength > 0 ? max : 0;
                        const Rgba in = PixelAt(scene, x, y);
                        const Rgba out = PixelAt(result, x, y);
                        for (int c = 0; c < (grey ? 1 : 3); ++c) {
                            const int expected = std::clamp(Nearest(target * share + (1 - share) * in[c]), 0, max);
                            ASSERT_EQ(out[c], expected)
                                << width << " x " << height << " " << testing::PrintToString(format) << ", case "
                                << &v - cases << " at " << x << ", " << y << ", " << c;
                        }
                    }
                }
            }
        }
    }
}

// A frame moves the outline's centre to its own middle, rounded, with rows counted from the bottom of the image; the
// pixels outside the frame are left alone.
TEST(PostCropVignette, CentresOnTheFrameWithRowsFromTheBottom) {
    // The strength is negative, so the target is black and its term drops out of the expected
    // value below.
    const Vignette v{-0.8, 0.1, 0.6, 0.3};
    const RECT frames[] = {{7, 4, 40, 31}, {20, 10, 60, 40}, {1, 3, 63, 44}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr scene = SceneImage(64, 45, format);
        const int max = MaxSample(scene);
        for (const RECT& frame : frames) {
            CDevelopTuningPartIIIParams params = v.Params();
            params.FrameRect = frame;
            const CDIBPtr result = CDevelopTuningPartIII().Run(scene, params);
            ASSERT_TRUE(result);
            // Middles of x.5 are chosen to round up either way.
            const double cx = std::floor((frame.left + frame.right) / 2.0 + 0.5);
            // The first frame has its vertical middle at 17.5, which is 27.5 from the bottom and
            // rounds up to 28. Rounding before the flip would give 27.
            const double cy = std::floor(45 - (frame.top + frame.bottom) / 2.0 + 0.5);
            for (int y = 0; y < 45; ++y) {
                for (int x = 0; x < 64; ++x) {
                    // The right and bottom edges are exclusive, so a frame ending at 40 last
                    // touches column 39.
                    const bool inside = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
                    // The outline takes its proportions from the frame's size, not from that of
                    // the image.
                    const double d =
                        VignetteDistance(x - cx, (44 - y) - cy, frame.right - frame.left, frame.bottom - frame.top, v);
                    const double share = inside ? v.Share(d) : 0;
                    const Rgba in = PixelAt(scene, x, y);
                    const Rgba out = PixelAt(result, x, y);
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_EQ(out[c], std::clamp(Nearest((1 - share) * in[c]), 0, max))
                            << testing::PrintToString(format) << ", frame " << &frame - frames << " at " << x << ", "
                            << y << ", " << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
