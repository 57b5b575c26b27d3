// The outside-in fill pixel by pixel, against a plain reading of its rays and of its central disc.
#include <cmath>
#include <vector>

#include "common/pimage/develop/retouch/outside_in.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Samples by memory row, from the bottom, as the fill addresses them.
struct Plane {
    int width;
    int height;
    std::vector<Rgba> pixels;

    // Does not check its arguments: the ray loops test both ends against the plane's size before
    // they call it.
    Rgba& At(int x, int row) { return pixels[std::size_t(row) * width + x]; }
};

// Turns the picture upside down: row 0 is the bottom line, y = height - 1. Pixels are appended row
// by row, which is the order At relies on.
Plane MemoryRows(const CDIBPtr& image) {
    Plane plane{image->GetWidth(), image->GetHeight(), {}};
    for (int row = 0; row < plane.height; ++row) {
        for (int x = 0; x < plane.width; ++x) plane.pixels.push_back(PixelAt(image, x, plane.height - 1 - row));
    }
    return plane;
}

// Every sample of the fill by memory row against the plain reading, whose alpha a 24-bit image does not keep.
testing::AssertionResult FilledAs(const CDIBPtr& filled, PixelFormat format, Plane expected) {
    const Plane actual = MemoryRows(filled);
    for (int row = 0; row < expected.height; ++row) {
        for (int x = 0; x < expected.width; ++x) {
            Rgba want = expected.At(x, row);
            // The 24-bit image reads back as opaque, so only the colours of the plain reading
            // count there.
            if (format == PixelFormat::BGR24) want[3] = 255;
            const Rgba got = actual.pixels[std::size_t(row) * actual.width + x];
            if (got != want) {
                return testing::AssertionFailure()
                       << "at " << x << ", row " << row << ": " << testing::PrintToString(got) << " for "
                       << testing::PrintToString(want);
            }
        }
    }
    return testing::AssertionSuccess();
}

// Rays from one point in every direction, each taking its colours from just beyond the brush's edge.
Plane RayFill(const CDIBPtr& src, POINT point, int brushSize, RECT rect) {
    Plane source = MemoryRows(src);
    Plane result{rect.right - rect.left, rect.bottom - rect.top, {}};
    // The result starts as a copy of the rectangle, so pixels that no ray reaches keep their
    // colour. The rectangle's lowest line is memory row height - bottom: 45 - 40 = 5 for the
    // second case below.
    for (int row = 0; row < result.height; ++row) {
        for (int x = 0; x < result.width; ++x)
            result.pixels.push_back(source.At(rect.left + x, src->GetHeight() - rect.bottom + row));
    }
    const double half = brushSize * 0.5;
    const int steps = static_cast<int>(std::ceil(half));
    // About one over the half width, which puts neighbouring rays about a pixel apart at the
    // brush's edge. A brush of 13 has a half width of 6.5, 7 steps to a ray and some 41 rays.
    const double step = 0.9999999710297988 / half;
    const int cx = point.x;
    // One more than the memory row of the pixel line y. With a height of 45 and y = 24 this is 21,
    // while the line itself lies in row 20, so the rays start one line higher in the picture.
    const int cr = src->GetHeight() - point.y;
    const int originX = rect.left;
    const int originRow = src->GetHeight() - rect.bottom;
    // The order of the angles matters: near the centre many rays land on the same pixel, and the
    // last one to write it wins.
    for (double a = -3.14159265; a < 3.14159265; a += step) {
        for (int i = 0; i < steps; ++i) {
            // The colour is read an eighth of a pixel further out at each step, up to one pixel.
            // For a brush of 20 the reach is 10 at the centre, 10.5 at step 4 and 11 from step 8
            // on.
            const double reach = half + std::min(i * 0.125, 1.0);
            // The cast cuts the offset towards zero before the centre is added. From 30 an offset
            // of -2.7 leads to 28; casting the sum of 27.3 would give 27 and shift the rays on
            // that side.
            const int toX = cx + static_cast<int>(i * std::cos(a)) - originX;
            const int toRow = cr + static_cast<int>(i * std::sin(a)) - originRow;
            const int fromX = cx + static_cast<int>(reach * std::cos(a));
            const int fromRow = cr + static_cast<int>(reach * std::sin(a));
            // Leaving the rectangle or the image ends the whole ray, not just the step, and the
            // pixels it has not reached stay as they are.
            if (toX < 0 || toX >= result.width || toRow < 0 || toRow >= result.height) break;
            if (fromX < 0 || fromX >= source.width || fromRow < 0 || fromRow >= source.height) break;
            // Colours come from the untouched source and never from the result, so a filled pixel
            // is not spread further.
            result.At(toX, toRow) = source.At(fromX, fromRow);
        }
    }
    return result;
}

