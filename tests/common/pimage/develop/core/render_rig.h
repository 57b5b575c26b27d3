// A render core with its context and recipe, and a camera whose colours are known.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "common/pimage/develop/corrections/color/triple.h"
#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "common/pimage/image/convert/convert.h"
#include "platform/dng/color_space.h"
#include "tests/support/test_images.h"

namespace ovk::test {

inline constexpr int kSensorWhite = 16383;

// From XYZ to the camera's channels.
inline dng_matrix CameraMatrix() {
    return {{0.70, -0.10, -0.08}, {-0.45, 1.25, 0.22}, {-0.09, 0.20, 0.62}};
}

// What the camera records of a linear sRGB colour under D50.
inline dng_vector CameraResponse(const dng_vector& linear) {
    const dng_matrix response = CameraMatrix() * dng_space_sRGB::Get().MatrixToPCS();
    return (1 / (response * dng_vector{1, 1, 1}).MaxEntry() * response) * linear;
}

// The camera's demosaiced picture of an sRGB image.
inline CDIBPtr Photograph(const CDIBPtr& scene) {
    const double max = MaxSample(scene);
    return PaintImage(scene->GetWidth(), scene->GetHeight(), PixelFormat::RGBA64, [&](int x, int y) {
        const Rgba pixel = PixelAt(scene, x, y);
        const dng_vector camera =
            CameraResponse({DecodeSRGB(pixel[0] / max), DecodeSRGB(pixel[1] / max), DecodeSRGB(pixel[2] / max)});
        constexpr double kScale = kSensorWhite / 65535.0;
        return UnitColor{camera[0] * kScale, camera[1] * kScale, camera[2] * kScale, 0};
    });
}

struct RenderRig {
    explicit RenderRig(bool raw = false) {
        context.isRaw = raw;
        if (!raw) return;
        context.rawSettings.maxSampleValue = kSensorWhite;
        context.rawSettings.renderParams.cameraProfile.SetColorMatrix1(CameraMatrix());
        const dng_vector neutral = CameraResponse({1, 1, 1});
        context.asShotMultipliers = {1 / neutral[0], 1 / neutral[1], 1 / neutral[2], 0};
    }

    // What this rig's core would be given of an sRGB scene.
    CDIBPtr SourceOf(const CDIBPtr& scene) const { return context.isRaw ? Photograph(scene) : scene; }

    void BuildLevels(CDIBPtr scene) {
        ASSERT_TRUE(ConvertTo8BitPerSample(scene));
        const int side = std::min(scene->GetWidth(), scene->GetHeight());
        core.LocalContrast().ClearCache();
        ASSERT_TRUE(core.LocalContrast().ApplyDirect(scene, side / 2, side / 10, LevelsSource::Luminance, {}));
    }

    CDIBPtr Render(const CDIBPtr& source) { return core.RenderRGB(source, params, {.rect = source->GetRect()}); }

    CDevelopRenderContext context;
    CDevelopParams params;
    CRenderCore core{context, [](const CDIBPtr& image, const CDevelopParams&, SIZE) { return image; }};
};

template <class Section>
Section& On(Section& section) {
    section.Active = 1;
    return section;
}

// Switches on an adjustment of the group, under that mask.
inline SelectiveAdjustment& Under(CSelectiveAdjustmentGroup& group, const CDIBPtr& mask, int index = 0) {
    SelectiveAdjustment& adjustment = On(On(group).Adjustments[index]);
    adjustment.Enabled = 1;
    adjustment.Mask = mask;
    return adjustment;
}

inline CDIBPtr LeftHalfMask(int width, int height) {
    return PaintImage(width, height, PixelFormat::Gray8,
                      [&](int x, int) { return UnitColor{x < width / 2 ? 1.0 : 0.0}; });
}

inline CDevelopLightingParams& LightingIn(CDevelopParams& params, int mode) {
    params.Lighting.Mode = mode;
    params.Lighting.UseStoredCurves = 0;
    return On(params.Lighting);
}

struct Histograms {
    std::vector<std::uint32_t> brightening = std::vector<std::uint32_t>(256 * 256);
    std::vector<std::uint32_t> darkening = std::vector<std::uint32_t>(256 * 256);
};

// Each sample of the camera phase, in 8-bit levels, counted against the pixel's two local levels: once per channel by
// its brightening level, and once by its darkening level at its largest channel.
inline Histograms CountedCameraLevels(const CDIBPtr& camera, const CDIBPtr& brightening, const CDIBPtr& darkening) {
    Histograms counts;
    for (int y = 0; y < camera->GetHeight(); ++y) {
        for (int x = 0; x < camera->GetWidth(); ++x) {
            const Rgba pixel = PixelAt(camera, x, y);
            const int r = pixel[0] >> 8, g = pixel[1] >> 8, b = pixel[2] >> 8;
            ++counts.darkening[PixelAt(darkening, x, y)[0] * 256 + std::max({r, g, b})];
            for (const int value : {r, g, b}) ++counts.brightening[PixelAt(brightening, x, y)[0] * 256 + value];
        }
    }
    return counts;
}

// Switches on advanced lighting, brightening by 0.6 and darkening by 0.5, and fits it to `source`.
inline void FitAdvancedLighting(RenderRig& rig, const CDIBPtr& source) {
    CDevelopLightingParams& lighting = LightingIn(rig.params, CDevelopLightingParams::kModeAdvanced);
    lighting.Advanced.BrighteningComp = 0.6;
    lighting.Advanced.DarkeningComp = 0.5;
    rig.core.FitLightingTo(source, rig.params);
    ASSERT_TRUE(rig.core.AreLightingHistogramsValid());
}

// Stores in `params` the curves that a light curve builds from `counts` with the compensations FitAdvancedLighting
// sets, and asks for neither to be the unit gain.
inline void StoreCurvesBuiltFrom(const Histograms& counts, CDevelopParams& params) {
    CLCELightCurve reference;
    reference.SetPerceptualThresholds(true);
    reference.SetHistograms(counts.brightening, counts.darkening);
    params.Lighting.UseStoredCurves = 1;
    ASSERT_TRUE(reference.BuildAutoBrightenCurve(0.6, reference.GetTuning().MOGBrightenSigma, 1,
                                                 params.Lighting.BrighteningCurve));
    ASSERT_TRUE(
        reference.BuildAutoDarkenCurve(0.5, reference.GetTuning().MOGDarkenSigma, 1, params.Lighting.DarkeningCurve));
    ASSERT_NE(params.Lighting.BrighteningCurve, UnitGainCurve());
    ASSERT_NE(params.Lighting.DarkeningCurve, UnitGainCurve());
}

// A level image of 256 x 2 whose levels run from 0 to 255 along x, or back.
inline CDIBPtr LevelRamp(bool rising) {
    return PaintImage(256, 2, PixelFormat::Gray8,
                      [&](int x, int) { return UnitColor{(rising ? x : 255 - x) / 255.0}; });
}

// The rig's rendering of a 256-wide probe with its darkening levels falling and its brightening levels rising along x.
inline CDIBPtr LitUnderRamps(RenderRig& rig, const CDIBPtr& probe) {
    return rig.core.RenderRGB(
        probe, rig.params,
        {.rect = probe->GetRect(), .darkeningLevels = LevelRamp(false), .brighteningLevels = LevelRamp(true)});
}

}  // namespace ovk::test
