/*
 * Sharpens RGBA64 rows from a sliding window instead of whole planes. SharpenStreaming64 cuts the
 * image into bands and gives each a RowWindow of its own. The window splits a source row into luma
 * and chroma and blurs the luma along the row as it is loaded, then blurs down the columns when a
 * row is asked for. LumaResponse moves the luma away from that blur, and JoinLumaRow rebuilds the
 * pixels with their old alpha.
 */
#include "common/pimage/filters/sharpen/streaming_sharpen.h"

#include <vector>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/sharpen/luma_response.h"
#include "common/pimage/filters/sharpen/luma_rows.h"

namespace ovk {
namespace {

using Layout = layout::RGBA64;
using Response = LumaResponse<layout::Gray16>;

// Below this radius, the weighted sums fit an int.
constexpr float kRadiusLimit = 16.0f;
constexpr int kFullDetail = 100;
// Keeps the rows that two bands both convert a small share.
constexpr int kLeastRowsPerRadius = 16;

// The blur's weights are a squared tent: radius 2 gives 1, 4, 9, 4, 1. `offset` must lie within
// the radius.
constexpr int Weight(int radius, int offset) {
    const int root = radius + 1 - std::max(offset, -offset);
    return root * root;
}

// The reciprocal of the weights around `position` that fall inside [0, size).
double InverseWeight(int radius, int position, int size) {
    int sum = 0;
    // Weights beyond the border are left out of the divisor, so edges do not darken: radius 2 at
    // position 0 of a long row divides by 9 + 4 + 1 = 14.
    for (int offset = -std::min(radius, position); offset <= std::min(radius, size - 1 - position); ++offset) {
        sum += Weight(radius, offset);
    }
    return 1.0 / sum;
}

// Equals the integer division: the half keeps an exact quotient clear of the rounding error.
WORD Divide(int sum, double inverseWeight) {
    // With weights of 14 in all, a sum of 1400 becomes 1400.5 / 14, just over 100, and is cut to
    // 100; 1413 still gives 100.
    return static_cast<WORD>((sum + 0.5) * inverseWeight);
}

// Sharpens consecutive rows, reading each source row once and before the row `radius` below it is written.
class RowWindow {
public:
    RowWindow(ConstRows<Layout> src, int radius, const Response& response, int firstRow)
        : m_src(src),
          m_radius(radius),
          m_response(response),
          m_nextRow(std::max(firstRow - radius, 0)),
          m_slots(2 * radius + 1, Slot(src.Width())),
          m_inverseWeights(src.Width()),
          m_sums(src.Width()),
          m_sharpened(src.Width()) {
        for (int x = 0; x < src.Width(); ++x) m_inverseWeights[x] = InverseWeight(radius, x, src.Width());
    }

    // Rows must be asked for in ascending order without gaps, from the constructor's `firstRow`
    // on, because loading only moves forward.
    void SharpenRow(int y, WORD* out) {
        const int last = std::min(y + m_radius, m_src.Height() - 1);
        while (m_nextRow <= last) Load(m_nextRow++);

        // Load uses m_sums too, so the column sums can start only once all rows are loaded.
        std::ranges::fill(m_sums, 0);
        for (int row = std::max(y - m_radius, 0); row <= last; ++row) {
            Accumulate(SlotOf(row).blurred.data(), Weight(m_radius, row - y), m_sums);
        }
        const Slot& center = SlotOf(y);
        const double inverseWeight = InverseWeight(m_radius, y, m_src.Height());
        std::ranges::transform(m_sums, m_sharpened.begin(), [&](int sum) { return Divide(sum, inverseWeight); });
        m_response.MapRow(center.luma, m_sharpened.data(), m_sharpened.data());
        JoinLumaRow<Layout>(m_sharpened.data(), center.cb.data(), center.cr.data(), m_src.Row(y), out, m_src.Width());
    }

private:
    struct Slot {
        explicit Slot(int width) : luma(width), cb(width), cr(width), blurred(width) {}

        std::vector<WORD> luma;
        std::vector<WORD> cb;
        std::vector<WORD> cr;
        std::vector<WORD> blurred;  // The luma, along the row only.
    };

    static void Accumulate(const WORD* samples, int weight, std::span<int> sums) {
        for (std::size_t x = 0; x < sums.size(); ++x) sums[x] += samples[x] * static_cast<WORD>(weight);
    }

    // The 2 * radius + 1 rows around a row never share a slot. At radius 2, row 7 replaces row 2,
    // which row 4 was the last to need.
    Slot& SlotOf(int row) { return m_slots[row % m_slots.size()]; }

    void Load(int row) {
        const int width = m_src.Width();
        Slot& slot = SlotOf(row);
        SplitLumaRow<Layout>(m_src.Row(row), slot.luma.data(), slot.cb.data(), slot.cr.data(), width);
        std::ranges::fill(m_sums, 0);
        // Each offset adds the whole row, shifted, where it overlaps itself. Stopping at width - 1
        // keeps that overlap from getting a negative length in a narrow image.
        const int reach = std::min(m_radius, width - 1);
        for (int offset = -reach; offset <= reach; ++offset) {
            Accumulate(slot.luma.data() + std::max(offset, 0), Weight(m_radius, offset),
                       std::span(m_sums).subspan(std::max(-offset, 0), width - std::abs(offset)));
        }
        std::ranges::transform(m_sums, m_inverseWeights, slot.blurred.begin(), Divide);
    }

    ConstRows<Layout> m_src;
    int m_radius;
    const Response& m_response;
    int m_nextRow;
    std::vector<Slot> m_slots;
    std::vector<double> m_inverseWeights;
    std::vector<int> m_sums;
    std::vector<WORD> m_sharpened;
};

}  // namespace

bool AllowsStreaming(const CUnsharpMaskParams& params) {
    // A recipe could bring selective amounts and a render region, but SharpenStreaming64 knows one
    // amount and the whole image.
    return params.m_allowStreaming && params.m_detail != kFullDetail && params.m_radius < kRadiusLimit &&
           !params.m_developParams;
}

bool SharpenStreaming64(const CDIB& src, const CDIB& result, const CUnsharpMaskParams& params, Progress progress) {
    if (params.m_radius < 1.0f || params.m_amount < 1) return false;
    const int radius = platform::Saturate(params.m_radius);
    const Response response(params.m_amount, params.m_threshold, params.m_detail);
    const Rows<Layout> out(result);

    // In place, the rows that a neighbouring band reads wait here until all bands are done.
    std::vector<std::vector<WORD>> heldBack(src.GetHeight());
    const int margin = &src == &result ? radius : 0;
    const auto sharpenBand = [&](int begin, int end) {
        RowWindow window(ConstRows<Layout>(src), radius, response, begin);
        for (int y = begin; y < end; ++y) {
            // At radius 2, a band of rows 32 to 63 holds back 32, 33, 62 and 63. The rows between
            // are read by no other band, and this one has loaded a row before it overwrites it.
            if (y < begin + margin || y >= end - margin) heldBack[y].resize(out[y].size());
            window.SharpenRow(y, heldBack[y].empty() ? out.Row(y) : heldBack[y].data());
        }
    };
    const bool done = ParallelBands(src.GetHeight(), progress, sharpenBand, kLeastRowsPerRadius * radius);
    // Rows that were written directly have an empty entry, so nothing is copied for them.
    ParallelRows(src.GetHeight(), [&](int y) { std::ranges::copy(heldBack[y], out.Row(y)); });
    return done;
}

}  // namespace ovk
