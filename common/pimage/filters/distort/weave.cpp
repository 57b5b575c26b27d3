/*
 * Shades the picture in place as if it were woven from vertical and horizontal strands, with the
 * fill colour in the holes. Whether a pixel lies in a strand, and how dark a crossing makes it,
 * depends on its column and row separately. LayOutAxis therefore works out both axes once, and
 * Filter only combines two table entries per pixel.
 */
#include "common/pimage/filters/distort/weave.h"

#include <array>
#include <vector>

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CWeave> registration;

using Layout = layout::BGR24;

// One column or one row.
struct AxisPoint {
    // False for a whole axis if the strand width comes to 0 or less, which leaves nothing but fill
    // colour.
    bool inStrand = false;
    int parity = 0;  // Of the number of its strand.
    // What is added here to a strand that runs along the axis, if that dives under the even or the odd crossing ones.
    std::array<int, 2> shade{};
};

int Shade(std::int64_t distance, std::int64_t reach) {
    constexpr double kDarkest = -204.0;
    // Also covers a reach of 0, which a strand one pixel wide gives, before the division.
    if (distance >= reach) return 0;
    const double nearness = 1.0 - static_cast<double>(distance) / static_cast<double>(reach);
    // At distance 0 the power is 1 and the shade -204. Halfway to the reach it is 0.3 squared, or
    // 0.09, which leaves about -18.
    return platform::Saturate(kDarkest * std::pow(0.3, 4.0 - 4.0 * nearness));
}

// To the nearest side of a strand with that parity. The image's own edge is none.
std::int64_t DistanceToCrossing(std::int64_t position, int parity, std::int64_t strand, std::int64_t period) {
    const std::int64_t first = parity * period;
    if (position < first) return first - position;
    const std::int64_t offset = (position - first) % (2 * period);
    const std::int64_t toFarSide = std::abs(offset - strand);
    // Strands of one parity repeat every two periods. With strand 10 and gap 2, position 30 has
    // offset 18 for parity 1: 8 past the far side and 6 before the next strand, so 6. In the first
    // strand only the far side counts, because its near side is the image's edge.
    return position < strand ? toFarSide : std::min({offset, toFarSide, 2 * period - offset});
}

std::vector<AxisPoint> LayOutAxis(int length, std::int64_t strand, std::int64_t gap) {
    std::vector<AxisPoint> axis(length);
    if (strand <= 0) return axis;
    const std::int64_t period = strand + gap;
    for (int position = 0; position < length; ++position) {
        const auto shade = [&](int parity) {
            return Shade(DistanceToCrossing(position, parity, strand, period), strand / 2);
        };
        axis[position] = {position % period < strand, static_cast<int>(position / period % 2), {shade(0), shade(1)}};
    }
    return axis;
}

}  // namespace

CDIBPtr CWeave::Filter(const CDIBPtr& src, CWeaveParams& params) {
    const CDIBPtr dst = src->GetFormat() == Layout::kFormat ? CreateDIBLike(*src) : CDIBPtr();
    if (!dst) return {};
    const double side = std::min(src->GetWidth(), src->GetHeight());
    const int strand = platform::Saturate(side * params.m_strandWidth * 0.001);
    const std::int64_t wantedGap = platform::Saturate(static_cast<double>(params.m_gapWidth) * strand * 0.004);
    // Odd gaps go up to the next even number: 5 becomes 6, and 0 becomes 2.
    const std::int64_t gap = std::max<std::int64_t>(wantedGap + wantedGap % 2, 2);
    const std::vector<AxisPoint> columns = LayOutAxis(src->GetWidth(), strand, gap);
    const std::vector<AxisPoint> rows = LayOutAxis(src->GetHeight(), strand, gap);

    const bool done = ParallelRows(src->GetHeight(), params.RowProgress(), [&](int y) {
        const AxisPoint row = rows[y];
        const BYTE* in = src->GetRow(y);
        BYTE* out = dst->GetRow(y);
        for (const AxisPoint& column : columns) {
            // Where two strands cross, the vertical one is on top if the parities match, which
            // alternates over and under along each strand. It therefore dives under rows of the
            // other parity, hence the index 1 - column.parity.
            if (column.inStrand && (!row.inStrand || column.parity == row.parity)) {
                AddClamped<Layout>(in, row.shade[1 - column.parity], out);
            } else if (row.inStrand) {
                // A horizontal strand dives under the columns of its own parity.
                AddClamped<Layout>(in, column.shade[row.parity], out);
            } else {
                FillPixel<Layout>(params.m_fillColor, out);
            }
            in += Layout::kChannels;
            out += Layout::kChannels;
        }
    });
    return done ? dst : CDIBPtr();
}

}  // namespace ovk
