/*
 * Resizes by picking one source pixel for each destination pixel. The grey path rounds to the
 * nearest index and works out its columns once for all rows; ShrinkNearest picks rows by MulDiv
 * and leaves the columns to ShrinkRow, which hands some depths to separate routines.
 */
#include "common/pimage/filters/resample/nearest.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/row_ops.h"

namespace ovk {
namespace {

int NearestIndex(int index, int srcSize, int dstSize) {
    const double position = index * (static_cast<double>(srcSize) / dstSize);
    // From 2 to 4 pixels, index 3 lies at 1.5, which rounds to 2, so the limit brings it back to
    // 1.
    return std::min(platform::SaturateRoundEven(static_cast<float>(position)), srcSize - 1);
}

// Pixel j >= 1 takes source pixel ceil(j x srcWidth / dstWidth) - 1.
void ShrinkRow(const BYTE* in, int srcWidth, BYTE* out, int dstWidth, int bitCount) {
    if (bitCount == 1) return ResampleRow1bpp(in, srcWidth, out, dstWidth);
    if (bitCount == 4) return ResampleRow4bpp(in, srcWidth, out, dstWidth);
    if (bitCount == 24) return ResampleRow24bpp(in, srcWidth, out, dstWidth);
    const int pixelBytes = bitCount / 8;
    for (std::int64_t x = 0; x < dstWidth; ++x) {
        // From 10 to 4 pixels this takes columns 0, 2, 4 and 7. The 64-bit product cannot
        // overflow.
        const std::int64_t column = std::max<std::int64_t>(x * srcWidth - 1, 0) / dstWidth;
        std::memcpy(out + x * pixelBytes, in + column * pixelBytes, pixelBytes);
    }
}

}  // namespace

CDIBPtr ResampleNearestGray8(const CDIB& src, SIZE size, Progress progress) {
    const CDIBPtr result = CreateDIB(size.cx, size.cy, PixelFormat::Gray8);
    if (!result) return {};
    std::vector<int> columns(size.cx);
    for (int x = 0; x < size.cx; ++x) columns[x] = NearestIndex(x, src.GetWidth(), size.cx);
    const bool finished = ParallelRows(size.cy, progress, [&](int y) {
        const BYTE* in = src.GetRow(NearestIndex(y, src.GetHeight(), size.cy));
        std::ranges::transform(columns, result->GetRow(y), [in](int column) { return in[column]; });
    });
    return finished ? result : CDIBPtr();
}

CDIBPtr ShrinkNearest(const CDIB& src, SIZE size) {
    const CDIBPtr result = CreateDIBLike(src, size.cx, size.cy);
    if (!result) return {};
    ParallelRows(size.cy, [&](int y) {
        // MulDiv rounds, so 10 to 4 takes rows 0, 3, 5 and 8; the index stays inside because no
        // side grows.
        const BYTE* in = src.GetRow(MulDiv(y, src.GetHeight(), size.cy));
        ShrinkRow(in, src.GetWidth(), result->GetRow(y), size.cx, src.GetBitCount());
    });
    return result;
}

}  // namespace ovk
