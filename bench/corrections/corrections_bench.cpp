/*
 * Times the develop corrections in two ways: whole filters, described as cases with a name and a
 * callback that fills in the parameters, and single inner steps, driven by hand-written benchmark
 * functions. The hand-written ones prepare images, curves and processors before their loop, so
 * that only the step itself is timed, and hand each result to DoNotOptimize so that the compiler
 * can't drop the work. Their arguments choose the radius, the pixel format or the code path, and
 * the registration below each function lists the values that are run.
 */
#include <benchmark/benchmark.h>

#include "bench/support/filter_benchmark.h"
#include "common/pimage/develop/corrections/color/advanced_color_processor.h"
#include "common/pimage/develop/corrections/demosaic/demosaic.h"
#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "common/pimage/develop/corrections/lens/vignette_correction.h"
#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "platform/parallel.h"
#include "tests/support/test_mosaics.h"

namespace ovk::bench {
namespace {

// The demosaic cases differ only in these arguments, and RGBA64 is the one format they ask for. A
// columnStep of 1 is the default; "DemosaicTiled" passes 2 with the same pattern and quality as
// "DemosaicMedian3", so the two times show what the step changes.
test::FilterCase Demosaic(std::string name, std::uint32_t pattern, DemosaicQuality quality, int columnStep = 1) {
    // Captures by value, since the callback is kept in the returned case and runs after the
    // arguments are gone.
    const auto configure = [=](CDemosaikParams& params, SIZE) {
        params.cfaPattern = pattern;
        params.quality = quality;
        params.columnStep = columnStep;
    };
    return test::Case<CDemosaik>(std::move(name), configure, {.formats = {PixelFormat::RGBA64}});
}

const FilterBenchmarks kFilters{Demosaic("DemosaicFast", test::kRGGB, DemosaicQuality::Fast),
                                Demosaic("DemosaicMedian3", test::kRGGB, DemosaicQuality::Median3x3),
                                Demosaic("DemosaicMedian5", test::kRGGB, DemosaicQuality::Median5x5),
                                Demosaic("DemosaicTiled", test::kRGGB, DemosaicQuality::Median3x3, 2),
                                Demosaic("Demosaic6x6", kPattern6x6, DemosaicQuality::Median3x3),
                                test::Case<CLocalContrastEnhancement>("LocalContrast", [](auto& params, SIZE) {
                                    // Both curves are flat, with 256 equal entries, so the gain
                                    // looked up doesn't depend on the picture's content.
                                    params.whiteCurve.assign(256, 1.3);
                                    params.blackCurve.assign(256, 1.1);
                                    params.whiteRadius = 2000;
                                    params.blackRadius = 400;
                                    params.weightMode = LevelsWeightMode::GIWO;
                                })};

const FilterBenchmarks kLensAndTuning{
    test::Case<CVignetteCorrection>("Vignette", [](auto& params, SIZE) { params.strength = 60; }),
    test::Case<CDNGLensCorrection>("Warp", [](auto& params, SIZE) { params.warpParams.planes[0].radial[1] = -0.1; }),
    test::Case<CDevelopTuningPartIII>("Tuning", [](auto& params, SIZE) {
        // The assignment runs from right to left and sets all three strengths to 0.5, so the one
        // time covers the three effects together.
        params.ClarityStrength = params.SoftFocusStrength = params.VignetteStrength = 0.5;
    })};

// The argument is the radius.
void LevelsStep(benchmark::State& state) {
    // Static, because the library may call this function several times for each argument while it
    // settles on an iteration count; the 24-megapixel picture is made once and shared by all
    // radii.
    static const CDIBPtr grey = test::SceneImage(k24Megapixels.cx, k24Megapixels.cy, PixelFormat::Gray8);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            LevelsWeightedStep(*grey, static_cast<int>(state.range()), LevelsWeightMode::GIWO, {}));
    }
}
// Wall time is used because the default CPU time covers only the benchmark's own thread and would
// miss work done on others.
BENCHMARK(LevelsStep)->Arg(4)->Arg(100)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The pixel loop of local contrast alone, on one thread and level images made beforehand. The arguments are the pixel
// format, the tone-table switch and whether the output histogram is counted.
void LocalContrastLoop(benchmark::State& state) {
    // The limit lasts as long as this object, so it has to be a named variable that outlives the
    // loop.
    const platform::ScopedProcessorCount processors(1);
    const auto format = static_cast<PixelFormat>(state.range(0));
    const CDIBPtr src = test::SceneImage(3000, 2000, format);
    const CDIBPtr levels = test::SceneImage(3000, 2000, PixelFormat::Gray8);
    CLocalContrastEnhancementParams params;
    for (int i = 0; i < 256; ++i) {
        // The white curve rises from 0.9 to 1.5375 (0.9 + 255 / 400) and the black curve from 1.0
        // to 1.255, so neighbouring levels get different gains, unlike the flat curves of the
        // whole-filter case.
        params.whiteCurve.push_back(0.9 + i / 400.0);
        params.blackCurve.push_back(1.0 + i / 1000.0);
    }
    params.channelMix = 60;
    params.toneTableMode = state.range(1) != 0;
    LevelCounts counts{};
    for (auto _ : state) {
        // The same grey image serves as both level images. A null pointer in place of the counts
        // is what turns the histogram off.
        benchmark::DoNotOptimize(
            ApplyLevels(*src, {levels, levels}, params, src->GetRect(), state.range(2) != 0 ? &counts : nullptr, {}));
    }
}
// Three formats, two table settings and two histogram settings give 12 runs.
BENCHMARK(LocalContrastLoop)
    ->ArgsProduct({{static_cast<int>(PixelFormat::Gray8), static_cast<int>(PixelFormat::BGR24),
                    static_cast<int>(PixelFormat::RGBA64)},
                   {0, 1},
                   {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The arguments are the mode and the local saturation.
void ColorProcessorPixel(benchmark::State& state) {
    CAdvancedColorProcessorParams params;
    params.Mode = static_cast<AdvancedColorMode>(state.range(0));
    params.Vibrance = 0.3f;
    CAdvancedColorProcessor processor;
    // After SkipWithError the function must return without entering the loop, or it would time a
    // processor that has no table.
    if (!processor.SetParams(params, true)) return state.SkipWithError("No table");
    const LocalColorAmounts local{.saturation = static_cast<int>(state.range(1))};
    unsigned step = 0;
    for (auto _ : state) {
        // The increment comes first and the remainder next, so red runs through 20001 to 20998,
        // then 20000, and repeats. The triple is rebuilt on each pass, so no pass starts from the
        // previous pass's result.
        Triple<int> rgb{static_cast<int>(20000 + ++step % 999), 40000, 30000};
        // A saturation of 0 selects the plain path, so the runs with 0 and 20 compare it with the
        // path that takes local amounts.
        if (local.saturation == 0) {
            processor.ProcessPixel(rgb[0], rgb[1], rgb[2]);
        } else {
            processor.ProcessPixelLocal(rgb[0], rgb[1], rgb[2], local);
        }
        benchmark::DoNotOptimize(rgb);
    }
}
// Both modes are run with each saturation, which makes four runs.
BENCHMARK(ColorProcessorPixel)->ArgsProduct({{0, 1}, {0, 20}});

}  // namespace
}  // namespace ovk::bench
