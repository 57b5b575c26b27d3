/*
 * Fills the missing colours of a mosaic in place and hands the source back, or returns null if the
 * format is not the mosaic one or the work fails or stops. The pattern and the steps choose
 * between three routes: strips for the 6x6 pattern, tiles when a step exceeds 1, and the plain
 * passes otherwise. On the strip route the samples are white balanced before the interpolation and
 * restored after it.
 */
#include "common/pimage/develop/corrections/demosaic/demosaic.h"

#include "common/pimage/develop/corrections/demosaic/bayer_demosaic.h"
#include "common/pimage/develop/corrections/demosaic/strip_demosaic.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/trace.h"

namespace ovk {
namespace {

// The strips cover the whole mosaic whatever the record's band, so the balance does too.
bool RunStripDemosaic(const CDIB& image, const CDemosaikParams& params) {
    if (image.HasFlags(DIBFlags::Demosaiced)) return true;
    const MosaicRows mosaic(image);
    const DemosaicRequest request{mosaic, kPattern6x6};
    if (!params.applyWhiteBalance) return StripDemosaic(request, params.PercentProgress());

    const auto balance = WhiteBalanceScale::From(params.whiteBalance);
    if (!balance) return false;
    ParallelRows(mosaic.Height(), [&](int row) { balance->ScaleWhiteBalance(mosaic[row], SecondGreen::Ignored); });
    // The interpolation works on differences between colours, so it has to see balanced samples.
    // On failure the function returns before the unscaling, and the rows keep their scaled values.
    if (!StripDemosaic(request, params.PercentProgress())) return false;
    ParallelRows(mosaic.Height(), [&](int row) { balance->UnscaleWhiteBalance(mosaic[row]); });
    return true;
}

bool Demosaic(const CDIB& image, const CDemosaikParams& params) {
    // The pattern is tested before the steps, so rowStep and columnStep have no effect on a 6x6
    // mosaic.
    if (params.cfaPattern == kPattern6x6) return RunStripDemosaic(image, params);
    if (params.rowStep > 1 || params.columnStep > 1) return RunTiledDemosaic(MosaicRows(image), params);
    return RunPasses(MosaicRows(image), params);
}

}  // namespace

CDemosaik::CDemosaik()
    : ImageFilter({.type = FilterType::Demosaik,
                   .nameId = 8148,
                   .formats = {MosaicLayout::kFormat},
                   .alphaMode = AlphaMode::Leave,
                   .supportsAlpha = false}) {}

bool CDemosaik::CanUseOpenCL(const CFilterParams& params) const {
    const auto* record = dynamic_cast<const CDemosaikParams*>(&params);
    return record && record->cfaPattern != kPattern6x6;
}

CDIBPtr CDemosaik::ApplyOpenCL(const CDIBPtr&, CFilterParams&, bool& fallBack) {
    fallBack = true;
    return {};
}

CDIBPtr CDemosaik::Filter(const CDIBPtr& src, CDemosaikParams& params) {
    const DeltaTimer timer(L"CDemosaik::Run");
    return src->GetFormat() == MosaicLayout::kFormat && Demosaic(*src, params) ? src : CDIBPtr();
}

}  // namespace ovk
