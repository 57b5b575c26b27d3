/*
 * Checks the perspective filter by running it on small synthetic images and comparing the pixels
 * with a reference: the source itself, a point mapped by the static functions, or a window cut
 * from a larger run. Most cases share one tapered quadrilateral, which sets both the image
 * rectangle and the corners, and then switch on single parameters. Parameter records are often
 * reused from one run to the next within a test, so the order of the assignments decides what a
 * run sees.
 */
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/geometry/perspective_correction.h"
#include "platform/rect.h"
#include "tests/common/pimage/filters/geometry/warp_cases.h"

namespace ovk {
namespace {

using namespace test;

// Sets the image rectangle and a convex outline narrower at the top, corners clockwise from the
// top left. Integer division applies: for 120 x 90 they are (30, 9), (96, 0), (120, 90) and (0,
// 90).
void Taper(CPerspectiveCorrectionParams& params, SIZE size) {
    params.m_imageRect = {0, 0, size.cx, size.cy};
    params.m_corners = {{size.cx / 4, size.cy / 10}, {size.cx * 4 / 5, 0}, {size.cx, size.cy}, {0, size.cy}};
}

TEST_FILTER_CONTRACT(Perspective, Case<CPerspectiveCorrection>("Taper", Taper),
                     Case<CPerspectiveCorrection>("FoldedOnBackground",
                                                  [](auto& params, SIZE size) {
                                                      Taper(params, size);
                                                      // Swapping the second and third corners makes two
                                                      // sides cross: for 120 x 90 the side from (30, 9) to
                                                      // (120, 90) meets the one from (96, 0) to (0, 90).
                                                      // The shape check is skipped so that its verdict on
                                                      // a crossed outline cannot matter.
                                                      std::swap(params.m_corners[1], params.m_corners[2]);
                                                      params.m_skipShapeCheck = params.m_useBackground = true;
                                                  }),
                     Case<CPerspectiveCorrection>("LargerThanItsSource", [](auto& params, SIZE size) {
                         Taper(params, size);
                         // The output reaches nine pixels past the source at the right and the
                         // bottom, so some positions outside the outline have no source pixel to
                         // keep.
                         params.m_outputSize = {size.cx + 9, size.cy + 9};
                         params.m_keepSourceOutside = true;
                     }));

TEST(Perspective, TheImagesOwnCornersChangeNothing) {
    CPerspectiveCorrectionParams params;
    params.m_interpolation = Interpolation::Nearest;
    // A size with a zero side must count as no size. The images are 51, 93 and 147 high, so taking
    // the 100 by itself would give an output that differs from the source.
    params.m_outputSize = {0, 100};
    for (const int side : {7, 49, 103}) {
        params.m_imageRect = {0, 0, side, side + 44};
        params.m_corners = {{0, 0}, {side, 0}, {side, side + 44}, {0, side + 44}};
        const CDIBPtr src = NoiseImage(side, side + 44, PixelFormat::BGR24);
        // Here the filter comes from the factory by its type, so this also covers its
        // registration.
        EXPECT_TRUE(SameImage(CreateFilter(FilterType::PerspectiveCorrection)->Run(src, params), src));
    }
}

TEST(Perspective, PointsGoToTheQuadrilateralAndBack) {
    const std::array<POINT, 4> corners{{{0, 0}, {400, 0}, {400, 300}, {0, 300}}};
    const std::array<POINT, 4> quad{{{50, 20}, {330, 5}, {390, 280}, {10, 310}}};
    auto points = corners;
    // The mapping overwrites the points in place, which is why the inverse below can start from
    // the same array. Equality is exact because both ends are whole coordinates.
    CPerspectiveCorrection::MapPoints({400, 300}, quad, points);
    EXPECT_EQ(points, quad);
    CPerspectiveCorrection::MapPointsInverse({400, 300}, quad, points);
    EXPECT_EQ(points, corners);

    // The middle goes to where the diagonals cross.
    std::array<double, 4> x{50.0};
    std::array<double, 4> y{50.0};
    // The diagonals (25, 0)-(100, 100) and (75, 0)-(0, 100) meet at x = 50, a third of the way
    // along the first, hence y = 100 / 3. An affine map would give 50. Only element 0 holds the
    // middle; the other three are zero and are not checked.
    CPerspectiveCorrection::MapPointsD({100, 100}, std::array{25.0, 75.0, 100.0, 0.0},
                                       std::array{0.0, 0.0, 100.0, 100.0}, x, y);
    EXPECT_NEAR(x[0], 50.0, 1e-9);
    EXPECT_NEAR(y[0], 100.0 / 3.0, 1e-9);
}

TEST(Perspective, AMarkerLandsWhereItsPointDoesAndARegionEqualsTheWindow) {
    ForEachFormatAndInterpolation([](PixelFormat format, Interpolation interpolation) {
        CPerspectiveCorrectionParams params;
        Taper(params, {120, 90});
        params.m_interpolation = interpolation;
        POINT points[] = {{25, 30}};
        const CDIBPtr marked = CPerspectiveCorrection().Run(MarkerImage({120, 90}, points[0], format), params);
        // This replaces the marker's source position by its warped one, so the marked image has to
        // be made before it.
        CPerspectiveCorrection::MapPoints({120, 90}, std::span(params.m_corners).first<4>(), points);
        EXPECT_LT(MarkerDistance(marked, points[0]), 1.5);

        const CDIBPtr src = SceneImage(120, 90, format);
        params.m_outputRect = {45, 30, 80, 55};
        // The rectangle is already set, but without its flag the run still makes the whole output,
        // from which the same 35 x 25 window is cut.
        const CDIBPtr expected = Window(CPerspectiveCorrection().Run(src, params), params.m_outputRect);
        params.m_useOutputRect = true;
        // The second run gets only this 90 x 75 piece of the source. The image rectangle and
        // corners still describe the whole image, so the source rectangle is what places the piece
        // in it.
        params.m_sourceRect = {15, 10, 105, 85};
        EXPECT_LE(MaxDifference(CPerspectiveCorrection().Run(Window(src, params.m_sourceRect), params), expected), 1);
    });
}

// Outside the outline a region keeps what the whole run keeps there: the source pixel at each pixel's own position in
// the whole output, counted in the whole source, whether that output is all of the warped image (here larger than the
// source) or a part of it. Each window lies partly in the fill, and its source is only the part that it reads.
TEST(Perspective, ARegionKeepsTheSourceWhereTheWholeRunDoes) {
    constexpr SIZE kSize{120, 90};
    struct Case {
        RECT whole;  // Of the warped image; from its corner when the whole run makes all of it.
        RECT window;
        RECT source;
    };
    const Case cases[] = {
        {{0, 0, 130, 100}, {12, 2, 30, 20}, {0, 0, 64, 48}},
        {{0, 0, 130, 100}, {100, 60, 130, 100}, {80, 40, 120, 90}},
        {{10, 5, 110, 80}, {14, 8, 34, 24}, {0, 0, 60, 50}},
        {{10, 5, 110, 80}, {90, 40, 110, 80}, {70, 30, 120, 90}},
    };
    ForEachFormatAndInterpolation([&](PixelFormat format, Interpolation interpolation) {
        const CDIBPtr src = SceneImage(kSize.cx, kSize.cy, format);
        for (const auto& [whole, window, source] : cases) {
            SCOPED_TRACE(testing::Message() << "window at " << window.left << ", " << window.top);
            CPerspectiveCorrectionParams params;
            Taper(params, kSize);
            params.m_interpolation = interpolation;
            params.m_keepSourceOutside = true;
            params.m_fillColor = RGB(250, 0, 250);
            // A whole that starts at the origin is requested through the output size, the others
            // through an output rectangle with the full source behind them.
            const bool ofAll = whole.left == 0 && whole.top == 0;
            if (ofAll) {
                params.m_outputSize = {whole.right, whole.bottom};
            } else {
                params.m_useOutputRect = true;
                params.m_sourceRect = params.m_imageRect;
                params.m_outputRect = whole;
            }
            // Windows are given in the warped image, while the result of the whole run starts at
            // its own corner. In the third case {14, 8, 34, 24} becomes {4, 3, 24, 19}.
            const CDIBPtr expected = Window(CPerspectiveCorrection().Run(src, params),
                                            OffsetRect(window, -std::int64_t{whole.left}, -std::int64_t{whole.top}));

            params.m_useOutputRect = true;
            params.m_sourceRect = source;
            params.m_outputRect = window;
            // Tells the region run which output the whole run made, as kept pixels are positioned
            // by that and not by the window.
            params.m_keptOutputRect = whole;
            const CDIBPtr part = Window(src, source);
            const CDIBPtr shown = CPerspectiveCorrection().Run(part, params);
            EXPECT_LE(MaxDifference(shown, expected), 1);
            params.m_keepSourceOutside = false;
            // Guards the comparison above: if the fill colour changed nothing, the window would
            // lie inside the outline and prove nothing about kept pixels.
            EXPECT_FALSE(SameImage(CPerspectiveCorrection().Run(part, params), shown)) << "no fill in the window";
        }
    });
}

TEST(Perspective, OutsideIsFilledOrKept) {
    // Red holds the column, so a kept pixel at x = 2 reads (2, 255, 0) and cannot be mistaken for
    // the fill (1, 2, 3).
    const CDIBPtr src = PaintImage(40, 40, PixelFormat::BGR24, [](int x, int) { return UnitColor{x / 255.0, 1, 0}; });
    CPerspectiveCorrectionParams params;
    Taper(params, {40, 40});
    params.m_fillColor = RGB(1, 2, 3);
    params.m_interpolation = Interpolation::Nearest;
    // At row 9 the left side of the outline, from (10, 4) to (0, 40), is near x = 8.6, so column 2
    // is outside.
    EXPECT_EQ(PixelAt(CPerspectiveCorrection().Run(src, params), 2, 9), (Rgba{1, 2, 3, 255}));
    params.m_keepSourceOutside = true;
    EXPECT_EQ(PixelAt(CPerspectiveCorrection().Run(src, params), 2, 9), PixelAt(src, 2, 9));
    params.m_keepSourceOutside = false;
    // With an empty image rectangle even (20, 20), well inside the outline, gets the fill.
    params.m_imageRect = {};
    EXPECT_EQ(PixelAt(CPerspectiveCorrection().Run(src, params), 20, 20), (Rgba{1, 2, 3, 255}));
}

TEST(Perspective, CornersWarpUnlessTheOutlineTurnsAStraightAngle) {
    const CDIBPtr src = NoiseImage(40, 40, PixelFormat::BGR24);
    CPerspectiveCorrectionParams params;
    params.m_imageRect = {0, 0, 40, 40};
    struct Case {
        std::vector<POINT> corners;
        bool warps;
    };
    const Case cases[] = {
        {{{10, 4}, {32, 0}, {40, 40}, {0, 40}}, true},
        {{{0, 0}, {40, 0}, {10, 10}, {0, 40}}, false},  // A corner turns inwards.
        {{{0, 0}, {20, 0}, {40, 0}, {0, 40}}, false},   // Three corners in a line.
        // The angles are taken between slopes, so some crossed outlines pass and some convex ones do not.
        {{{0, 0}, {40, 40}, {40, 0}, {0, 40}}, true},
        {{{-2, -17}, {25, -16}, {17, 34}, {23, 29}}, true},
        {{{59, 12}, {25, 47}, {-17, 39}, {11, -14}}, false},
        {{{52, -4}, {60, 32}, {-7, 1}, {35, 27}}, true},
    };
    for (const Case& test : cases) {
        params.m_corners = test.corners;
        params.m_skipShapeCheck = false;
        // A rejected outline is no failure: the run returns the source unchanged.
        EXPECT_EQ(!SameImage(CPerspectiveCorrection().Run(src, params), src), test.warps) << test.corners[1].x;
        params.m_skipShapeCheck = true;
        // Without the check the rejected outlines warp too.
        EXPECT_FALSE(SameImage(CPerspectiveCorrection().Run(src, params), src));
    }
    params.m_corners.pop_back();
    // Three corners give no image at all, even though the shape check is still switched off here.
    EXPECT_FALSE(CPerspectiveCorrection().Run(src, params));
}

}  // namespace
}  // namespace ovk
