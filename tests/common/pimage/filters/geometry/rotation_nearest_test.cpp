// Rotation with nearest sampling against its arithmetic written out in single precision: the turn by the ten-digit
// degree, the half sizes, the frame of source and output in the whole, and rounding half to even.
#include <cmath>

#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "tests/common/pimage/filters/geometry/rotated_size.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// One turn. Without a region the rectangles stay empty and the run covers the whole image and the
// whole rotated frame.
struct Case {
    int width, height;  // Of the whole image.
    double angle;
    bool region;
    RECT sourceRect, outputRect;
};

TEST(Rotation, NearestSamplingTurnsAboutTheHalfSizes) {
    const Case cases[] = {
        {41, 27, 23.0, false, {}, {}},
        {40, 31, -37.5, false, {}, {}},
        {33, 50, 141.0, false, {}, {}},
        {35, 26, 250.0, false, {}, {}},
        {61, 45, 11.0, true, {10, 6, 53, 40}, {5, 8, 41, 33}},
        {61, 45, -63.0, true, {0, 3, 61, 45}, {12, 0, 39, 60}},
    };
    constexpr COLORREF kFill = RGB(30, 140, 201);
    // Expected fill for each format. Gray takes the truncated mean, (30 + 140 + 201) / 3 = 123.
    // The transparent fill shows only where there is an alpha channel, so BGRA32 expects 0 and the
    // others read 255.
    const std::pair<PixelFormat, Rgba> formats[] = {{PixelFormat::Gray8, {123, 123, 123, 255}},
                                                    {PixelFormat::BGR24, {30, 140, 201, 255}},
                                                    {PixelFormat::BGRA32, {30, 140, 201, 0}}};
    for (const auto& [format, fill] : formats) {
        const CDIBPtr whole = NoiseImage(61, 50, format, 5);
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::PrintToString(format) + " at " + std::to_string(test.angle));
            // The part of the whole image that the filter receives; everything below is counted
            // from its corner.
            const RECT S = test.region ? test.sourceRect : RECT{0, 0, test.width, test.height};
            const CDIBPtr src = Window(whole, S);
            CFreeAngleRotateParams params;
            params.m_angle = test.angle;
            params.m_interpolation = Interpolation::Nearest;
            params.m_fillColor = kFill;
            params.m_transparentFill = true;
            params.m_useSourceRect = params.m_useOutputRect = test.region;
            params.m_sourceRect = test.sourceRect;
            params.m_imageSize = {test.width, test.height};
            params.m_outputRect = test.outputRect;
            const CDIBPtr result = CFreeAngleRotate().Run(src, params);
            ASSERT_TRUE(result);

            // The frame always comes from the whole image's size, also for a region, since the
            // turn is about the middle of the whole.
            const SIZE rotated = PlainRotatedSize({test.width, test.height}, test.angle);
            const RECT O = test.region ? test.outputRect : RECT{0, 0, rotated.cx, rotated.cy};
            ASSERT_EQ(result->GetSize(), (SIZE{O.right - O.left, O.bottom - O.top}));
            const int sw = S.right - S.left;
            const int sh = S.bottom - S.top;
            const float theta = static_cast<float>(test.angle * 0.0174532925);
            // The negated angle gives the inverse turn, which leads from an output pixel back to
            // its source position.
            const float c = std::cos(-theta);
            const float s = std::sin(-theta);
            const float halfW = static_cast<float>(test.width) / 2;
            const float halfH = static_cast<float>(test.height) / 2;
            const float rotatedHalfW = static_cast<float>(rotated.cx) / 2;
            const float rotatedHalfH = static_cast<float>(rotated.cy) / 2;
            for (int y = 0; y < result->GetHeight(); ++y) {
                // Rows are counted from the bottom, as in memory, while the rectangles count from
                // the top. For 61 x 45 at 11 degrees the frame is 68 x 55, so with a bottom of 33
                // the first row is 22 and lies at 22 - 27.5 = -5.5 from the middle.
                const float dy = static_cast<float>(rotated.cy - O.bottom + y) - rotatedHalfH;
                float dx = static_cast<float>(O.left) - rotatedHalfW;
                for (int x = 0; x < result->GetWidth(); ++x, dx += 1.0f) {
                    const float sx = c * dx + s * dy + halfW - static_cast<float>(S.left);
                    // The same flip for the source: with a height of 45 and a bottom of 40, five
                    // rows of the whole lie below the piece and are subtracted.
                    const float sy = c * dy - s * dx + halfH - static_cast<float>(test.height - S.bottom);
                    // Ties go to the even number: -0.5 becomes 0 and is still inside, whereas 39.5
                    // in a source 40 wide becomes 40 and takes the fill.
                    const int ix = static_cast<int>(std::nearbyint(sx));
                    const int iy = static_cast<int>(std::nearbyint(sy));
                    const bool outside = ix < 0 || ix >= sw || iy < 0 || iy >= sh;
                    ASSERT_EQ(PixelAtMemoryRow(result, x, y), outside ? fill : PixelAtMemoryRow(src, ix, iy))
                        << x << ", " << y;
                }
            }
        }
    }
}

// Only bicubic sampling proper, code 2, samples the positions outside the source on the background; a higher code
// samples bicubically inside and fills outside.
TEST(Rotation, OnlyCodeTwoSamplesOutsideOnTheBackground) {
    const CDIBPtr src = FlatImage(30, 20, PixelFormat::BGR24, {1, 1, 1});
    CFreeAngleRotateParams params;
    params.m_angle = 30.0;
    params.m_useBackground = true;
    // Counts the pixels that nearest sampling places outside the source but that the given code
    // still colours. It changes the interpolation in the shared record and leaves the background
    // switched on.
    const auto blendedOutside = [&](int code) {
        params.m_interpolation = static_cast<Interpolation>(code);
        const CDIBPtr result = CFreeAngleRotate().Run(src, params);
        CFreeAngleRotateParams nearest = params;
        nearest.m_interpolation = Interpolation::Nearest;
        nearest.m_useBackground = false;
        // The source is white, so pure green in this run can only be the fill, which makes it a
        // mask of the outside.
        nearest.m_fillColor = RGB(0, 255, 0);
        const CDIBPtr mask = CFreeAngleRotate().Run(src, nearest);
        int count = 0;
        for (int y = 0; y < mask->GetHeight(); ++y) {
            for (int x = 0; x < mask->GetWidth(); ++x) {
                // Outside pixels are black unless some of the white source was blended into them.
                count += PixelAt(mask, x, y) == Rgba{0, 255, 0, 255} && PixelAt(result, x, y) != Rgba{0, 0, 0, 255};
            }
        }
        return count;
    };
    EXPECT_GT(blendedOutside(2), 0);
    EXPECT_EQ(blendedOutside(3), 0);
}

}  // namespace
}  // namespace ovk
