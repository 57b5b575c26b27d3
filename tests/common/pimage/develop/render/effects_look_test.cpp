// The look's effects in their order; film grain is laid over the developed image as a layer of its own, in overlay mode
// at the recipe's amount.

#include <cstdlib>

#include "common/pimage/d2d/add_color.h"
#include "common/pimage/d2d/cpu/gradient_map.h"
#include "common/pimage/d2d/cpu/grain.h"
#include "common/pimage/d2d/skin_tune.h"
#include "common/pimage/develop/core/effects_stage.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "platform/heap.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{48, 32};
constexpr int kOverlay = 5;

// The grain is made for the image it is laid on, whatever size the caller sees: a render core passes the full size
// with its reduced copy. For 192 x 128, a grain size of 40 would make a texture of 107 x 71 and a layer of 192 x 128;
// for this picture they are 26 x 17 and 48 x 32.
TEST(EffectsStage, GrainIsLaidInOverlayModeAtItsAmount) {
    struct Case {
        int amount;
        int size;
        int sharpness;
        SIZE shown;
    };
    for (const Case& each : {Case{30, 1, 0, kSize}, Case{70, 40, 30, kSize}, Case{50, 40, 15, {192, 128}}}) {
        SCOPED_TRACE(testing::Message() << each.amount << "% of size " << each.size << " shown at " << each.shown.cx
                                        << " x " << each.shown.cy);
        CDevelopParams params;
        params.Style.Active = 1;
        params.Style.GrainAmount = each.amount;
        params.Style.GrainSize = each.size;
        params.Style.GrainSharpness = each.sharpness;
        for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
            const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, format);
            CGrainParams grain;
            grain.size = each.size;
            grain.sharpness = each.sharpness;
            const CDIBPtr layer = CGrain().RenderGrain(kSize, grain);
            const CDIBPtr expected =
                BlendLayerToCopy(source, {}, layer, {},
                                 {.mode = static_cast<LayerBlendMode>(kOverlay), .opacityPercent = each.amount}, {});
            EXPECT_TRUE(SameImage(ApplyEffects(source, params, each.shown), expected));
        }
    }
}

// The grain goes over the effects before it: laid on the gradient map's colours, not on the developed picture, nor
// mapped with them.
TEST(EffectsStage, GrainIsLaidOnTheGradientMap) {
    CDevelopParams params;
    params.Style.Active = params.Style.EnableGradientMap = 1;
    params.Style.GradientMapColorDark = 0x402010;
    params.Style.GradientMapColorLight = 0x80E0F0;
    params.Style.GrainAmount = 60;
    params.Style.GrainSize = 20;
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        SCOPED_TRACE(testing::PrintToString(format));
        const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, format);
        CGradientMapParams map;
        map.darkColor = params.Style.GradientMapColorDark;
        map.lightColor = params.Style.GradientMapColorLight;
        const CDIBPtr mapped = CGradientMap().Run(source, map);
        CGrainParams grain;
        grain.size = params.Style.GrainSize;
        grain.sharpness = params.Style.GrainSharpness;
        const CDIBPtr layer = CGrain().RenderGrain(kSize, grain);
        const LayerBlendParams overlay{.mode = static_cast<LayerBlendMode>(kOverlay), .opacityPercent = 60};
        const CDIBPtr expected = BlendLayerToCopy(mapped, {}, layer, {}, overlay, {});
        ASSERT_FALSE(
            SameImage(expected, CGradientMap().Run(BlendLayerToCopy(source, {}, layer, {}, overlay, {}), map)));
        EXPECT_TRUE(SameImage(ApplyEffects(source, params, kSize), expected));
    }
}

