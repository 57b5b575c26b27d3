/*
 * Supplies ready-made develop settings and sources, and runs them through the processor. A test
 * picks a Control, lets it change a CDevelopParams, and hands that to Develop with a source and a
 * context. For raw development, RawMosaicOf makes the source and RawContext the matching context:
 * both use the RGGB pattern and 16-bit samples, so a change to one needs the same change in the
 * other.
 */
#include "tests/support/test_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "common/pimage/image/convert/convert.h"
#include "platform/dng/color_space.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

// Switches a section on and returns that same section, so that a value can be set in the same
// expression.
template <class Section>
Section& On(Section& section) {
    section.Active = 1;
    return section;
}

using P = CDevelopParams;

// Each entry changes only its own settings, so several can be applied to one set of parameters.
// The closing `true` is on the controls that move, turn or cut the picture. The size goes to those
// that paint a mask.
const Control kControls[] = {
    {"Exposure", [](P& p, SIZE) { On(p.Exposure).Exposure = 0.4; }},
    {"WhiteBalance", [](P& p, SIZE) { On(p.WhiteBalance).AsShot = 0, p.WhiteBalance.Temperature = 7000; }},
    {"Vibrance", [](P& p, SIZE) { On(p.Exposure).Vibrance = 40; }},
    {"Clarity", [](P& p, SIZE) { On(p.Exposure).ClarityStrength = 0.5; }},
    {"ToneCurve", [](P& p, SIZE) { On(p.ToneCurves).RGB.Gamma = 1.3; }},
    {"Lighting",
     [](P& p, SIZE) { On(p.Lighting).Mode = p.Lighting.UseStoredCurves = 0, p.Lighting.Simple.Shadows = 0.3; }},
    {"AutoLighting",
     [](P& p, SIZE) {
         On(p.Lighting).Mode = 2, p.Lighting.UseStoredCurves = 0, p.Lighting.Advanced.BrighteningComp = 0.6;
     }},
    {"SplitTone", [](P& p, SIZE) { On(p.SplitTone).ShadowsSaturation = 40; }},
    {"PostCropVignette", [](P& p, SIZE) { On(p.PostCropVignette).Strength = -0.6; }},
    {"LocalExposure", [](P& p, SIZE size) { LeftHalfAdjustment(p.TuningBrushes, size).Exposure = 0.7; }},
    {"SmallerMask",
     [](P& p, SIZE size) {
         // Unlike the other entries, this one switches nothing on. It replaces the mask of the
         // first brush adjustment, the one that LocalExposure sets up, so it belongs after that
         // control, with a size of its own.
         p.TuningBrushes.Adjustments[0].Mask = FlatImage(size.cx, size.cy, PixelFormat::Gray8, {0.3});
     }},
    {"Sharpening", [](P& p, SIZE) { On(p.Sharpening).Amount = 80; }},
    {"NoiseReduction", [](P& p, SIZE) { On(p.NoiseReduction).Luma = p.NoiseReduction.Color = 0.5; }},
    {"LocalBlur", [](P& p, SIZE size) { LeftHalfAdjustment(p.DetailGradients, size).Sharpness = -80; }},
    {"RedEye",
     [](P& p, SIZE) {
         // Position, size and darkening are parallel lists, so each gets one element for the one
         // eye.
         On(p.RedEye).EyePositions = {{0.3, 0.35}}, p.RedEye.EyeSizes = p.RedEye.EyeDarkeningAmounts = {0.1};
     }},
    {"Heal",
     [](P& p, SIZE) {
         On(p.CloneHeal).Strokes.push_back(HealStroke({0.6, 0.5}, {0.6, 0.2}));
     }},
    {"Vignette", [](P& p, SIZE) { On(p.Vignette).Strength = 40; }},
    {"RedShift", [](P& p, SIZE) { On(p.ChromaticAberration).nRedCyan = 100; }},
    {"BlueShift", [](P& p, SIZE) { On(p.ChromaticAberration).nBlueYellow = -100; }},
    {"Defringe",
     [](P& p, SIZE) { On(p.ChromaticAberration).nDefringeStrength = 90, p.ChromaticAberration.nDefringeColor = 10; }},
    {"Distortion", [](P& p, SIZE) { On(p.LensDistortion).nCorrection = -30; }, true},
    {"QuarterTurn", [](P& p, SIZE) { On(p.Rotation).Rotate90 = -1; }, true},
    {"Straighten", [](P& p, SIZE) { On(p.Rotation).StraightenAngle = -6.5; }, true},
    {"Crop", [](P& p, SIZE) { On(p.Crop).Left = 0.113, p.Crop.Top = 0.12, p.Crop.Right = 0.9, p.Crop.Bottom = 0.871; },
     true},
    {"Perspective", [](P& p, SIZE) { On(p.Perspective).Vertical = 15, p.Perspective.TrapezoidH = -10; }, true},
    {"SkinTune", [](P& p, SIZE) { On(p.SkinTune).Glow = 60; }},
    {"Dehaze", [](P& p, SIZE) { On(p.Exposure).Dehaze = 40; }},
    {"GradientMap", [](P& p, SIZE) { On(p.Style).EnableGradientMap = 1, p.Style.GradientMapOpacity = 20; }},
    {"Grain", [](P& p, SIZE) { On(p.Style).GrainAmount = 30; }},
};

}  // namespace

