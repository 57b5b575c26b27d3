// The preview for retouching, which also shows the stroke that is being drawn.

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/render/develop_processor.h"
#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/develop/retouch/patch_placement.h"
#include "common/pimage/develop/settings/selective_masks.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/paste.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// From the stroke image's pixels to those of an image of another width, or back.
POINT Scaled(POINT point, double toWidth, double fromWidth) {
    const double scale = toWidth / fromWidth;
    return {platform::Saturate(point.x * scale + 0.5), platform::Saturate(point.y * scale + 0.5)};
}

// `rect` of the whole, from an image that holds `region` of it.
CDIBPtr CropFromRegion(const CDIBPtr& image, const RECT& region, const RECT& rect) {
    return CropDIB(image, OffsetRect(rect, -std::int64_t{region.left}, -std::int64_t{region.top}));
}

// The stroke image over the stroke's rectangle, at the size and depth of `target`.
CDIBPtr StrokeMask(const CDevelopCloneHealParams& stroke, int workingWidth, const CDIB& target) {
    const CDIB& image = *stroke.CacheImage;
    const POINT first = Scaled({stroke.CacheRect.left, stroke.CacheRect.top}, image.GetWidth(), workingWidth);
    const POINT last = Scaled({stroke.CacheRect.right, stroke.CacheRect.bottom}, image.GetWidth(), workingWidth);
    const CDIBPtr part = CropDIB(stroke.CacheImage, IntersectRect({first.x, first.y, last.x, last.y}, image.GetRect()));
    const CDIBPtr mask =
        part && part->GetSize() != target.GetSize() ? CResample::ResampleDIB(part, target.GetSize()) : part;
    return ConvertPixelFormat(mask, target.Is16BitPerSample() ? PixelFormat::Gray16 : PixelFormat::Gray8);
}

}  // namespace

CDIBPtr CDevelopProcessor::RenderWithRetouchCache(const CDIBPtr& input, const CDevelopParams& params) {
    const CDevelopCloneHealParams& stroke = params.CloneHeal;
    const RECT region = RegionOf(*input);
    std::optional<PlacedPatch> source;
    if (stroke.CacheImage && !IsRectEmpty(stroke.CacheRect)) {
        const auto inWorking = [&](POINT point) {
            return Scaled(point, input->GetWidth(), stroke.CacheImage->GetWidth());
        };
        source = ClipOffsetRect(stroke.CacheRect, inWorking(stroke.CachePoint1), inWorking(stroke.CachePoint2),
                                input->GetSize());
    }
    if (stroke.CacheImage && !source) return {};

    const CDIBPtr base = m_retouchCache ? m_retouchCache : RenderRetouchedImage(input, params, region, {});
    if (!base) return {};
    if (!m_context.hold) m_retouchCache = base;

    // A live stroke is shown alone, so only its rectangle is worked on.
    const RECT shown = source ? stroke.CacheRect : region;
    CDIBPtr image = source ? CropFromRegion(base, region, shown) : CDIBFactory::CloneDIB(base);
    const CDIBPtr cloned = source ? CDIBFactory::CloneDIB(image) : CDIBPtr();
    if (image) image = RemovePreviewRedEyes(image, params, {WorkingSize(), shown}, true);
    if (image && source) {
        const CDIBPtr patch = RenderStrokeSource(input, base, params, source->rect);
        const CDIBPtr mask = StrokeMask(stroke, input->GetWidth(), *image);
        PasteDIB(cloned, patch, source->cutOff);
        if (!patch || !mask || !BlendLayer(image, mask, cloned, {}, {.opacityPercent = 100})) return {};
    }
    return image ? ApplyPreviewDetail(image, params, {shown, WorkingSizeUnlessOf(*image), true}) : CDIBPtr();
}

// The pixels that a live stroke copies. They are cut from `base` if that shows them as they will look where they land.
CDIBPtr CDevelopProcessor::RenderStrokeSource(const CDIBPtr& input, const CDIBPtr& base, const CDevelopParams& params,
                                              const RECT& source) {
    const CDevelopCloneHealParams& stroke = params.CloneHeal;
    const RECT region = RegionOf(*input);
    const std::optional<SIZE> maskSize = GetFirstSelectiveMaskSize(AdjustmentFamily::Tuning, params);
    const bool strokesHidden = !stroke.Active && !stroke.Strokes.empty();
    if (RectContains(region, source) && !maskSize && !strokesHidden) return CropFromRegion(base, region, source);

    POINT maskOffset;
    if (maskSize) {
        const POINT from = Scaled(stroke.CachePoint1, maskSize->cx, stroke.CacheImage->GetWidth());
        const POINT to = Scaled(stroke.CachePoint2, maskSize->cx, stroke.CacheImage->GetWidth());
        maskOffset = {platform::Saturate(std::int64_t{to.x} - from.x), platform::Saturate(std::int64_t{to.y} - from.y)};
    }
    CDevelopParams withStrokes = params;
    withStrokes.CloneHeal.Active = 1;
    withStrokes.m_dest.Release();
    // The level images and the edge map of this render must not serve, or come from, the picture that is shown.
    const auto forget = [&] {
        if (strokesHidden) DropLevels();
        m_edgeMap.Release();
    };
    forget();
    CDIBPtr patch = RenderRetouchedImage(input, withStrokes, source, maskOffset);
    forget();
    return patch;
}

CDIBPtr CDevelopProcessor::RenderRetouchedImage(CDIBPtr image, const CDevelopParams& params, const RECT& region,
                                                POINT maskOffset) {
    if (IsCloneHealActive(params)) {
        if (!m_cloneHealCache->GetImage()) {
            if (m_context.cloneHealCache && m_context.cloneHealCache->GetImage()) {
                m_cloneHealCache = m_context.cloneHealCache;
            } else {
                m_cloneHealCache->Commit(image, {});
            }
        }
        image = ApplyCloneHeal(m_context, params, *m_cloneHealCache, ScaledSourceSize());
        if (image && image->GetSize() != WorkingSize()) image = CResample::ResampleDIB(image, WorkingSize());
    }
    if (!image || !PrepareLightingIfActive(image, params)) return {};
    image = RenderTones(image, params, {.rect = region, .maskOffset = maskOffset});
    // The record's destination is of the whole image's size, and the caller's to change.
    if (image && image == params.m_dest) image = CropDIB(image, region);
    return ToOutputDepth(image);
}

}  // namespace ovk
