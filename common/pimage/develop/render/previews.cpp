// The previews that work from the context's working image, or keep all but the detail or all but the geometry.

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/develop/render/develop_processor.h"
#include "common/pimage/develop/render/raw_stages.h"
#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/develop/settings/selective_masks.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/resample/resample.h"
#include "platform/rect.h"

namespace ovk {
namespace {

CDIBPtr CropUnlessWhole(const CDIBPtr& image, const RECT& rect) {
    return !image || rect == image->GetRect() ? image : CropDIB(image, rect);
}

// The vignette follows the crop's box while the crop is on but not yet made, and the whole image otherwise. The image
// is changed.
CDIBPtr ApplyPostCropVignette(const CDIBPtr& image, const CDevelopParams& params, bool cropped) {
    CDevelopTuningPartIIIParams record;
    record.VignetteStrength = params.PostCropVignette.Strength;
    record.VignetteRadius = params.PostCropVignette.Radius;
    record.VignetteFeathering = params.PostCropVignette.Feathering;
    record.VignetteRoundness = params.PostCropVignette.Roundness;
    record.m_allowInPlace = true;
    if (!cropped && IsCropActive(params)) record.FrameRect = CalcCropRect(image->GetSize(), params.Crop);
    return CDevelopTuningPartIII().Run(image, record);
}

}  // namespace

CDIBPtr CDevelopProcessor::RenderFromWorkingImage(const CDevelopParams& params) {
    if (m_context.quality == RenderQuality::Quick && !m_context.hold && !NeedsDetailStage(params, m_context) &&
        m_core.AreLightingHistogramsValid()) {
        m_status = RenderStatus::NothingToDo;
        return {};
    }
    const CDIBPtr& working = m_context.workingImage;
    if (!working || ((IsLightingActive(params) || m_context.localContrast) && !PrepareLocalContrast(working, params)))
        return {};

    const RECT region = RegionOf(*working);
    CDIBPtr image = ToOutputDepth(RenderTones(working, params, {.rect = region}));
    if (image && !m_context.redEyeOff && !(m_context.maskOverlay && params.HasTuningMask())) {
        image = RemovePreviewRedEyes(image, params, {WorkingSize(), region}, true);
    }
    return image ? ApplyPreviewDetail(image, params, {region, WorkingSizeUnlessOf(*image), true}) : CDIBPtr();
}

CDIBPtr CDevelopProcessor::RenderWithDetailCache(const CDIBPtr& input, const CDevelopParams& params) {
    if (m_context.quality == RenderQuality::Quick && !m_context.hold) {
        m_status = RenderStatus::NothingToDo;
        return {};
    }
    if (!m_context.workingImage) return {};
    const RECT region = RegionOf(ChangesGeometry(params, m_context) ? *m_context.workingImage : *input);
    if (!m_detailCache) {
        const std::optional<CDevelopParams> placed = WithMasksPlaced(params);
        m_detailCache = BuildDetailCache(input, placed ? *placed : params, region);
    }
    if (!m_detailCache) return {};

    const std::optional<CDevelopParams> placed = WithMasksPlaced(params, AdjustmentFamily::Detail);
    const CDIBPtr result = m_detail.ApplyNoiseReductionAndSharpening(m_detailCache, placed ? *placed : params,
                                                                     {region, WorkingSizeUnlessOf(*m_detailCache)});
    return result == m_detailCache ? CDIBFactory::CloneDIB(result) : result;
}

CDIBPtr CDevelopProcessor::BuildDetailCache(const CDIBPtr& input, const CDevelopParams& params, const RECT& region) {
    m_cacheQuality = m_context.quality;
    CDIBPtr image = input;
    if (ChangesGeometry(params, m_context)) {
        if (!PrepareLightingIfActive(m_context.workingImage, params)) return {};
        m_core.FitLightingTo(m_context.workingImage, params);
        image = PrepareRegionSource(params, region);
    } else {
        image = CorrectedInput(input, params);
        // The lighting reads the working image as the corrections leave it, as the full develop's does.
        if (!image ||
            !PrepareLightingIfActive(input == m_context.workingImage ? image : m_context.workingImage, params))
            return {};
    }
    if (image)
        image = ToOutputDepth(RenderTones(image, params, {.rect = region, .fullSize = WorkingSizeUnlessOf(*image)}));
    return image ? RemovePreviewRedEyes(image, params, {WorkingSize(), region}, true) : CDIBPtr();
}

// The input with the corrections that the geometry stage makes in place and the committed strokes, after them as in the
// full develop, on a picture that does not hold them. The input itself when there are none.
CDIBPtr CDevelopProcessor::CorrectedInput(const CDIBPtr& input, const CDevelopParams& params) {
    if (m_corrected.image && m_corrected.from == input && m_corrected.fromFlags == input->GetFlags())
        return m_corrected.image;
    m_corrected = {};
    CDIBPtr image = input;
    if (NeedsGeometryStage(params, m_context))
        image = m_geometry.GeometryTransform(input, params, {}, params.PercentProgress());
    if (image && IsCloneHealActive(params) && !image->HasFlags(DIBFlags::Retouched))
        image = RetouchOnce(image, params, m_context, image->GetSize());
    if (image && image != input) m_corrected = {image, input, input->GetFlags()};
    return image;
}

// A copy of the recipe whose masks lie over the developed picture as the full develop lays them, for a geometry that
// moves the picture; a region then reads its own window of them. Nothing when the masks already lie right. Masks placed
// for an earlier call serve again while their placement would come out the same.
std::optional<CDevelopParams> CDevelopProcessor::WithMasksPlaced(const CDevelopParams& params,
                                                                 std::optional<AdjustmentFamily> family) {
    if (!ChangesGeometry(params, m_context)) return std::nullopt;
    CDevelopRenderContext whole = m_context;
    whole.renderMode = RenderMode::Full;
    whole.region = {};
    std::optional<CDevelopParams> placed(params);
    m_placedMasks.PlaceInto(*placed, whole, family);
    return placed;
}

// The region of the working image, made afresh from the full-size source with geometry and retouching.
CDIBPtr CDevelopProcessor::PrepareRegionSource(const CDevelopParams& params, const RECT& region) {
    const CDIBPtr& source = m_context.sourceImage;
    if (!source) return {};
    const SIZE full = source->GetSize();
    const SIZE developed = CalcGeometryOutputSize(full, params, m_context);
    const RECT wanted = DevelopedRect(region, developed);
    const RECT needed =
        GeometryReverseTransformROI(params, m_context, full, CalcCloneHealSourceRect(m_context, wanted, params, full));

    CDIBPtr image;
    if (NeedsLensWarp(*source, m_context)) {
        const RECT read = CalcLensWarpSourceRect({full, needed}, m_context);
        image = ApplyLensWarp(CropUnlessWhole(source, read), m_context, params.RowProgress(), ImagePart{full, read});
        image = CropUnlessWhole(image, OffsetRect(needed, -read.left, -read.top));
    } else {
        image = CropUnlessWhole(source, needed);
    }
    image = m_geometry.GeometryTransformROI(image, params, {full, needed}, wanted, image != source);
    const SIZE size{RectWidth(region), RectHeight(region)};
    return !image || image->GetSize() == size ? image : CResample::ResampleDIB(image, size);
}

// The context's region of a picture developed from the full-size source, at the region's size in working-image pixels.
CDIBPtr CDevelopProcessor::RegionOfDeveloped(const CDIBPtr& developed) const {
    const RECT& region = m_context.region;
    if (!developed || IsRectEmpty(region)) return developed;
    const CDIBPtr image = CropUnlessWhole(developed, DevelopedRect(region, developed->GetSize()));
    const SIZE size{RectWidth(region), RectHeight(region)};
    return !image || image->GetSize() == size ? image : CResample::ResampleDIB(image, size);
}

// `region`, in working-image pixels, over a developed picture of the size `developed`.
RECT CDevelopProcessor::DevelopedRect(const RECT& region, SIZE developed) const {
    const SIZE working = WorkingSize();
    return {MulDiv(region.left, developed.cx, working.cx), MulDiv(region.top, developed.cy, working.cy),
            MulDiv(region.right, developed.cx, working.cx), MulDiv(region.bottom, developed.cy, working.cy)};
}

CDIBPtr CDevelopProcessor::RenderWithGeometryCache(const CDIBPtr& input, const CDevelopParams& params) {
    if (!m_geometryCache) m_geometryCache = BuildGeometryCache(input, params);
    CDIBPtr image = m_geometry.GeometryTransform(m_geometryCache, params, {.skipVignette = true, .geometryOnly = true},
                                                 params.PercentProgress());
    if (image && IsPostCropVignetteActive(params)) image = ApplyPostCropVignette(image, params, m_context.hold);
    if (!image || !params.RedEye.Active) return image;

    CDevelopParams shown = params;
    if (!m_context.hold) shown.Crop.Active = 0;
    return RemovePreviewRedEyes(image, shown, {image->GetSize(), image->GetRect()}, true);
}

CDIBPtr CDevelopProcessor::BuildGeometryCache(const CDIBPtr& input, CDevelopParams params) {
    m_cacheQuality = m_context.quality;
    m_edgeMap.Release();
    CDIBPtr image = NeedsLensWarp(*input, m_context) ? ApplyLensWarp(input, m_context, params.RowProgress()) : input;
    if (image && IsVignetteActive(params)) image = m_geometry.ApplyVignetteCorrection(image, params, image != input);
    if (image && NeedsColourLensCorrection(params)) image = m_geometry.CorrectLensColour(image, params);
    if (image && IsCloneHealActive(params) && m_context.sourceImage && !image->HasFlags(DIBFlags::Retouched))
        image = RetouchOnce(image, params, m_context, ScaledSourceSize());
    if (!image || !PrepareLightingIfActive(image, params)) return {};

    const RAWRenderSettings& raw = m_context.rawSettings;
    if (m_context.isRaw && m_context.hold && (raw.mirror != 0 || raw.rotation % 360 != 0)) {
        for (CSelectiveAdjustmentGroup* group : params.GetSelectiveAdjustmentGroups()) {
            if (!UnrotateGroupMasks(*group, raw.rotation, raw.mirror != 0)) return {};
        }
    }
    image = ToOutputDepth(RenderTones(image, params, {.rect = image->GetRect(), .skipVignette = true}));
    return image ? ApplyPreviewDetail(image, params, {.rect = image->GetRect(), .inPlace = true}) : CDIBPtr();
}

// For an image that the detail stage has not seen before.
CDIBPtr CDevelopProcessor::ApplyPreviewDetail(const CDIBPtr& image, const CDevelopParams& params,
                                              const DetailRequest& request) {
    if (m_context.quality == RenderQuality::Draft || !NeedsDetailStage(params, m_context)) return image;
    m_detail.ClearCache();
    return m_detail.ApplyNoiseReductionAndSharpening(image, params, request);
}

CDIBPtr CDevelopProcessor::RemovePreviewRedEyes(const CDIBPtr& image, const CDevelopParams& params,
                                                const ImagePart& part, bool inPlace) const {
    return RemoveRedEyes(image, params, m_context.sourceImage ? m_context.sourceImage->GetSize() : part.size, part,
                         inPlace);
}

RECT CDevelopProcessor::RegionOf(const CDIB& image) const {
    return IsRectEmpty(m_context.region) ? image.GetRect() : m_context.region;
}

SIZE CDevelopProcessor::WorkingSize() const {
    return m_context.workingImage ? m_context.workingImage->GetSize() : SIZE{};
}

std::optional<SIZE> CDevelopProcessor::WorkingSizeUnlessOf(const CDIB& image) const {
    return image.GetSize() == WorkingSize() ? std::nullopt : std::optional(WorkingSize());
}

// The size at which a preview's strokes are placed.
SIZE CDevelopProcessor::ScaledSourceSize() const {
    if (!m_context.sourceImage) return WorkingSize();
    const auto scaled = [&](LONG side) { return platform::SaturateFloor(side * m_context.sourceScale); };
    return {scaled(m_context.sourceImage->GetWidth()), scaled(m_context.sourceImage->GetHeight())};
}

}  // namespace ovk
