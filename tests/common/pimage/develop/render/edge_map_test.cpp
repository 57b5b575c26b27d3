/*
 * Checks BuildEdgeMap against the same steps run by hand: edge detection with default parameters,
 * conversion to 8-bit grey, then a Gaussian blur. The edges are made once and shared by the cases,
 * because the radius and the scale enter only at the blur.
 */
#include <gtest/gtest.h>

#include "common/pimage/develop/render/raw_stages.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/convert/convert.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The grey edges of the image, blurred by the defringe radius at the render scale plus a half, and by at least 1.
TEST(EdgeMap, BlursTheGreyEdgesByTheDefringeRadiusAtTheRenderScale) {
    struct Case {
        int defringeRadius;
        float scale;
        float blurRadius;
    };
    // Radius 3 at scale 0.25 gives 0.75 + 0.5 = 1.25; radius 2 at 0.2 gives only 0.9 and is raised
    // to 1.
    const Case cases[] = {
        {0, 1, 1.0f},    {3, 1, 3.5f}, {3, 0.25f, 1.25f}, {1, 0.25f, 1.0f}, {2, 0.2f, 1.0f},
        {1, 0.5f, 1.0f}, {1, 1, 1.5f}, {5, 0.5f, 3.0f},   {6, 2, 12.5f},
    };
    const CDIBPtr image = SceneImage(40, 30, PixelFormat::RGBA64);
    CPlainFilterParams plain;
    const CDIBPtr edges = ConvertPixelFormat(CEdgeDetect().Run(image, plain), PixelFormat::Gray8);
    ASSERT_TRUE(edges);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defringeRadius);
        SCOPED_TRACE(c.scale);
        CDevelopParams params;
        params.ChromaticAberration.nDefringeRadius = c.defringeRadius;
        CGaussianBlurParams blur;
        blur.radius = c.blurRadius;
        const CDIBPtr expected = CGaussianBlur().Run(edges, blur);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(SameImage(BuildEdgeMap(image, params, c.scale, {}), expected));
    }
}

}  // namespace
}  // namespace ovk::test
