/*
 * Recomputes the geometry of the distortion filter in plain double arithmetic and requires the
 * filter to agree with it pixel for pixel. PlainField goes from an output pixel to the source
 * position of each colour, and the first test compares the noise pixel found there with the
 * filter's nearest-neighbour output. PlainPoints does the same for the static point mappers,
 * forwards and backwards, with a centre and rounding of its own. Both helpers derive the
 * coefficient k from model and amount in the same way, so a change to that formula has to be made
 * in both.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/filters/geometry/distortion_correction.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// Model 2 selects the arctangent mapping; the others use the cubic, with model 1 negating its
// coefficient. Centres are in thousandths of the size, so 500 is the middle, and one unit of shift
// scales a colour's distance from the centre by 0.00008.
struct MappingCase {
    int model, amount, scalePercent, centerX, centerY, redShift, blueShift;
};

// The source position of each colour of one output pixel, in memory coordinates, read the plainest way.
class PlainField {
public:
    // The constructor fixes everything that does not depend on the pixel. Radii are measured in
    // units of the whole diagonal, so 1 is the full corner-to-corner distance even when the centre
    // is moved.
    PlainField(SIZE size, const MappingCase& test) : m_test(test), m_width(size.cx), m_height(size.cy) {
        m_diagonal = std::sqrt(static_cast<double>(size.cx * size.cx + size.cy * size.cy));
        m_zoom = 100.0 / test.scalePercent;
        m_centerX = size.cx * test.centerX * 0.001;
        m_centerY = size.cy * test.centerY * 0.001;
        // At amount 100 the model 2 coefficient is pi, and the cubic coefficient is 1 or -1.
        m_k = test.model == 2 ? test.amount * 0.0314159265 : test.model == 1 ? -test.amount * 0.01 : test.amount * 0.01;
        // Roots are tabulated ten to a pixel of diagonal. For 61 x 47 the diagonal is 77.006,
        // giving 770 steps and 771 entries; the entry at i == steps is needed because a radius of
        // exactly 1 is looked up.
        const int steps = 10 * static_cast<int>(m_diagonal);
        for (int i = 0; i <= steps; ++i) m_radii.push_back(static_cast<float>(Root(static_cast<double>(i) / steps)));
    }

    // Red, green, blue.
    std::array<std::array<double, 2>, 3> At(int x, int y) const {
        // The walk is from output to source, so enlarging shortens the distance: at 120 percent a
        // pixel 60 from the centre reads from 50 before any distortion.
        const double dx = (x - m_centerX) * m_zoom;
        const double dy = (y - m_centerY) * m_zoom;
        if (m_test.model == 2) {
            // This model applies the zoom a second time, so at 80 percent the offset grows by 1.25
            // * 1.25 = 1.5625.
            const double zx = dx * m_zoom;
            const double zy = dy * m_zoom;
            const double theta = std::sqrt(zx * zx + zy * zy) * m_k / m_width;
            // At the centre theta is 0 and the quotient would be 0 / 0; its limit there is 1.
            const double f = theta == 0 ? 1 : std::atan(theta) / theta;
            const std::array<double, 2> all{zx * f + m_centerX, zy * f + m_centerY};
            // Model 2 ignores the colour shifts, so the three colours share one position.
            return {all, all, all};
        }
        const double scaleRed = 1 - m_test.redShift * 0.00008;
        const double scaleBlue = 1 + m_test.blueShift * 0.00008;
        const double rho = std::sqrt(dx * dx + dy * dy) / m_diagonal;
        // Radii past 1 have no table entry. Green is held at 1, and a colour whose own radius
        // exceeds 1 takes green's instead: with a blue shift of 90 the scale is 1.0072, so at rho
        // 0.995 blue would reach 1.0022 and uses 0.995.
        const double green = std::min(rho, 1.0);
        const double red = scaleRed * rho <= 1 ? scaleRed * rho : green;
        const double blue = scaleBlue * rho <= 1 ? scaleBlue * rho : green;
        const auto place = [&](double scale, double radius) {
            const double f = Factor(radius);
            // The colour scale multiplies the offset itself, while the factor comes from the
            // radius chosen above, so the two can differ near radius 1.
            return std::array<double, 2>{scale * dx * f + m_centerX, scale * dy * f + m_centerY};
        };
        return {place(scaleRed, red), place(1, green), place(scaleBlue, blue)};
    }

private:
    // The u of k u^3 + u = r nearest to 0, by Newton's method from u = r.
    double Root(double r) const {
        // With k = 0.4 and r = 0.5 this settles at about 0.4608, since 0.4 * 0.0978 + 0.4608 =
        // 0.5.
        double u = r;
        for (int i = 0; i < 60; ++i) u -= (m_k * u * u * u + u - r) / (3 * m_k * u * u + 1);
        return u;
    }

    double Factor(double radius) const {
        // Without distortion the table is bypassed, so its rounding to steps cannot move a pixel;
        // the second test also prevents a division by zero at the centre.
        if (m_test.amount == 0 || radius <= 0) return 1;
        const int steps = static_cast<int>(m_radii.size()) - 1;
        // The entry at or below the radius is used without interpolation and then divided by the
        // exact radius. Blending two entries would be more exact but would give slightly different
        // positions, and the comparison is per pixel.
        const auto index = static_cast<int>(std::floor(static_cast<float>(steps * radius)));
        return m_radii[index] / radius;
    }

    MappingCase m_test;
    int m_width;
    int m_height;
    double m_diagonal;
    double m_zoom;
    double m_centerX;
    double m_centerY;
    double m_k;
    std::vector<float> m_radii;
};

TEST(DistortionMapping, NearestSamplesComeFromThePositionsOfThePlainField) {
    const MappingCase cases[] = {
        {2, 100, 120, 500, 500, 0, 0}, {2, 60, 80, 350, 620, 0, 0},    {2, -40, 135, 500, 500, 0, 0},
        {0, 40, 120, 500, 500, 0, 0},  {1, 60, 90, 420, 560, 0, 0},    {0, 25, 100, 510, 480, 100, -60},
        {1, 0, 97, 500, 500, 90, 90},  {0, 70, 75, 600, 400, -80, 40},
    };
    constexpr SIZE kSize{61, 47};
    const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
    for (const MappingCase& test : cases) {
        CDistortionCorrectionParams params;
        params.m_model = static_cast<DistortionModel>(test.model);
        params.m_amount = test.amount;
        params.m_scalePercent = test.scalePercent;
        params.m_centerX = test.centerX;
        params.m_centerY = test.centerY;
        params.m_redShift = test.redShift;
        params.m_blueShift = test.blueShift;
        params.m_interpolation = Interpolation::Nearest;
        // The fill is distinct in each colour and equals the channel number plus 1, which the
        // expected value below relies on.
        params.m_fillColor = RGB(1, 2, 3);
        const CDIBPtr result = CDistortionCorrection().Run(src, params);
        ASSERT_TRUE(result);
        const PlainField field(kSize, test);
        int compared = 0;
        for (int y = 0; y < kSize.cy; ++y) {
            for (int x = 0; x < kSize.cx; ++x) {
                const auto at = field.At(x, y);
                bool clear = true;
                bool inside = true;
                for (const auto& position : at) {
                    for (const int axis : {0, 1}) {
                        const double value = position[axis];
                        // A position within 1e-4 of a whole number could fall into either
                        // neighbouring pixel through rounding alone, so the output pixel is
                        // skipped if any of its coordinates is that close.
                        clear = clear && std::abs(value - std::round(value)) > 1e-4;
                        // One flag covers all three colours: if a single colour reads outside the
                        // source, the whole pixel is expected to be the fill.
                        inside = inside && value >= 0 && value < (axis == 0 ? kSize.cx : kSize.cy);
                    }
                }
                if (!clear) continue;
                ++compared;
                // The field counts rows in memory order while PixelAt counts from the other end,
                // hence the flip here and in the source lookup.
                const Rgba actual = PixelAt(result, x, kSize.cy - 1 - y);
                for (int channel = 0; channel < 3; ++channel) {
                    const auto& position = at[channel];
                    const int expected =
                        inside ? PixelAt(src, static_cast<int>(std::floor(position[0])),
                                         kSize.cy - 1 - static_cast<int>(std::floor(position[1])))[channel]
                               : channel + 1;
                    ASSERT_EQ(actual[channel], expected) << "model " << test.model << " zoom " << test.scalePercent
                                                         << " at " << x << ", " << y << " channel " << channel;
                }
            }
        }
        // Guards against a test that passes by skipping: of 2867 pixels, more than 2580 must have
        // been compared. The message is the index of the case.
        EXPECT_GT(compared, kSize.cx * kSize.cy * 9 / 10) << &test - cases;
    }
}

// The point mappers written out; their centre is the whole pixel at the integer halves of the size.
struct PlainPoints {
    // Integer division puts the centre of a 301 wide image at 150, unlike the fractional centre of
    // PlainField.
    PlainPoints(SIZE size, int kind, int amount, int scalePercent)
        : model(kind),
          width(size.cx),
          centerX(size.cx / 2),
          centerY(size.cy / 2),
          scale(scalePercent * 0.01),
          zoom(100.0 / scalePercent) {
        diagonal = std::sqrt(static_cast<double>(size.cx) * size.cx + static_cast<double>(size.cy) * size.cy);
        k = model == 2 ? amount * 0.0314159265 : model == 1 ? -amount * 0.01 : amount * 0.01;
    }

    POINT Place(double x, double y) const {
        // Half is added and the fraction cut off towards zero, so 123.53 becomes 124 only after
        // the half is added, and a position of -1.2 ends at 0.
        return {static_cast<LONG>(x + centerX + 0.5), static_cast<LONG>(y + centerY + 0.5)};
    }

    POINT Map(POINT p) const {
        const double dx = p.x - centerX;
        const double dy = p.y - centerY;
        if (model == 2) {
            const double theta = std::sqrt(dx * dx + dy * dy) * k / width;
            const double f = theta == 0 ? 1 : std::tan(theta) / theta;
            return Place(f * dx * scale, f * dy * scale);
        }
        const double rho = std::sqrt(dx * dx + dy * dy) / diagonal;
        // For 160 x 120 the diagonal is 200. With k = 0.2, a point 100 from the centre has rho 0.5
        // and moves to (0.05 + 1) * 0.5 * 200 = 105.
        const double r = (k * rho * rho + 1) * rho * diagonal;
        const double angle = std::atan2(dy, dx);
        return Place(std::cos(angle) * r * scale, std::sin(angle) * r * scale);
    }

    POINT Unmap(POINT p) const {
        double dx = (p.x - centerX) * zoom;
        double dy = (p.y - centerY) * zoom;
        if (model == 2) {
            dx *= zoom;
            dy *= zoom;
            const double theta = std::sqrt(dx * dx + dy * dy) * k / width;
            const double f = theta == 0 ? 1 : std::atan(theta) / theta;
            return Place(f * dx, f * dy);
        }
        const double r = std::sqrt(dx * dx + dy * dy) / diagonal;
        // The root is solved for each point in full precision, with no table. It reverses Map: a
        // distance of 105 gives r = 0.525, and u = 0.5 solves 0.2 * u^3 + u = 0.525, so the point
        // returns to 100.
        double u = r;
        for (int i = 0; i < 60; ++i) u -= (k * u * u * u + u - r) / (3 * k * u * u + 1);
        const double angle = std::atan2(dy, dx);
        return Place(std::cos(angle) * u * diagonal, std::sin(angle) * u * diagonal);
    }

    int model;
    double width;
    double centerX;
    double centerY;
    double scale;
    double zoom;
    double diagonal;
    double k;
};

TEST(DistortionMapping, PointsMoveByTheFormulasAtEveryZoom) {
    struct Case {
        int model, amount, scalePercent;
    };
    const Case cases[] = {{0, 20, 100}, {0, 45, 120}, {1, 30, 85}, {2, 100, 100}, {2, 100, 120}, {2, 70, 80}};
    for (const SIZE size : {SIZE{160, 120}, SIZE{301, 207}}) {
        for (const Case& test : cases) {
            const PlainPoints plain(size, test.model, test.amount, test.scalePercent);
            const auto model = static_cast<DistortionModel>(test.model);
            for (int y = 3; y < size.cy; y += 23) {
                for (int x = 1; x < size.cx; x += 29) {
                    // Both mappers overwrite the points passed to them, so the expected values are
                    // computed from x and y afresh.
                    POINT mapped{x, y};
                    CDistortionCorrection::MapPoint(size, test.amount, model, test.scalePercent, mapped, nullptr);
                    const POINT expected = plain.Map({x, y});
                    EXPECT_TRUE(mapped.x == expected.x && mapped.y == expected.y)
                        << "model " << test.model << " zoom " << test.scalePercent << " from " << x << ", " << y;
                    // Eight different points, each carried back on its own.
                    POINT unmapped[8];
                    // The offsets reach up to 21 columns and 14 rows further, so some of these
                    // points lie beyond the image and are still expected to follow the formula.
                    for (int i = 0; i < 8; ++i) unmapped[i] = {x + 3 * i, y + 2 * i};
                    CDistortionCorrection::UnmapPoints(size, test.amount, model, test.scalePercent, unmapped, nullptr);
                    for (int i = 0; i < 8; ++i) {
                        const POINT back = plain.Unmap({x + 3 * i, y + 2 * i});
                        EXPECT_TRUE(unmapped[i].x == back.x && unmapped[i].y == back.y)
                            << "model " << test.model << " zoom " << test.scalePercent << " back from " << x + 3 * i
                            << ", " << y + 2 * i;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk
