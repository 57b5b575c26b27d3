// A processor that has rendered before shows what a new one would, whatever changed in its context.

#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

using Context = CDevelopRenderContext;

// Twice the working image on both sides, 128 to 64 and 96 to 48, which agrees with the render
// scale of 0.5 set in ReducedPreview. Change the sizes and that scale together.
constexpr SIZE kSource{128, 96};
constexpr SIZE kWorking{64, 48};

// The change is a plain function pointer, so the lambdas in the table can capture nothing and work
// on the context they are given.
struct ContextChange {
    const char* name;
    void (*apply)(Context& context);
};

// The changes add up: the test applies them in this order to one context and undoes none. The
// 16-bit row therefore switches back what the 8-bit row set, and the last row runs at full
// quality, scale 1, with the flipped picture and the region. Moving a row changes what the later
// ones are tried on.
const ContextChange kContextChanges[] = {
    {"quality", [](Context& c) { c.quality = RenderQuality::Full; }},
    {"8 bits", [](Context& c) { c.eightBitOutput = true; }},
    {"16 bits", [](Context& c) { c.eightBitOutput = false; }},
    {"scale", [](Context& c) { c.renderScale = 1; }},
    {"picture",
     [](Context& c) {
         // Both images are flipped the same way, so that the working image still shows the same
         // picture as the source it was reduced from.
         c.sourceImage = FlipDIB(c.sourceImage, true, false);
         c.workingImage = FlipDIB(c.workingImage, true, false);
     }},
    {"region",
     [](Context& c) {
         // Lies wholly inside the 64 by 48 working image and touches none of its edges: 40 pixels
         // wide and 34 high.
         c.region = {10, 6, 50, 40};
     }},
    {"clipping", [](Context& c) { c.ShowClipping = true; }},
    {"overlay", [](Context& c) { c.maskOverlay = true; }},
    {"forced sharpening", [](Context& c) { c.forceSharpening = true; }},
    {"hold", [](Context& c) { c.hold = true; }},
};

// Starts at draft quality and half scale, which leaves the quality and scale rows of the table
// something to change. The working image is resampled from the source here, so a caller that
// replaces one of them has to think of the other.
Context ReducedPreview(RenderMode mode, bool raw) {
    Context context = raw ? RawContext() : Context();
    context.demosaic = false;
    context.renderMode = mode;
    context.quality = RenderQuality::Draft;
    context.sourceImage = SceneImage(kSource.cx, kSource.cy, PixelFormat::RGBA64);
    context.workingImage = CResample::ResampleDIB(context.sourceImage, kWorking);
    context.renderScale = 0.5;
    return context;
}

TEST(PreviewCaches, FollowTheContext) {
    using enum RenderMode;
    CDevelopParams params;
    // Several controls are on together, so that a change of context meets work kept from more than
    // one of them.
    for (const char* name : {"Exposure", "AutoLighting", "LocalExposure", "Sharpening", "Heal", "Defringe"})
        ControlNamed(name).apply(params, kWorking);
    for (const bool raw : {false, true}) {
        for (const RenderMode mode : {WorkingImage, DetailCache, GeometryCache, RetouchCache}) {
            Context context = ReducedPreview(mode, raw);
            CDevelopProcessor reused;
            reused.SetRenderContext(context);
            // This first run gives the processor something to keep. Without it the first change
            // would be tried on a processor that has rendered nothing.
            ASSERT_TRUE(reused.Run(context.workingImage, params));
            for (const ContextChange& change : kContextChanges) {
                change.apply(context);
                reused.SetRenderContext(context);
                EXPECT_TRUE(
                    SameImage(reused.Run(context.workingImage, params), Develop(context.workingImage, params, context)))
                    << change.name << " in mode " << static_cast<int>(mode) << (raw ? " on RAW" : "");
            }
        }
    }
}

// Templated on the section so that a table's lambdas take the concrete settings type, and the
// helper below can serve sections that have nothing in common.
template <class Section>
struct SectionStep {
    const char* name;
    void (*apply)(Section& section);
};

