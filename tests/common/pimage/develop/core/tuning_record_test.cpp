// The render core ends with clarity, soft focus and the post-crop vignette, run with the values of the recipe's own
// sections, each in its own field, and then shows the clipping and the mask.

#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{130, 40};  // A blur radius of 2.72, which rounds up.

struct Finish {
    const char* name;
    bool clarity;
    bool softFocus;
    bool vignette;
    bool shows = false;  // The clipping and the selected mask, which the finish then shows instead of the pass.
};

// Distinct values, so that two fields exchanged show.
void SwitchOn(CDevelopParams& params, const Finish& finish) {
    if (finish.clarity) On(params.Exposure).ClarityStrength = 0.6;
    if (finish.softFocus) {
        CDevelopSoftFocusParams& softFocus = On(params.SoftFocus);
        softFocus.Strength = 0.7;
        softFocus.Brightness = 0.35;
        softFocus.Contrast = -0.25;
        softFocus.TonalWidth = 0.8;
    }
    if (finish.vignette) {
        CDevelopPostCropVignetteParams& vignette = On(params.PostCropVignette);
        vignette.Strength = -0.6;
        vignette.Radius = 0.3;
        vignette.Feathering = 0.7;
        vignette.Roundness = -0.4;
    }
}

// The pixel pass without the finish, then the finish with its record written out here.
CDIBPtr ByHand(RenderRig& rig, const CDIBPtr& source, const Finish& finish) {
    CDevelopParams plain = rig.params;
    const CDIBPtr passed = rig.core.RenderRGB(source, plain, {.rect = source->GetRect()});
    if (!passed) return {};
    CDevelopParams finished = plain;
    SwitchOn(finished, finish);

    CDevelopTuningPartIIIParams record;
    if (finish.clarity) record.ClarityStrength = finished.Exposure.ClarityStrength;
    if (finish.softFocus) {
        record.SoftFocusStrength = finished.SoftFocus.Strength;
        record.SoftFocusBrightness = finished.SoftFocus.Brightness;
        record.SoftFocusContrast = finished.SoftFocus.Contrast;
        record.SoftFocusTonalWidth = finished.SoftFocus.TonalWidth;
    }
    if (finish.vignette) {
        record.VignetteStrength = finished.PostCropVignette.Strength;
        record.VignetteRadius = finished.PostCropVignette.Radius;
        record.VignetteFeathering = finished.PostCropVignette.Feathering;
        record.VignetteRoundness = finished.PostCropVignette.Roundness;
    }
    record.ShowClipping = record.ShowMask = finish.shows;
    record.ClipHigh = 65535;
    record.BlurRadius = static_cast<int>(std::lround(std::hypot(kSize.cx, kSize.cy) * 0.02));
    record.FullSize = kSize;
    record.TileRect = {0, 0, kSize.cx, kSize.cy};
    record.Develop = &finished;
    return CDevelopTuningPartIII().Run(passed, record);
}

TEST(RgbCore, TheFinishTakesEachValueOfItsSectionsInItsOwnField) {
    const Finish finishes[] = {{"clarity", true, false, false},
                               {"soft focus", false, true, false},
                               {"vignette", false, false, true},
                               {"all three", true, true, true},
                               {"soft focus, shown", false, true, false, true}};
    const CDIBPtr source = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    for (const Finish& finish : finishes) {
        RenderRig rig;
        On(rig.params.Exposure).Exposure = 0.6;
        Under(rig.params.TuningBrushes, LeftHalfMask(kSize.cx, kSize.cy)).MaskSelected = 1;
        const CDIBPtr expected = ByHand(rig, source, finish);
        SwitchOn(rig.params, finish);
        rig.context.ShowClipping = rig.context.maskOverlay = finish.shows;
        EXPECT_TRUE(SameImage(rig.Render(source), expected)) << finish.name;
        EXPECT_FALSE(SameImage(expected, RenderRig().Render(source))) << finish.name;
    }
}

}  // namespace
}  // namespace ovk::test
