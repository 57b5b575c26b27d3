/*
 * Tests the CPU gradient map and grain filters, and puts both, with the variable blur, through the
 * shared filter contract. The gradient map is compared with luminance arithmetic done in doubles,
 * at 8 and 16 bits. The grain is judged by its effect on whole images: strength as a difference in
 * PSNR, limits as equal pictures, and independence from earlier runs by using one filter object
 * again.
 */
#include "common/pimage/d2d/cpu/gradient_map.h"
#include "common/pimage/d2d/cpu/grain.h"
#include "common/pimage/d2d/cpu/variable_blur.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

TEST_FILTER_CONTRACT(CpuEffects, Case<CGradientMap>("GradientMap"),
                     Case<CGrain>("Grain", [](auto& params, SIZE) { params.amount = 60; }),
                     Case<CVariableBlur>("VariableBlur", [](auto& params, SIZE size) {
                         // The blur needs a mask as large as the image, so one is made for each
                         // size the contract passes in.
                         params.mask = NoiseImage(size.cx, size.cy, PixelFormat::Gray8);
                     }));

TEST(GradientMap, MixesTheColorsByLuminanceAndKeepsAlpha) {
    CGradientMapParams params;
    params.darkColor = RGB(200, 10, 40);
    params.lightColor = RGB(20, 250, 130);
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr source = NoiseImage(200, 1, format);
        const CDIBPtr result = CGradientMap().Run(source, params);
        // At 16 bits the 8-bit colors are multiplied by 255, not 257, so the results end at 255 x
        // 255 = 65025.
        const int scale = MaxSample(source) == 255 ? 1 : 255;
        for (int x = 0; x < 200; ++x) {
            const Rgba in = PixelAt(source, x, 0);
            const Rgba out = PixelAt(result, x, 0);
            const double light = (0.30 * in[0] + 0.59 * in[1] + 0.11 * in[2]) / MaxSample(source);
            // Adding 0.5 and allowing 0.501 asks for a truncated result: an exact 57.9 has to give
            // 57, as 57.5 is 0.4 away while 58.5 would be 0.6 away. The last 0.001 leaves room for
            // arithmetic error. The factors 180, 240 and 90 are the distances between the two
            // colors.
            EXPECT_NEAR(out[0] + 0.5, (200 - 180 * light) * scale, 0.501);
            EXPECT_NEAR(out[1] + 0.5, (10 + 240 * light) * scale, 0.501);
            EXPECT_NEAR(out[2] + 0.5, (40 + 90 * light) * scale, 0.501);
            EXPECT_EQ(out[3], in[3]);
        }
    }
}

TEST(GradientMap, WhiteReachesTheLightColor) {
    CGradientMapParams params;
    const auto mapped = [&](PixelFormat format) {
        return PixelAt(CGradientMap().Run(FlatImage(1, 1, format, {1, 1, 1, 1}), params), 0, 0);
    };
    EXPECT_EQ(mapped(PixelFormat::BGR24), (Rgba{255, 255, 255, 255}));
    // Alpha is carried over and not mapped, so it stays at 65535 while the colors end at 65025.
    EXPECT_EQ(mapped(PixelFormat::RGBA64), (Rgba{65025, 65025, 65025, 65535}));
}

TEST(GradientMap, ChecksItsSourceAndDestination) {
    CGradientMapParams params;
    EXPECT_FALSE(CGradientMap().Apply(NoiseImage(8, 8, PixelFormat::Gray8), params));
    const CDIBPtr source = NoiseImage(8, 8, PixelFormat::BGR24);
    const CDIBPtr expected = CGradientMap().Apply(source, params);
    // A destination one row short is refused; one of the right size is filled and is itself the
    // image returned.
    params.m_dest = CreateDIB(8, 7, PixelFormat::BGR24);
    EXPECT_FALSE(CGradientMap().Apply(source, params));
    params.m_dest = CreateDIB(8, 8, PixelFormat::BGR24);
    EXPECT_EQ(CGradientMap().Apply(source, params), params.m_dest);
    EXPECT_TRUE(SameImage(params.m_dest, expected));
}

// With `filter` several runs share one object; without it each run gets a new one.
CDIBPtr Grained(const CDIBPtr& source, int amount, int sharpness, int size, CGrain* filter = nullptr) {
    CGrainParams params;
    params.amount = amount;
    params.sharpness = sharpness;
    params.size = size;
    return filter ? filter->Run(source, params) : CGrain().Run(source, params);
}

TEST(Grain, OverlaysTheNoiseAsStronglyAsAsked) {
    const CDIBPtr gray = FlatImage(90, 60, PixelFormat::BGR24, {0.5, 0.5, 0.5, 1});
    EXPECT_TRUE(SameImage(Grained(gray, 0, 30, 20), gray));
    // Overlay on mid-grey gives the layer.
    EXPECT_LE(MaxDifference(Grained(gray, 100, 0, 1), CGrain::CreateGrainLayer(CreateDIBLike(*gray))), 3);
    // Half the amount gives half the deviation from grey, and 20 x log10(2) is about 6.02 dB.
    EXPECT_NEAR(Psnr(Grained(gray, 50, 0, 1), gray) - Psnr(Grained(gray, 100, 0, 1), gray), 6.0, 0.3);
    // More sharpness means a stronger blur of the grain, which here takes away over half of its
    // deviation.
    EXPECT_GT(Psnr(Grained(gray, 100, 45, 1), gray), Psnr(Grained(gray, 100, 0, 1), gray) + 6.0);
    EXPECT_FALSE(CGrain::CreateGrainLayer({}));
}

TEST(Grain, LimitsItsSizeAndRemembersNothingVisible) {
    const CDIBPtr source = SceneImage(90, 60, PixelFormat::BGR24);
    // Sizes below 1 count as 1 and sizes above 100 as 100.
    EXPECT_TRUE(SameImage(Grained(source, 80, 0, -48), Grained(source, 80, 0, 1)));
    EXPECT_TRUE(SameImage(Grained(source, 80, 0, INT_MAX), Grained(source, 80, 0, 100)));
    // At size 100 the texture is a third of the image, which for 2 x 1 is less than a pixel each
    // way; there still has to be a result.
    EXPECT_TRUE(Grained(SceneImage(2, 1, PixelFormat::BGR24), 80, 30, 100));

    CGrain used;
    // Each size comes twice in a row, so the used filter meets both an unchanged and a changed
    // size.
    for (const int size : {100, 100, 1, 1}) {
        EXPECT_TRUE(SameImage(Grained(source, 80, 30, size, &used), Grained(source, 80, 30, size)));
    }
}

}  // namespace
}  // namespace ovk