// Each step changes the picture; after each, a processor reused from the first recipe on shows what a new one does.
template <class Section, std::size_t N>
void ExpectReusedProcessorsToFollow(const CDevelopParams& start, Section DevelopSettings::*section,
                                    const SectionStep<Section> (&steps)[N]) {
    using enum RenderMode;
    for (const RenderMode mode : {DetailCache, GeometryCache, RetouchCache}) {
        const Context context = ReducedPreview(mode, false);
        // A copy for each mode, because the steps pile up on the recipe: every mode has to begin
        // from the same start.
        CDevelopParams params = start;
        CDevelopProcessor reused;
        reused.SetRenderContext(context);
        CDIBPtr before = reused.Run(context.workingImage, params);
        for (const auto& step : steps) {
            // The pointer names a member of DevelopSettings and is applied to a CDevelopParams,
            // which works because the one is a base of the other.
            step.apply(params.*section);
            const CDIBPtr fresh = Develop(context.workingImage, params, context);
            // A step that left the picture alone would prove nothing, since a processor showing
            // its old result would pass too.
            EXPECT_FALSE(SameImage(fresh, before)) << step.name;
            EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh))
                << step.name << " in mode " << static_cast<int>(mode);
            // The next step is measured against this one and not against the start, so a step may
            // lead back to an earlier picture but may not repeat the last.
            before = fresh;
        }
    }
}

// Each step keeps lighting active, and so changes nothing but the curves that the section builds.
TEST(PreviewCaches, FollowTheLightingCurves) {
    using Lighting = CDevelopLightingParams;
    // The order matters. The second step moves a point of the equaliser that the first one
    // switches to with mode 1, and the fourth sets an amplitude that counts under the mode 2
    // chosen by the third.
    const SectionStep<Lighting> steps[] = {
        {"equaliser", [](Lighting& l) { l.Mode = 1, l.Trevamo.NumEQPoints = 3, l.Trevamo.BrighteningEQPoints[0] = 1; }},
        {"a point", [](Lighting& l) { l.Trevamo.BrighteningEQPoints[2] = 1; }},
        {"automatic", [](Lighting& l) { l.Mode = 2, l.Advanced.BrighteningComp = 0.6; }},
        {"its amplitude", [](Lighting& l) { l.Advanced.BrighteningAmp = 3; }},
    };
    CDevelopParams params;
    ControlNamed("Lighting").apply(params, kWorking);
    ExpectReusedProcessorsToFollow(params, &DevelopSettings::Lighting, steps);
}

// HSL mode renders the section's three tables alone, and a document carries them beside the nodes that they are
// drawn from; the section's own comparison reads only the nodes, and the mode only where both sides have one.
TEST(PreviewCaches, FollowTheHSLModeAndTables) {
    using HSL = CDevelopAdvancedHSLParams;
    // The tables build on each other. The fifth step overwrites entries 20 to 59 of the saturation
    // table with -100 while the others keep the 40 of the second step, so it tries a table that
    // changes in part.
    const SectionStep<HSL> steps[] = {
        {"mode set", [](HSL& h) { h.Mode = 0; }},
        {"saturation table", [](HSL& h) { h.SaturationCurve.fill(40); }},
        {"hue table", [](HSL& h) { h.HueCurve.fill(60); }},
        {"brightness table", [](HSL& h) { h.BrightnessCurve.fill(-30); }},
        {"a hue's saturation", [](HSL& h) { std::fill_n(h.SaturationCurve.begin() + 20, 40, -100); }},
        {"mode unset", [](HSL& h) { h.Mode = HSL::kModeNotSet; }},
    };
    CDevelopParams params;
    params.AdvancedHSL.Active = 1;
    // The first step sets nothing but the mode, so a table must already hold values for that step
    // to show in the picture.
    params.AdvancedHSL.SaturationCurve.fill(-100);
    ExpectReusedProcessorsToFollow(params, &DevelopSettings::AdvancedHSL, steps);
}

