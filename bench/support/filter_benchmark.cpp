/*
 * Turns lists of filter cases into registered benchmarks and times them. Constructing a
 * FilterBenchmarks object does the registering, so it has to happen before the library starts its
 * run. Each registered row carries its own case, size and format, and TimeFilter uses them later
 * to set up the picture, parameters and thread count outside the timed loop. The picture comes
 * from a single slot that consecutive rows share.
 */
#include "bench/support/filter_benchmark.h"

#include <benchmark/benchmark.h>

#include "platform/parallel.h"
#include "tests/support/test_images.h"

namespace ovk::bench {
namespace {

// Painting takes longer than most filters, and consecutive benchmarks mostly want the same picture.
const CDIBPtr& Scene(SIZE size, PixelFormat format) {
    // One picture is kept at a time. A call with another size or format replaces it, and
    // references returned earlier then show the new picture.
    static CDIBPtr scene;
    if (!scene || scene->GetSize() != size || scene->GetFormat() != format) {
        scene = test::SceneImage(size.cx, size.cy, format);
    }
    return scene;
}

void TimeFilter(benchmark::State& state, const test::FilterCase& filter, SIZE size, PixelFormat format) {
    const CDIBPtr& src = Scene(size, format);
    const auto params = filter.makeParams(size);
    // Holds the thread count for the rest of the function, so it covers the whole timed loop.
    const platform::ScopedProcessorCount processors(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] const auto iteration : state) {
        // A new object each time, so that no cache answers.
        if (!filter.makeFilter()->Run(src, *params)) {
            state.SkipWithError("the filter failed");
            // SkipWithError does not leave a range-based loop, so the break is needed to stop at
            // the first failure.
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * size.cx * size.cy);
}

void Register(SIZE size, std::initializer_list<test::FilterCase> filters) {
    for (const test::FilterCase& filter : filters) {
        const auto& named = filter.quirks.formats;
        // A case that names no formats runs as BGR24. The conditional yields a vector of its own,
        // which lives as long as the loop.
        for (const PixelFormat format : named.empty() ? std::vector{PixelFormat::BGR24} : named) {
            const std::string name = filter.name + '/' + testing::PrintToString(format) + '/' +
                                     std::to_string(size.cx) + 'x' + std::to_string(size.cy);
            benchmark::RegisterBenchmark(name.c_str(), TimeFilter, filter, size, format)
                ->ArgName("threads")
                ->Arg(1)
                ->Arg(8)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

FilterBenchmarks::FilterBenchmarks(std::initializer_list<test::FilterCase> filters) {
    Register(k24Megapixels, filters);
    Register({k24Megapixels.cx / 2, k24Megapixels.cy / 2}, filters);
}

FilterBenchmarks::FilterBenchmarks(SIZE size, std::initializer_list<test::FilterCase> filters) {
    Register(size, filters);
}

}  // namespace ovk::bench
