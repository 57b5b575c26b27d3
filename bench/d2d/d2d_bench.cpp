// The effects at 24 megapixels and 64 bits, with the most memory that the process held during each.
#include <benchmark/benchmark.h>

#include <fstream>

#include "common/pimage/d2d/add_color.h"
#include "common/pimage/d2d/dehaze.h"
#include "common/pimage/d2d/direct2d_manager.h"
#include "common/pimage/d2d/effect_renderer.h"
#include "common/pimage/d2d/effects/effect_denoise.h"
#include "common/pimage/d2d/effects/effect_local_tone_map.h"
#include "common/pimage/d2d/photo_effect.h"
#include "common/pimage/d2d/skin_tune.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

// The photo is made on the first call and then kept until the process ends. At 8 bytes a pixel it
// takes 192 MB, which is part of every peak_MB figure.
const CDIBPtr& Photo() {
    static const CDIBPtr photo = test::SceneImage(6000, 4000, PixelFormat::RGBA64);
    return photo;
}

// On Linux, writing 5 here lowers the process's recorded peak to what it holds now. The temporary
// stream is flushed and closed at the end of the statement, so the reset has happened when the
// function returns.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << 5;
}

// VmHWM is given in units of 1024 bytes, while the answer is in millions of bytes: 1,000,000
// becomes 1024. If the key isn't found, the reading fails and the answer is 0.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != "VmHWM:") continue;
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes * 1024 / 1e6;
}

// The order matters: the photo and the manager are made before the peak is reset, so that memory
// used only while making them isn't charged to the effect. The peak is read after the loop and so
// covers all iterations.
void Measure(benchmark::State& state, platform::FunctionRef<CDIBPtr(const CDIBPtr&)> render) {
    const CDIBPtr& photo = Photo();
    CDirect2DManager::CreateInstance();
    ResetPeakMemory();
    for (auto _ : state) {
        if (!render(photo)) state.SkipWithError("no image");
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

template <class Filter>
void MeasureFilter(benchmark::State& state, typename Filter::Params params) {
    // A new filter is built on each iteration, so its construction is part of the time.
    Measure(state, [&](const CDIBPtr& photo) { return Filter().Run(photo, params); });
}

template <class Effect>
void MeasureEffect(benchmark::State& state, platform::FunctionRef<void(ID2D1Effect&)> configure) {
    // The renderer too is new for each iteration, so preparing the effect and setting its values
    // are timed along with the rendering.
    Measure(state, [&](const CDIBPtr& photo) {
        CD2DEffectRenderer renderer(true);
        // Without an effect there is nothing to configure; Render is still called, and a null
        // result from it makes Measure report an error.
        if (const auto effect = renderer.Prepare(photo, Effect::Register, Effect::kClassId)) configure(*effect);
        return renderer.Render();
    });
}

// One level of the tone map is one hybrid smooth and its blur. The argument is the radius in pixels.
void HybridSmooth(benchmark::State& state) {
    using Effect = CD2DEffectLocalToneMap;
    MeasureEffect<Effect>(state, [&](ID2D1Effect& effect) {
        // SetValue takes the size of the property from the argument's type. The benchmark argument
        // is a 64-bit integer, so it must be converted to the 4-byte type that the property has.
        effect.SetValue(Effect::kRadius, static_cast<float>(state.range(0)));
        effect.SetValue(Effect::kMultiscaleLevels, UINT32{1});
    });
}

// The argument is the quality level.
void Denoise(benchmark::State& state) {
    using Effect = CD2DEffectDenoise;
    MeasureEffect<Effect>(state, [&](ID2D1Effect& effect) {
        effect.SetValue(Effect::kImageSize, ToVector(Photo()->GetSize()));
        effect.SetValue(Effect::kQualityLevel, static_cast<UINT32>(state.range(0)));
    });
}

// The argument is the radius setting in percent.
void SkinTune(benchmark::State& state) {
    CSkinTuneParams params;
    params.m_smoothing = params.m_glow = 0.5f;
    // The percentage becomes a fraction: 0 gives 0.0 and 100 gives 1.0.
    params.m_radius = static_cast<float>(state.range(0)) / 100.0f;
    MeasureFilter<CSkinTune>(state, params);
}

void Dehaze(benchmark::State& state) {
    CDehazeParams params;
    params.m_amount = 0.5f;
    MeasureFilter<CDehaze>(state, params);
}

void PhotoEffect(benchmark::State& state) {
    MeasureFilter<CPhotoEffect>(state, {});
}

void AddColor(benchmark::State& state) {
    MeasureFilter<CAddColor>(state, {});
}

// Wall time decides the iteration count and is the main figure; the CPU column then counts all
// threads of the process, so comparing the two shows how parallel an effect is.
void InWallTime(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
}

BENCHMARK(HybridSmooth)->Arg(4)->Arg(100)->Apply(InWallTime);
BENCHMARK(SkinTune)->Arg(0)->Arg(100)->Apply(InWallTime);
BENCHMARK(Dehaze)->Apply(InWallTime);
BENCHMARK(Denoise)->Arg(0)->Arg(1)->Apply(InWallTime);
BENCHMARK(PhotoEffect)->Apply(InWallTime);
BENCHMARK(AddColor)->Apply(InWallTime);

}  // namespace
}  // namespace ovk
