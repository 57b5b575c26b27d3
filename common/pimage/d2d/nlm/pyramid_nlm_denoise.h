#pragma once

#include "common/pimage/d2d/nlm/cached_dib.h"
#include "common/pimage/d2d/nlm/nlm_color.h"
#include "common/pimage/d2d/nlm/nlm_denoise_params.h"
#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// The develop pipeline's noise reduction: non-local means on every level of a pyramid, with a lighter denoise
// blended back along edges. Colour images of any depth go through 16-bit planes, whose test of similarity is strict:
// fine noise is averaged away, while noise above about 1 % of the range is only lessened by the median.
//
// A failure or cancellation gives an empty handle, and so does a cancellation in the lighter denoise: a caller that
// keeps what it is given would otherwise keep a picture without the blend. A failure there leaves the full denoise
// without the blend.
//
// What an object remembers is not keyed by the source. Without m_useCache it serves one run. With it, it serves any
// number on one source, and EnableCache(false) readies it for another; a result may then be the cached image, and
// must not be written to.
class CPyramidNLMDenoise final : public ImageFilter<CPyramidNLMDenoiseParams> {
public:
    CPyramidNLMDenoise();

    bool EnableCache(bool enable) override;

private:
    CDIBPtr Filter(const CDIBPtr& src, CPyramidNLMDenoiseParams& params) override;

    CDIBPtr RemoveNoise(const CDIBPtr& src, const Params& params);
    CDIBPtr RemoveNoiseThroughCache(const CDIBPtr& src, const Params& params);
    CDIBPtr RecombineDetail(const CDIBPtr& unfiltered, const CDIBPtr& denoised, const Params& params);
    CDIBPtr BuildPreserveDetailMask(const CDIBPtr& unfiltered, const Params& params);
    // Sets `stopped` if the progress callback answered 0.
    CDIBPtr BuildDetailPreserveImage(const CDIBPtr& unfiltered, const Params& params, bool& stopped);

    CCachedDIBWithParamsDetailPreserve m_detailPreserveCache;
    CCachedDIBWithParamsNoiseRemoved m_noiseRemovedCache;
    CCachedDIBWithParamsPreserveDetailMask m_preserveDetailMaskCache;
    ChromaPlanes m_denoisedChroma;  // Spares the lighter denoise two of its three planes.
};

}  // namespace ovk
