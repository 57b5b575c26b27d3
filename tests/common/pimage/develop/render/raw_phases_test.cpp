// A RAW picture is rendered in two calls of the RAW core: the camera phase, then the rendering phase on its result.
// One call with both phases is the same only while nothing acts on each call's output.

#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/image/convert/convert.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

using enum RenderMode;

constexpr SIZE kSize{48, 32};

enum class Switch { None, SoftenClipping, MaskOverlay, Defringe };

// Bright enough to clip, with a tuning mask whose overlay shows. Defringing's values stay in a section that is off,
// where they must not act.
CDevelopParams ClippingRecipe(Switch on) {
    CDevelopParams params;
    params.ChromaticAberration.nDefringeStrength = 90;
    params.ChromaticAberration.nDefringeColor = 10;
    params.Exposure.Active = 1;
    params.Exposure.Exposure = 0.8;
    SelectiveAdjustment& brush = LeftHalfAdjustment(params.TuningBrushes, kSize);
    brush.Exposure = 0.4;
    brush.MaskSelected = 1;
    if (on == Switch::Defringe) ControlNamed("Defringe").apply(params, kSize);
    return params;
}

CDevelopRenderContext Context(RenderMode mode, Switch on) {
    CDevelopRenderContext context = RawContext();
    context.demosaic = false;
    context.renderMode = mode;
    // Defringing at a render scale under 1, which narrows the blur of the fringes' edge map.
    context.renderScale = on == Switch::Defringe ? 0.5 : 1.0;
    context.sourceImage = context.workingImage = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    context.ShowClipping = on == Switch::SoftenClipping;
    context.maskOverlay = on == Switch::MaskOverlay;
    return context;
}

CDIBPtr Opaque(CDIBPtr image) {
    if (image) SetAlphaOpaque(image);
    return image;
}

CDIBPtr OneCall(const CDevelopRenderContext& context, const CDIBPtr& image, const CDevelopParams& params) {
    CRenderCore core(context);
    return Opaque(core.RenderRAW(image, params, {.rect = image->GetRect()}));
}

// The edge map between the calls blurs the grey edges of the first call's result by the defringe radius at the
// render scale, plus a half, and by at least 1.
CDIBPtr TwoCalls(const CDevelopRenderContext& context, const CDIBPtr& image, const CDevelopParams& params) {
    CRenderCore core(context);
    const CDIBPtr working = core.RenderRAW(image, params, {.rect = image->GetRect(), .phases = RawPhases::Camera});
    if (!working) return {};
    CDIBPtr fringes;
    if (params.ChromaticAberration.Active && params.ChromaticAberration.nDefringeStrength != 0) {
        CPlainFilterParams plain;
        CGaussianBlurParams blur;
        const float radius =
            static_cast<float>(params.ChromaticAberration.nDefringeRadius) * static_cast<float>(context.renderScale);
        blur.radius = radius >= 0.5f ? radius + 0.5f : 1.0f;
        fringes = CGaussianBlur().Run(ConvertPixelFormat(CEdgeDetect().Run(working, plain), PixelFormat::Gray8), blur);
        if (!fringes) return {};
    }
    return Opaque(core.RenderRAW(working, params,
                                 {.rect = working->GetRect(), .phases = RawPhases::Rendering, .fringeMap = fringes}));
}

// What each mode renders from before its render core, for a recipe whose lens colour is corrected: the full develop
// and the detail preview run the geometry stage, the geometry preview corrects the colour alone, bilinearly, into its
// cache.
CDIBPtr BeforeTheCore(const CDevelopRenderContext& context, const CDevelopParams& params) {
    const CDIBPtr& image = context.workingImage;
    if (context.renderMode == Full)
        return GeometryStage(context).GeometryTransform(image, params, {.applyCloneHeal = true}, {});
    if (context.renderMode == DetailCache)
        return GeometryStage(context).GeometryTransform(image, params, {.skipVignette = true}, {});
    if (context.renderMode == GeometryCache) {
        // A RAW picture's fringes are the core's to remove, and the recipe shifts no colour.
        CDistortionCorrectionParams record;
        record.m_keepSourceOutside = true;
        record.m_interpolation = Interpolation::Bilinear;
        record.m_renderScale = static_cast<float>(context.renderScale);
        return CDistortionCorrection().Run(image, record);
    }
    return image;
}

// The full develop and the previews that keep an image; the working-image preview finds fringes in two calls only.
// Each switch acts on each call's output, so that one call with both phases would show otherwise.
TEST(RawPhases, TheFullDevelopAndTheKeptPreviewsRenderInTwoCalls) {
    for (const RenderMode mode : {Full, WorkingImage, DetailCache, GeometryCache, RetouchCache}) {
        for (const Switch on : {Switch::None, Switch::SoftenClipping, Switch::MaskOverlay, Switch::Defringe}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << static_cast<int>(mode) << ", switch " << static_cast<int>(on));
            const CDevelopRenderContext context = Context(mode, on);
            const CDevelopParams params = ClippingRecipe(on);
            const CDIBPtr image = on == Switch::Defringe ? BeforeTheCore(context, params) : context.workingImage;
            ASSERT_TRUE(image);
            const CDIBPtr one = OneCall(context, image, params);
            const CDIBPtr two = TwoCalls(context, image, params);
            if (on != Switch::None) {
                ASSERT_GT(DifferingColourSamples(one, two), 100);
            }
            const bool oneCall = mode == WorkingImage && on != Switch::Defringe;
            EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), oneCall ? one : two));
        }
    }
}

}  // namespace
}  // namespace ovk::test
