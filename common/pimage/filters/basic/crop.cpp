#include "common/pimage/filters/basic/crop.h"

#include <cstring>

#include "common/pimage/filters/framework/filter_rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

constexpr int kByteBits = 8;

// Copies `count` pixels from pixel `left` on to the start of `out`, and clears what is left of a packed row.
void CopyRowPart(const BYTE* in, std::size_t left, std::size_t count, int bitsPerPixel, std::span<BYTE> out) {
    if (bitsPerPixel >= kByteBits) {
        const int pixelBytes = bitsPerPixel / kByteBits;
        std::memmove(out.data(), in + left * pixelBytes, count * pixelBytes);
        return;
    }
    const auto shiftOf = [&](std::size_t x) { return kByteBits - bitsPerPixel - x * bitsPerPixel % kByteBits; };
    const int mask = (1 << bitsPerPixel) - 1;
    std::ranges::fill(out, 0);
    for (std::size_t x = 0; x < count; ++x) {
        const int pixel = in[(left + x) * bitsPerPixel / kByteBits] >> shiftOf(left + x) & mask;
        out[x * bitsPerPixel / kByteBits] |= static_cast<BYTE>(pixel << shiftOf(x));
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
