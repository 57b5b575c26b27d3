// The develop processor on a RAW mosaic: each stage's cost, the whole recipe, and what the previews' caches save.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <map>

#include "common/pimage/develop/render/raw_stages.h"
#include "platform/parallel.h"
#include "tests/support/test_recipes.h"

namespace ovk::bench {
namespace {

using namespace test;
using Controls = std::vector<const char*>;

constexpr SIZE kFull{6000, 4000};
constexpr SIZE kQuarter{3000, 2000};

const Controls kTones = {"Exposure", "WhiteBalance", "Vibrance", "Clarity", "ToneCurve", "Lighting"};
const Controls kFullRecipe = {"Exposure",      "WhiteBalance", "Vibrance",       "Clarity",    "ToneCurve",  "Lighting",
                              "LocalExposure", "Heal",         "Vignette",       "Distortion", "Straighten", "Crop",
                              "RedEye",        "Sharpening",   "NoiseReduction", "Grain"};

const CDIBPtr& Mosaic(SIZE size) {
    static std::map<LONG, CDIBPtr> mosaics;
    CDIBPtr& mosaic = mosaics[size.cx];
    if (!mosaic) mosaic = RawMosaicOf(SceneImage(size.cx, size.cy, PixelFormat::RGBA64));
    return mosaic;
}

CDIBPtr Demosaiced(SIZE size) {
    return DemosaicRAW(Mosaic(size), Mosaic(size)->GetRect(), RawContext(), false, {});
}

CDevelopParams Recipe(const Controls& controls, SIZE size) {
    CDevelopParams params;
    for (const char* name : controls) ControlNamed(name).apply(params, size);
    return params;
}

double StatusBytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    double kilobytes = 0;
    for (std::string word; status >> word;) {
        if (word == key) status >> kilobytes;
    }
    return kilobytes * 1024;
}

// Also counts the peak memory beyond what was held before, in 64-bit images of the source's size.
void TimeDevelop(benchmark::State& state, const Controls& controls, SIZE size, int threads, bool withDemosaic) {
    const CDIBPtr source = withDemosaic ? Mosaic(size) : Demosaiced(size);
    const CDevelopParams params = Recipe(controls, size);
    CDevelopRenderContext context = RawContext();
    context.demosaic = withDemosaic;
    const platform::ScopedProcessorCount processors(threads);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double held = StatusBytes("VmRSS:");
    for (auto _ : state) {
        if (!Develop(source, params, context)) state.SkipWithError("The develop failed");
    }
    state.counters["peak_images"] = (StatusBytes("VmHWM:") - held) / static_cast<double>(source->GetImageSize());
}

// Renders once, and then after each change in turn, with one processor.
void TimeRenders(benchmark::State& state, const CDevelopRenderContext& context, CDevelopParams& params,
                 void (*change)(CDevelopParams&, int step)) {
    CDevelopProcessor processor;
    processor.SetRenderContext(context);
    int step = 0;
    change(params, step);
    processor.Run(context.workingImage, params);
    for (auto _ : state) {
        change(params, ++step);
        if (!processor.Run(context.workingImage, params)) state.SkipWithError("The render failed");
    }
}

// Renders after each of a series of changes that the mode's cache covers; with `mode` Full, what that saves.
void TimeChange(benchmark::State& state, RenderMode mode, void (*change)(CDevelopParams&, int step)) {
    CDevelopRenderContext context = RawContext();
    context.demosaic = false;
    context.renderMode = mode;
    context.sourceImage = context.workingImage = Demosaiced(kQuarter);
    CDevelopParams params = Recipe(kTones, kQuarter);
    ControlNamed("Heal").apply(params, kQuarter);
    TimeRenders(state, context, params, change);
}

// A slider's exposure step in a region of a reduced working image that the geometry leaves in place, with one lens
// control on or none; each costs about what the tones of the region do.
void TimeRegionExposureStep(benchmark::State& state, const Controls& lens) {
    CDevelopRenderContext context = RawContext();
    context.demosaic = false;
    context.renderMode = RenderMode::DetailCache;
    context.sourceImage = Demosaiced(kFull);
    context.workingImage = Demosaiced(kQuarter);
    context.region = {1200, 800, 1800, 1200};
    CDevelopParams params = Recipe(Controls{"Exposure", "WhiteBalance", "Vibrance", "ToneCurve"}, kQuarter);
    for (const char* name : lens) ControlNamed(name).apply(params, kQuarter);
    TimeRenders(state, context, params,
                [](CDevelopParams& changed, int step) { changed.Exposure.Exposure = 0.4 + 0.01 * (step % 20); });
}

void ChangeSharpening(CDevelopParams& params, int step) {
    params.Sharpening.Active = 1;
    params.Sharpening.Amount = 50 + step % 50;
}

void ChangeStraightening(CDevelopParams& params, int step) {
    params.Rotation.Active = 1;
    params.Rotation.StraightenAngle = 1 + step % 5;
}

void MoveLiveStroke(CDevelopParams& params, int step) {
    static const CDIBPtr mask = FlatImage(kQuarter.cx, kQuarter.cy, PixelFormat::Gray8, {0.8});
    params.CloneHeal.CacheImage = mask;
    params.CloneHeal.CacheRect = {1000, 800, 1200 + step % 50, 1000};
    params.CloneHeal.CachePoint1 = {300, 200};
}

void ChangeExposure(CDevelopParams& params, int step) {
    params.Exposure.Exposure = 0.2 + 0.01 * (step % 50);
}

// The detail preview of a region of a large RGB picture under a lens, a straightening and a crop, with a tone brush
// and, if `detailBrush`, a sharpening brush. Sharpening changes run on the kept image; exposure changes rebuild it.
void TimeDetailRegion(benchmark::State& state, bool detailBrush, void (*change)(CDevelopParams&, int step)) {
    static const CDIBPtr source = SceneImage(kFull.cx, kFull.cy, PixelFormat::BGR24);
    CDevelopRenderContext context;
    context.renderMode = RenderMode::DetailCache;
    context.sourceImage = source;
    context.workingImage = SceneImage(kQuarter.cx, kQuarter.cy, PixelFormat::BGR24);
    context.region = {1200, 800, 1800, 1200};
    CDevelopParams params = Recipe({"Distortion", "Straighten", "Crop", "Sharpening", "LocalExposure"}, kFull);
    params.Rotation.StraightenAngle = -3;
    params.Sharpening.Amount = 40;
    if (detailBrush) LeftHalfAdjustment(params.DetailBrushes, kFull).Sharpness = 60;
    TimeRenders(state, context, params, change);
}

// A preview as the host asks for it, and a slider that moves one small step per render.
struct Preview {
    const char* name;
    RenderMode mode;
    bool hold = false;
    bool region = false;
};

const Preview kPreviews[] = {
    {"WorkingImage", RenderMode::WorkingImage},
    {"DetailCache", RenderMode::DetailCache},
    {"DetailCacheRegion", RenderMode::DetailCache, false, true},
    {"GeometryCache", RenderMode::GeometryCache},
    {"GeometryCacheHeld", RenderMode::GeometryCache, true},
    {"RetouchCache", RenderMode::RetouchCache},
};

struct Slider {
    const char* name;
    void (*step)(CDevelopParams& params, int step);
};

const Slider kSliders[] = {
    {"Exposure", [](CDevelopParams& p, int i) { p.Exposure.Exposure = 0.3 + 0.01 * (i % 50); }},
    {"Shadows", [](CDevelopParams& p, int i) { p.Lighting.Simple.Shadows = 0.3 + 0.01 * (i % 50); }},
    {"Sharpening", [](CDevelopParams& p, int i) { p.Sharpening.Amount = 40 + i % 50; }},
    {"TuningBrush", [](CDevelopParams& p, int i) { p.TuningBrushes.Adjustments[0].Exposure = 0.5 + 0.01 * (i % 50); }},
    {"DetailBrush", [](CDevelopParams& p, int i) { p.DetailBrushes.Adjustments[0].Sharpness = 40 + i % 50; }},
    {"Straighten", [](CDevelopParams& p, int i) { p.Rotation.StraightenAngle = -3 + 0.05 * (i % 50); }},
    {"LateralColour",
     [](CDevelopParams& p, int i) { p.ChromaticAberration.Active = 1, p.ChromaticAberration.nRedCyan = 20 + i % 50; }},
};

// Tones, lighting, detail, red-eye, geometry and a brush of each family, as a user's recipe might hold them.
CDevelopParams SliderRecipe(SIZE size) {
    CDevelopParams p;
    p.Exposure.Active = 1, p.Exposure.Exposure = 0.3;
    p.Lighting.Active = 1, p.Lighting.UseStoredCurves = 0, p.Lighting.Mode = 0, p.Lighting.Simple.Shadows = 0.3;
    p.Sharpening.Active = 1, p.Sharpening.Amount = 40;
    p.NoiseReduction.Active = 1, p.NoiseReduction.Luma = 0.3;
    p.RedEye.Active = 1, p.RedEye.EyePositions = {{0.3, 0.35}}, p.RedEye.EyeSizes = {0.05};
    p.RedEye.EyeDarkeningAmounts = {0.8};
    p.Rotation.Active = 1, p.Rotation.StraightenAngle = -3;
    p.LensDistortion.Active = 1, p.LensDistortion.nCorrection = -30;
    p.Crop.Active = 1, p.Crop.Left = 0.1, p.Crop.Top = 0.1, p.Crop.Right = 0.9, p.Crop.Bottom = 0.9;
    LeftHalfAdjustment(p.TuningBrushes, size).Exposure = 0.5;
    LeftHalfAdjustment(p.DetailBrushes, size).Sharpness = 40;
    return p;
}

// A preview reused while one slider moves: each render after a step, the processor's caches kept.
void TimeSliderStep(benchmark::State& state, const Preview& preview, const Slider& slider) {
    CDevelopRenderContext context = RawContext();
    context.demosaic = false;
    context.renderMode = preview.mode;
    context.hold = preview.hold;
    context.sourceImage = context.workingImage = Demosaiced(kQuarter);
    if (preview.region)
        context.region = {kQuarter.cx / 3, kQuarter.cy / 3, kQuarter.cx / 3 + 600, kQuarter.cy / 3 + 400};
    CDevelopParams params = SliderRecipe(kQuarter);
    CDevelopProcessor processor;
    processor.SetRenderContext(context);
    int step = 0;
    // The first step may switch a section on; the steps timed are the slider's own.
    slider.step(params, step);
    processor.Run(context.workingImage, params);
    for (auto _ : state) {
        slider.step(params, ++step);
        if (!processor.Run(context.workingImage, params) && processor.GetRenderStatus() != RenderStatus::NothingToDo)
            state.SkipWithError("The render failed");
    }
}

template <class... Arguments>
void Register(const std::string& name, Arguments... arguments) {
    benchmark::RegisterBenchmark(name.c_str(), arguments...)->UseRealTime()->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    // A stage costs the difference from the neutral render.
    Register("Stage/Neutral", TimeDevelop, Controls{}, kFull, 8, false);
    Register("Stage/Demosaic", TimeDevelop, Controls{}, kFull, 8, true);
    for (const Control& control : AllControls()) {
        Register(std::string("Stage/") + control.name, TimeDevelop, Controls{control.name}, kFull, 8, false);
    }
    for (const int threads : {1, 8}) {
        Register("RenderCore/threads:" + std::to_string(threads), TimeDevelop,
                 Controls{"Exposure", "Vibrance", "ToneCurve"}, kFull, threads, false);
    }
    Register("FullRecipe/6MP", TimeDevelop, kFullRecipe, kQuarter, 8, true);
    Register("FullRecipe/24MP", TimeDevelop, kFullRecipe, kFull, 8, true);
    Register("Sharpen/Full", TimeChange, RenderMode::Full, ChangeSharpening);
    Register("Sharpen/DetailCache", TimeChange, RenderMode::DetailCache, ChangeSharpening);
    Register("ExposureStep/Region", TimeRegionExposureStep, Controls{});
    Register("ExposureStep/Region+Vignette", TimeRegionExposureStep, Controls{"Vignette"});
    Register("ExposureStep/Region+RedShift", TimeRegionExposureStep, Controls{"RedShift"});
    Register("Straighten/Full", TimeChange, RenderMode::Full, ChangeStraightening);
    Register("Straighten/GeometryCache", TimeChange, RenderMode::GeometryCache, ChangeStraightening);
    // The working image shows no geometry: a geometry step there costs what a tone step does.
    Register("Exposure/WorkingImage", TimeChange, RenderMode::WorkingImage, ChangeExposure);
    Register("Straighten/WorkingImage", TimeChange, RenderMode::WorkingImage, ChangeStraightening);
    Register("LiveStroke/Full", TimeChange, RenderMode::Full, MoveLiveStroke);
    Register("LiveStroke/RetouchCache", TimeChange, RenderMode::RetouchCache, MoveLiveStroke);
    for (const bool detailBrush : {false, true}) {
        const std::string brush = detailBrush ? "/WithDetailBrush" : "/WithoutDetailBrush";
        Register("DetailRegion/Sharpen" + brush, TimeDetailRegion, detailBrush, ChangeSharpening);
        Register("DetailRegion/Rebuild" + brush, TimeDetailRegion, detailBrush, ChangeExposure);
    }
    for (const Preview& preview : kPreviews) {
        for (const Slider& slider : kSliders) {
            Register(std::string("SliderStep/") + preview.name + "/" + slider.name, TimeSliderStep, preview, slider);
        }
    }
    return true;
}();

}  // namespace
}  // namespace ovk::bench
