#include <cmath>

#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "common/pimage/develop/corrections/lens/vignette_correction.h"
#include "platform/rect.h"
#include "tests/support/filter_contract.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

CVignetteCorrectionParams Vignette(int strength, bool gainMode) {
    CVignetteCorrectionParams params;
    params.strength = strength;
    params.gainMode = gainMode;
    return params;
}

constexpr std::pair<PixelFormat, bool> kVignetteModes[] = {{BGR24, false}, {RGBA64, false}, {RGBA64, true}};

TEST(VignetteCorrection, ChangesTheCornersInTheDirectionOfItsStrength) {
    CVignetteCorrection filter;
    for (const auto& [format, gainMode] : kVignetteModes) {
        const CDIBPtr flat = FlatImage(201, 150, format, {0.2, 0.2, 0.2, 1});
        const auto corrected = [&, gain = gainMode](int strength) {
            auto params = Vignette(strength, gain);
            return filter.Run(flat, params);
        };
        const auto ratioAt = [&](int strength, int x, int y) {
            return 1.0 * PixelAt(corrected(strength), x, y)[1] / PixelAt(flat, x, y)[1];
        };
        // In the shadows the tone curves are all but gains themselves.
        EXPECT_NEAR(ratioAt(100, 0, 149), gainMode ? 1 + 65280 / 28160.0 : 2.7, gainMode ? 0.001 : 0.2);
        EXPECT_NEAR(ratioAt(-50, 200, 149), gainMode ? 1 / (1 + 127 * 256 / 28160.0) : 0.5, 0.02);
        EXPECT_NEAR(ratioAt(100, 100, 75), 1, 0.001);
        EXPECT_TRUE(SameImage(corrected(0), flat));
        EXPECT_TRUE(SameImage(corrected(900), corrected(100)));
    }
}

TEST(VignetteCorrection, APartEqualsThatWindowOfTheWhole) {
    for (const auto& [format, gainMode] : kVignetteModes) {
        const CDIBPtr scene = SceneImage(300, 201, format);
        auto params = Vignette(20, gainMode);
        const CDIBPtr whole = CVignetteCorrection().Run(scene, params);
        params.fullSize = scene->GetSize();
        params.sourceRect = {190, 7, 300, 130};
        EXPECT_TRUE(SameImage(CVignetteCorrection().Run(Window(scene, params.sourceRect), params),
                              Window(whole, params.sourceRect)));
        EXPECT_FALSE(CVignetteCorrection().Run(scene, params));
    }
}

CDNGLensCorrectionParams Barrel() {
    CDNGLensCorrectionParams params;
    params.warpParams.planes[0].radial = {1, -0.2, 0, 0};
    return params;
}

TEST(DNGLensCorrection, ReadsEachColourWhereTheFormulaSays) {
    // The samples are the memory row and the column.
    const CDIBPtr ramp = PaintImage(160, 120, RGBA64, [](int x, int y) {
        return UnitColor{x / 256.0, (119 - y) / 256.0, x / 256.0, 1};
    });
    CDNGLensCorrectionParams params = Barrel();
    params.warpParams.planeCount = 3;
    params.warpParams.planes[1].tangential = {0.05, 0};
    params.warpParams.planes[2].radial = {1.1, 0, 0, 0};
    params.fullWidth = 160;
    params.fullHeight = 120;
    const CDIBPtr warped = CDNGLensCorrection().Run(ramp, params);
    // 50 right of the centre and 30 rows on, where the corner is 100 away.
    const Rgba pixel = PixelAt(warped, 130, 119 - 90);
    EXPECT_NEAR(pixel[0] / 256.0, 80 + 50 * (1 - 0.2 * 0.34), 0.1);
    EXPECT_NEAR(pixel[1] / 256.0, 90 + 100 * 0.05 * (0.34 + 2 * 0.09), 0.1);
    EXPECT_NEAR(pixel[2] / 256.0, 80 + 50 * 1.1, 0.1);
    EXPECT_EQ(PixelAt(warped, 159, 60)[0], 0);
}

TEST(DNGLensCorrection, ItsSourceRectangleIsEnoughForAPart) {
    const CDIBPtr scene = SceneImage(160, 120, BGR24);
    CDNGLensCorrectionParams params = Barrel();
    const CDIBPtr whole = CDNGLensCorrection().Run(scene, params);
    params.fullWidth = 160;
    params.fullHeight = 120;
    const RECT wanted{110, 10, 150, 40};
    params.sourceRect = CDNGLensCorrection::CalcSourceRect(wanted, params);
    const CDIBPtr part = CDNGLensCorrection().Run(Window(scene, params.sourceRect), params);
    EXPECT_LT(part->GetWidth(), 60);
    EXPECT_LE(MaxDifference(Window(part, OffsetRect(wanted, -params.sourceRect.left, -params.sourceRect.top)),
                            Window(whole, wanted)),
              1);
}

TEST_FILTER_CONTRACT(Lens,
                     Case<CVignetteCorrection>("Vignette", [](auto& params, SIZE) { params.strength = 60; },
                                               {.keepsOpaque = false}),
                     Case<CDNGLensCorrection>("Warp", [](auto& params, SIZE) { params = Barrel(); },
                                              {.formats = {BGR24, Gray8}}));

}  // namespace
}  // namespace ovk::test
