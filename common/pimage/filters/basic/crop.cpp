#include "common/pimage/filters/basic/crop.h"

#include <cstring>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/image/packed_pixels.h"
#include "platform/rect.h"

namespace ovk {
namespace {

constexpr int kByteBits = 8;

// Copies `count` pixels from pixel `left` on to the start of `out`, and clears what is left of a packed row.
void CopyRowPart(const BYTE* in, int left, int count, int bitsPerPixel, std::span<BYTE> out) {
    if (bitsPerPixel >= kByteBits) {
        const std::size_t pixelBytes = bitsPerPixel / kByteBits;
        std::memmove(out.data(), in + left * pixelBytes, count * pixelBytes);
        return;
    }
    std::ranges::fill(out, 0);
    for (int x = 0; x < count; ++x) {
        SetPackedPixel(out.data(), x, bitsPerPixel, GetPackedPixel(in, left + x, bitsPerPixel));
    }
}

}  // namespace

CCrop::CCrop()
    : ImageFilter({.type = FilterType::Crop,
                   .nameId = 8206,
                   .formats = {PixelFormat::Gray1, PixelFormat::Indexed1, PixelFormat::Gray4, PixelFormat::Indexed4,
                               PixelFormat::Gray8, PixelFormat::Indexed8, PixelFormat::RGB555, PixelFormat::BGR24,
                               PixelFormat::BGRA32, PixelFormat::RGBA64, PixelFormat::Gray16},
                   .alphaMode = AlphaMode::FilterPlane,
                   .supportsAlpha = true}) {}

CDIBPtr CCrop::Filter(const CDIBPtr& src, CCropParams& params) {
    const RECT rect = params.m_cropRect;
    if (!RectContains(src->GetRect(), rect)) return {};
    const int width = RectWidth(rect);
    const int height = RectHeight(rect);
    CDIBPtr dst = DestinationFor(*src, params, {width, height});
    if (!dst || dst == src) return dst;

    const Progress progress = params.PercentProgress();
    for (int row = 0; row < height; ++row) {
        CopyRowPart(src->GetRow(src->GetHeight() - 1 - rect.top - row), rect.left, width, src->GetBitCount(),
                    {dst->GetRow(height - 1 - row), static_cast<std::size_t>(dst->GetStride())});
        const bool advanced = progress.Percent(row + 1, height) > progress.Percent(row, height);
        if (advanced && !progress.Report(row + 1, height)) return {};
    }
    return dst;
}

CDIBPtr CropDIB(const CDIBPtr& src, const RECT& rect) {
    CCropParams params;
    params.m_cropRect = rect;
    return CCrop().Run(src, params);
}

}  // namespace ovk
