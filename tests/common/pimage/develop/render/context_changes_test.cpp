// A processor that rendered with one context and is then given another that differs in one member alone shows what a
// new processor shows with the second: the same picture, the same render status and the same histograms.

#include <set>
#include <string>

#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/rotate.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

using Context = CDevelopRenderContext;

constexpr SIZE kSource{128, 96};
constexpr SIZE kWorking{64, 48};

// Names every member of the context, so that one added to it fails to compile here until it has a change below.
constexpr std::size_t kContextMembers = 29;
[[maybe_unused]] void BindEveryMember(Context& context) {
    [[maybe_unused]] auto& [renderMode, hold, quality, sourceImage, lightingSourceImage, workingImage, region,
                            sourceScale, renderScale, ShowClipping, forceSharpening, forceNoise, maskOverlay,
                            statistics, linearStatistics, localContrast, redEyeOff, eightBitOutput,
                            firstDistortionOption, secondDistortionOption, reserved, isRaw, rawSource, rawSettings,
                            asShotMultipliers, demosaic, demosaicOption, cameraCurves, cloneHealCache] = context;
}

CDevelopParams Recipe();
CDevelopParams NotHandedOver();
CDevelopParams SelectedMaskRecipe();

// Gives one member its first value, or its second.
struct MemberChange {
    const char* member;
    void (*set)(Context& context, bool second);
    bool both = true;  // Whether the second value may go back to the first; a finer cache serves a coarser preview.
    CDevelopParams (*recipe)() = Recipe;
};

template <auto member, auto first, auto second>
void Switch(Context& context, bool toSecond) {
    context.*member = toSecond ? second : first;
}

// Another picture of the same size.
CDIBPtr Turned(const CDIBPtr& image) {
    return FlipDIB(image, true, true);
}

RenderMode ModeAfter(RenderMode mode, int steps) {
    return static_cast<RenderMode>((static_cast<int>(mode) + steps) % 5);
}

// The full develop prepares the lighting after the geometry, and so from a lighting source of the developed size.
SIZE DevelopedSize(const Context& context) {
    CDevelopParams params = Recipe();
    params.Lighting.Active = 0;
    Context full = context;
    full.renderMode = RenderMode::Full;
    const CDIBPtr developed = Develop(context.workingImage, params, full);
    return developed ? developed->GetSize() : SIZE{};
}

