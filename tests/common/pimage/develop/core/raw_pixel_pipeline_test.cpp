#include <cmath>
#include <vector>

#include "common/pimage/develop/core/render_tables.h"
#include "common/pimage/develop/corrections/lighting/local_tone_table.h"
#include "common/pimage/image/blend/hsl.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// In single precision to the nearest integer, halves to the even one, within 0..65535.
int Nearest(double value) {
    return static_cast<int>(std::clamp(std::nearbyint(static_cast<float>(value)), 0.0f, 65535.0f));
}

// The second phase of the RAW core, from working-space samples to the output profile.
class RenderingPhase : public testing::Test, protected RenderRig {
protected:
    RenderingPhase() : RenderRig(true) {}

    CDIBPtr RenderWorking(const CDIBPtr& working, const CDevelopParams& recipe, RenderRequest request) {
        request.rect = working->GetRect();
        request.phases = RawPhases::Rendering;
        return core.RenderRAW(working, recipe, request);
    }
};

// A row of colours whose hues run from green-blue through purple to red, once for each fringe strength in the map.
constexpr int kHues = 48;
constexpr int kFringes[] = {255, 130, 41};

CDIBPtr HueSweep() {
    const CDIBPtr image = CreateDIB(kHues, std::size(kFringes), PixelFormat::RGBA64);
    for (int y = 0; y < image->GetHeight(); ++y) {
        for (int x = 0; x < kHues; ++x) {
            const std::array<int, 3> rgb = HSLToRGB16(
                {.h = 0.52f + 0.48f * x / (kHues - 1), .s = 0.45f + 0.05f * (x % 7), .l = 0.3f + 0.04f * (x % 5)});
            SetPixelAt(image, x, y, {rgb[0], rgb[1], rgb[2], 0});
        }
    }
    return image;
}

CDIBPtr FringeMap() {
    const CDIBPtr map = CreateDIB(kHues, std::size(kFringes), PixelFormat::Gray8);
    for (int y = 0; y < map->GetHeight(); ++y) {
        for (int x = 0; x < kHues; ++x) SetPixelAt(map, x, y, {kFringes[y], 0, 0, 0});
    }
    return map;
}

// Where the map marks a fringe, saturation falls by a share that grows with the fringe, with how near the hue lies to
// the defringe colour's, and with the strength, which the radius at the render scale raises by a tenth per pixel.
TEST_F(RenderingPhase, DefringingTakesSaturationFromHuesNearTheDefringeColour) {
    struct Case {
        int strength;
        int radius;
        double scale;
        int colour;
    };
    // The last two round one sample the other way when the strength is reckoned in double precision. A strength of 1
    // is the least that defringes.
    const Case cases[] = {{10, 1, 1, 50}, {6, 3, 0.5, 62}, {8, 7, 1, 35}, {4, 2, 0.25, 80}, {10, 10, 2, 50},
                          {1, 10, 1, 50}, {0, 10, 1, 50},  {4, 7, 1, 50}, {7, 3, 0.5, 35}};
    const CDIBPtr working = HueSweep();
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        context.renderScale = c.scale;
        params.ChromaticAberration.nDefringeStrength = c.strength;
        params.ChromaticAberration.nDefringeRadius = c.radius;
        params.ChromaticAberration.nDefringeColor = c.colour;
        const auto hue = static_cast<float>(0.8 + (c.colour - 50) * 0.005);
        const float strength = static_cast<float>(c.strength) * 0.1f *
                               (1 + 0.1f * (static_cast<float>(c.radius) * static_cast<float>(c.scale) - 1));
        std::array<float, 256> likeness;
        for (int i = 0; i < 256; ++i) likeness[i] = std::exp(-static_cast<float>((i - 128) * (i - 128)) / 128.0f);

        const CDIBPtr defringed = CDIBFactory::CloneDIB(working);
        const bool on = c.strength >= 1;
        int changed = 0;
        for (int y = 0; on && y < working->GetHeight(); ++y) {
            for (int x = 0; x < kHues; ++x) {
                const Rgba pixel = PixelAt(working, x, y);
                HSL color = RGBToHSL16(pixel[0], pixel[1], pixel[2]);
                const float w = likeness[static_cast<int>(std::max(0.0f, 128 - std::abs(color.h - hue) * 128))];
                if (w <= 0.1f) continue;
                const float t = 2.0f * static_cast<float>(kFringes[y]) * w * strength / 256;
                color.s = std::max(0.0f, std::min((1 - t) * color.s, 1.0f));
                const std::array<int, 3> rgb = HSLToRGB16(color);
                SetPixelAt(defringed, x, y, {rgb[0], rgb[1], rgb[2], 0});
                ++changed;
            }
        }
        ASSERT_EQ(changed > 10, on);
        CDevelopParams plain = params;
        plain.ChromaticAberration.nDefringeStrength = 0;
        EXPECT_TRUE(
            SameImage(RenderWorking(working, params, {.fringeMap = FringeMap()}), RenderWorking(defringed, plain, {})));
    }
}

