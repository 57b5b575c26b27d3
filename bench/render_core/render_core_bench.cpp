// The two render cores at 24 megapixels, with a neutral recipe and with a busy one, on 1 and on 8 threads.
#include <benchmark/benchmark.h>

#include "platform/parallel.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// Turns on adjustments from several groups, including one under a mask, so that a render has to do
// far more than with the neutral recipe.
void MakeBusy(CDevelopParams& params) {
    On(params.Exposure).Exposure = 0.4;
    params.Exposure.HighlightRecovery = 0.5;
    params.Exposure.FillLight = 0.2;
    params.Exposure.Contrast = params.Exposure.Vibrance = 20;
    On(params.WhiteBalance).AsShot = 0;
    params.WhiteBalance.Temperature = 6000;
    On(params.ToneCurves).RGB.Gamma = 1.1;
    // The mask has a tenth of the photo's width and height, so it does not match the image pixel
    // for pixel.
    Under(params.TuningGradients, LeftHalfMask(600, 400)).Exposure = -0.5;
}

void Render(benchmark::State& state, PixelFormat format, bool raw) {
    RenderRig rig(raw);
    // The first argument is the busy flag, the second the thread count, in the order that Cases
    // names them.
    if (state.range(0)) MakeBusy(rig.params);
    rig.context.rawSettings.maxSampleValue = 65535;
    const CDIBPtr source = SceneImage(6000, 4000, format);
    const platform::ScopedProcessorCount threads(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        if (!rig.Render(source)) state.SkipWithError("The render failed");
    }
}

void Cases(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"busy", "threads"})->ArgsProduct({{0, 1}, {1, 8}});
    // A fixed count of two iterations replaces the library's own search for a count, which keeps
    // these long renders bounded.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}

BENCHMARK_CAPTURE(Render, Rgb8, PixelFormat::BGR24, false)->Apply(Cases);
// Rgb16 and Raw get the same pixel format and differ only in the flag passed to the rig.
BENCHMARK_CAPTURE(Render, Rgb16, PixelFormat::RGBA64, false)->Apply(Cases);
BENCHMARK_CAPTURE(Render, Raw, PixelFormat::RGBA64, true)->Apply(Cases);

}  // namespace
}  // namespace ovk::test
