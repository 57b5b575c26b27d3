/*
 * Checks the arguments of one render against one another and works out where each image lies in
 * the whole one, with rows counted from the top. RenderJob::Make settles the rendered rectangle,
 * then places the source, then tests the destination, since each step rests on the one before.
 * OriginOf knows a part by its size alone. The job refers to the arguments of Make, which must
 * outlive it.
 */
#include "common/pimage/develop/core/render_job.h"

#include "common/pimage/develop/core/setting_tests.h"
#include "platform/rect.h"

namespace ovk {
namespace {

SIZE SizeOf(const RECT& rect) {
    return {RectWidth(rect), RectHeight(rect)};
}

RECT RectAt(POINT origin, SIZE size) {
    return OffsetRect({0, 0, size.cx, size.cy}, origin.x, origin.y);
}

// A part of the image lies at the rectangle that is rendered if it has its size, and else at the one asked for.
RECT PlaceSource(const RenderJob& job) {
    const SIZE size = job.source.GetSize();
    if (size == job.size) return job.source.GetRect();
    return size == SizeOf(job.rect) ? job.rect : RectAt({job.request.rect.left, job.request.rect.top}, size);
}

}  // namespace

// Rows lie bottom-up in memory, so the row is flipped. With 100 rows and an origin at y 50, y 50
// reads memory row 99, and so does y 40, because it is clamped.
PlacedPlane::Row PlacedPlane::operator[](int y) const {
    const int lastRow = m_image->GetHeight() - 1;
    Row row;
    row.m_samples = m_image->GetRow(lastRow - std::clamp(y - m_origin.y, 0, lastRow));
    row.m_left = m_origin.x;
    row.m_last = m_image->GetWidth() - 1;
    return row;
}

std::optional<RenderJob> RenderJob::Make(const CDIBPtr& source, const CDevelopParams& params,
                                         const CDevelopRenderContext& context, const RenderRequest& request) {
    if (!source) return std::nullopt;
    RenderJob job{.source = *source,
                  .params = params,
                  .context = context,
                  .request = request,
                  .masks = TuningMasks(params),
                  .exposure = EffectiveExposure(params),
                  .max = source->Is16BitPerSample() ? kMax16 : kMax8,
                  .grey = source->GetBitCount() <= 16,
                  .statistics = request.statistics,
                  .size = request.fullSize.value_or(source->GetSize()),
                  .rect = request.rect};
    if (context.isRaw ? job.masks.IsActive() : params.TuningBrushes.IsActive()) {
        if (context.redEyeOff) job.statistics = false;
        if (!IsRectEmpty(params.TuningBrushes.OutputRect)) job.rect = params.TuningBrushes.OutputRect;
    }
    // Needs the final rectangle, because a source of that size is placed there.
    job.sourceRect = PlaceSource(job);
    if (!RectContains(RectAt({}, job.size), job.sourceRect) || !RectContains(job.sourceRect, job.rect)) {
        return std::nullopt;
    }
    const CDIBPtr& destination = params.m_dest;
    // A destination that cannot be placed is refused here, so that later code may use the result
    // of OriginOf without a test. Equal depth lets samples be copied unchanged.
    if (destination && (destination->GetBitCount() != source->GetBitCount() || !job.OriginOf(destination->GetSize()))) {
        return std::nullopt;
    }
    if (job.masks.IsActive()) {
        const std::optional<SIZE> maskSize = job.masks.CommonSize();
        if (!maskSize) return std::nullopt;
        job.maskSize = *maskSize;
    }
    return job;
}

std::optional<POINT> RenderJob::OriginOf(SIZE part) const {
    // A larger part shares the bottom left corner of the image. For 100 rows and a part of 102 the
    // origin is y -2, so image row 0 is the part's row 2.
    if (part.cx >= size.cx && part.cy >= size.cy) return POINT{0, size.cy - part.cy};
    if (part == source.GetSize()) return POINT{sourceRect.left, sourceRect.top};
    if (part.cx >= RectWidth(rect) && part.cy >= RectHeight(rect)) return POINT{rect.left, rect.top};
    return std::nullopt;
}

std::optional<PlacedPlane> RenderJob::Place(const CDIBPtr& image) const {
    if (!image || image->GetBitCount() != 8) return std::nullopt;
    const std::optional<POINT> origin = OriginOf(image->GetSize());
    if (!origin) return std::nullopt;
    return PlacedPlane(image, *origin);
}

bool RenderJob::HasClarity() const {
    // A mask that adjusts clarity brings the stage in even if clarity is off for the picture as a
    // whole.
    return finishes && (IsClarityActive(params) || masks.Has(AdjustmentSelector::Clarity));
}

bool RenderJob::HasSoftFocus() const {
    return finishes && IsSoftFocusActive(params);
}

bool RenderJob::HasVignette() const {
    return finishes && !request.skipVignette && IsPostCropVignetteActive(params);
}

CDevelopExposureParams EffectiveExposure(const DevelopSettings& settings) {
    return settings.Exposure.Active ? settings.Exposure : CDevelopExposureParams();
}

}  // namespace ovk
