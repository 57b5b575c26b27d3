#include "common/pimage/develop/retouch/clone_heal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/pimage/develop/core/setting_tests.h"
#include "common/pimage/develop/retouch/gamma_gains.h"
#include "common/pimage/develop/retouch/patch_placement.h"
#include "common/pimage/develop/retouch/placed_stroke.h"
#include "common/pimage/develop/retouch/repair_brush.h"
#include "common/pimage/develop/retouch/repair_instructions.h"
#include "common/pimage/develop/retouch/stroke_mask.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "platform/text.h"

namespace ovk {
namespace {

bool SameStroke(const std::wstring& a, const std::wstring& b) {
    return platform::EqualsNoCase(a, b);
}

// The multipliers relative to the largest of the three colours; 1 for one that is not known.
SampleGains RelativeGains(SampleGains gains) {
    const double largest = std::max({gains[0], gains[1], gains[2]});
    for (double& gain : gains)
        gain = gain > 0.0 && largest > 0.0 && std::isfinite(gain / largest) ? gain / largest : 1.0;
    return gains;
}

SampleGains Reciprocals(SampleGains gains) {
    for (double& gain : gains) gain = 1.0 / gain;
    return gains;
}

// Like UnionRect, but a rectangle without pixels counts too.
RECT Enclose(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT SquareAround(POINT center, std::int64_t reach) {
    return InflateRect({center.x, center.y, center.x, center.y}, reach, reach);
}

// The squares around the points, of the side that clone and heal work on.
RECT Footprint(const PlacedStroke& stroke) {
    const std::int64_t reach = std::int64_t{stroke.diameter} + stroke.feather;
    RECT bounds;
    for (const POINT point : stroke.points) bounds = UnionRect(bounds, SquareAround(point, reach));
    return bounds;
}

// All that a stroke with at least one point may change.
RECT BoundsOf(const PlacedStroke& stroke, const CDIB& image) {
    return IntersectRect(Footprint(stroke), image.GetRect());
}

bool Heals(const PlacedStroke& stroke) {
    return stroke.tool == CRepairToolInstructions::kHealTool ||
           stroke.tool == CRepairToolInstructions::kExternalHealTool;
}

CDIBPtr MaskOf(const PlacedStroke& stroke, const CDIB& image, const RECT& window) {
    return PaintStrokeMask(image, window, stroke.points, stroke.diameter, stroke.feather);
}

CDIBPtr Clone(const CDIBPtr& image, const PlacedStroke& stroke) {
    const RECT bounds = BoundsOf(stroke, *image);
    const auto source = ClipOffsetRect(bounds, stroke.offset, {}, image->GetSize());
    if (!source) return image;
    const CDIBPtr mask = MaskOf(stroke, *image, bounds);
    const CDIBPtr patch = CropDIB(image, bounds);
    const bool done = mask &&
                      BlendLayer(patch, mask, CropDIB(image, source->rect), {}, OpaqueLayerAt(source->cutOff)) &&
                      BlendLayer(image, {}, patch, {}, OpaqueLayerAt({bounds.left, bounds.top}));
    return done ? image : CDIBPtr();
}

CDIBPtr Heal(const CDIBPtr& image, const PlacedStroke& stroke, Progress progress) {
    const bool external = stroke.tool == CRepairToolInstructions::kExternalHealTool;
    const ExternalHealFunction hook = ExternalHealHook;
    CRepairBrushParams params;
    params.m_rect = BoundsOf(stroke, *image);
    params.m_offset = stroke.offset;
    if (!CalcRepairRects(image, params) || (external && !hook)) return image;

    const RECT maskWindow = external ? image->GetRect() : params.m_rect;
    params.m_mask = MaskOf(stroke, *image, maskWindow);
    if (!params.m_mask) return {};
    params.m_maskOrigin = {maskWindow.left, maskWindow.top};
    params.m_feather = stroke.feather;
    params.m_brushSize = stroke.diameter;
    params.m_points = stroke.points;
    DensifyPolyline(params.m_points);
    params.m_allowInPlace = true;
    params.SetProgress(progress);
    return external ? hook(params, image) : CRepairBrush().Run(image, params);
}

// Answers the image with the stroke in it, which is mostly `image` itself. Empty on failure or cancellation.
CDIBPtr ApplyStroke(const CDIBPtr& image, PlacedStroke stroke, Progress progress) {
    std::erase_if(stroke.points, [&](POINT point) { return !PtInRect(image->GetRect(), point); });
    if (stroke.points.empty()) return image;
    return Heals(stroke) ? Heal(image, stroke, progress) : Clone(image, stroke);
}

LONG ClampedSum(LONG a, LONG b) {
    return platform::Saturate(std::int64_t{a} + b);
}

// The square of a clone's stamp, which an odd brush begins a pixel further up and to the left.
RECT StampAround(const PlacedStroke& stroke, POINT point) {
    const std::int64_t before = std::int64_t{stroke.feather} + (std::int64_t{stroke.diameter} + 1) / 2;
    const std::int64_t after = std::int64_t{stroke.feather} + stroke.diameter / 2;
    return {platform::Saturate(point.x - before), platform::Saturate(point.y - before),
            platform::Saturate(point.x + after), platform::Saturate(point.y + after)};
}

bool Reaches(POINT point, std::int64_t radius, const RECT& rect) {
    const std::int64_t dx = std::int64_t{point.x} - std::max(rect.left, std::min(point.x, rect.right));
    const std::int64_t dy = std::int64_t{point.y} - std::max(rect.top, std::min(point.y, rect.bottom));
    return std::abs(dx) < radius && std::abs(dy) < radius && dx * dx + dy * dy < radius * radius;
}

}  // namespace

std::wstring CCloneHealCacheMgr::GetStroke(int index) const {
    return index >= 0 && index < std::ssize(m_strokes) ? m_strokes[index] : std::wstring();
}

void CCloneHealCacheMgr::Commit(CDIBPtr image, std::vector<std::wstring> strokes) {
    m_image = std::move(image);
    m_strokes = std::move(strokes);
}

void CCloneHealCacheMgr::DiscardIfStale(const CDevelopParams* params) {
    if (params && std::ranges::mismatch(m_strokes, params->CloneHeal.Strokes).in1 != m_strokes.end()) Discard();
}

bool IsCloneHealCacheCurrent(const CCloneHealCacheMgr& cache, const CDevelopParams& params) {
    return std::ranges::equal(cache.GetStrokes(), params.CloneHeal.Strokes, SameStroke);
}

CDIBPtr ApplyCloneHeal(const CDevelopRenderContext& context, const CDevelopParams& params, CCloneHealCacheMgr& cache,
                       SIZE sourceSize, const CDevelopCropParams* cropOverride) {
    if (!cache.GetImage() || IsCloneHealCacheCurrent(cache, params)) return cache.GetImage();
    if (!IsCloneHealActive(params)) {
        cache.SetImage({});
        return {};
    }

    StrokePlacer placer(context, params, sourceSize, cropOverride);
    const SampleGains gains = RelativeGains(context.rawSettings.channelMultipliers);
    CDIBPtr image =
        context.isRaw ? GammaEncodeWithGains(cache.GetImage(), gains) : CDIBFactory::CloneDIB(cache.GetImage());

    const std::vector<std::wstring>& held = cache.GetStrokes();
    std::vector<std::wstring> applied = held;
    for (std::size_t index = 0; image && index < params.CloneHeal.Strokes.size(); ++index) {
        const std::wstring& text = params.CloneHeal.Strokes[index];
        if (index < held.size() && SameStroke(held[index], text)) continue;
        if (auto stroke = placer.Place(text)) image = ApplyStroke(image, std::move(*stroke), params.RowProgress());
        applied.push_back(text);
    }
    if (!image || (context.isRaw && !GammaDecodeWithGains(image, Reciprocals(gains)))) return {};

    image->AddFlags(DIBFlags::Retouched);
    cache.Commit(image, std::move(applied));
    return image;
}

RECT CalcCloneHealSourceRect(const CDevelopRenderContext& context, const RECT& requested, const CDevelopParams& params,
                             SIZE sourceSize) {
    if (!IsCloneHealActive(params)) return requested;
    StrokePlacer placer(context, params, sourceSize);
    RECT needed = requested;
    // A stroke may copy what an earlier one painted, so the strokes are asked from the last back whether they reach
    // the region or anything that a later stroke reads.
    const std::vector<std::wstring>& strokes = params.CloneHeal.Strokes;
    for (auto text = strokes.rbegin(); text != strokes.rend(); ++text) {
        const auto stroke = placer.Place(*text);
        if (!stroke) continue;
        if (Heals(*stroke)) {
            // A heal takes its colours and its texture from the whole of its rectangle and of that rectangle's source.
            const RECT footprint = Footprint(*stroke);
            if (IsRectEmpty(IntersectRect(footprint, needed))) continue;
            needed = Enclose(needed, Enclose(footprint, OffsetRect(footprint, stroke->offset.x, stroke->offset.y)));
            continue;
        }
        const int radius = platform::Saturate(std::int64_t{stroke->diameter} / 2 + stroke->feather);
        // The brush is cut to the short side of the image that it is painted on, so the region must be as wide and
        // tall as the brush wherever the picture is.
        const int brush = std::max(stroke->diameter, stroke->feather);
        const RECT reached = needed;
        for (const POINT point : stroke->points) {
            // A feather blurs the disc out to the corners of its square.
            const bool reaches = stroke->feather > 0 ? !IsRectEmpty(IntersectRect(StampAround(*stroke, point), reached))
                                                     : Reaches(point, radius, reached);
            if (!reaches) continue;
            const RECT footprint = SquareAround(point, radius);
            // A clone reads nothing from the last row and column of its image, so one more of each must follow.
            const RECT source = OffsetRect(footprint, stroke->offset.x, stroke->offset.y);
            needed = Enclose(
                needed, Enclose(Enclose(footprint, SquareAround(point, brush)),
                                {source.left, source.top, ClampedSum(source.right, 1), ClampedSum(source.bottom, 1)}));
        }
    }
    return needed;
}

}  // namespace ovk
