// The steps that the full develop and the previews share.

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/corrections/red_eye/red_eye.h"
#include "common/pimage/develop/render/develop_processor.h"
#include "common/pimage/develop/render/progress_shares.h"
#include "common/pimage/develop/render/raw_stages.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {

// Builds the level images, unless there are some of the source's size.
bool CDevelopProcessor::PrepareLocalContrast(const CDIBPtr& source, const CDevelopParams& params) {
    constexpr double kLevelsWeight = 5;
    CLocalContrastEnhancement& localContrast = m_core.LocalContrast();
    if (!source) return false;
    if (const CDIBPtr& levels = localContrast.GetBrighteningLevelImage();
        levels && levels->GetSize() == source->GetSize())
        return true;

    ProgressShares shares(params.PercentProgress(), kLevelsWeight + (m_context.isRaw ? 1 : 0));
    CDIBPtr image = source;
    if (m_context.isRaw) {
        CDevelopParams neutral;
        neutral.SetProgress(shares.Take(1));
        image = m_core.RenderRGB(source, neutral, {.rect = source->GetRect()});
    }
    if (!image || !ConvertTo8BitPerSample(image)) return false;

    const int side = std::min(image->GetWidth(), image->GetHeight());
    const bool legacy = params.Lighting.LegacyResponseCurves != 0;
    DropLevels();
    localContrast.EnableCache(true);
    return localContrast.ApplyDirect(image, side / 2, legacy ? side / 2 : side / 10,
                                     legacy ? LevelsSource::Luminance : LevelsSource::MinimumAndMaximum,
                                     shares.Take(kLevelsWeight));
}

bool CDevelopProcessor::PrepareLightingIfActive(const CDIBPtr& source, const CDevelopParams& params) {
    return !IsLightingActive(params) || PrepareLocalContrast(source, params);
}

// The kept map serves any image of its size. An empty map if it cannot be built, and none if the progress callback
// stops it.
std::optional<CDIBPtr> CDevelopProcessor::GetEdgeMap(const CDIBPtr& image, const CDevelopParams& params) {
    if (m_edgeMap && m_edgeMap->GetSize() == image->GetSize()) return m_edgeMap;
    WatchedProgress progress(params.RowProgress());
    m_edgeMap = BuildEdgeMap(image, params, static_cast<float>(m_context.renderScale), progress.Get());
    if (progress.Stopped()) return std::nullopt;
    return m_edgeMap;
}

// Runs the RAW core's first phase, and makes `request` that of the second. The edge map is built only for a recipe
// that defringes, as the core finds fringes in any map it is given; without one the second phase still renders.
CDIBPtr CDevelopProcessor::RenderCameraPhase(const CDIBPtr& image, const CDevelopParams& params,
                                             RenderRequest& request) {
    RenderRequest first = request;
    first.statistics = false;
    first.phases = RawPhases::Camera;
    CDIBPtr working = m_core.RenderRAW(image, params, first);
    if (!working) return {};

    request.phases = RawPhases::Rendering;
    if (working->GetSize() != image->GetSize()) request.fullSize = image->GetSize();
    if (!IsDefringeActive(params)) return working;
    const std::optional<CDIBPtr> fringes = GetEdgeMap(working, params);
    if (!fringes) return {};
    request.fringeMap = *fringes;
    return working;
}

// RAW data is rendered in two passes, with the fringes found between them. One pass with both phases gives the same
// pixels unless the clipping or the mask is shown, as each pass shows them on its own output; the working-image
// preview takes one pass whenever it needs no fringes.
bool CDevelopProcessor::RendersRawInTwoPasses(const CDevelopParams& params) const {
    if (!m_context.isRaw) return false;
    if (IsDefringeActive(params)) return true;
    return m_context.renderMode != RenderMode::WorkingImage && (m_context.ShowClipping || m_context.maskOverlay);
}

// The render cores.
CDIBPtr CDevelopProcessor::RenderTones(const CDIBPtr& image, const CDevelopParams& params, RenderRequest request) {
    request.statistics = m_context.statistics;
    if (!RendersRawInTwoPasses(params)) return m_core.RenderRGB(image, params, request);

    CDevelopParams pass = params;
    pass.SetProgress(params.PercentProgress().Part(0.0, 0.5));
    const CDIBPtr working = RenderCameraPhase(image, pass, request);
    pass.SetProgress(params.PercentProgress().Part(0.5, 1.0));
    return working ? m_core.RenderRAW(working, pass, request) : CDIBPtr();
}

CDIBPtr CDevelopProcessor::ToOutputDepth(CDIBPtr image) const {
    return !m_context.eightBitOutput || ConvertTo8BitPerSample(image) ? image : CDIBPtr();
}

// `markedSize` is the size of the source on which the eyes were marked.
CDIBPtr CDevelopProcessor::RemoveRedEyes(const CDIBPtr& image, const CDevelopParams& params, SIZE markedSize,
                                         const ImagePart& part, bool inPlace) const {
    if (!params.RedEye.Active) return image;
    CRedEyeParams record;
    record.eyePositions = params.RedEye.EyePositions;
    record.eyeSizes = params.RedEye.EyeSizes;
    record.darkeningAmounts = params.RedEye.EyeDarkeningAmounts;
    record.m_allowInPlace = inPlace;
    record.SetProgress(params.PercentProgress());
    CDevelopRedEye filter({.imageSize = markedSize,
                           .fullSize = part.size,
                           .region = part.rect,
                           .geometry = &params,
                           .rawRotation = m_context.FileRotation(),
                           .rawMirror = m_context.FileMirror()});
    return filter.Run(image, record);
}

}  // namespace ovk
