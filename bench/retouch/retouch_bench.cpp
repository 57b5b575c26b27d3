// One more stroke on a 24-megapixel image should cost little more than the copy that the stage makes of it.
#include <benchmark/benchmark.h>

#include "bench/support/filter_benchmark.h"
#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/develop/retouch/outside_in.h"
#include "common/pimage/develop/retouch/texture.h"
#include "tests/support/test_images.h"
#include "tests/support/test_strokes.h"

namespace ovk {
namespace {

using bench::k24Megapixels;
using test::Case;

// A straight line from (2000, 1500) that falls one pixel for every two across. Twenty points 15
// apart end at (2285, 1642), because 285 / 2 is cut to 142.
std::vector<POINT> Path(int points, int spacing) {
    std::vector<POINT> path;
    for (int index = 0; index < points; ++index) path.push_back({2000 + index * spacing, 1500 + index * spacing / 2});
    return path;
}

// The first argument is the number of strokes, and the second their tool.
void Strokes(benchmark::State& state, PixelFormat format, bool raw) {
    const CDIBPtr image = test::NoiseImage(k24Megapixels.cx, k24Megapixels.cy, format);
    CDevelopRenderContext context;
    context.isRaw = raw;
    CDevelopParams params;
    params.CloneHeal.Active = 1;
    const test::Stroke stroke{static_cast<int>(state.range(1)), Path(20, 15), {400, 300}, 100, 0.3f};
    // The same stroke is repeated, so the strokes overlap completely. The time for 11 less the
    // time for 1, divided by ten, is the cost of one more stroke.
    params.CloneHeal.Strokes.assign(state.range(0), test::StrokeText(k24Megapixels, stroke));
    for (auto _ : state) {
        // A new cache in each iteration means that no stroke applied in an earlier one can be
        // reused.
        CCloneHealCacheMgr cache;
        cache.SetImage(image);
        if (!ApplyCloneHeal(context, params, cache, k24Megapixels)) state.SkipWithError("the stage failed");
    }
}

// The baseline for Strokes: one clone of an image of the same size and format. DoNotOptimize keeps
// the otherwise unused result alive.
void Copy(benchmark::State& state, PixelFormat format) {
    const CDIBPtr image = test::NoiseImage(k24Megapixels.cx, k24Megapixels.cy, format);
    for (auto _ : state) benchmark::DoNotOptimize(CDIBFactory::CloneDIB(image));
}

void InMilliseconds(benchmark::internal::Benchmark* run) {
    run->UseRealTime()->Unit(benchmark::kMillisecond);
}

void CountsAndTools(benchmark::internal::Benchmark* run) {
    // Two stroke counts times two tools give four rows for each capture.
    InMilliseconds(
        run->ArgNames({"strokes", "tool"})
            ->ArgsProduct({{1, 11}, {CRepairToolInstructions::kCloneTool, CRepairToolInstructions::kHealTool}}));
}

BENCHMARK_CAPTURE(Copy, BGR24, PixelFormat::BGR24)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Strokes, BGR24, PixelFormat::BGR24, false)->Apply(CountsAndTools);
BENCHMARK_CAPTURE(Copy, RGBA64, PixelFormat::RGBA64)->Apply(InMilliseconds);
BENCHMARK_CAPTURE(Strokes, Raw, PixelFormat::RGBA64, true)->Apply(CountsAndTools);

const bench::FilterBenchmarks kFilters{
    Case<CExtractTexture>("ExtractTexture"),
    Case<CRepair>("Repair",
                  [](auto& params, SIZE size) {
                      // Both members share one noise image of the source's size. It is made while
                      // the parameters are built, so its cost is not timed.
                      params.m_texture = params.m_base = test::NoiseImage(size.cx, size.cy, PixelFormat::BGR24);
                  }),
};

// The 1000 points run from (2000, 1500) to (2999, 1999), and the rectangle leaves about 100
// pixels, the brush size, around them. Change the path and the rectangle together.
void SetStroke(COutsideInParams& params, SIZE) {
    params.m_brushSize = 100;
    params.m_points = Path(1000, 1);
    params.m_rect = {1900, 1400, 3100, 2100};
}

// Only the full size is registered because the positions are fixed: in a 3000 x 2000 image the
// rectangle would reach past the right and bottom edges.
const bench::FilterBenchmarks kAlongStroke(k24Megapixels, {Case<COutsideIn>("OutsideIn", SetStroke)});

}  // namespace
}  // namespace ovk
