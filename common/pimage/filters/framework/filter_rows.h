// The destinations and loops that most filters are made of.
#pragma once

#include <algorithm>

#include "common/pimage/filters/framework/filter_params.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {

// The record's destination, or else a new image like `src` of that size. Empty if the record's destination has
// another size or depth.
inline CDIBPtr DestinationFor(const CDIB& src, const CFilterParams& params, SIZE size) {
    if (!params.m_dest) return CreateDIBLike(src, size.cx, size.cy);
    const bool fits = params.m_dest->GetSize() == size && params.m_dest->GetBitCount() == src.GetBitCount();
    return fits ? params.m_dest : CDIBPtr();
}

inline CDIBPtr DestinationFor(const CDIB& src, const CFilterParams& params) {
    return DestinationFor(src, params, src.GetSize());
}

// The source itself if the record allows that, or else a new image like it.
inline CDIBPtr InPlaceOrNew(const CDIBPtr& src, const CFilterParams& params) {
    return params.m_allowInPlace ? src : CreateDIBLike(*src);
}

// The loop of a Split::OutputRows filter: calls `body(y)` for the record's band if it has a destination, and else
// for all `height` rows. Reports (row, height); false if cancelled.
template <class Body>
[[nodiscard]] bool ParallelOutputRows(int height, const CFilterParams& params, Body&& body) {
    const int begin = params.m_dest ? std::clamp(params.m_bandStart, 0, height) : 0;
    const int end = params.m_dest ? std::clamp(params.m_bandEnd, begin, height) : height;
    const auto report = [&](int done, int) { return params.RowProgress().Report(begin + done, height); };
    return ParallelRows(end - begin, Progress::To(report), [&](int row) { body(begin + row); });
}

// Passes a pixel's alpha on, if the layout has any.
template <class Layout>
void CopyAlpha(const typename Layout::Sample* in, typename Layout::Sample* out) {
    if constexpr (Layout::kHasAlpha) out[Layout::kAlpha] = in[Layout::kAlpha];
}

// A whole point filter: calls `kernel(in, out)` with the first sample of every pixel of `src` and of `dst`, which
// has the same size and depth and may be the same image. Answers `dst`; empty if that is, if `src` has another
// layout, or if cancelled.
template <class Layout, class Kernel>
CDIBPtr MapPixels(const CDIBPtr& src, const CDIBPtr& dst, Progress progress, const Kernel& kernel) {
    if (!dst || LayoutFormatOfDepth(src->GetBitCount()) != Layout::kFormat) return {};
    const ConstRows<Layout> from(*src);
    const Rows<Layout> to(*dst);
    const bool done = ParallelRows(from.Height(), progress, [&](int y) {
        const auto in = from[y];
        auto* const out = to.Row(y);
        for (std::size_t at = 0; at < in.size(); at += Layout::kChannels) kernel(in.data() + at, out + at);
    });
    return done ? dst : CDIBPtr();
}

}  // namespace ovk
