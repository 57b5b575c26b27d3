#include "bench/support/filter_benchmark.h"
#include "common/pimage/filters/denoise/hybrid_noise_removal.h"
#include "common/pimage/filters/denoise/pyramid_noise_removal.h"

namespace ovk {
namespace {

using test::Case;

const bench::FilterBenchmarks kFilters{
    Case<CHybridNoiseRemoval>("HybridNoiseRemoval",
                              [](auto& params, SIZE) {
                                  params.m_windowSize = 18;
                                  params.m_lumaThreshold = params.m_chromaThreshold = 0.3;
                              },
                              {.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}}),
    Case<CPyramidNoiseRemoval>("PyramidNoiseRemoval"),
};

}  // namespace
}  // namespace ovk
