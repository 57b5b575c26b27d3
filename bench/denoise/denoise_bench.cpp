/*
 * Lists the noise removal filters to be timed, each as a case with a name and, where needed, a
 * callback that sets its strength.
 */
#include "bench/support/filter_benchmark.h"
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "common/pimage/filters/denoise/hybrid_noise_removal.h"
#include "common/pimage/filters/denoise/pyramid_noise_removal.h"

namespace ovk {
namespace {

using test::Case;

// One amount drives both luma and colour, so the half and full cases change the two together. The
// callback copies the values, as it outlives this call.
test::FilterCase NLM(const char* name, float amount, float preserveDetail) {
    return Case<CPyramidNLMDenoise>(name, [=](auto& params, SIZE) {
        params.m_lumaAmount = params.m_colorAmount = amount;
        params.m_preserveDetail = preserveDetail;
    });
}

const bench::FilterBenchmarks kFilters{
    Case<CHybridNoiseRemoval>("HybridNoiseRemoval",
                              [](auto& params, SIZE) {
                                  params.m_windowSize = 18;
                                  // Luma and chroma share one threshold, and the case runs in both
                                  // listed formats, so the cost of each depth can be compared
                                  // under equal settings.
                                  params.m_lumaThreshold = params.m_chromaThreshold = 0.3;
                              },
                              {.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}}),
    Case<CPyramidNoiseRemoval>("PyramidNoiseRemoval"),
    NLM("NLMHalf", 0.5f, 0.0f),
    NLM("NLMFullPreservingDetail", 1.0f, 0.5f),
};

}  // namespace
}  // namespace ovk
