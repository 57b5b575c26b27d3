/*
 * Runs the RAW-only filters: demosaicing, the lens warp and a blurred edge map. Demosaicing and
 * warping flag their results, and DemosaicRAW and NeedsLensWarp read those flags so that a step is
 * not repeated. ApplyLensWarp does not look at the flag itself, so its callers must ask
 * NeedsLensWarp first.
 */
#include "common/pimage/develop/render/raw_stages.h"

#include "common/pimage/develop/corrections/demosaic/demosaic.h"
#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {
namespace {

CDNGLensCorrectionParams LensWarpRecord(const CDevelopRenderContext& context, const std::optional<ImagePart>& part) {
    CDNGLensCorrectionParams record;
    record.warpParams = context.rawSettings.renderParams.lensWarp;
    // A cut-out needs its place in the whole picture; without a part the record keeps its
    // defaults.
    if (part) {
        record.sourceRect = part->rect;
        record.fullWidth = part->size.cx;
        record.fullHeight = part->size.cy;
    }
    return record;
}

}  // namespace

CDIBPtr DemosaicRAW(const CDIBPtr& source, const RECT& rect, const CDevelopRenderContext& context, bool takeWhole,
                    Progress progress) {
    const RAWRenderSettings& raw = context.rawSettings;
    // Answers the same object, not a copy. A crop is demosaiced whatever the flag says.
    if (takeWhole && source->HasFlags(DIBFlags::Demosaiced)) return source;
    const CDIBPtr mosaic = takeWhole ? source : CropDIB(source, rect);
    // The row factor is a divisor below, so zero must stop here.
    if (!mosaic || raw.rowFactor < 1 || !progress.Report(0, 1)) return {};

    CDemosaikParams record;
    record.m_autoConvert = false;
    // Bands count groups of rows: 3001 rows with a factor of 2 give 1500, leaving the odd row out.
    record.m_bandEnd = mosaic->GetHeight() / raw.rowFactor;
    record.SetProgress(progress);
    record.cfaPattern = static_cast<std::uint32_t>(raw.cfaPattern);
    record.cfaFlag = context.demosaicOption;
    record.rowStep = raw.rowFactor;
    record.columnStep = raw.columnFactor;
    record.colourCount = raw.colorChannels;
    // A gain that the decoder left out counts as 1.
    std::ranges::replace_copy(raw.channelMultipliers, record.whiteBalance.begin(), 0.0, 1.0);
    CDIBPtr result = CDemosaik().Run(mosaic, record);
    if (result) result->AddFlags(DIBFlags::Demosaiced);
    return result;
}

bool NeedsLensWarp(const CDIB& image, const CDevelopRenderContext& context) {
    return context.isRaw && !context.rawSettings.renderParams.lensWarp.IsNOPAll() &&
           !image.HasFlags(DIBFlags::LensWarped);
}

CDIBPtr ApplyLensWarp(const CDIBPtr& image, const CDevelopRenderContext& context, Progress progress,
                      const std::optional<ImagePart>& part) {
    CDNGLensCorrectionParams record = LensWarpRecord(context, part);
    record.SetProgress(progress);
    CDIBPtr result = CDNGLensCorrection().Run(image, record);
    if (result) result->AddFlags(DIBFlags::LensWarped);
    return result;
}

// Here the part is the wanted output, while ApplyLensWarp takes the rectangle that its input
// covers.
RECT CalcLensWarpSourceRect(const ImagePart& part, const CDevelopRenderContext& context) {
    return CDNGLensCorrection::CalcSourceRect(part.rect, LensWarpRecord(context, part));
}

CDIBPtr BuildEdgeMap(const CDIBPtr& image, const CDevelopParams& params, float scale, Progress progress) {
    CPlainFilterParams edges;
    edges.SetProgress(progress);
    const CDIBPtr grey = ConvertPixelFormat(CEdgeDetect().Run(image, edges), PixelFormat::Gray8);

    CGaussianBlurParams blur;
    blur.SetProgress(progress);
    // The radius shrinks with the render scale but stays at least 1: a setting of 4 gives 1.5 at
    // scale 0.25, and 0.9, raised to 1, at 0.1.
    blur.radius = std::max(1.0f, static_cast<float>(params.ChromaticAberration.nDefringeRadius) * scale + 0.5f);
    return CGaussianBlur().Run(grey, blur);
}

}  // namespace ovk