// Each step of the grain in its turn fails: a texture that cannot be made, or filled with its noise, or whose blur
// fails as it does for a negative sharpness, fails the stage; a layer that cannot be enlarged to the picture, or
// blended onto it, leaves the source without any effect. The gradient map needs no blend at full opacity. A grain size
// of 50 makes a texture of 24 x 16 of this picture. The filter refuses one image: the first of its size, or the one
// after as many as `passed`, from the moment that an image of the size `after` has been allocated.
TEST(EffectsStage, AGrainThatCannotBeEnlargedOrBlendedLeavesTheSourceButOneThatCannotBeMadeFails) {
    constexpr std::size_t kNone = ~std::size_t{0};
    constexpr std::size_t kTextureBytes = std::size_t{24} * 3 * 16;
    constexpr std::size_t kLayerBytes = std::size_t{kSize.cx} * 3 * kSize.cy;
    constexpr std::size_t kImageBytes = std::size_t{kSize.cx} * 8 * kSize.cy;
    const struct {
        const char* step;
        int sharpness;
        std::size_t refused;
        std::size_t after;
        int passed;
        bool givesSource;
    } cases[] = {
        {"texture", 30, kTextureBytes, 0, 0, false},
        {"noise", 30, kTextureBytes, 0, 1, false},
        {"blur", -15, kNone, 0, 0, false},
        {"enlargement", 30, kLayerBytes, 0, 0, true},
        {"blend", 30, kImageBytes, kLayerBytes, 0, true},
    };
    const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        CDevelopParams params;
        params.Style.Active = params.Style.EnableGradientMap = 1;
        params.Style.GrainAmount = 30;
        params.Style.GrainSize = 50;
        params.Style.GrainSharpness = std::abs(c.sharpness);
        const CDIBPtr developed = ApplyEffects(source, params, kSize);
        ASSERT_TRUE(developed);
        EXPECT_FALSE(SameImage(developed, source));

        params.Style.GrainSharpness = c.sharpness;
        CDIBPtr result;
        {
            bool armed = c.after == 0;
            int passed = 0;
            const platform::ScopedAllocationFilter refuse([&](std::size_t size) {
                armed = armed || size == c.after;
                return !armed || size != c.refused || passed++ != c.passed;
            });
            result = ApplyEffects(source, params, kSize);
        }
        if (c.givesSource) {
            EXPECT_EQ(result, source);
        } else {
            EXPECT_FALSE(result);
        }
    }
}

using EffectsOrderTest = Direct2DTest;

// Each at full opacity in normal mode, so that it replaces the image.
TEST_F(EffectsOrderTest, TheAddedColourComesBeforeTheGradientMap) {
    CDevelopParams params;
    params.Style.Active = params.Style.EnableAddColor = params.Style.EnableGradientMap = 1;
    params.Style.AddColorColor = 0x204060;
    params.Style.GradientMapColorDark = 0x102030;
    params.Style.GradientMapColorLight = 0xF0C080;
    const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, PixelFormat::BGR24);

    CAddSolidColorParams color;
    color.m_color = params.Style.AddColorColor;
    CGradientMapParams map;
    map.darkColor = params.Style.GradientMapColorDark;
    map.lightColor = params.Style.GradientMapColorLight;
    const CDIBPtr expected = CGradientMap().Run(CAddColor().Run(source, color), map);
    ASSERT_FALSE(SameImage(expected, CAddColor().Run(CGradientMap().Run(source, map), color)));
    EXPECT_TRUE(SameImage(ApplyEffects(source, params, kSize), expected));
}

TEST_F(EffectsOrderTest, SkinTuneTakesEachValueInItsOwnField) {
    CDevelopParams params;
    params.SkinTune.Active = 1;
    params.SkinTune.Smoothing = 70;
    params.SkinTune.Glow = 30;
    params.SkinTune.Radius = 45;
    const SIZE shown{kSize.cx * 2, kSize.cy * 2};
    const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);

    CSkinTuneParams tune;
    tune.m_smoothing = 0.7f;
    tune.m_glow = 0.3f;
    tune.m_radius = 0.45f;
    tune.m_referenceWidth = shown.cx;
    tune.m_referenceHeight = shown.cy;
    const CDIBPtr expected = CSkinTune().Run(source, tune);
    std::swap(tune.m_smoothing, tune.m_glow);
    ASSERT_FALSE(SameImage(expected, CSkinTune().Run(source, tune)));
    EXPECT_TRUE(SameImage(ApplyEffects(source, params, shown), expected));
}

}  // namespace
}  // namespace ovk::test