// The working-image and the retouch previews run no geometry stage, though the retouch preview places its strokes
// through the geometry. Reused across lens and geometry steps with lighting on, each shows what a new processor does.
TEST(PreviewCaches, FollowTheGeometryInThePreviewsWithoutIt) {
    using enum RenderMode;
    // The steps accumulate, so the quarter turn comes on top of the seven before it. Some may
    // leave these previews as they were, which is why the loop compares the reused processor with
    // a new one and does not ask for a changed picture.
    const char* const steps[] = {"Straighten", "Vignette",    "Crop",     "Distortion",
                                 "RedShift",   "Perspective", "Defringe", "QuarterTurn"};
    for (const char* lighting : {"Lighting", "AutoLighting"}) {
        for (const bool raw : {false, true}) {
            for (const RenderMode mode : {WorkingImage, RetouchCache}) {
                const Context context = ReducedPreview(mode, raw);
                CDevelopParams params;
                // The stroke gives the retouch preview something whose place the geometry steps
                // can move.
                for (const char* name : {lighting, "Heal"}) ControlNamed(name).apply(params, kWorking);
                CDevelopProcessor reused;
                reused.SetRenderContext(context);
                ASSERT_TRUE(reused.Run(context.workingImage, params));
                for (const char* step : steps) {
                    ControlNamed(step).apply(params, kWorking);
                    EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params),
                                          Develop(context.workingImage, params, context)))
                        << lighting << ", then " << step << " in mode " << static_cast<int>(mode)
                        << (raw ? " on RAW" : "");
                }
            }
        }
    }
}

// The detail preview takes its lighting levels of the working image as the lens corrections and the strokes leave it,
// the working-image preview of the working image as it stands.
TEST(PreviewCaches, TakeTheLevelsAfreshBetweenTheWorkingImageAndTheDetailPreview) {
    using enum RenderMode;
    // Controls that make the corrected picture differ from the plain working image, so that levels
    // taken of one are wrong for the other.
    for (const char* change : {"Vignette", "RedShift", "Heal"}) {
        for (const bool raw : {false, true}) {
            // Both directions are needed: levels kept from either preview must not be used in the
            // other.
            for (const auto& [from, to] :
                 {std::pair{WorkingImage, DetailCache}, std::pair{DetailCache, WorkingImage}}) {
                CDevelopParams params;
                for (const char* name : {"AutoLighting", change}) ControlNamed(name).apply(params, kWorking);
                Context context = ReducedPreview(from, raw);
                CDevelopProcessor reused;
                reused.SetRenderContext(context);
                ASSERT_TRUE(reused.Run(context.workingImage, params));
                // The mode is all that differs between the two runs. The recipe and the images
                // stay the same, so comparing those would not tell the processor that its levels
                // are out of date.
                context.renderMode = to;
                reused.SetRenderContext(context);
                EXPECT_TRUE(
                    SameImage(reused.Run(context.workingImage, params), Develop(context.workingImage, params, context)))
                    << change << " from mode " << static_cast<int>(from) << " to " << static_cast<int>(to)
                    << (raw ? " on RAW" : "");
            }
        }
    }
}

// Stopped at each of its reports in turn, a render keeps nothing that the next one would show.
TEST(PreviewCaches, KeepNothingFromACancelledRender) {
    Context context = ReducedPreview(RenderMode::GeometryCache, false);
    context.quality = RenderQuality::Full;
    CDevelopParams params;
    params.NoiseReduction.Active = 1;
    params.NoiseReduction.Luma = 0.9;
    params.NoiseReduction.PreserveDetail = 0.4;
    int reports = 0;
    // The counter is raised before it is compared, so the answer is true at every report and this
    // render runs to its end while counting.
    const auto count = [&](int, int) { return ++reports > 0; };
    CDevelopParams counted = params;
    // The callback goes on a copy, which leaves params without one for the last render of each
    // round.
    counted.SetProgress(Progress::To(count));
    const CDIBPtr fresh = Develop(context.workingImage, counted, context);
    // Makes sure that the loop below has a good number of places to stop at; with no reports it
    // would pass without trying anything.
    ASSERT_GT(reports, 10);

    for (int stop = 1; stop <= reports; ++stop) {
        int calls = 0;
        // Returns false from the report numbered stop on. With stop at 3 the first two reports
        // answer true and the third cancels; with stop at 1 the very first does.
        const auto stopAt = [&](int, int) { return ++calls < stop; };
        CDevelopParams cancelled = params;
        cancelled.SetProgress(Progress::To(stopAt));
        // A new processor for each stop, so that what it holds can come from that one cancelled
        // render and not from an earlier complete one.
        CDevelopProcessor reused;
        reused.SetRenderContext(context);
        // The result is dropped on purpose: what matters is what the cancelled run leaves behind
        // for the next.
        reused.Run(context.workingImage, cancelled);
        EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh)) << "stopped at report " << stop;
    }
}

