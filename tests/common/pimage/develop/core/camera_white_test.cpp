#include "common/pimage/develop/core/camera_color.h"
#include "platform/dng/camera_to_pcs.h"
#include "platform/dng/temperature.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// A chosen white lies the strength's share of the way from the camera's own white to that of the temperature and
// tint, on each coordinate. Where the camera sees that white with a channel below 0.33, all gains are lowered so that
// none exceeds 3.
TEST(CameraWhite, MovesByItsStrengthAndLimitsTheGainsOfAnExtremeWhite) {
    RenderRig rig(true);
    On(rig.params.WhiteBalance).AsShot = 0;
    const auto negative = dng_host().Make_dng_negative();
    negative->SetColorChannels(3);
    dng_color_spec spec(*negative, rig.context.rawSettings.renderParams.cameraProfile);
    dng_vector neutral(3);
    for (int c = 0; c < 3; ++c) neutral[c] = 1 / rig.context.asShotMultipliers[c];
    const dng_xy_coord asShot = spec.NeutralToXY(neutral);

    int damped = 0;
    int nearLimit = 0;
    for (int kelvin = 2000; kelvin <= 12000; kelvin += 125) {
        for (const int tint : {-40, 0, 35}) {
            for (const int strength : {35, 100}) {
                rig.params.WhiteBalance.Temperature = kelvin;
                rig.params.WhiteBalance.Tint = tint;
                rig.params.WhiteBalance.Strength = strength;
                const dng_xy_coord asked = dng_temperature(kelvin, tint).Get_xy_coord();
                spec.SetWhiteXY({asShot.x + (asked.x - asShot.x) * strength / 100,
                                 asShot.y + (asked.y - asShot.y) * strength / 100});
                const dng_vector& seen = spec.CameraWhite();
                const double least = seen.MinEntry();
                const double factor = least < 0.33 ? 3 * least : 1.0;
                damped += least < 0.33;
                nearLimit += least >= 0.3 && least < 0.36;

                const std::optional<CameraColor> color = ComputeCameraColor(rig.params, rig.context);
                ASSERT_TRUE(color);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NEAR(color->whiteBalance[c], factor / seen[c], 1e-9)
                        << kelvin << " K, tint " << tint << ", strength " << strength << ", channel " << c;
                }
            }
        }
    }
    EXPECT_GT(damped, 0);
    EXPECT_GT(nearLimit, 0);
}

}  // namespace
}  // namespace ovk::test
