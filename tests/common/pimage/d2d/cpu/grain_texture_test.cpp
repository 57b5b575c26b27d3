/*
 * Rebuilds the grain from its parts, which are noise at a reduced size, a Gaussian blur and an
 * enlargement, and expects CGrain::RenderGrain to give the same pixels. The table states the
 * texture size and blur radius for each grain size and sharpness, so a change in either formula or
 * its rounding shows up as a different image.
 */
#include <gmock/gmock.h>

#include "common/pimage/d2d/cpu/grain.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/resample/resample.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// The noise made at the reduced size, blurred by the given radius (none for 0) and enlarged with Lanczos3.
CDIBPtr GrainOfTexture(SIZE image, SIZE texture, float radius) {
    CDIBPtr grain = CGrain::CreateGrainLayer(CreateDIB(texture.cx, texture.cy, PixelFormat::BGR24));
    EXPECT_EQ(grain->GetSize(), texture);
    if (radius > 0) {
        CGaussianBlurParams blur;
        blur.radius = radius;
        grain = CGaussianBlur().Run(grain, blur);
    }
    CResampleParams resample;
    resample.m_width = image.cx;
    resample.m_height = image.cy;
    resample.m_method = ResampleMethod::Lanczos3;
    return CResample().Run(grain, resample);
}

// The sizes in the table follow a divisor of 2 x (size - 1) / 99 + 1, from 1 at size 1 to 3 at
// size 100, with the quotient truncated. Size 12 divides by 1.2222, so 120 x 90 becomes 98 x 73.
TEST(Grain, TheTextureShrinksWithTheGrainSizeAndIsBlurredByAFifteenthOfTheSharpness) {
    const struct {
        SIZE image;
        int size, sharpness;
        SIZE texture;
        float radius;
    } cases[] = {
        {{1000, 800}, 100, 15, {333, 266}, 1.0f},
        {{1000, 800}, 1, 0, {1000, 800}, 0.0f},
        {{120, 90}, 50, 7, {60, 45}, 7.0f / 15},
        {{120, 90}, 12, 40, {98, 73}, 40.0f / 15},
        // 103 / (2 x 0.02020202 + 1) is just below 99 in single precision.
        {{103, 206}, 3, 0, {98, 197}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.cx << 'x' << c.image.cy << " size " << c.size);
        CGrainParams params;
        params.size = c.size;
        params.sharpness = c.sharpness;
        EXPECT_TRUE(SameImage(CGrain().RenderGrain(c.image, params), GrainOfTexture(c.image, c.texture, c.radius)));
    }
}

}  // namespace
}  // namespace ovk
