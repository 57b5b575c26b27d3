/*
 * Sharpens rows as they arrive, keeping the last three in buffers that PushRow rotates. A pixel
 * needs the rows on both sides of it, so each push completes the row before, which SharpenRow
 * computes from the middle buffer. Init has to come first: it sizes the buffers and restarts the
 * row count that tells border rows, inner rows and the final fetch apart.
 */
#include "common/pimage/filters/resample/row_sharpener.h"

#include <algorithm>

#include "platform/numeric.h"

namespace ovk {
namespace {

constexpr int kWindowSize = 3;

// With sides of -2 and corners of -1 the kernel adds up to 1 << kKernelBits.
constexpr int kCenterWeight = 28;
constexpr int kKernelBits = 4;
constexpr int kRounding = 7;

}  // namespace

void CRowSharpener::Init(int width, int height, int bitCount) {
    m_width = width;
    m_height = height;
    m_pixelBytes = bitCount / 8;
    m_count = 0;
    m_prev.assign(static_cast<std::size_t>(width) * m_pixelBytes, 0);
    m_cur = m_next = m_prev;
}

bool CRowSharpener::PushRow(const BYTE* in, BYTE* out) {
    const bool passThrough = m_width < kWindowSize || m_height < kWindowSize;
    if (m_count >= m_height + (passThrough ? 0 : 1)) return false;
    const int row = m_count++;
    if (passThrough || row == m_height) {
        std::copy_n(passThrough ? in : m_next.data(), m_next.size(), out);
        return true;
    }
    // The swaps turn the oldest buffer into m_next, which the new row overwrites.
    m_prev.swap(m_cur);
    m_cur.swap(m_next);
    std::copy_n(in, m_next.size(), m_next.begin());
    if (row == 0) return false;
    std::ranges::copy(m_cur, out);
    // At row 1, m_cur is the image's first row, which stays a plain copy.
    if (row > 1) SharpenRow(out);
    return true;
}

void CRowSharpener::SharpenRow(BYTE* out) const {
    const BYTE* prev = m_prev.data();
    const BYTE* cur = m_cur.data();
    const BYTE* next = m_next.data();
    const std::size_t step = m_pixelBytes;
    const std::size_t end = m_cur.size() - step;
    for (std::size_t at = step; at < end; ++at) {
        const int sides = prev[at] + next[at] + cur[at - step] + cur[at + step];
        const int corners = prev[at - step] + prev[at + step] + next[at - step] + next[at + step];
        // A pixel of 110 among neighbours of 100 gives (3080 - 800 - 400 + 7) >> 4 = 117.
        out[at] = platform::Saturate<BYTE>((kCenterWeight * cur[at] - 2 * sides - corners + kRounding) >> kKernelBits);
    }
}

}  // namespace ovk