std::span<const Control> AllControls() {
    return kControls;
}

const Control& ControlNamed(std::string_view name) {
    // The name must be in the table, as the search result is used directly. Of equal names the
    // first would win, so keep them unique.
    return *std::ranges::find(kControls, name, &Control::name);
}

SelectiveAdjustment& LeftHalfAdjustment(CSelectiveAdjustmentGroup& group, SIZE size) {
    // Both the group and its first adjustment are switched on. The reference points into the
    // group, so the caller sets the effect itself through it.
    SelectiveAdjustment& adjustment = On(On(group).Adjustments[0]);
    adjustment.Enabled = 1;
    // Full strength left of the middle and none from there on. With an odd width the middle column
    // is on the right: of 5 columns, 0 and 1 are covered.
    adjustment.Mask = PaintImage(size.cx, size.cy, PixelFormat::Gray8,
                                 [&](int x, int) { return UnitColor{x < size.cx / 2 ? 1.0 : 0.0}; });
    return adjustment;
}

std::wstring HealStroke(RelativePoint at, RelativePoint from) {
    // Relative positions become points on a canvas of 1000 by 1000. A stroke at (0.6, 0.5) healed
    // from (0.6, 0.2) gets the point (600, 500) and the offset (0, -300), which leads from the
    // target to its source.
    const auto thousandths = [](double x, double y) {
        return POINT{static_cast<LONG>(x * 1000), static_cast<LONG>(y * 1000)};
    };
    return StrokeText({1000, 1000}, {.tool = CRepairToolInstructions::kHealTool,
                                     .points = {thousandths(at.x, at.y)},
                                     .offset = thousandths(from.x - at.x, from.y - at.y),
                                     .diameter = 120,
                                     .feather = 0.2f});
}

RAWRenderSettings SRGBCamera() {
    RAWRenderSettings settings;
    settings.maxSampleValue = 65535;
    settings.cfaPattern = static_cast<std::int32_t>(kRGGB);
    // A DNG colour matrix leads from the profile connection space to the camera, hence
    // MatrixFromPCS. The camera's own colours are then linear sRGB.
    settings.renderParams.cameraProfile.SetColorMatrix1(dng_space_sRGB::Get().MatrixFromPCS());
    return settings;
}

CDevelopRenderContext RawContext() {
    CDevelopRenderContext context;
    context.isRaw = context.demosaic = true;
    context.rawSettings = SRGBCamera();
    // Equal multipliers leave the balance between the channels as it is.
    context.asShotMultipliers = {1, 1, 1, 1};
    return context;
}

CDIBPtr RawMosaicOf(const CDIBPtr& picture) {
    const CDIBPtr mosaic = MosaicOf(picture, kRGGB);
    // One entry for each 16-bit value, so any sample can serve as an index.
    std::vector<std::uint32_t> linear(65536);
    BuildGammaTable(GammaMode::DecodeSRGB, linear);
    // Sensor values are linear, so the sRGB curve of the picture is undone. The span covers all
    // samples, which works because rows of 64-bit pixels have no padding.
    for (WORD& sample : std::span(reinterpret_cast<WORD*>(mosaic->GetBits()), mosaic->GetImageSize() / 2)) {
        sample = static_cast<WORD>(linear[sample]);
    }
    return mosaic;
}

CRedEyeParams RedEyeRecord(const CDevelopRedEyeParams& eyes) {
    CRedEyeParams record;
    record.eyePositions = eyes.EyePositions;
    record.eyeSizes = eyes.EyeSizes;
    record.darkeningAmounts = eyes.EyeDarkeningAmounts;
    return record;
}

// The assertions need a function that returns void. When one fails, only this function is left and
// the calling test carries on unless it checks for the failure.
void BuildLevels(CRenderCore& core, CDIBPtr image) {
    ASSERT_TRUE(ConvertTo8BitPerSample(image));
    const int side = std::min(image->GetWidth(), image->GetHeight());
    // Both lengths follow the shorter side: an image of 300 by 200 gives 100 and 20.
    ASSERT_TRUE(core.LocalContrast().ApplyDirect(image, side / 2, side / 10, LevelsSource::MinimumAndMaximum, {}));
}

CDIBPtr Develop(const CDIBPtr& source, CDevelopParams params, const CDevelopRenderContext& context) {
    // A new processor for each call, so that no state of this object passes from one run to the
    // next. The context has to be set before Run.
    CDevelopProcessor processor;
    processor.SetRenderContext(context);
    return processor.Run(source, params);
}

}  // namespace ovk::test