TEST(OutsideInFill, ASinglePointIsFilledFromTheRingJustBeyondTheBrush) {
    // Between them the cases cover odd and even brushes, whole and partial rectangles, and a point
    // at (7, 40) whose ring of radius 11 leaves the image on two sides.
    const struct {
        PixelFormat format;
        POINT point;
        int brushSize;
        RECT rect;
    } cases[] = {
        {PixelFormat::BGR24, {30, 20}, 20, {0, 0, 60, 45}},  {PixelFormat::BGR24, {25, 24}, 13, {10, 5, 50, 40}},
        {PixelFormat::RGBA64, {31, 19}, 16, {0, 0, 60, 45}}, {PixelFormat::RGBA64, {7, 40}, 22, {0, 30, 40, 45}},
        {PixelFormat::BGR24, {50, 10}, 9, {38, 0, 60, 17}},
    };
    for (const auto& [format, point, brushSize, rect] : cases) {
        const CDIBPtr src = NoiseImage(60, 45, format, 5);
        COutsideInParams params;
        params.m_brushSize = brushSize;
        params.m_points = {point};
        params.m_rect = rect;
        const CDIBPtr filled = COutsideIn().Run(src, params);
        ASSERT_TRUE(filled);
        EXPECT_TRUE(FilledAs(filled, format, RayFill(src, point, brushSize, rect)))
            << testing::PrintToString(format) << ", brush " << brushSize;
    }
}

TEST(OutsideInFill, TheCentralDiscTakesTheMeanOfWhatLiesBeyondIt) {
    for (const SIZE size : {SIZE{23, 17}, SIZE{20, 14}, SIZE{9, 30}}) {
        const CDIBPtr src = NoiseImage(size.cx, size.cy, PixelFormat::BGR24, 9);
        COutsideInParams params;
        // This switches from the rays to the disc. No points, brush or rectangle are set, and the
        // result covers the whole image.
        params.m_alongStroke = false;
        const CDIBPtr filled = COutsideIn().Run(src, params);
        ASSERT_TRUE(filled);
        Plane source = MemoryRows(src);
        // Two fifths of the diagonal, cut to a whole number: 23 x 17 has a diagonal of 28.6 and a
        // radius of 11. In the 9 x 30 image the disc is wider than the picture, so only its top
        // and bottom lie beyond.
        const int radius = static_cast<int>(std::sqrt(double(size.cx) * size.cx + double(size.cy) * size.cy) * 0.4);
        const auto distance = [&](int x, int row) {
            return static_cast<int>(std::sqrt(double(x - size.cx / 2) * (x - size.cx / 2) +
                                              double(row - size.cy / 2) * (row - size.cy / 2)));
        };
        std::array<long, 3> sums{};
        long count = 0;
        for (int row = 0; row < size.cy; ++row) {
            for (int x = 0; x < size.cx; ++x) {
                // Pixels at exactly the radius belong to neither side: they are left out of the
                // mean here, and below they keep their own colour.
                if (distance(x, row) <= radius) continue;
                for (int c = 0; c < 3; ++c) sums[c] += source.At(x, row)[c];
                ++count;
            }
        }
        ASSERT_GT(count, 0);
        const Plane actual = MemoryRows(filled);
        for (int row = 0; row < size.cy; ++row) {
            for (int x = 0; x < size.cx; ++x) {
                const Rgba in = source.At(x, row);
                // The integer division drops the fraction of the mean.
                const Rgba mean{int(sums[0] / count), int(sums[1] / count), int(sums[2] / count), 255};
                ASSERT_EQ(actual.pixels[std::size_t(row) * size.cx + x], distance(x, row) < radius ? mean : in)
                    << size.cx << " x " << size.cy << " at " << x << ", row " << row;
            }
        }
    }
}

