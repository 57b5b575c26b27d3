/*
 * Heals a stroke by building a patch and blending it over the destination through the mask. The
 * patch joins two parts: fine detail from the source rectangle, and smooth colours drawn in from
 * around the stroke. Both rectangles are clipped first, so that the patch, its mask and the area
 * it covers agree in size.
 */
#include "common/pimage/develop/retouch/repair_brush.h"

#include "common/pimage/develop/retouch/outside_in.h"
#include "common/pimage/develop/retouch/stroke_mask.h"
#include "common/pimage/develop/retouch/tent_blur.h"
#include "common/pimage/develop/retouch/texture.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "common/pimage/image/convert/convert.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// The blur's radius as a share of the brush's diameter: a brush of 50 pixels gives 10.
constexpr double kBaseRadiusPerBrush = 0.2;

// The two rectangles along one axis.
struct RepairSpan {
    LONG destination;
    LONG source;
    LONG length;
};

// Clips one axis so that both stretches lie within 0 to `limit`. Begin 10, end 50, offset -30 and
// limit 100 give source 0, destination 30 and length 20: the first 20 pixels have no source and
// drop out. Sums are in 64 bits so that they cannot overflow, and a positive length means that the
// results fit a LONG.
std::optional<RepairSpan> ClipSpan(std::int64_t begin, std::int64_t end, std::int64_t offset, std::int64_t limit) {
    const std::int64_t source = std::max<std::int64_t>(begin + offset, 0);
    const std::int64_t destination = std::max<std::int64_t>(source - offset, 0);
    const std::int64_t length = std::min(std::min(end, limit) - destination, std::min(end + offset, limit) - source);
    if (length <= 0) return std::nullopt;
    return RepairSpan{static_cast<LONG>(destination), static_cast<LONG>(source), static_cast<LONG>(length)};
}

// `rect` of the source, with the stroke filled smoothly from its surroundings.
CDIBPtr SurroundingColors(const CDIBPtr& src, const RECT& rect, const CRepairBrushParams& params) {
    COutsideInParams fill;
    fill.m_brushSize = params.m_brushSize;
    // Only limits what is written. The points stay in pixels of the whole source, and rays can
    // fetch colours from outside the rectangle.
    fill.m_rect = rect;
    fill.m_points = params.m_points;
    return TentBlur(COutsideIn().Run(src, fill), params.m_brushSize * kBaseRadiusPerBrush, params.RowProgress());
}

CDIBPtr FineDetail(const CDIBPtr& patch, const CDIBPtr& mask, int brushSize) {
    CExtractTextureParams extract;
    // The brightness is averaged under the mask, by the routine for the patch's sample depth; a
    // negative answer ends the work without a texture.
    extract.m_level = patch->Is16BitPerSample() ? AverageBrightness64(patch, mask) : AverageBrightness24(patch, mask);
    if (extract.m_level < 0) return {};
    const CDIBPtr texture = CExtractTexture().Run(patch, extract);
    HighPassTexture(patch, texture, extract.m_level, brushSize);
    return texture;
}

}  // namespace

std::optional<RepairRects> CalcRepairRects(const CDIBPtr& image, const CRepairBrushParams& params) {
    if (!image) return std::nullopt;
    const auto x = ClipSpan(params.m_rect.left, params.m_rect.right, params.m_offset.x, image->GetWidth());
    const auto y = ClipSpan(params.m_rect.top, params.m_rect.bottom, params.m_offset.y, image->GetHeight());
    if (!x || !y) return std::nullopt;
    const RECT shape{0, 0, x->length, y->length};
    return RepairRects{OffsetRect(shape, x->destination, y->destination), OffsetRect(shape, x->source, y->source)};
}

// Everything is read from `src` before the final blend, the only write to `work`. That order lets
// the two be one image, and leaves `work` untouched when an earlier step fails.
bool HealRegion(const CDIBPtr& work, const CDIBPtr& src, const CRepairBrushParams& params) {
    const auto rects = CalcRepairRects(src, params);
    // The rectangles are tested first because a null `src` yields none, which keeps the format
    // test from dereferencing it.
    if (!rects || (src->GetFormat() != PixelFormat::BGR24 && src->GetFormat() != PixelFormat::RGBA64)) return false;
    const RECT area = rects->destination;
    const POINT origin = params.m_maskOrigin;
    // Moves the area into the mask's own pixels: a left edge of 120 with the mask's origin at 100
    // starts at column 20.
    const CDIBPtr mask = CropDIB(params.m_mask, OffsetRect(area, -std::int64_t{origin.x}, -std::int64_t{origin.y}));
    const CDIBPtr sourcePatch = CropDIB(src, rects->source);
    if (!mask || !sourcePatch) return false;

    // Feathering softens only the blend; the texture's brightness below is still measured under
    // the unblurred mask.
    const CDIBPtr softMask = params.m_feather >= 1 ? TentBlur(mask, params.m_feather, params.RowProgress()) : mask;
    const CDIBPtr coverage = ConvertPixelFormat(softMask, MaskFormatFor(*src));
    if (!coverage) return false;

    CRepairParams repair;
    repair.m_texture = FineDetail(sourcePatch, mask, params.m_brushSize);
    repair.m_base = SurroundingColors(src, area, params);
    const CDIBPtr patch = CRepair().Run(sourcePatch, repair);
    return patch && BlendLayer(work, {}, patch, coverage, OpaqueLayerAt({area.left, area.top}));
}

CRepairBrush::CRepairBrush()
    : ImageFilter({.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}, .supportsAlpha = false}) {}

CDIBPtr CRepairBrush::Filter(const CDIBPtr& src, CRepairBrushParams& params) {
    // Without permission to work in place, the healing goes into a clone and the caller's image
    // keeps its pixels.
    const CDIBPtr work = params.m_allowInPlace ? src : CDIBFactory::CloneDIB(src);
    return HealRegion(work, src, params) ? work : CDIBPtr();
}

}  // namespace ovk
