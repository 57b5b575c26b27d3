// What every decoded photo goes through, at 12 megapixels to be read against the Copy row. All write into an image
// that already exists. The quarter turn, whose argument is the number of threads, should take at most four copies.
#include <benchmark/benchmark.h>

#include <cstring>

#include "common/pimage/image/paste.h"
#include "common/pimage/image/rotate.h"
#include "common/pimage/image/ycbcr.h"
#include "platform/parallel.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

// 4032 x 3024 is 12,192,768 pixels.
constexpr int kWidth = 4032;
constexpr int kHeight = 3024;
constexpr int kTileSide = 512;

CDIBPtr Photo(PixelFormat format = PixelFormat::BGR24) {
    return test::NoiseImage(kWidth, kHeight, format);
}

// Runs the operation once per iteration. ClobberMemory makes the compiler treat the written pixels
// as observed, so it cannot drop or postpone the writes whose result nobody reads.
void Measure(benchmark::State& state, auto operation) {
    for (auto _ : state) {
        operation();
        benchmark::ClobberMemory();
    }
    // The product starts from the 64-bit iteration count, so it does not overflow an int after a
    // few hundred rounds.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void Copy(benchmark::State& state) {
    const CDIBPtr src = Photo();
    // The destination is filled with pixels before the timing starts, so the first iteration does
    // not also pay for touching fresh memory.
    const CDIBPtr dst = Photo();
    Measure(state, [&] { std::memcpy(dst->GetBits(), src->GetBits(), src->GetImageSize()); });
}

void YCbCrToBGR(benchmark::State& state) {
    const CDIBPtr planes[] = {Photo(PixelFormat::Gray8), Photo(PixelFormat::Gray8), Photo(PixelFormat::Gray8)};
    const CDIBPtr dst = Photo();
    Measure(state, [&] {
        for (int y = 0; y < kHeight; ++y) {
            CYCbCrToRGB::ConvertRow(planes[0]->GetRow(y), planes[1]->GetRow(y), planes[2]->GetRow(y), dst->GetRow(y),
                                    kWidth, 3);
        }
    });
}

void PasteTiles(benchmark::State& state) {
    const CDIBPtr tile = test::NoiseImage(kTileSide, kTileSide, PixelFormat::BGR24);
    const CDIBPtr dst = Photo();
    Measure(state, [&] {
        // Eight columns by six rows make 48 pastes. The last column starts at 3584 and the last
        // row at 2560, so those tiles overhang the image and PasteDIB has to clip them to 448
        // columns and 464 rows.
        for (int y = 0; y < kHeight; y += kTileSide) {
            for (int x = 0; x < kWidth; x += kTileSide) PasteDIB(dst, tile, {x, y});
        }
    });
}

void QuarterTurn(benchmark::State& state) {
    const CDIBPtr src = Photo();
    // This untimed turn only provides a destination of the right shape; the timed call writes over
    // it.
    const CDIBPtr dst = RotateDIB(src, 90);
    const platform::ScopedProcessorCount threads(static_cast<int>(state.range(0)));
    Measure(state, [&] { RotateDIBPixels(src, dst, 90); });
}

BENCHMARK(Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(YCbCrToBGR)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteTiles)->Unit(benchmark::kMillisecond);
// With eight threads the work leaves the calling thread, so wall time is reported instead of that
// thread's CPU time.
BENCHMARK(QuarterTurn)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovk
