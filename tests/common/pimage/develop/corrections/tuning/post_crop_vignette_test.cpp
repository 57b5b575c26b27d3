// The post-crop vignette pixel by pixel, against a plain reading of its outline and its falloff.
#include <cmath>

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Vignette {
    double strength;
    double radius;
    double feathering;
    double roundness;
};

// How far a point (relative to the centre of a w x h frame) lies outside the outline: an ellipse for a positive
// roundness, else a rectangle whose corners are arcs; and how much of the target colour it takes.
class Outline {
public:
    Outline(double w, double h, const Vignette& v) : m_ellipse(v.roundness > 0) {
        const double r = v.roundness;
        m_f = (0.3 + std::min(0.2 * r, 0.0)) * v.feathering + 0.001;
        const double scale = 0.25 * v.radius * std::min(0.6 * r + 1, 1.0) + 0.4 + m_f;
        const double rp = std::clamp(r, 0.0, 1.0);
        m_a = (w * (1 - rp) + (w + h) / 2 * rp) * scale;
        m_b = (h * (1 - rp) + (w + h) / 2 * rp) * scale;
        const double k = (3 * m_f - 1) * std::max(std::min(r, 0.0), -1.0);
        m_ia = k * m_a;
        m_ib = k * m_b;
        m_q = ((m_b - m_ib) + (m_a - m_ia)) / (m_b + m_a);
    }

    double Distance(double x, double y) const {
        if (m_ellipse) return std::sqrt(x * x / (m_a * m_a) + y * y / (m_b * m_b)) - 1;
        const double corner =
            (std::sqrt(std::min((m_ib - y) * (m_ib - y), (m_ib + y) * (m_ib + y)) / ((m_b - m_ib) * (m_b - m_ib)) +
                       std::min((m_ia - x) * (m_ia - x), (m_ia + x) * (m_ia + x)) / ((m_a - m_ia) * (m_a - m_ia))) -
             1) *
            m_q;
        const double t1 = std::abs(x) <= m_ia ? std::abs(y) / m_b - 1 : 1;
        double d;
        if (std::abs(y) <= m_ib) {
            const double t2 = std::abs(x) / m_a - 1;
            d = std::abs(x) <= m_ia ? std::max(t1, t2) : std::min(t1, t2);
        } else {
            d = std::min(1.0, t1);
        }
        return std::min(d, corner);
    }

    double Share(double x, double y) const {
        const double d = Distance(x, y);
        return d > 0 ? 1 : std::exp(-d * d / (2 * m_f * m_f));
    }

private:
    bool m_ellipse;
    double m_f;
    double m_a;
    double m_b;
    double m_ia;
    double m_ib;
    double m_q;
};

TEST(PostCropVignette, EveryPixelTakesTheTargetByItsDistanceFromTheOutline) {
    const Vignette cases[] = {{-1, 0.5, 0.5, 1},     {0.6, 0, 0.2, 0.5},   {-0.7, 1, 1, 0},
                              {1, 0.3, 0.7, -0.4},   {-0.5, 0.8, 0.3, -1}, {-0.9, 0.2, 0.9, -0.7},
                              {0.8, -0.5, 0.4, 0.2}, {-1, 0.6, 0.05, -0.2}};
    constexpr int kWidth = 120;
    constexpr int kHeight = 80;
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr grey = FlatImage(kWidth, kHeight, format, {0.4, 0.4, 0.4, 1});
        const int max = MaxSample(grey);
        const int level = PixelAt(grey, 0, 0)[0];
        for (const Vignette& v : cases) {
            CDevelopTuningPartIIIParams params;
            params.VignetteStrength = v.strength;
            params.VignetteRadius = v.radius;
            params.VignetteFeathering = v.feathering;
            params.VignetteRoundness = v.roundness;
            const CDIBPtr result = CDevelopTuningPartIII().Run(grey, params);
            ASSERT_TRUE(result);
            const Outline outline(kWidth, kHeight, v);
            const double target = v.strength > 0 ? max : 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const double share =
                        std::abs(outline.Share(x - kWidth / 2, kHeight - 1 - y - kHeight / 2) * v.strength);
                    const double expected = level * (1 - share) + target * share;
                    ASSERT_NEAR(PixelAt(result, x, y)[0], expected, 0.5)
                        << testing::PrintToString(format) << " " << v.strength << ", " << v.radius << ", "
                        << v.feathering << ", " << v.roundness << " at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
