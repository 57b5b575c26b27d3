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

// The radial ratio k0 + k1 r^2 + k2 r^4 + k3 r^6 of plane 0 at the corners, edge middles and middle of the
// rectangle, each point cut to whole pixels, then five pixels more on every side within the full image. The centre's
// row is given from the bottom of the picture and the rectangle's rows from the top.
RECT ExpectedSourceRect(RECT d, SIZE full, double centreV, double centreH, const std::array<double, 4>& k) {
    const double width = full.cx != 0 ? full.cx : d.right - d.left;
    const double height = full.cy != 0 ? full.cy : d.bottom - d.top;
    const double cx = std::trunc(width * centreH);
    const double cy = std::trunc(height * centreV);
    const double across = std::max(std::abs(width - cx), std::abs(cx));
    const double down = std::max(std::abs(height - cy), std::abs(cy));
    const double centreRow = height - 1 - cy;
    const double radius = std::sqrt(across * across + down * down);
    const int sx = std::max(1, static_cast<int>(d.right - d.left) / 2);
    const int sy = std::max(1, static_cast<int>(d.bottom - d.top) / 2);
    RECT r = d;
    for (int i = 0; i < 3 && d.top + i * sy <= d.bottom; ++i) {
        for (int j = 0; j < 3 && d.left + j * sx <= d.right; ++j) {
            const double nx = (d.left + j * sx - cx) / radius;
            const double ny = (d.top + i * sy - centreRow) / radius;
            const double r2 = std::min(nx * nx + ny * ny, 1.0);
            const double q = k[0] + k[1] * r2 + k[2] * r2 * r2 + k[3] * r2 * r2 * r2;
            const auto x = static_cast<LONG>(std::trunc(q * nx * radius + cx));
            const auto y = static_cast<LONG>(std::trunc(q * ny * radius + centreRow));
            r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
        }
    }
    return {std::max<LONG>(r.left - 5, 0), std::max<LONG>(r.top - 5, 0),
            std::min<LONG>(r.right + 5, static_cast<LONG>(width)),
            std::min<LONG>(r.bottom + 5, static_cast<LONG>(height))};
}

TEST(DNGLensCorrection, TheSourceRectangleHoldsTheWarpedGridAndAMargin) {
    const struct {
        std::array<double, 4> k;
        double centreV, centreH;
        SIZE full;
        RECT wanted;
    } cases[] = {
        {{1, -0.2, 0, 0}, 0.5, 0.5, {160, 120}, {110, 10, 150, 40}},
        {{1, -0.2, 0, 0}, 0.5, 0.5, {160, 120}, {3, 2, 60, 117}},
        {{1, 0.15, -0.05, 0.02}, 0.37, 0.61, {301, 199}, {20, 31, 151, 90}},
        {{1.02, 0.3, 0, 0}, 0.5, 0.5, {200, 150}, {150, 100, 198, 149}},
        {{0.97, -0.1, 0.04, 0}, 0.45, 0.55, {0, 0}, {0, 0, 87, 64}},
        {{0.9, 0, 0, 0}, 0.5, 0.5, {240, 160}, {60, 40, 181, 41}},
        {{1.02, 0.3, 0, 0}, 0.5, 0.5, {200, 150}, {150, 100, 198, 103}},
        {{1, 0.2, 0, 0}, 0.5, 0.5, {400, 300}, {150, 100, 261, 171}},
        {{1, -0.1, 0, 0}, 0, 1, {240, 160}, {10, 20, 100, 90}},
        {{1, 0.2, 0, 0}, 1, 0, {240, 160}, {150, 100, 230, 160}},
    };
    for (const auto& c : cases) {
        const auto& [k, centreV, centreH, full, wanted] = c;
        CDNGLensCorrectionParams params;
        params.warpParams.planes[0].radial = k;
        params.warpParams.center = {centreV, centreH};
        params.fullWidth = full.cx;
        params.fullHeight = full.cy;
        const RECT actual = CDNGLensCorrection::CalcSourceRect(wanted, params);
        const RECT expected = ExpectedSourceRect(wanted, full, centreV, centreH, k);
        EXPECT_EQ(actual, expected) << "case " << &c - cases << ": " << actual.left << " " << actual.top << " "
                                    << actual.right << " " << actual.bottom << " against " << expected.left << " "
                                    << expected.top << " " << expected.right << " " << expected.bottom;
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
