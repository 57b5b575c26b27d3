/*
 * Turns and mirrors images by working out, for each target pixel, which source pixel lands there.
 * RotateDIB and FlipDIB create the target and pass it to RotateDIBPixels and FlipDIBPixels, which
 * also serve callers that bring their own. Both paths meet in WriteAllRows, which checks the pair,
 * picks the pixel depth once and has ParallelBands hand out ranges of target rows to TurnRows or
 * FlipRows. A band writes just its own target rows and reads the source wherever it needs to.
 * RotatePoints applies the same turns to coordinates and touches no image.
 */
#include "common/pimage/image/rotate.h"

#include <algorithm>
#include <cstring>

#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/packed_pixels.h"
#include "common/pimage/image/parallel_rows.h"

namespace ovk {
namespace {

// A quarter turn reads columns. This many source rows stay in the cache while their columns are read.
constexpr int kBlockRows = 64;

// Gives 0 to 359 for angles from -360 up: -90 becomes 270 and 450 becomes 90. The sum is 64-bit
// because adding 360 to an angle near the top of int would overflow.
int Normalised(int angle) {
    return static_cast<int>((angle + std::int64_t{360}) % 360);
}

SIZE RotatedSize(SIZE size, int angle) {
    return angle % 180 == 0 ? size : SIZE{size.cy, size.cx};
}

// Positions count pixels, not bytes. Below 8 bits several pixels share a byte, so they go through
// the packed accessors. Otherwise whole bytes are copied, with the offsets widened before the
// multiplication so that they do not overflow int.
template <int Bits>
void CopyPixel(const BYTE* src, int from, BYTE* dst, int to) {
    if constexpr (Bits < 8) {
        SetPackedPixel(dst, to, Bits, GetPackedPixel(src, from, Bits));
    } else {
        std::memcpy(dst + std::ptrdiff_t{to} * (Bits / 8), src + std::ptrdiff_t{from} * (Bits / 8), Bits / 8);
    }
}

template <int Bits>
void TurnRows(const CDIB& src, const CDIB& dst, bool clockwise, int begin, int end) {
    const BYTE* rows[kBlockRows];
    // Target pixel (x, y) comes from source row x, column width - 1 - y when clockwise, and
    // otherwise from row height - 1 - x, column y. With a source 3 wide and 2 high, clockwise
    // target pixel (0, 0) reads row 0, column 2.
    for (int first = 0; first < dst.GetWidth(); first += kBlockRows) {
        const int count = std::min(kBlockRows, dst.GetWidth() - first);
        for (int i = 0; i < count; ++i) rows[i] = src.GetRow(clockwise ? first + i : src.GetHeight() - 1 - first - i);
        for (int y = begin; y < end; ++y) {
            BYTE* target = dst.GetRow(y);
            const int column = clockwise ? src.GetWidth() - 1 - y : y;
            int i = 0;
            // At the source's last column a four-byte read would run past the pixel data, hence
            // the test. The fast loop also stops one pixel short of the block, and the exact copy
            // below finishes it, so nothing spills past the row's end. A target 100 wide has
            // blocks of 64 and 36, with 63 and 35 fast copies.
            if (Bits == 24 && column + 1 < src.GetWidth()) {
                // Four bytes move faster than three, and the next pixel overwrites the extra one.
                BYTE* run = target + std::ptrdiff_t{first} * 3;
#pragma GCC unroll 8
                for (; i < count - 1; ++i) std::memcpy(run + i * 3, rows[i] + std::ptrdiff_t{column} * 3, 4);
            }
            for (; i < count; ++i) CopyPixel<Bits>(rows[i], column, target, first + i);
        }
    }
}

template <int Bits>
void FlipRows(const CDIB& src, const CDIB& dst, bool horizontal, bool vertical, int begin, int end) {
    const int width = src.GetWidth();
    for (int y = begin; y < end; ++y) {
        const BYTE* row = src.GetRow(vertical ? src.GetHeight() - 1 - y : y);
        BYTE* target = dst.GetRow(y);
        if (horizontal) {
            for (int x = 0; x < width; ++x) CopyPixel<Bits>(row, width - 1 - x, target, x);
        } else {
            std::memcpy(target, row, PackedStride(width, Bits));
        }
    }
}

// Calls `writeRows(depth, begin, end)` over the rows of `dst`, with the bit count as a constant.
template <class WriteRows>
bool WriteAllRows(const CDIBPtr& src, const CDIBPtr& dst, int angle, Progress progress, WriteRows writeRows) {
    // The two images must be distinct, since source pixels are still being read after target rows
    // have been written.
    if (!src || !dst || src == dst || src->GetBitCount() != dst->GetBitCount()) return false;
    if (dst->GetSize() != RotatedSize(src->GetSize(), angle)) return false;

    // Bands finish many rows at once; the caller still hears of every percent that a row reaches.
    const Progress percent = progress.Part(0.0, 1.0);
    int rowsHeard = 0;
    const auto reportOnce = [&](int done, int total) {
        // `rowsHeard` carries over from call to call, so a row is weighed once against the one
        // before it and reported if the percentage rises. A refusal from the caller is passed on
        // as false.
        for (; percent && rowsHeard < done; ++rowsHeard) {
            const bool advances = percent.Percent(rowsHeard + 1, total) > percent.Percent(rowsHeard, total);
            if (advances && !percent.Report(rowsHeard + 1, total)) return false;
        }
        return true;
    };
    const auto run = [&]<int... Bits>(std::integer_sequence<int, Bits...>) {
        return (
            (src->GetBitCount() == Bits &&
             ParallelBands(dst->GetHeight(), Progress::To(reportOnce),
                           [&](int begin, int end) { writeRows(std::integral_constant<int, Bits>(), begin, end); })) ||
            ...);
    };
    // The fold compares the depths in turn and runs the writer for the one that matches. A depth
    // outside this list gives false with nothing written.
    return run(std::integer_sequence<int, 1, 4, 8, 16, 24, 32, 64>());
}

}  // namespace

CDIBPtr RotateDIB(const CDIBPtr& src, int angle, Progress progress) {
    if (!src || angle % 90 != 0) return {};
    const SIZE size = RotatedSize(src->GetSize(), angle);
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    return RotateDIBPixels(src, dst, angle, progress) ? dst : CDIBPtr();
}

CDIBPtr FlipDIB(const CDIBPtr& src, bool horizontal, bool vertical, Progress progress) {
    const CDIBPtr dst = src ? CreateDIBLike(*src) : CDIBPtr();
    return FlipDIBPixels(src, dst, horizontal, vertical, progress) ? dst : CDIBPtr();
}

bool RotateDIBPixels(const CDIBPtr& src, const CDIBPtr& dst, int angle, Progress progress) {
    angle = Normalised(angle);
    if (angle == 0) return FlipDIBPixels(src, dst, false, false);
    // A half turn is both mirrors at once: (x, y) comes from (width - 1 - x, height - 1 - y).
    if (angle == 180) return FlipDIBPixels(src, dst, true, true, progress);
    return (angle == 90 || angle == 270) &&
           WriteAllRows(src, dst, angle, progress,
                        [&](auto depth, int begin, int end) { TurnRows<depth>(*src, *dst, angle == 90, begin, end); });
}

bool FlipDIBPixels(const CDIBPtr& src, const CDIBPtr& dst, bool horizontal, bool vertical, Progress progress) {
    return WriteAllRows(src, dst, 0, progress, [&](auto depth, int begin, int end) {
        FlipRows<depth>(*src, *dst, horizontal, vertical, begin, end);
    });
}

void RotatePoints(SIZE imageSize, int angle, std::span<POINT> points) {
    // The 64-bit subtraction keeps points far outside the image from overflowing before the result
    // is clamped.
    const auto mirrored = [](std::int64_t position, std::int64_t side) {
        return platform::Saturate(side - 1 - position);
    };
    angle = Normalised(angle);
    // In an image 3 wide and 2 high, (0, 0) goes to (1, 0) at 90, (2, 1) at 180 and (0, 2) at 270.
    // Both new coordinates are computed before the point is overwritten, so neither reads a
    // changed value.
    for (POINT& point : points) {
        if (angle == 90) point = {mirrored(point.y, imageSize.cy), point.x};
        if (angle == 180) point = {mirrored(point.x, imageSize.cx), mirrored(point.y, imageSize.cy)};
        if (angle == 270) point = {point.y, mirrored(point.x, imageSize.cx)};
    }
}

}  // namespace ovk