// The fill of a stroke of three points or more: a fan of 200 degrees that looks away from the stroke at each end,
// start first, then from five points on a narrow fan to either side of each inner point.
Plane StrokeFill(const CDIBPtr& src, const std::vector<POINT>& points, int brushSize) {
    Plane source = MemoryRows(src);
    Plane result = source;
    const double half = brushSize * 0.5;
    const int steps = static_cast<int>(std::ceil(half));
    const double step = 0.9999999710297988 / half;
    const auto row = [&](std::size_t k) { return src->GetHeight() - points[k].y; };
    // Takes the cosine and sine rather than an angle, so that the opposite ray is had by negating
    // both.
    const auto ray = [&](std::size_t k, double cosine, double sine) {
        for (int i = 0; i < steps; ++i) {
            const double reach = half + std::min(i * 0.125, 1.0);
            const int toX = points[k].x + static_cast<int>(i * cosine);
            const int toRow = row(k) + static_cast<int>(i * sine);
            const int fromX = points[k].x + static_cast<int>(reach * cosine);
            const int fromRow = row(k) + static_cast<int>(reach * sine);
            if (toX < 0 || toX >= result.width || toRow < 0 || toRow >= result.height) break;
            if (fromX < 0 || fromX >= source.width || fromRow < 0 || fromRow >= source.height) break;
            result.At(toX, toRow) = source.At(fromX, fromRow);
        }
    };
    const std::size_t last = points.size() - 1;
    // Each angle points from the inside of the stroke to its end. The start is measured from the
    // third point and the end from the one just before it. In the first case, the start looks
    // along (-9, 3) and the end along (5, -1), with rows counted from the bottom.
    const std::pair<std::size_t, double> ends[] = {
        {0, std::atan2(double(row(0) - row(2)), double(points[0].x - points[2].x))},
        {last, std::atan2(double(row(last) - row(last - 1)), double(points[last].x - points[last - 1].x))}};
    for (const auto& [k, theta] : ends) {
        for (double a = -1.74532925; a < 1.74532925; a += step) ray(k, std::cos(theta + a), std::sin(theta + a));
    }
    // Only points with two neighbours on each side count: none in a stroke of three or four
    // points, and just the middle one in a stroke of five.
    for (std::size_t k = 2; k + 2 < points.size(); ++k) {
        // The direction along the stroke, taken across five points; the quarter turn subtracted
        // below makes it the direction across the stroke.
        const double theta = std::atan2(double(row(k - 2) - row(k + 2)), double(points[k - 2].x - points[k + 2].x));
        bool sameX = true, sameY = true;
        for (std::size_t j = k - 2; j <= k + 2; ++j) {
            sameX = sameX && points[j].x == points[k - 2].x;
            sameY = sameY && points[j].y == points[k - 2].y;
        }
        // One degree to either side where the five points share a column or a row, otherwise
        // fifteen. A brush of 10 steps by 0.2 radians, so the narrow fan is a single pair of rays;
        // a brush of 13 on a bent stroke gets four pairs.
        const double spread = sameX || sameY ? 0.0174532925 : 0.2617993875;
        for (double a = -spread; a < spread; a += step) {
            const double angle = theta - 1.570796325 + a;
            ray(k, std::cos(angle), std::sin(angle));
            ray(k, -std::cos(angle), -std::sin(angle));
        }
    }
    return result;
}

TEST(OutsideInFill, AStrokeIsFilledFromFansAtItsEndsAndBesideItsInnerPoints) {
    // The strokes of three and four points test the end fans alone. Those of five add the inner
    // point, once on a bend and once on a straight column, which takes the narrow spread.
    const struct {
        PixelFormat format;
        std::vector<POINT> points;
        int brushSize;
    } cases[] = {
        {PixelFormat::BGR24, {{20, 18}, {24, 20}, {29, 21}}, 12},
        {PixelFormat::RGBA64, {{40, 30}, {37, 26}, {33, 24}}, 9},
        {PixelFormat::BGR24, {{15, 30}, {18, 26}, {22, 24}, {27, 25}}, 14},
        {PixelFormat::RGBA64, {{44, 12}, {40, 13}, {37, 16}, {35, 20}}, 11},
        {PixelFormat::BGR24, {{18, 14}, {22, 16}, {25, 19}, {27, 23}, {28, 28}}, 13},
        {PixelFormat::BGR24, {{30, 10}, {30, 13}, {30, 16}, {30, 19}, {30, 22}}, 10},
    };
    for (const auto& [format, points, brushSize] : cases) {
        const CDIBPtr src = NoiseImage(60, 45, format, 7);
        COutsideInParams params;
        params.m_brushSize = brushSize;
        params.m_points = points;
        const CDIBPtr filled = COutsideIn().Run(src, params);
        ASSERT_TRUE(filled);
        EXPECT_TRUE(FilledAs(filled, format, StrokeFill(src, points, brushSize)))
            << points.size() << " points, brush " << brushSize;
    }
}

}  // namespace
}  // namespace ovk::test
