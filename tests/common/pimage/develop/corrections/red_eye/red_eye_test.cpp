/*
 * Runs red-eye correction on small flat and noisy images and checks which pixels change, what they
 * become, and when two sets of eyes count as equal. One helper builds a record for a single eye
 * and another runs the filter with the whole image as its region; the geometry test sets up its
 * own region and rotation instead. An eye is spread over parallel lists of position, size and
 * darkening, matched by index, so the tests also shorten single lists to see how the filter and
 * the comparison respond.
 */
#include "common/pimage/develop/corrections/red_eye/red_eye.h"

#include <cmath>

#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Ten pixels around (20, 15) of an image of 80 x 60.
CRedEyeParams OneEye(double darkening) {
    CRedEyeParams params;
    // Positions are fractions of width and height, and the size is a fraction of the diagonal: 80
    // x 60 has a diagonal of 100, so 0.1 means a radius of 10.
    params.eyePositions = {{0.25, 0.25}};
    params.eyeSizes = {0.1};
    params.darkeningAmounts = {darkening};
    return params;
}

// Takes the record by value, so a run can't alter the caller's copy.
CDIBPtr Correct(const CDIBPtr& image, CRedEyeParams params) {
    return CDevelopRedEye({.imageSize = {80, 60}, .region = image->GetRect()}).Run(image, params);
}

TEST(RedEye, DrainsRedWithinTheDiscAndTouchesNothingElse) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr red = FlatImage(80, 60, format, {1, 0, 0, 1});
        const CDIBPtr result = Correct(red, OneEye(1));
        for (int i = 0; i < 80 * 60; ++i) {
            const int x = i % 80;
            const int y = i / 80;
            // Checks both directions at once: each pixel inside must change and each one outside
            // must not. The centre is row 14, not 15, and the edge is excluded, so an offset of
            // (6, 8), exactly 10 away, stays red.
            ASSERT_EQ(PixelAt(result, x, y) != PixelAt(red, x, y), std::hypot(x - 20, y - 14) < 10) << x << ", " << y;
        }
        for (int c = 0; c < 3; ++c) {
            // Pure red has lightness 0.5 and loses all its saturation at the centre. Full
            // darkening leaves about a quarter of the lightness, near 0.124, and none leaves a
            // grey of 0.5.
            EXPECT_NEAR(PixelAt(result, 20, 14)[c] / (1.0 * MaxSample(red)), 0.124, 0.003);
            EXPECT_NEAR(PixelAt(Correct(red, OneEye(0)), 20, 14)[c] / (1.0 * MaxSample(red)), 0.5, 0.003);
        }
        // A hue far from red gets almost no weight, so even inside the disc at most a hundredth of
        // the range may change.
        const CDIBPtr green = FlatImage(80, 60, format, {0.4, 0.7, 0.2, 1});
        EXPECT_LE(MaxDifference(Correct(green, OneEye(1)), green), MaxSample(green) / 100);
    }
}

TEST(RedEye, FollowsTheGeometryAndARegion) {
    CDevelopParams recipe;
    recipe.Rotation.Active = recipe.Rotation.Rotate90 = 1;
    const CDIBPtr red = FlatImage(60, 50, PixelFormat::BGR24, {1, 0, 0, 1});
    CRedEyeParams params = OneEye(0);
    // Turned, the eye is at (44, 20) of 60 x 80, which is shown at twice that size.
    const CDIBPtr result =
        CDevelopRedEye(
            {.imageSize = {80, 60}, .fullSize = {120, 160}, .region = {60, 10, 120, 60}, .geometry = &recipe})
            .Run(red, params);
    // The eye falls at (88, 40) at full size, and the region starts at (60, 10), which leaves (28,
    // 30).
    EXPECT_EQ(PixelAt(result, 28, 30), (Rgba{128, 128, 128, 255}));
    // This pixel is 21 columns from the centre, just beyond the doubled radius of 20.
    EXPECT_EQ(PixelAt(result, 7, 30), (Rgba{255, 0, 0, 255}));
}

