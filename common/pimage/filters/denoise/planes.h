// Planes: images of one 8-bit or 16-bit sample per pixel, which is what the denoisers work on.
#pragma once

#include <algorithm>
#include <array>

#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {

inline bool IsPlane(const CDIBPtr& image) {
    return image && (image->GetBitCount() == 8 || image->GetBitCount() == 16);
}

// WithGrayLayout by the depth of `plane`.
template <class Kernel>
auto WithPlaneLayout(const CDIBPtr& plane, Kernel&& kernel) {
    return WithGrayLayout(LayoutFormatOfDepth(plane ? plane->GetBitCount() : 0), kernel);
}

// What a threshold in 8-bit units is multiplied by.
template <class Layout>
inline constexpr int kSampleScale = 1 << (Layout::kBits - 8);

// Rows y - 2 to y + 2, the first and last row of the plane standing in for those outside it.
template <class Layout>
std::array<const typename Layout::Sample*, 5> RowsAround(ConstRows<Layout> plane, int y) {
    const auto row = [&](int offset) { return plane.Row(std::clamp(y + offset, 0, plane.Height() - 1)); };
    return {row(-2), row(-1), row(0), row(1), row(2)};
}

// Part `index` of `count` equal ones.
inline Progress EqualPart(Progress progress, int index, int count) {
    return progress.Part(static_cast<double>(index) / count, (index + 1.0) / count);
}

// Y, Cb and Cr.
using YCbCrPlanes = std::array<CDIBPtr, 3>;

// New planes, filled by `convertRow(row, y, cb, cr)`. All are empty on failure or cancellation.
template <class Layout, class Plane, class ConvertRow>
YCbCrPlanes SplitPlanes(const CDIB& image, Progress progress, const ConvertRow& convertRow) {
    YCbCrPlanes planes;
    for (CDIBPtr& plane : planes) {
        plane = CreateDIB(image.GetWidth(), image.GetHeight(), Plane::kFormat);
        if (!plane) return {};
    }
    const ConstRows<Layout> from(image);
    const Rows<Plane> luma(*planes[0]), blue(*planes[1]), red(*planes[2]);
    const bool done = ParallelRows(from.Height(), progress.Truncating(),
                                   [&](int y) { convertRow(from.Row(y), luma.Row(y), blue.Row(y), red.Row(y)); });
    return done ? planes : YCbCrPlanes();
}

// The BT.601 planes of a colour image, with its bits per sample.
YCbCrPlanes SplitYCbCr(const CDIBPtr& image, Progress progress = {});

// Writes the colours of `planes` and the alpha of `source` into `target`, which is like `source` or the same image.
// Answers `target`; empty if that is, or if cancelled.
CDIBPtr MergeYCbCr(const YCbCrPlanes& planes, const CDIBPtr& source, const CDIBPtr& target, Progress progress = {});

// Splits, replaces each plane by `filter(plane, isLuma, progress)` and merges, each in a fifth of the progress.
// Empty if any step fails.
template <class Filter>
CDIBPtr FilterYCbCr(const CDIBPtr& source, const CDIBPtr& target, Progress progress, Filter&& filter) {
    constexpr int kStages = 5;
    YCbCrPlanes planes = SplitYCbCr(source, EqualPart(progress, 0, kStages));
    int stage = 1;
    for (CDIBPtr& plane : planes) {
        if (plane) plane = filter(plane, &plane == &planes.front(), EqualPart(progress, stage++, kStages));
        if (!plane) return {};
    }
    return MergeYCbCr(planes, source, target, EqualPart(progress, stage, kStages));
}

}  // namespace ovk
