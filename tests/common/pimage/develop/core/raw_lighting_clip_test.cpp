#include <cmath>

#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

constexpr double kWhite = 65535;

// Two rows of camera channels, one dark and one bright.
CDIBPtr Probe() {
    return PaintImage(256, 2, PixelFormat::RGBA64, [](int, int y) {
        const double tone = y == 0 ? 0.2 : 0.6;
        return UnitColor{tone, tone * 0.9, tone * 1.05, 0};
    });
}

// A RAW image is counted after white balance and exposure with each channel limited to the level that a full sensor
// reaches at that exposure, before the camera's matrix. So a channel above that level counts as one just at it, and one
// just at it is not reconstructed by the camera phase, which then shows what the counts were taken of.
TEST(RawCamera, AutomaticLightingCountsChannelsAboveTheClipAsAtIt) {
    struct Case {
        double stops;
        double baselineStops;
    };
    // Both give a factor of exactly one half, so that each scaled level is met by some sample.
    const Case cases[] = {{-1.0, 0.0}, {0.0, -1.0}};
    const std::array<double, 3> multipliers{1.5, 1.0, 1.25};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        RenderRig fitted(true);
        fitted.context.rawSettings.maxSampleValue = static_cast<int>(kWhite);
        fitted.context.rawSettings.renderParams.baselineExposure = c.baselineStops;
        fitted.context.asShotMultipliers = {multipliers[0], multipliers[1], multipliers[2], 0};
        On(fitted.params.Exposure).Exposure = c.stops;

        const double factor = std::exp2(c.stops) * std::exp2(c.baselineStops);
        const int clip = static_cast<int>(std::trunc(std::trunc(kWhite) * factor));
        // The least sample that white balance and exposure bring to the clip level.
        std::array<int, 3> atClip;
        for (int channel = 0; channel < 3; ++channel) {
            int sample = 0;
            while (std::trunc(sample * factor * multipliers[channel] + 0.5) < clip) ++sample;
            ASSERT_EQ(std::trunc(sample * factor * multipliers[channel] + 0.5), clip);
            atClip[channel] = sample;
        }

        // Red and blue run from below the clip to the sensor's white; green stays below it.
        const CDIBPtr source = PaintImage(60, 40, PixelFormat::RGBA64, [](int x, int y) {
            const double tone = 0.35 + 0.65 * (x + 60.0 * y) / 2399;
            return UnitColor{tone, tone * (0.5 + 0.3 * std::cos(x * 0.3)), tone * (0.9 + 0.1 * std::sin(y * 0.4)), 0};
        });
        const CDIBPtr limited = CDIBFactory::CloneDIB(source);
        int above = 0;
        for (int y = 0; y < source->GetHeight(); ++y) {
            for (int x = 0; x < source->GetWidth(); ++x) {
                Rgba pixel = PixelAt(source, x, y);
                for (int channel = 0; channel < 3; ++channel) {
                    above += pixel[channel] > atClip[channel];
                    pixel[channel] = std::min(pixel[channel], atClip[channel]);
                }
                SetPixelAt(limited, x, y, pixel);
            }
        }
        ASSERT_GT(above, 600);
        fitted.BuildLevels(PaintImage(60, 40, PixelFormat::BGR24, [&](int x, int y) {
            const Rgba pixel = PixelAt(source, x, y);
            return UnitColor{pixel[0] / kWhite, pixel[1] / kWhite, pixel[2] / kWhite};
        }));
        const CDIBPtr camera =
            fitted.core.RenderRAW(limited, fitted.params, {.rect = limited->GetRect(), .phases = RawPhases::Camera});
        ASSERT_TRUE(camera);

        ASSERT_NO_FATAL_FAILURE(FitAdvancedLighting(fitted, source));

        const Histograms counts = CountedCameraLevels(camera, fitted.core.LocalContrast().GetBrighteningLevelImage(),
                                                      fitted.core.LocalContrast().GetDarkeningLevelImage());
        RenderRig given(true);
        given.context = fitted.context;
        given.params = fitted.params;
        ASSERT_NO_FATAL_FAILURE(StoreCurvesBuiltFrom(counts, given.params));

        const CDIBPtr probe = Probe();
        const CDIBPtr automatic = LitUnderRamps(fitted, probe);
        ASSERT_TRUE(automatic);
        EXPECT_TRUE(SameImage(automatic, LitUnderRamps(given, probe)));
    }
}

}  // namespace
}  // namespace ovk::test