const MemberChange kChanges[] = {
    // Between them, the two make every pair of modes, in both orders.
    {"renderMode", [](Context& c, bool second) { c.renderMode = second ? c.renderMode : ModeAfter(c.renderMode, 1); }},
    {"renderMode", [](Context& c, bool second) { c.renderMode = second ? c.renderMode : ModeAfter(c.renderMode, 2); }},
    {"hold", Switch<&Context::hold, false, true>},
    // A held geometry preview of a turned RAW file lays the masks over the turned picture before it keeps it, given a
    // recipe that it does not hand over to the full develop.
    {"hold",
     [](Context& c, bool second) {
         c.hold = second;
         c.rawSettings.rotation = 90;
     },
     true, NotHandedOver},
    {"quality", Switch<&Context::quality, RenderQuality::Draft, RenderQuality::Full>, false},
    {"sourceImage", [](Context& c, bool second) { c.sourceImage = second ? c.sourceImage : Turned(c.sourceImage); }},
    {"lightingSourceImage",
     [](Context& c, bool second) {
         const CDIBPtr picture = second ? FlipDIB(c.workingImage, true, false) : Turned(c.workingImage);
         c.lightingSourceImage = CResample::ResampleDIB(picture, DevelopedSize(c));
     }},
    {"workingImage",
     [](Context& c, bool second) { c.workingImage = second ? c.workingImage : Turned(c.workingImage); }},
    {"region",
     [](Context& c, bool second) {
         c.region = second ? RECT{10, 6, 50, 40} : RECT{};
     }},
    // The same size elsewhere: what is kept for a size alone no longer fits.
    {"region",
     [](Context& c, bool second) {
         c.region = second ? RECT{14, 10, 54, 44} : RECT{10, 6, 50, 40};
     }},
    {"sourceScale", Switch<&Context::sourceScale, 1.0, 0.5>},
    {"renderScale", Switch<&Context::renderScale, 0.5, 1.0>},
    {"ShowClipping", Switch<&Context::ShowClipping, false, true>},
    {"forceSharpening", Switch<&Context::forceSharpening, false, true>},
    {"forceNoise",
     [](Context& c, bool second) {
         c.forceNoise = {second, false, second};
     }},
    {"maskOverlay", Switch<&Context::maskOverlay, false, true>, true, SelectedMaskRecipe},
    {"statistics", Switch<&Context::statistics, false, true>},
    {"linearStatistics", Switch<&Context::linearStatistics, false, true>},
    {"localContrast", Switch<&Context::localContrast, false, true>},
    {"redEyeOff", Switch<&Context::redEyeOff, false, true>},
    {"eightBitOutput", Switch<&Context::eightBitOutput, false, true>},
    {"firstDistortionOption", Switch<&Context::firstDistortionOption, 0, 0x00ff00>},
    {"secondDistortionOption", Switch<&Context::secondDistortionOption, 0, 1>},
    {"reserved",
     [](Context& c, bool second) {
         c.reserved = {second, 2, 3, 4};
     }},
    {"isRaw", Switch<&Context::isRaw, false, true>},
    {"rawSource", Switch<&Context::rawSource, false, true>},
    {"rawSettings", [](Context& c, bool second) { c.rawSettings.rotation = second ? 90 : 0; }},
    {"rawSettings", [](Context& c, bool second) { c.rawSettings.blackLevel = second ? 3000 : 0; }},
    {"rawSettings",
     [](Context& c, bool second) {
         c.rawSettings.channelMultipliers = {1, second ? 1.4 : 1, 1, 1};
     }},
    {"rawSettings", [](Context& c, bool second) { c.rawSettings.renderParams.baselineExposure = second ? 0.7 : 0; }},
    {"rawSettings", [](Context& c, bool second) { c.rawSettings.renderParams.decoderValue = second; }},
    {"asShotMultipliers",
     [](Context& c, bool second) {
         c.asShotMultipliers = {1, 1, second ? 1.5 : 1, 1};
     }},
    {"demosaic", Switch<&Context::demosaic, false, true>},
    {"demosaicOption", Switch<&Context::demosaicOption, 0, 1>},
    {"cameraCurves",
     [](Context& c, bool second) {
         c.cameraCurves.Valid = true;
         c.cameraCurves.Curves[0] = {3, {0.0, 0.5, 1.0}, {0.0, second ? 0.7 : 0.5, 1.0}};
     }},
    {"cloneHealCache",
     [](Context& c, bool second) {
         c.cloneHealCache.reset();
         if (!second) return;
         // What a retouch preview of the same picture and recipe leaves behind.
         CDevelopParams params;
         ControlNamed("Heal").apply(params, kWorking);
         Context retouch = c;
         retouch.renderMode = RenderMode::RetouchCache;
         CDevelopProcessor other;
         other.SetRenderContext(retouch);
         other.Run(retouch.workingImage, params);
         c.cloneHealCache = other.GetCloneHealCache();
     }},
};

// Something for each member to act on.
CDevelopParams Recipe() {
    CDevelopParams params;
    params.Exposure.Active = 1;
    params.Exposure.Exposure = 0.5;
    params.Lighting.Active = 1;
    params.Lighting.Mode = params.Lighting.kModeSimple;
    params.Lighting.UseStoredCurves = 0;
    params.Lighting.Simple.Shadows = 0.4;
    params.Lighting.Simple.Highlights = 0.3;
    params.Rotation.Active = 1;
    params.Rotation.StraightenAngle = 3;
    // Runs only when a switch forces it.
    params.NoiseReduction.Active = 1;
    for (const char* name : {"Sharpening", "Heal", "RedEye", "LocalExposure", "Defringe"})
        ControlNamed(name).apply(params, kWorking);
    return params;
}

// Without what makes a held geometry preview hand over to the full develop.
CDevelopParams NotHandedOver() {
    CDevelopParams params = Recipe();
    params.CloneHeal = {};
    params.ChromaticAberration = {};
    return params;
}

// With a mask that the overlay shows.
CDevelopParams SelectedMaskRecipe() {
    CDevelopParams params = Recipe();
    for (SelectiveAdjustment& adjustment : params.TuningBrushes.Adjustments) adjustment.MaskSelected = 1;
    return params;
}

