/*
 * Recomputes CEmboss on grey noise from a light vector and the local slope, and demands the same
 * integer at each pixel for five lights. The light is built once per setting from azimuth and
 * elevation in degrees. The normal of an inner pixel comes from its 3 x 3 neighbours and the
 * depth, and its brightness is the light's component along that normal.
 */
#include <algorithm>
#include <cmath>

#include "common/pimage/filters/stylize/emboss.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

TEST(Emboss, EveryPixelIsLitByTheTruncatedLightVector) {
    constexpr int kWidth = 23;
    constexpr int kHeight = 17;
    const CDIBPtr src = NoiseImage(kWidth, kHeight, PixelFormat::Gray8);
    // y counts from the last row upwards, so a positive ny means brighter above; the comparison
    // flips rows the same way.
    const auto p = [&](int x, int y) { return PixelAt(src, x, kHeight - 1 - y)[0]; };
    struct Light {
        int azimuth, elevation, depth;
    };
    for (const Light light : {Light{30, 20, 1}, {135, 60, 4}, {250, 10, 0}, {315, 75, 2}, {200, 33, 9}}) {
        CEmbossParams params;
        params.m_azimuth = light.azimuth;
        params.m_elevation = light.elevation;
        params.m_depth = light.depth;
        const CDIBPtr result = CEmboss().Run(src, params);
        ASSERT_TRUE(result);
        const double a = light.azimuth * 0.017453292519943295;
        const double e = light.elevation * 0.017453292519943295;
        const auto lx = static_cast<long long>(std::cos(a) * std::cos(e) * 255.9);
        const auto ly = static_cast<long long>(std::sin(a) * std::cos(e) * 255.9);
        const auto lz = static_cast<long long>(std::sin(e) * 255.9);
        // A larger depth shortens nz and lets the slope weigh more: 4 gives 382, while 0 counts as
        // 1 and gives 1530.
        const long long nz = 1530 / std::max(1, light.depth);
        const int background = static_cast<int>(lz & 0xFF);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int expected = background;
                if (x > 0 && y > 0 && x < kWidth - 1 && y < kHeight - 1) {
                    const long long nx = p(x - 1, y - 1) + p(x - 1, y) + p(x - 1, y + 1) - p(x + 1, y - 1) -
                                         p(x + 1, y) - p(x + 1, y + 1);
                    const long long ny = p(x - 1, y + 1) + p(x, y + 1) + p(x + 1, y + 1) - p(x - 1, y - 1) -
                                         p(x, y - 1) - p(x + 1, y - 1);
                    // A flat spot would give nz * lz / nz = lz, the background that the border
                    // also takes.
                    if (nx != 0 || ny != 0) {
                        const long long d = nx * lx + ny * ly + nz * lz;
                        // Slopes facing away from the light go black. No upper limit is needed, as
                        // the light vector is at most 255.9 long.
                        expected = d < 0
                                       ? 0
                                       : static_cast<int>(static_cast<double>(d) /
                                                          std::sqrt(static_cast<double>(nx * nx + ny * ny + nz * nz)));
                    }
                }
                ASSERT_EQ(PixelAt(result, x, kHeight - 1 - y)[0], expected)
                    << light.azimuth << ", " << light.elevation << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk
