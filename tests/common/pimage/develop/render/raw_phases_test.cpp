// A RAW picture is rendered in two calls of the RAW core: the camera phase, then the rendering phase on its result.
// One call with both phases is the same only while nothing acts on each call's output.

#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/develop/render/raw_stages.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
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

CDIBPtr TwoCalls(const CDevelopRenderContext& context, const CDIBPtr& image, const CDevelopParams& params) {
    CRenderCore core(context);
    const CDIBPtr working = core.RenderRAW(image, params, {.rect = image->GetRect(), .phases = RawPhases::Camera});
    if (!working) return {};
    const bool defringe = params.ChromaticAberration.Active && params.ChromaticAberration.nDefringeStrength != 0;
    const CDIBPtr fringes =
        defringe ? BuildEdgeMap(working, params, static_cast<float>(context.renderScale), {}) : CDIBPtr();
    return Opaque(core.RenderRAW(working, params,
                                 {.rect = working->GetRect(), .phases = RawPhases::Rendering, .fringeMap = fringes}));
}

int DifferingSamples(const CDIBPtr& a, const CDIBPtr& b) {
    int count = 0;
    for (int y = 0; y < a->GetHeight(); ++y) {
        for (int x = 0; x < a->GetWidth(); ++x) {
            const Rgba first = PixelAt(a, x, y);
            const Rgba second = PixelAt(b, x, y);
            for (int c = 0; c < 3; ++c) count += first[c] != second[c];
        }
    }
    return count;
}

TEST(RawPhases, EachSwitchThatActsOnACallsOutputMakesTheSingleCallDiffer) {
    for (const Switch on : {Switch::SoftenClipping, Switch::MaskOverlay}) {
        const CDevelopRenderContext context = Context(Full, on);
        const CDevelopParams params = ClippingRecipe(on);
        EXPECT_GT(DifferingSamples(OneCall(context, context.workingImage, params),
                                   TwoCalls(context, context.workingImage, params)),
                  100)
            << static_cast<int>(on);
    }
}

// The full develop and the previews that keep an image; the working-image preview finds fringes in two calls only.
TEST(RawPhases, TheFullDevelopAndTheKeptPreviewsRenderInTwoCalls) {
    for (const RenderMode mode : {Full, WorkingImage, DetailCache, GeometryCache, RetouchCache}) {
        for (const Switch on : {Switch::None, Switch::SoftenClipping, Switch::MaskOverlay, Switch::Defringe}) {
            // A defringing recipe corrects the lens colour first in the kept previews, and is shown elsewhere.
            if (on == Switch::Defringe && (mode == DetailCache || mode == GeometryCache)) continue;
            SCOPED_TRACE(testing::Message()
                         << "mode " << static_cast<int>(mode) << ", switch " << static_cast<int>(on));
            const CDevelopRenderContext context = Context(mode, on);
            const CDevelopParams params = ClippingRecipe(on);
            CDIBPtr image = context.workingImage;
            // Chromatic aberration is geometry to the full develop.
            if (mode == Full && on == Switch::Defringe) {
                image = GeometryStage(context).GeometryTransform(image, params, {.applyCloneHeal = true}, {});
            }
            const bool oneCall = mode == WorkingImage && on != Switch::Defringe;
            const CDIBPtr expected = oneCall ? OneCall(context, image, params) : TwoCalls(context, image, params);
            EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), expected));
        }
    }
}

// The fringes are found on the edges of the first pass's result, softened by the defringe radius at the render's scale.
TEST(RawPhases, TheEdgeMapIsTheBlurredGreyEdgeImage) {
    struct Case {
        int radius;
        float scale;
        float blur;
    };
    const CDIBPtr image = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    for (const Case& each : {Case{3, 1, 3.5f}, Case{3, 0.25f, 1.25f}, Case{1, 0.25f, 1}, Case{0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << each.radius << " at " << each.scale);
        CDevelopParams params;
        params.ChromaticAberration.nDefringeRadius = each.radius;
        CPlainFilterParams plain;
        CGaussianBlurParams blur;
        blur.radius = each.blur;
        const CDIBPtr expected =
            CGaussianBlur().Run(ConvertPixelFormat(CEdgeDetect().Run(image, plain), PixelFormat::Gray8), blur);
        EXPECT_TRUE(SameImage(BuildEdgeMap(image, params, each.scale, {}), expected));
    }
}

}  // namespace
}  // namespace ovk::test