Context Preview(RenderMode mode, bool raw) {
    Context context = raw ? RawContext() : Context();
    context.demosaic = false;
    context.renderMode = mode;
    context.statistics = true;
    context.sourceImage = SceneImage(kSource.cx, kSource.cy, PixelFormat::RGBA64);
    context.workingImage = CResample::ResampleDIB(context.sourceImage, kWorking);
    context.renderScale = 0.5;
    return context;
}

struct Outcome {
    CDIBPtr picture;
    RenderStatus status;
    RenderStatistics statistics;
};

Outcome RunOn(CDevelopProcessor& processor, const Context& context, CDevelopParams params) {
    processor.SetRenderContext(context);
    const CDIBPtr picture = processor.Run(context.workingImage, params);
    return {picture, processor.GetRenderStatus(), processor.Statistics()};
}

bool SameHistograms(const CHistogramSet& a, const CHistogramSet& b) {
    return a.GetTotal() == b.GetTotal() && a.GetSlot().counts == b.GetSlot().counts;
}

// The histograms are those of the last render that counted them, and are compared where the new processor's render
// counted them: a context that asks for none, a RAW region and a RAW render under tuning masks count none.
testing::AssertionResult SameOutcome(const Outcome& actual, const Outcome& expected) {
    if (!SameImage(actual.picture, expected.picture)) {
        return testing::AssertionFailure()
               << "another picture, " << Psnr(actual.picture, expected.picture) << " dB, largest difference "
               << MaxDifference(actual.picture, expected.picture);
    }
    if (actual.status != expected.status) {
        return testing::AssertionFailure()
               << "status " << static_cast<int>(actual.status) << " for " << static_cast<int>(expected.status);
    }
    const RenderStatistics& kept = actual.statistics;
    const RenderStatistics& counted = expected.statistics;
    const bool sameRender = counted.render.GetTotal() == 0 || SameHistograms(kept.render, counted.render);
    const bool sameFinal = counted.final.GetTotal() == 0 ||
                           (SameHistograms(kept.final, counted.final) && kept.clipped.white == counted.clipped.white &&
                            kept.clipped.black == counted.clipped.black);
    if (!sameRender || !sameFinal) {
        return testing::AssertionFailure()
               << "other histograms: " << kept.render.GetTotal() << " and " << kept.final.GetTotal() << " samples for "
               << counted.render.GetTotal() << " and " << counted.final.GetTotal();
    }
    return testing::AssertionSuccess();
}

TEST(ContextChanges, ChangeEveryMember) {
    std::set<std::string_view> members;
    for (const MemberChange& change : kChanges) members.insert(change.member);
    EXPECT_EQ(members.size(), kContextMembers);
}

class ContextChangesInMode : public testing::TestWithParam<RenderMode> {};

// Each member's change, both ways where both should hold, on RGB and RAW.
TEST_P(ContextChangesInMode, ReusedProcessorShowsWhatANewOneShows) {
    for (const bool raw : {false, true}) {
        for (const MemberChange& change : kChanges) {
            const CDevelopParams params = change.recipe();
            Context first = Preview(GetParam(), raw);
            Context second = first;
            change.set(first, false);
            change.set(second, true);
            CDevelopProcessor forth;
            const Outcome fromFirst = RunOn(forth, first, params);
            const Outcome reusedForth = RunOn(forth, second, params);
            CDevelopProcessor back;
            const Outcome fromSecond = RunOn(back, second, params);
            const std::string where = std::string(change.member) + (raw ? " on RAW" : "");
            EXPECT_TRUE(SameOutcome(reusedForth, fromSecond)) << where;
            if (change.both) {
                EXPECT_TRUE(SameOutcome(RunOn(back, first, params), fromFirst)) << where << ", back";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ContextChangesInMode,
                         testing::Values(RenderMode::Full, RenderMode::WorkingImage, RenderMode::DetailCache,
                                         RenderMode::GeometryCache, RenderMode::RetouchCache),
                         [](const auto& test) { return "Mode" + std::to_string(static_cast<int>(test.param)); });

}  // namespace
}  // namespace ovk::test
