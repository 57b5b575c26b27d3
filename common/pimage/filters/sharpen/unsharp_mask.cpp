/*
 * Sharpens an image by moving its luma away from a blurred copy and, if asked, limits the effect
 * to edges. Filter picks the result image and the area that it takes from the source; Sharpen then
 * copies, streams, or works from planes and their blur. LimitToEdges comes last, because it blends
 * the finished result with the untouched source. The planes, the blur and the edge mask stay in
 * the object between runs, and the planes and the mask are reused only while what they were made
 * for still matches the record.
 */
#include "common/pimage/filters/sharpen/unsharp_mask.h"

#include <optional>

#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/filters/sharpen/edge_mask.h"
#include "common/pimage/filters/sharpen/luma_response.h"
#include "common/pimage/filters/sharpen/luma_rows.h"
#include "common/pimage/filters/sharpen/selective_sharpness.h"
#include "common/pimage/filters/sharpen/streaming_sharpen.h"
#include "platform/rect.h"

namespace ovk {
namespace {

const FilterRegistration<CUnsharpMask> registration;

constexpr int kBlurMode = 1;

// In the order in which they run. Count must stay last, as ProgressOf divides by it.
enum class Stage { Split, Blur, Sharpen, EdgeMask, Blend, Count };

// Each stage gets an equal share: Blur has index 1 of 5 and reports from 0.2 to 0.4.
Progress ProgressOf(Stage stage, const CFilterParams& params) {
    constexpr double kStages = static_cast<int>(Stage::Count);
    const int index = static_cast<int>(stage);
    return params.PercentProgress().Truncating().Part(index / kStages, (index + 1) / kStages);
}

bool UsesEdgeMask(const CUnsharpMaskParams& params) {
    return params.m_maskAmount > 0 || params.m_showMask;
}

RECT RenderRegion(const CUnsharpMaskParams& params) {
    return params.m_developParams ? params.m_developParams->DetailBrushes.OutputRect : RECT{};
}

CDIBPtr MakeResult(const CDIBPtr& src, const CUnsharpMaskParams& params) {
    // BlendWithMask needs the source's own colours, so a result that is to be limited cannot be
    // written over them.
    if (params.m_allowInPlace && !UsesEdgeMask(params)) return src;
    const RECT render = RenderRegion(params);
    // The result takes the render region's size only while the detail brushes are active.
    if (IsRectEmpty(render) || !params.m_developParams->DetailBrushes.Active) return CreateDIBLike(*src);
    return CreateDIBLike(*src, RectWidth(render), RectHeight(render));
}

// Nothing if the render region misses the source, or is too small for a result of the source's size.
std::optional<SharpenArea> FindArea(const CDIB& src, const CDIB& result, const CUnsharpMaskParams& params) {
    const RECT render = RenderRegion(params);
    if (result.GetSize() == src.GetSize()) {
        const bool covers = RectWidth(render) >= src.GetWidth() && RectHeight(render) >= src.GetHeight();
        if (!IsRectEmpty(render) && !covers) return std::nullopt;
        return SharpenArea{.width = src.GetWidth(), .height = src.GetHeight()};
    }
    const RECT region = IsRectEmpty(params.m_region) ? src.GetRect() : params.m_region;
    // Both regions share one coordinate system. Columns are matched by the left edges and memory
    // rows by the bottom edges. With a region of (100, 50, 500, 350) and a render region of (150,
    // 100, 350, 300), both offsets are 50.
    const std::int64_t left = std::int64_t{render.left} - region.left;
    // Not letting this go below 0 makes result row 0 the area's first row, so only columns need an
    // offset in the result.
    const std::int64_t bottom = std::max<std::int64_t>(std::int64_t{region.bottom} - render.bottom, 0);
    const RECT inside = IntersectRect(OffsetRect(result.GetRect(), left, bottom), src.GetRect());
    if (IsRectEmpty(inside)) return std::nullopt;
    // If the render region starts 20 pixels left of the source, `left` is -20 and the area begins
    // at result column 20.
    return SharpenArea{inside.left, inside.top, static_cast<int>(inside.left - left), RectWidth(inside),
                       RectHeight(inside)};
}

template <class Layout>
bool CopyArea(ConstRows<Layout> src, Rows<Layout> result, const SharpenArea& area, Progress progress) {
    return ParallelRows(area.height, progress, [&](int row) {
        const auto* const in = src.Pixel(area.sourceX, area.sourceY + row);
        auto* const out = result.Pixel(area.resultX, row);
        if (in != out) std::copy_n(in, std::ptrdiff_t{area.width} * Layout::kChannels, out);
    });
}

// A result of the render region's size is blended only if the region lies wholly inside the source.
bool SourceHoldsRenderRegion(const CDIB& src, const CDIB& result, const CUnsharpMaskParams& params) {
    if (result.GetSize() == src.GetSize()) return true;
    const RECT region = IsRectEmpty(params.m_region) ? src.GetRect() : params.m_region;
    return RectContains(src.GetRect(),
                        OffsetRect(RenderRegion(params), -std::int64_t{region.left}, -std::int64_t{region.top}));
}

// Brings the edge mask from the mask source's geometry to the source's.
CDIBPtr FitEdgeMask(CDIBPtr mask, const CDIB& src, const CUnsharpMaskParams& params) {
    // A mask size of zero leaves the mask at the size it has.
    if (params.m_maskSize.cx != 0 && params.m_maskSize.cy != 0 && params.m_maskSize != params.m_imageSize) {
        mask = CResample::ResizeDIB(mask, params.m_imageSize, ResizeMode::Kernel);
    }
    if (!mask) return {};
    // If only the width differs and no region is in use, the mask is passed on uncropped, and
    // BlendWithMask decides whether it covers the area.
    const bool crops =
        mask->GetHeight() != src.GetHeight() || (params.m_useRegion && mask->GetWidth() != src.GetWidth());
    return crops ? CropDIB(mask, params.m_region) : mask;
}

}  // namespace

CUnsharpMask::CUnsharpMask()
    : ImageFilter({.type = FilterType::UnsharpMask,
                   .formats = {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::BGRA32,
                               PixelFormat::RGBA64},
                   .supportsAlpha = false}) {}

void CUnsharpMask::ClearCache() {
    m_edgeMask.Release();
    ReleasePlanes();
    m_caches.blur.Reset();
}

void CUnsharpMask::ReleasePlanes() {
    for (CDIBPtr* plane : {&m_lumaPlane, &m_cbPlane, &m_crPlane}) plane->Release();
}

CDIBPtr CUnsharpMask::Filter(const CDIBPtr& src, CUnsharpMaskParams& params) {
    const CDIBPtr result = MakeResult(src, params);
    const std::optional<SharpenArea> area = result ? FindArea(*src, *result, params) : std::nullopt;
    if (!area) return {};
    const bool sharpened =
        WithAnyLayout(src->GetFormat(), [&]<class Layout>(Layout) { return Sharpen<Layout>(*result, *area, params); });
    return sharpened && (!UsesEdgeMask(params) || LimitToEdges(*result, *area, params)) ? result : CDIBPtr();
}

template <class Layout>
bool CUnsharpMask::Sharpen(const CDIB& result, const SharpenArea& area, const CUnsharpMaskParams& params) {
    using Gray = GrayLayoutOf<Layout>;
    const ConstRows<Layout> in(*m_src);
    const Rows<Layout> out(result);
    const Progress progress = ProgressOf(Stage::Sharpen, params);
    const SelectiveSharpness selective(params, area);
    // Amount 0 with no active group changes nothing, so the blur is spared.
    if (params.m_amount == 0 && !selective.IsActive()) return CopyArea(in, out, area, progress);
    // Comes before PrepareBlur, so that no planes are made. The area is not passed on:
    // AllowsStreaming rules out a recipe, and without one the area is the whole source. A radius
    // or amount below 1 fails here, and Filter returns nothing.
    if (Layout::kFormat == PixelFormat::RGBA64 && AllowsStreaming(params)) {
        return SharpenStreaming64(*m_src, result, params, progress);
    }

    const CDIBPtr blur = PrepareBlur<Layout>(params);
    if (!blur) return false;
    // LumaResponse takes no amount of 0. GetAmounts then gives uncovered pixels this same least
    // amount, so the prepared table serves them.
    const int usualAmount = params.m_amount != 0 ? params.m_amount : SelectiveSharpness::kLeastAmount;
    const LumaResponse<Gray> response(usualAmount, params.m_threshold, params.m_detail);
    return ParallelBands(area.height, progress, [&](int begin, int end) {
        std::vector<typename Gray::Sample> luma(area.width);
        std::vector<double> sums(area.width);
        std::vector<int> amounts(area.width);
        for (int row = begin; row < end; ++row) {
            const int y = area.sourceY + row;
            // The planes and the blur have the source's geometry and are read at source positions,
            // whereas the selective masks go by the result's row.
            const auto rowOf = [&](const CDIBPtr& plane) { return ConstRows<Gray>(*plane).Pixel(area.sourceX, y); };
            const std::span own(rowOf(Layout::kIsGray ? m_src : m_lumaPlane), area.width);
            const auto* const blurred = rowOf(blur);
            auto* const pixels = out.Pixel(area.resultX, row);
            // Grey has no chroma to rejoin, so it goes straight into the result, even over its own
            // input: each sample is read before it is overwritten.
            auto* const sharpened = Layout::kIsGray ? pixels : luma.data();
            if (selective.IsActive()) {
                selective.GetAmounts(row, sums, amounts);
                for (std::size_t x = 0; x < own.size(); ++x) sharpened[x] = response(own[x], blurred[x], amounts[x]);
            } else {
                response.MapRow(own, blurred, sharpened);
            }
            if constexpr (!Layout::kIsGray) {
                JoinLumaRow<Layout>(sharpened, rowOf(m_cbPlane), rowOf(m_crPlane), in.Pixel(area.sourceX, y), pixels,
                                    area.width);
                // DrawOverlay blends bytes, so 16-bit colour gets no tint.
                if constexpr (Layout::kBits == 8) selective.DrawOverlay(row, pixels, Layout::kChannels);
            }
        }
    });
}

template <class Layout>
CDIBPtr CUnsharpMask::PrepareBlur(const CUnsharpMaskParams& params) {
    // Radius, mode, size and depth are compared, but not the pixels: planes of another image of
    // equal size are ruled out only if the caches were dropped before.
    const bool hasPlanes = !Layout::kIsGray && m_caches.blur.Holds(params.m_radius, kBlurMode) && m_lumaPlane &&
                           m_lumaPlane->GetSize() == m_src->GetSize() && m_lumaPlane->GetBitCount() == Layout::kBits;
    // Grey never reuses the blur of a colour image's luma, nor colour the blur of a grey image.
    if (!hasPlanes && (m_lumaPlane || !Layout::kIsGray)) {
        ReleasePlanes();
        m_caches.blur.Reset();
    }
    if constexpr (!Layout::kIsGray) {
        if (!hasPlanes && !SplitPlanes<Layout>(ProgressOf(Stage::Split, params))) return {};
    }
    CDIBPtr blur = GetBlurredDIB(params.m_radius, false, ProgressOf(Stage::Blur, params), m_lumaPlane, kBlurMode);
    // Planes without their blur could not be reused, as hasPlanes asks for both.
    if (!blur) ReleasePlanes();
    return blur;
}

template <class Layout>
bool CUnsharpMask::SplitPlanes(Progress progress) {
    using Plane = Rows<GrayLayoutOf<Layout>>;
    const ConstRows<Layout> in(*m_src);
    const auto makePlane = [&] { return CreateDIB(in.Width(), in.Height(), GrayLayoutOf<Layout>::kFormat); };
    const CDIBPtr luma = makePlane();
    const CDIBPtr cb = makePlane();
    const CDIBPtr cr = makePlane();
    const auto splitRow = [&](int y) {
        SplitLumaRow<Layout>(in.Row(y), Plane(*luma).Row(y), Plane(*cb).Row(y), Plane(*cr).Row(y), in.Width());
    };
    // splitRow uses the planes unchecked, so the null tests must come first.
    if (!luma || !cb || !cr || !ParallelRows(in.Height(), progress, splitRow)) return false;
    // Kept only once every row is split, so that a cancelled run leaves no half-filled planes to
    // reuse.
    m_lumaPlane = luma;
    m_cbPlane = cb;
    m_crPlane = cr;
    return true;
}

// A mask that cannot be had or does not fit, or a render region that reaches past the source, leaves the sharpened
// result unblended.
bool CUnsharpMask::LimitToEdges(const CDIB& result, const SharpenArea& area, const CUnsharpMaskParams& params) {
    // To show the mask, the source itself is passed instead of m_maskSource. Failure here means
    // cancelled; a map that could not be made gets past this line and is dealt with by the next.
    if (!BuildEdgeMask(params.m_maskSource && !params.m_showMask ? params.m_maskSource : m_src, params)) return false;
    if (!m_edgeMask || !SourceHoldsRenderRegion(*m_src, result, params)) return true;
    const CDIBPtr mask = FitEdgeMask(m_edgeMask, *m_src, params);
    return !mask || BlendWithMask(*m_src, result, *mask, area, {params.m_maskAmount, params.m_showMask},
                                  ProgressOf(Stage::Blend, params));
}

bool CUnsharpMask::IsEdgeMaskCached(const CDIB& maskSource, const CUnsharpMaskParams& params) const {
    if (!m_edgeMask || m_edgeMask->GetSize() != maskSource.GetSize()) return false;
    // A record whose mask size is zero leaves a zero key as well, so its mask is made anew on each
    // run.
    if (m_edgeMaskSizeKey.cx == 0 || m_edgeMaskSizeKey.cy == 0) return false;
    if (m_edgeMaskUseRegionKey != params.m_useRegion) return false;
    // m_maskAmount is not compared: only the blend uses it, so changing it keeps the map.
    return params.m_useRegion ? m_edgeMaskRegionKey == params.m_region : m_edgeMaskSizeKey == params.m_maskSize;
}

bool CUnsharpMask::BuildEdgeMask(const CDIBPtr& maskSource, const CUnsharpMaskParams& params) {
    if (IsEdgeMaskCached(*maskSource, params)) return true;
    m_edgeMask.Release();
    const EdgeMap map = MakeEdgeMask(maskSource, ProgressOf(Stage::EdgeMask, params));
    if (map.cancelled) return false;
    m_edgeMask = map.mask;
    // A zero size is never reused: an incomplete map is made afresh on the next run.
    m_edgeMaskSizeKey = map.complete ? params.m_maskSize : SIZE{0, 0};
    m_edgeMaskRegionKey = params.m_region;
    m_edgeMaskUseRegionKey = params.m_useRegion;
    return true;
}

}  // namespace ovk
