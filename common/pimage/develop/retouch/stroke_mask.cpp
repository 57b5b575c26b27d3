#include "common/pimage/develop/retouch/stroke_mask.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/develop/retouch/tent_blur.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/image/fill.h"
#include "platform/rect.h"

namespace ovk {
namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Centred on the pixel (side / 2, side / 2) from the top left, where the stroke places its points: a square of even
// side has no middle pixel, and counted in memory rows the disc would sit a row above the point.
template <class Layout>
void DrawDisc(Rows<Layout> square, int radius) {
    square = square.TopDown();
    const int center = square.Width() / 2;
    ParallelRows(square.Height(), [&](int y) {
        const auto dySquared = static_cast<float>(std::int64_t{y - center} * (y - center));
        const auto row = square[y];
        for (int x = 0; x < square.Width(); ++x) {
            const auto dx = static_cast<float>(x - center);
            row[x] = static_cast<int>(std::sqrt(dx * dx + dySquared)) < radius ? Layout::kMax : 0;
        }
    });
}

// Blending at 16 bits stops one short of white, which would let a trace of the old pixels through a hard stroke.
void CompleteCoverage(Rows<layout::Gray16> mask) {
    constexpr WORD kFull = layout::Gray16::kMax;
    ParallelRows(mask.Height(), [&](int y) { std::ranges::replace(mask[y], kFull - 1, kFull); });
}

}  // namespace

CDIBPtr MakeBrushStamp(BrushStampCache& cache, int diameter, int feather, int bitsPerPixel) {
    if (cache.stamp && cache.diameter == diameter && cache.feather == feather &&
        cache.stamp->GetBitCount() == bitsPerPixel) {
        return cache.stamp;
    }
    const int side = platform::CheckedSum<int>(diameter, feather, feather).value_or(0);
    const PixelFormat format = LayoutFormatOfDepth(bitsPerPixel);
    CDIBPtr stamp = CreateDIB(side, side, format);
    if (!stamp) return {};
    WithGrayLayout(format, [&]<class Layout>(Layout) { DrawDisc(Rows<Layout>(*stamp), diameter / 2); });
    if (feather > 0) stamp = TentBlur(stamp, feather);
    if (stamp) cache = {stamp, diameter, feather};
    return stamp;
}

CDIBPtr PaintStrokeMask(const CDIB& image, const RECT& window, std::span<const POINT> points, int diameter,
                        int feather) {
    const int shortSide = std::min(image.GetWidth(), image.GetHeight());
    diameter = std::min(diameter, shortSide);
    feather = std::min(feather, shortSide);

    const PixelFormat format = MaskFormatFor(image);
    BrushStampCache cache;
    const CDIBPtr stamp = MakeBrushStamp(cache, diameter, feather, BitsPerPixel(format));
    const CDIBPtr white = stamp ? CreateDIBLike(*stamp) : CDIBPtr();
    const CDIBPtr mask = CreateDIB(RectWidth(window), RectHeight(window), format);
    if (!mask || !white || !FillDIB(white, kWhite, layout::Gray16::kMax)) return {};

    const int reach = feather + (diameter + 1) / 2;
    for (const POINT point : points) {
        const POINT corner{point.x - window.left - reach, point.y - window.top - reach};
        if (!BlendLayerImpl(mask, {}, white, stamp, OpaqueLayerAt(corner))) return {};
    }
    if (format == PixelFormat::Gray16) CompleteCoverage(Rows<layout::Gray16>(*mask));
    return mask;
}

}  // namespace ovk