// The detail preview keeps the lens colour's and vignette's work on its input across the changes after them, and drops
// it for each change that reaches it: of those controls, the strokes, the camera curve that a RAW vignette follows, the
// quality, the input and its flags.
// On RAW the vignette correction reads the camera curve, and the lighting's levels are taken of the corrected picture.
TEST(PreviewCaches, FollowTheCameraCurveUnderTheVignetteAndTheLighting) {
    // The empty rectangle stands for the whole picture, the other for a part 34 by 26 pixels
    // within the working image.
    for (const RECT region : {RECT{}, RECT{6, 4, 40, 30}}) {
        Context context = ReducedPreview(RenderMode::DetailCache, true);
        context.region = region;
        context.rawSettings.renderParams.whiteLevel = 60000;
        CDevelopParams params;
        for (const char* name : {"Lighting", "Vignette"}) ControlNamed(name).apply(params, kWorking);
        CDevelopProcessor reused;
        reused.SetRenderContext(context);
        ASSERT_TRUE(reused.Run(context.workingImage, params));
        // The curve goes to legacy and then back, so a correction kept from one setting would show
        // under the other.
        for (const bool legacy : {true, false}) {
            params.BrightnessContrastCurves.UseLegacyCameraCurve = legacy;
            EXPECT_TRUE(
                SameImage(reused.Run(context.workingImage, params), Develop(context.workingImage, params, context)))
                << (legacy ? "to" : "from") << " the legacy curve" << (IsRectEmpty(region) ? "" : " in a region");
        }
    }
}

