/*
 * Checks the free-angle rotation through its visible results: frame sizes, the direction of the
 * turn, where a marker lands, regions against the whole, fill and blending at the edges, and
 * extreme parameters. Pixel tests that hold for every format and sampling run through the shared
 * loop over both. Several tests change one parameter record between runs, so later expectations
 * depend on the earlier settings.
 */
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "tests/common/pimage/filters/geometry/warp_cases.h"

namespace ovk {
namespace {

using namespace test;

TEST_FILTER_CONTRACT(Rotation, Case<CFreeAngleRotate>("Rotate", [](auto& params, SIZE) { params.m_angle = 33.0; }),
                     Case<CFreeAngleRotate>("RotateOnBackground", [](auto& params, SIZE) {
                         params.m_angle = -110.0;
                         params.m_useBackground = params.m_skipTransparent = true;
                     }));

TEST(Rotation, SizesAreExactAtQuarterTurns) {
    // Covers negative turns and turns past 360 degrees. For an odd negative count the remainder is
    // -1, which still selects the swapped size.
    for (int quarters = -6; quarters <= 6; ++quarters) {
        EXPECT_EQ(CFreeAngleRotate::GetRotatedSize({6000, 4000}, quarters * 90.0),
                  (quarters % 2 ? SIZE{4000, 6000} : SIZE{6000, 4000}));
    }
    for (const double angle : {30.0, -30.0, 150.0, 210.0, 330.0}) {
        // These angles all fold to 30 degrees: 100 * cos 30 + 50 * sin 30 = 111.6 and 50 + 43.3 =
        // 93.3, both truncated.
        EXPECT_EQ(CFreeAngleRotate::GetRotatedSize({100, 50}, angle), (SIZE{111, 93}));
    }
}

TEST(Rotation, NoAngleCopiesAndAQuarterTurnIsClockwise) {
    ForEachFormatAndInterpolation([](PixelFormat format, Interpolation interpolation) {
        const CDIBPtr src = NoiseImage(20, 13, format);
        CFreeAngleRotateParams params;
        params.m_interpolation = interpolation;
        // The angle is still zero here, and even bicubic sampling must return the exact source.
        EXPECT_TRUE(SameImage(CFreeAngleRotate().Run(src, params), src));
        params.m_angle = 90.0;
        // The result is 13 x 20. A clockwise turn about the exact centre would take (7, 4) to (12
        // - 4, 7) = (8, 7); the pixel is expected one row higher, at (8, 6).
        EXPECT_EQ(PixelAt(CFreeAngleRotate().Run(src, params), 8, 6), PixelAt(src, 7, 4));
    });
}

TEST(Rotation, AMarkerLandsWhereItsPointDoes) {
    ForEachFormatAndInterpolation([](PixelFormat format, Interpolation interpolation) {
        for (const double angle : {12.5, -40.0, 135.0, 180.0}) {
            POINT points[] = {{70, 15}};
            CFreeAngleRotateParams params;
            params.m_angle = angle;
            params.m_interpolation = interpolation;
            const CDIBPtr result = CFreeAngleRotate().Run(MarkerImage({90, 60}, points[0], format), params);
            // Moves the point in place, so the marker image above has to be drawn from the
            // original position first.
            CFreeAngleRotate::RotatePoints({90, 60}, angle, points);
            // Pixels pivot on the row above the one that points do.
            EXPECT_LT(MarkerDistance(result, points[0]), 2.6) << angle;
        }
    });
}

TEST(Rotation, ARegionEqualsTheWindowOfTheWhole) {
    ForEachFormatAndInterpolation([](PixelFormat format, Interpolation interpolation) {
        const CDIBPtr src = SceneImage(120, 90, format);
        CFreeAngleRotateParams params;
        params.m_angle = 17.0;
        params.m_interpolation = interpolation;
        params.m_outputRect = {55, 40, 85, 70};
        // The output rectangle has no effect until its flag is set below, so this run makes the
        // whole frame.
        const CDIBPtr expected = Window(CFreeAngleRotate().Run(src, params), params.m_outputRect);
        params.m_useOutputRect = params.m_useSourceRect = true;
        params.m_imageSize = src->GetSize();
        params.m_sourceRect = {20, 5, 100, 75};
        // Equality is exact here: a region has to compute the same source positions as the whole
        // run, not merely close ones.
        EXPECT_TRUE(SameImage(CFreeAngleRotate().Run(Window(src, params.m_sourceRect), params), expected));
    });
}

TEST(Rotation, CornersTakeTheFillColor) {
    // Gray is the truncated mean, (10 + 20 + 91) / 3 = 40, and 16-bit samples are the 8-bit ones
    // times 256, as in 10 * 256 = 2560. Alpha is 0 where the format has it, because the fill is
    // transparent.
    const std::pair<PixelFormat, Rgba> fills[] = {{PixelFormat::Gray8, {40, 40, 40, 255}},
                                                  {PixelFormat::BGR24, {10, 20, 91, 255}},
                                                  {PixelFormat::BGRA32, {10, 20, 91, 0}},
                                                  {PixelFormat::RGBA64, {2560, 5120, 23296, 0}}};
    CFreeAngleRotateParams params;
    params.m_angle = 30.0;
    params.m_fillColor = RGB(10, 20, 91);
    params.m_transparentFill = true;
    for (const auto& [format, fill] : fills) {
        for (const bool background : {false, true}) {
            params.m_useBackground = background;
            const CDIBPtr result = CFreeAngleRotate().Run(FlatImage(40, 30, format, {1, 1, 1, 1}), params);
            EXPECT_EQ(PixelAt(result, 0, 0), fill);
            int blended = 0;
            for (int x = 0; x < result->GetWidth(); ++x) {
                // The source is white, so a red value that is neither the fill nor the maximum
                // comes from mixing the two at an edge. Only the run on the background may contain
                // such pixels.
                const int red = PixelAt(result, x, 12)[0];
                blended += red != fill[0] && red != MaxSample(result);
            }
            EXPECT_EQ(blended > 0, background);
        }
    }
}

TEST(Rotation, TransparentPixelsNeedNotBleed) {
    // The left half is red but fully transparent, the right half opaque green.
    const CDIBPtr src = PaintImage(40, 40, PixelFormat::BGRA32, [](int x, int) {
        return x < 20 ? UnitColor{1, 0, 0, 0} : UnitColor{0, 1, 0, 1};
    });
    CFreeAngleRotateParams params;
    params.m_angle = 10.0;
    params.m_skipTransparent = true;
    const CDIBPtr result = CFreeAngleRotate().Run(src, params);
    // Row 20 crosses the border between the halves. Red must be 0 or 255 there, as a value between
    // would be the colour of transparent pixels mixed into the green.
    for (int x = 12; x < 34; ++x) EXPECT_EQ(PixelAt(result, x, 20)[0] % 255, 0);
}

TEST(Rotation, AbsurdRecordsAreHarmless) {
    const CDIBPtr src = NoiseImage(9, 9, PixelFormat::BGR24);
    CFreeAngleRotateParams params;
    params.m_angle = std::nan("");
    // Without an output rectangle the size must come from the angle, and none follows from NaN.
    EXPECT_FALSE(CFreeAngleRotate().Run(src, params));
    params.m_useOutputRect = params.m_useBackground = true;
    // A 4 x 4 rectangle at the ends of the integer range. Its size is known without the angle, so
    // the run succeeds and gives a plain black image.
    params.m_outputRect = {INT_MAX - 4, INT_MIN, INT_MAX, INT_MIN + 4};
    for (const double angle : {std::nan(""), 45.0, 1e300}) {
        params.m_angle = angle;
        EXPECT_TRUE(SameImage(CFreeAngleRotate().Run(src, params), FlatImage(4, 4, PixelFormat::BGR24, {})));
    }
    // A destination is refused if its format differs, as with the gray one, or if it is the 9 x 9
    // source itself where 4 x 4 is needed.
    for (const CDIBPtr& unfit : {CreateDIB(4, 4, PixelFormat::Gray8), src}) {
        params.m_dest = unfit;
        EXPECT_FALSE(CFreeAngleRotate().Run(src, params));
    }
}

}  // namespace
}  // namespace ovk
