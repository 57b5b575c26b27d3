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

// The rectangle holds where plane 0's radial ratio q = k0 + k1 r^2 + k2 r^4 + k3 r^6 sends the corners, the edge
// middles and the middle of the wanted rectangle, each cut to whole pixels, and five pixels more on every side within
// the full image. The centre is (trunc(width h), trunc(height v)) with its row counted from the bottom, as the warp
// counts it; D is the distance from it to the farthest corner. The rectangles below were worked out from that alone.
TEST(DNGLensCorrection, TheSourceRectangleHoldsTheWarpedGridAndAMargin) {
    const struct {
        std::array<double, 4> k;
        double centreV, centreH;
        SIZE full;
        RECT wanted, expected;
    } cases[] = {
        // Centre column 80, row 59 from the top, D 100. The top left corner (110, 10), at r^2 0.3301 and q 0.93398,
        // reads at (108.02, 13.23); the bottom middle (130, 40), at r^2 0.2861, at (127.14, 41.09).
        {{1, -0.2, 0, 0}, 0.5, 0.5, {160, 120}, {110, 10, 150, 40}, {103, 5, 155, 46}},
        {{1, -0.2, 0, 0}, 0.5, 0.5, {160, 120}, {3, 2, 60, 117}, {0, 0, 65, 120}},
        // Every term, about a centre off the middle: column 183, row 125 from the top, D 222.18.
        {{1, 0.15, -0.05, 0.02}, 0.37, 0.61, {301, 199}, {20, 31, 151, 90}, {0, 17, 156, 95}},
        // A pincushion pulls the corner out of the picture, which bounds it.
        {{1.02, 0.3, 0, 0}, 0.5, 0.5, {200, 150}, {150, 100, 198, 149}, {145, 95, 200, 150}},
        // Without a full size the rectangle is the picture.
        {{0.97, -0.1, 0.04, 0}, 0.45, 0.55, {0, 0}, {0, 0, 87, 64}, {0, 0, 87, 64}},
        // A rectangle one row high: rows 40 and 41, each pulled a tenth of its way to row 79.
        {{0.9, 0, 0, 0}, 0.5, 0.5, {240, 160}, {60, 40, 181, 41}, {55, 35, 186, 49}},
        // Three rows high: rows 100 to 102, not a fourth.
        {{1.02, 0.3, 0, 0}, 0.5, 0.5, {200, 150}, {150, 100, 198, 103}, {145, 95, 200, 113}},
        {{1, 0.2, 0, 0}, 0.5, 0.5, {400, 300}, {150, 100, 261, 171}, {144, 94, 266, 176}},
        // The centre in the top right corner, then in the bottom left, where its row is -1.
        {{1, -0.1, 0, 0}, 0, 1, {240, 160}, {10, 20, 100, 90}, {5, 15, 111, 99}},
        {{1, 0.2, 0, 0}, 1, 0, {240, 160}, {150, 100, 230, 160}, {145, 95, 240, 160}},
    };
    for (const auto& c : cases) {
        const auto& [k, centreV, centreH, full, wanted, expected] = c;
        CDNGLensCorrectionParams params;
        params.warpParams.planes[0].radial = k;
        params.warpParams.center = {centreV, centreH};
        params.fullWidth = full.cx;
        params.fullHeight = full.cy;
        const RECT actual = CDNGLensCorrection::CalcSourceRect(wanted, params);
        EXPECT_EQ(actual, expected) << "case " << &c - cases << ": " << actual.left << " " << actual.top << " "
                                    << actual.right << " " << actual.bottom;
    }
}

TEST_FILTER_CONTRACT(Lens,
                     Case<CVignetteCorrection>("Vignette", [](auto& params, SIZE) { params.strength = 60; },
                                               {.keepsOpaque = false}),
                     Case<CDNGLensCorrection>("Warp", [](auto& params, SIZE) { params = Barrel(); },
                                              {.formats = {BGR24, Gray8}}));

// A vignette record's reset restores its own defaults and leaves every field of the framework, a destination
// included, as it was.
TEST(VignetteCorrectionParams, ResetRestoresOnlyItsOwnFields) {
    CVignetteCorrectionParams params;
    params.radius = 7;
    params.strength = 5;
    params.maxValue = 255;
    params.gainMode = true;
    params.sourceRect = {1, 2, 30, 40};
    params.fullSize = {90, 80};
    params.m_allowThreads = false;
    params.m_dest = CreateDIB(2, 2, Gray8);
    params.m_bandEnd = 3;
    params.m_progressStart = 0.2;
    params.m_progressEnd = 0.4;
    params.m_renderScale = 0.5f;
    params.m_reserved2 = 6;
    const CVignetteCorrectionParams before = params;
    params.Reset();
    EXPECT_EQ(std::tuple(params.radius, params.strength, params.maxValue, params.gainMode),
              std::tuple(50, 0, 65535, false));
    EXPECT_EQ(params.sourceRect, RECT{});
    EXPECT_EQ(params.fullSize, SIZE{});
    EXPECT_TRUE(params.CFilterParams::IsEqual(before));
    EXPECT_EQ(params.m_dest, before.m_dest);
}

}  // namespace
}  // namespace ovk::test
