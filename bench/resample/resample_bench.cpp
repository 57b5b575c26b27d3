// Resampling of photo-sized images. The 6 and 24 megapixel rows of one case show how the cost grows with the size.
#include <benchmark/benchmark.h>

#include "common/pimage/filters/resample/resample.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

// The argument is the source's width; its shape is 3 : 2.
void Measure(benchmark::State& state, PixelFormat format, double scale, auto resize) {
    const int width = static_cast<int>(state.range(0));
    // A width of 3000 gives 3000 x 2000, or 6 megapixels, and 6000 gives 6000 x 4000, or 24.
    const int height = width * 2 / 3;
    const CDIBPtr src = test::SceneImage(width, height, format);
    // The cast drops any fraction, but the sizes used here come out whole: 3000 x 2000 at 1.25
    // becomes 3750 x 2500.
    const SIZE size{static_cast<LONG>(width * scale), static_cast<LONG>(height * scale)};
    for (auto _ : state) {
        if (!resize(src, size)) state.SkipWithError("no result");
    }
    // Items are source pixels, not result pixels. At a scale of 0.25 only a sixteenth as many are
    // written, so rates at different scales do not compare per output pixel.
    state.SetItemsProcessed(state.iterations() * width * height);
}

void Filter(benchmark::State& state, PixelFormat format, double scale, ResampleMethod method) {
    // Each iteration builds its own filter and record, so nothing kept in a filter object can
    // shorten the next run.
    Measure(state, format, scale, [method](const CDIBPtr& src, SIZE size) {
        CResampleParams params;
        params.m_width = size.cx;
        params.m_height = size.cy;
        params.m_method = method;
        return CResample().Run(src, params);
    });
}

// Times the static ResizeDIB, which takes a mode, whereas Filter goes through Run with a full
// parameter record.
void Preview(benchmark::State& state, ResizeMode mode) {
    Measure(state, PixelFormat::BGR24, 0.25,
            [mode](const CDIBPtr& src, SIZE size) { return CResample::ResizeDIB(src, size, mode); });
}

void PhotoSizes(benchmark::internal::Benchmark* run) {
    // Both widths run for every case, and wall time counts the work of other threads too.
    run->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// This row and the next differ only in pixel format, so together they show what 16-bit samples
// with alpha cost.
BENCHMARK_CAPTURE(Filter, LanczosHalf24, PixelFormat::BGR24, 0.5, ResampleMethod::Lanczos3)->Apply(PhotoSizes);
BENCHMARK_CAPTURE(Filter, LanczosHalf64, PixelFormat::RGBA64, 0.5, ResampleMethod::Lanczos3)->Apply(PhotoSizes);
BENCHMARK_CAPTURE(Filter, HighQualityHalf, PixelFormat::BGR24, 0.5, ResampleMethod::HighQuality)->Apply(PhotoSizes);
BENCHMARK_CAPTURE(Filter, HighQualityEnlarge, PixelFormat::BGR24, 1.25, ResampleMethod::HighQuality)->Apply(PhotoSizes);
BENCHMARK_CAPTURE(Preview, Average, ResizeMode::Average)->Apply(PhotoSizes);
BENCHMARK_CAPTURE(Preview, AverageSharpened, ResizeMode::AverageSharpened)->Apply(PhotoSizes);
BENCHMARK_CAPTURE(Preview, Nearest, ResizeMode::Nearest)->Apply(PhotoSizes);

}  // namespace
}  // namespace ovk