TEST(RedEye, CopesWithListsOfOtherLengthsAndWildValues) {
    const CDIBPtr image = NoiseImage(80, 60, PixelFormat::BGR24);
    CRedEyeParams params = OneEye(1);
    // An eye without a darkening amount is left uncorrected, yet the run still succeeds. Once the
    // size is missing too, the run yields no image.
    params.darkeningAmounts.clear();
    EXPECT_TRUE(SameImage(Correct(image, params), image));
    params.eyeSizes.clear();
    EXPECT_FALSE(Correct(image, params));
    // Only a result is required here; the pixels aren't checked.
    params = OneEye(NAN);
    params.eyePositions = {{-1e300, NAN}};
    params.eyeSizes = {1e300};
    EXPECT_TRUE(Correct(image, params));
}

// Eyes match when each coordinate of each is within a thousandth of the other's; sizes and darkening only exactly.
TEST(RedEyeParams, EyePositionsMatchWithinAThousandthAndTheRestExactly) {
    const struct {
        const char* name;
        void (*change)(CRedEyeParams& params);
        bool equal;
    } cases[] = {
        {"across by 0.0005", [](CRedEyeParams& p) { p.eyePositions[1].x += 0.0005; }, true},
        {"down by 0.0005", [](CRedEyeParams& p) { p.eyePositions[0].y -= 0.0005; }, true},
        {"both ways by 0.0009",
         [](CRedEyeParams& p) {
             p.eyePositions[1] = {0.6009, 0.1991};
         },
         true},
        {"across by 0.002", [](CRedEyeParams& p) { p.eyePositions[0].x += 0.002; }, false},
        {"up by 0.002", [](CRedEyeParams& p) { p.eyePositions[1].y -= 0.002; }, false},
        {"down by 0.0015", [](CRedEyeParams& p) { p.eyePositions[1].y += 0.0015; }, false},
        {"an eye fewer", [](CRedEyeParams& p) { p.eyePositions.pop_back(); }, false},
        {"a size", [](CRedEyeParams& p) { p.eyeSizes[1] += 1e-9; }, false},
        {"a darkening", [](CRedEyeParams& p) { p.darkeningAmounts[0] -= 1e-9; }, false},
        {"a size fewer", [](CRedEyeParams& p) { p.eyeSizes.pop_back(); }, false},
        {"the progress range", [](CRedEyeParams& p) { p.m_progressEnd = 0.5; }, true},
    };
    // Two eyes, so that a change to either entry of a list has to be noticed. The progress range
    // is the one field whose change must not matter.
    CRedEyeParams original;
    original.eyePositions = {{0.3, 0.35}, {0.6, 0.2}};
    original.eyeSizes = {0.1, 0.05};
    original.darkeningAmounts = {0.5, 1.0};
    for (const auto& [name, change, equal] : cases) {
        CRedEyeParams changed = original;
        change(changed);
        EXPECT_EQ(changed.IsEqual(original), equal) << name;
        // Asked both ways round, since equality must not depend on which record does the
        // comparing.
        EXPECT_EQ(original.IsEqual(changed), equal) << name;
    }
    // A record of another filter's type is never equal.
    EXPECT_FALSE(original.IsEqual(CPlainFilterParams()));

    // A thousandth apart exactly, both ends included: 0.001 - 0 is the double 0.001 itself.
    const auto atPosition = [](RelativePoint position) {
        CRedEyeParams params;
        params.eyePositions = {position};
        return params;
    };
    const CRedEyeParams atZero = atPosition({0, 0.2});
    for (const RelativePoint position : {RelativePoint{0.001, 0.2}, RelativePoint{-0.001, 0.2}}) {
        EXPECT_TRUE(atPosition(position).IsEqual(atZero)) << position.x;
        EXPECT_TRUE(atZero.IsEqual(atPosition(position))) << position.x;
    }
    EXPECT_TRUE(atPosition({0.2, 0}).IsEqual(atPosition({0.2, 0.001})));
}

}  // namespace
}  // namespace ovk::test
