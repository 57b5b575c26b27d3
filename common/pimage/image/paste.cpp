/*
 * Copies raw pixels between DIBs of equal depth, without converting colours or palette indices.
 * PasteDIB only builds the target rectangle; PasteDIBRect does the clipping and copying.
 */
#include "common/pimage/image/paste.h"

#include <cstring>

#include "common/pimage/image/dib.h"
#include "common/pimage/image/packed_pixels.h"
#include "platform/rect.h"

namespace ovk {

void PasteDIB(const CDIBPtr& dst, const CDIBPtr& src, POINT at) {
    if (src) PasteDIBRect(dst, src, OffsetRect(src->GetRect(), at.x, at.y));
}

void PasteDIBRect(const CDIBPtr& dst, const CDIBPtr& src, const RECT& at) {
    if (!dst || !src || dst->GetFormat() == PixelFormat::Unknown || src->GetBitCount() != dst->GetBitCount()) return;
    const int bits = dst->GetBitCount();
    RECT covered = OffsetRect(src->GetRect(), at.left, at.top);
    if (bits >= 32) covered.right = std::min(covered.right, at.right);
    // After this, columns and rows are valid in both images: with `at.left` -3, copying starts at
    // source column 3.
    covered = IntersectRect(covered, dst->GetRect());

    for (int y = covered.top; y < covered.bottom; ++y) {
        // Rows are stored bottom-up, so y from the top is turned round in each image by its own
        // height.
        const BYTE* from = src->GetRow(src->GetHeight() - 1 - (y - at.top));
        BYTE* to = dst->GetRow(dst->GetHeight() - 1 - y);
        // Pixels smaller than a byte may sit at different bit positions in the two rows, so they
        // move one by one.
        if (bits < 8) {
            for (int x = covered.left; x < covered.right; ++x)
                SetPackedPixel(to, x, bits, GetPackedPixel(from, x - at.left, bits));
        } else {
            const std::size_t bytes = bits / 8;
            std::memmove(to + covered.left * bytes, from + (covered.left - at.left) * bytes,
                         RectWidth(covered) * bytes);
        }
    }
}

}  // namespace ovk