// Tone steps, which leave the input of the lens corrections alone, are mixed with steps that
// change it. Kept work is thus tried both where it may be used again and where it must be dropped.
TEST(PreviewCaches, FollowWhatTheLensCorrectionsMadeOfTheDetailInput) {
    // Holds the input apart from the context, because Run takes its image as an argument and a
    // step may hand it one that is not the context's working image.
    struct Picture {
        Context context;
        CDevelopParams params;
        CDIBPtr input;
    };
    // The steps run in this order on one picture and none is undone, so each starts from all that
    // came before it.
    const struct {
        const char* name;
        void (*apply)(Picture& picture);
    } steps[] = {
        {"a tone step", [](Picture& p) { p.params.Exposure.Exposure += 0.3; }},
        {"a vignette step", [](Picture& p) { p.params.Vignette.Strength += 30; }},
        {"a tone step after it", [](Picture& p) { p.params.Exposure.Exposure -= 0.2; }},
        {"a red-shift step", [](Picture& p) { p.params.ChromaticAberration.nRedCyan += 60; }},
        {"a defringe step", [](Picture& p) { p.params.ChromaticAberration.nDefringeStrength += 60; }},
        {"a stroke added", [](Picture& p) { ControlNamed("Heal").apply(p.params, kWorking); }},
        // A caller may hand over another input, or change its flags, and a tone step then takes the picture as it is.
        {"the camera curve with a tone step",
         [](Picture& p) {
             // Toggles whatever setting is there. The exposure moves too, so that the picture
             // changes on the runs that are not RAW, where the curve alone may not show.
             auto& curves = p.params.BrightnessContrastCurves;
             curves.UseLegacyCameraCurve = !curves.UseLegacyCameraCurve;
             p.params.Exposure.Exposure += 0.1;
         }},
        {"another input with a tone step",
         [](Picture& p) {
             // Replaces the input but not the context's working image, so the two differ from here
             // until the swap step sets both again.
             p.input = FlipDIB(p.input, true, false);
             p.params.Exposure.Exposure += 0.1;
         }},
        {"its vignette marked corrected with a tone step",
         [](Picture& p) {
             // Marks the input in place: the pointer handed to Run stays the same, so a processor
             // that compared pointers alone would miss the change.
             p.input->AddFlags(DIBFlags::VignetteCorrected);
             p.params.Exposure.Exposure += 0.1;
         }},
        {"the quality", [](Picture& p) { p.context.quality = RenderQuality::Full; }},
        {"the quality lowered with a tone step",
         [](Picture& p) {
             // Undoes the step before, so that the corrections made at full quality are not
             // carried over into the draft.
             p.context.quality = RenderQuality::Draft;
             p.params.Exposure.Exposure += 0.1;
         }},
        {"the working image swapped",
         [](Picture& p) { p.context.workingImage = p.input = FlipDIB(p.context.workingImage, false, true); }},
        {"a tone step at the end", [](Picture& p) { p.params.Exposure.Vibrance = 30; }},
    };
    for (const bool raw : {false, true}) {
        for (const RECT region : {RECT{}, RECT{6, 4, 40, 30}}) {
            Picture picture{ReducedPreview(RenderMode::DetailCache, raw), CDevelopParams(), {}};
            picture.context.region = region;
            picture.context.rawSettings.renderParams.whiteLevel = 60000;
            for (const char* name : {"Exposure", "Vignette", "RedShift", "Defringe"})
                ControlNamed(name).apply(picture.params, kWorking);
            // At the start the input and the context's working image are the same object; the
            // steps above pull them apart later.
            picture.input = picture.context.workingImage;
            CDevelopProcessor reused;
            reused.SetRenderContext(picture.context);
            CDIBPtr before = reused.Run(picture.input, picture.params);
            for (const auto& step : steps) {
                SCOPED_TRACE(testing::Message()
                             << step.name << (IsRectEmpty(region) ? "" : " in a region") << (raw ? " on RAW" : ""));
                step.apply(picture);
                // Done before every run, also when the step touched the recipe alone, so that
                // handing over an unchanged context is tried as well.
                reused.SetRenderContext(picture.context);
                const CDIBPtr fresh = Develop(picture.input, picture.params, picture.context);
                ASSERT_TRUE(fresh);
                EXPECT_FALSE(SameImage(fresh, before));
                EXPECT_TRUE(SameImage(reused.Run(picture.input, picture.params), fresh));
                before = fresh;
            }
        }
    }
}

// With the camera's white balance off, the temperature and the tint each reach the picture on their own.
TEST(PreviewCaches, FollowTheWhiteBalance) {
    using enum RenderMode;
    using WhiteBalance = CDevelopWhiteBalanceParams;
    // The two settings move in turn: the tint to 35 at 6500, the temperature to 3800 with the tint
    // still 35, then the tint to 0 at 3800. The last picture is therefore not the first one again,
    // and a processor that watched just one of the two would fail.
    const struct {
        const char* name;
        void (*apply)(WhiteBalance& white);
    } steps[] = {
        {"the tint", [](WhiteBalance& w) { w.Tint = 35; }},
        {"the temperature", [](WhiteBalance& w) { w.Temperature = 3800; }},
        {"the tint back", [](WhiteBalance& w) { w.Tint = 0; }},
    };
    for (const bool raw : {false, true}) {
        for (const RenderMode mode : {DetailCache, GeometryCache, RetouchCache}) {
            const Context context = ReducedPreview(mode, raw);
            CDevelopParams params;
            params.WhiteBalance.Active = 1;
            params.WhiteBalance.AsShot = 0;
            // Given outright, so that the later step to 3800 is a change whatever the default is.
            params.WhiteBalance.Temperature = 6500;
            CDevelopProcessor reused;
            reused.SetRenderContext(context);
            CDIBPtr before = reused.Run(context.workingImage, params);
            for (const auto& step : steps) {
                // The context is set once and stays constant here, so the processor has to notice
                // the change from the recipe passed to Run.
                step.apply(params.WhiteBalance);
                const CDIBPtr fresh = Develop(context.workingImage, params, context);
                EXPECT_FALSE(SameImage(fresh, before)) << step.name;
                EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh))
                    << step.name << " in mode " << static_cast<int>(mode) << (raw ? " on RAW" : "");
                before = fresh;
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