// Lighting without response curves scales each sample by the brightening table at its level and by the darkening
// gain d, and lifts it by (1 - d) x 65535 and a half before rounding; a sample below 256 becomes 0, also where the
// darkening gain of 1 would keep it.
TEST_F(RenderingPhase, LightingRoundsTheDarkenedSampleAfterAddingItsBase) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 4;
    GainCurve brighten, darken;
    for (int i = 0; i < 256; ++i) {
        brighten[i] = 1 + 0.8 * std::exp(-(i - 100.0) * (i - 100.0) / 3000);
        darken[i] = i < 8 ? 1 : 1 + 1.3 * i / 255 + 0.0371 * (1 + std::sin(i * 0.7));
    }
    CDevelopLightingParams& lighting = LightingIn(params, CDevelopLightingParams::kModeAdvanced);
    lighting.UseStoredCurves = 1;
    // The legacy working space keeps the darkest samples apart in the output.
    params.BrightnessContrastCurves.UseLegacyCameraCurve = 1;
    lighting.BrighteningCurve = brighten;
    lighting.DarkeningCurve = darken;

    const auto levels = [](int x, int y) { return std::pair((x * 5 + y * 60) % 256, x); };
    const CDIBPtr brightening = CreateDIB(kWidth, kHeight, PixelFormat::Gray8);
    const CDIBPtr darkening = CreateDIB(kWidth, kHeight, PixelFormat::Gray8);
    const CDIBPtr working = CreateDIB(kWidth, kHeight, PixelFormat::RGBA64);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            SetPixelAt(brightening, x, y, {levels(x, y).first, 0, 0, 0});
            SetPixelAt(darkening, x, y, {levels(x, y).second, 0, 0, 0});
            SetPixelAt(working, x, y,
                       {(x * 257 + y * 9973) % 65536, (x * 911 + y * 31) % 65536, (x * 37 + y * 20011) % 65536, 0});
        }
    }
    const std::vector<float> table = BuildLocalToneTable(brighten, true);
    const CDIBPtr lit = CDIBFactory::CloneDIB(working);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto [b, dLevel] = levels(x, y);
            const double d = darken[dLevel];
            Rgba pixel = PixelAt(working, x, y);
            for (int channel = 0; channel < 3; ++channel) {
                const int sample = pixel[channel];
                pixel[channel] =
                    sample >> 8 == 0
                        ? 0
                        : Nearest(double{table[b * 256 + (sample >> 8)]} * sample * d + ((1 - d) * 65535 + 0.5));
            }
            SetPixelAt(lit, x, y, pixel);
        }
    }
    CDevelopParams unlit = params;
    unlit.Lighting.Active = 0;
    EXPECT_TRUE(
        SameImage(RenderWorking(working, params, {.darkeningLevels = darkening, .brighteningLevels = brightening}),
                  RenderWorking(lit, unlit, {})));
}

// With highlight recovery every pixel is rebuilt: its hue from the channels scaled without the room made for
// highlights, each rounded half up and clipped to the level of a full sensor, and its brightness from the sum of the
// compressed channels. A camera without a profile takes its channels as they are.
TEST(CameraPhase, HighlightRecoveryKeepsTheSumOfTheCompressedChannels) {
    RenderRig rig(true);
    rig.context.rawSettings.renderParams = CRAWRenderParams();
    rig.params.BrightnessContrastCurves.UseLegacyCameraCurve = 1;
    constexpr int kWidth = 64;
    const CDIBPtr camera = CreateDIB(kWidth, 4, PixelFormat::RGBA64);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            SetPixelAt(
                camera, x, y,
                {(x * 769 + y * 4001) % 16384, (x * 211 + y * 97) % 16384, 16383 - (x * 331 + y * 1500) % 16384, 0});
        }
    }
    for (const double recovery : {0.35, 1.0, 1.8}) {
        SCOPED_TRACE(recovery);
        On(rig.params.Exposure).HighlightRecovery = recovery;
        const double ratio = HighlightRatio(recovery);
        CDevelopRenderTables tables;
        const CameraTables& scaled =
            tables.ChannelTablesFor({.white = kSensorWhite, .gains = {1, 1, 1, 1}, .highlightRatio = ratio});
        const SampleTable& compressed = tables.HighlightTable(recovery);
        const CDIBPtr expected = CreateDIB(kWidth, 4, PixelFormat::RGBA64);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgba pixel = PixelAt(camera, x, y);
                double unclipped = 0;
                double clipped = 0;
                std::array<int, 3> hue;
                for (int c = 0; c < 3; ++c) {
                    const int sample = scaled[c][pixel[c]];
                    unclipped += compressed[sample];
                    hue[c] = std::min(Nearest(sample * (1 / ratio) + 0.5), 65535);
                    clipped += hue[c];
                }
                Rgba rebuilt{0, 0, 0, 0};
                for (int c = 0; c < 3; ++c) rebuilt[c] = Nearest(unclipped / clipped * hue[c] + 0.5);
                SetPixelAt(expected, x, y, rebuilt);
            }
        }
        EXPECT_TRUE(
            SameImage(rig.core.RenderRAW(camera, rig.params, {.rect = camera->GetRect(), .phases = RawPhases::Camera}),
                      expected));
    }
}

}  // namespace
}  // namespace ovk::test
