// The plane is filtered in tiles that fit the cache. A tile gathers all that its own samples receive, from both ends
// of every pair, so tiles share nothing and the result does not depend on the threads.
#include "common/pimage/d2d/nlm/nlm_level.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

constexpr SIZE kTileSize{256, 64};
constexpr float kThresholdPerSample = 2040.0f;
constexpr int kBlendTableSize = 256;
// Blocks of 3 x 3 from every offset within it add at most 9 pi 32^2 < 2^16 to a count, and that many samples to a
// sum of 32 bits. No amount that a person sets comes near it.
constexpr float kMostSearchRadius = 32.0f;

// One of each pair of opposite offsets within the radius.
std::vector<POINT> HalfDiscOffsets(float radius) {
    const int reach = platform::SaturateCeil(radius);
    std::vector<POINT> offsets;
    for (int dy = -reach; dy <= 0; ++dy) {
        for (int dx = -reach; dx <= (dy < 0 ? reach : -1); ++dx) {
            if (std::sqrt(static_cast<float>(dx * dx + dy * dy)) <= radius) offsets.push_back({dx, dy});
        }
    }
    return offsets;
}

std::array<float, kBlendTableSize> BuildBlendTable(float blend, BlendCurve curve) {
    std::array<float, kBlendTableSize> table{};
    for (int index = 0; index < kBlendTableSize; ++index) {
        const auto value = static_cast<float>(index);
        const float x = curve == BlendCurve::Chroma ? std::abs(value - 127.5f) * (1 / 127.5f) : value * (1 / 255.0f);
        table[index] = curve == BlendCurve::Constant ? blend : std::min((1.5f - 0.9f * (x * x * x)) * blend, 1.0f);
    }
    return table;
}

// What all tiles of a level share.
struct Plan {
    explicit Plan(const NLMLevelSettings& settings)
        : patchRadius(std::max(settings.patchRadius, 0)),
          blockRadius(settings.blockMode ? std::max(patchRadius - 1, 0) : 0),
          blockStep(blockRadius > 0 ? std::max(settings.blockStep, 1) : 1),
          threshold(platform::SaturateRound<std::uint32_t>(
              settings.strength * kThresholdPerSample *
              static_cast<float>((2 * patchRadius + 1) * (2 * patchRadius + 1)))),
          offsets(HalfDiscOffsets(std::min(settings.searchRadius, kMostSearchRadius))),
          blendTable(BuildBlendTable(settings.blend, settings.curve)) {}

    int patchRadius;
    int blockRadius;
    int blockStep;
    std::uint32_t threshold;
    std::vector<POINT> offsets;
    std::array<float, kBlendTableSize> blendTable;
};

// Values for a rectangle of the plane, which may reach beyond it. Its rows are memory rows.
template <class Value>
class Field {
public:
    // The values are then arbitrary.
    void Cover(RECT area) {
        m_corner = {area.left, area.top};
        m_pitch = RectWidth(area);
        m_values.resize(std::max<std::size_t>(m_values.size(), m_pitch * RectHeight(area)));
    }

    void CoverWithZeros(RECT area) {
        Cover(area);
        std::fill_n(m_values.begin(), m_pitch * RectHeight(area), Value{});
    }

    Value* At(int x, int y) { return m_values.data() + (y - m_corner.y) * m_pitch + (x - m_corner.x); }

private:
    POINT m_corner{};
    std::ptrdiff_t m_pitch = 0;
    std::vector<Value> m_values;
};

// out[x] = the sum of the 2 x radius + 1 values around center[x] that are `pitch` apart. For the small radii in use,
// whole rows add faster than a running sum can be carried along one.
template <class Value>
void SumAround(const Value* center, std::ptrdiff_t pitch, int radius, int count, Value* __restrict out) {
    if (radius == 0) std::copy_n(center, count, out);
    for (int step = 1; step <= radius; ++step) {
        const Value* const before = center - step * pitch;
        const Value* const after = center + step * pitch;
        if (step == 1) {
            for (int x = 0; x < count; ++x) out[x] = static_cast<Value>(before[x] + center[x] + after[x]);
        } else {
            for (int x = 0; x < count; ++x) out[x] = static_cast<Value>(out[x] + before[x] + after[x]);
        }
    }
}

// Fills `area` of `sums` with the sums over the squares around its points; no row of a square counts for more than
// `rowLimit`.
template <class Value>
void SumSquares(Field<Value>& values, RECT area, int radius, Value rowLimit, Field<Value>& rowSums,
                Field<Value>& sums) {
    const int width = RectWidth(area);
    rowSums.Cover(InflateRect(area, 0, radius));
    for (int y = area.top - radius; y < area.bottom + radius; ++y) {
        Value* const row = rowSums.At(area.left, y);
        SumAround(values.At(area.left, y), 1, radius, width, row);
        if (rowLimit == std::numeric_limits<Value>::max()) continue;
        for (int x = 0; x < width; ++x) row[x] = std::min(row[x], rowLimit);
    }
    sums.Cover(area);
    SumAround(rowSums.At(area.left, area.top), width, radius, width * RectHeight(area), sums.At(area.left, area.top));
}

template <class Layout>
class TileFilter {
public:
    using Sample = typename Layout::Sample;

    TileFilter(const CDIB& source, const Plan& plan) : m_source(source), m_bounds(source.GetRect()), m_plan(plan) {}

    void Filter(RECT tile, Rows<Layout> result) {
        m_sums.CoverWithZeros(tile);
        m_counts.CoverWithZeros(tile);
        for (const POINT offset : m_plan.offsets) {
            // A pair is known by its first sample, and counts if the second is inside the plane too.
            const RECT firsts = IntersectRect(m_bounds, OffsetRect(m_bounds, -offset.x, -offset.y));
            const RECT partners = OffsetRect(tile, -offset.x, -offset.y);
            const RECT pairs = IntersectRect(firsts, {std::min(tile.left, partners.left), tile.top,
                                                      std::max(tile.right, partners.right), partners.bottom});
            if (IsRectEmpty(pairs)) continue;
            Field<std::uint16_t>& weights = WeighPairs(pairs, offset);
            Accumulate(weights, IntersectRect(pairs, tile), {0, 0}, offset);
            Accumulate(weights, IntersectRect(pairs, partners), offset, {0, 0});
        }
        for (int y = tile.top; y < tile.bottom; ++y) FinishRow(tile, y, result.Pixel(tile.left, y));
    }

private:
    static constexpr int kDistanceShift = Layout::kBits - 8;
    static constexpr std::uint32_t kRowDistanceLimit = Layout::kBits == 8 ? 0xFFFF : 0xFFFFFFFF;

    // Zero outside the plane; a partner outside it is the nearest sample inside.
    void SquareDifferences(RECT area, POINT offset) {
        const RECT inside = IntersectRect(area, m_bounds);
        if (inside == area) {
            m_squares.Cover(area);
        } else {
            m_squares.CoverWithZeros(area);
        }
        const int shift = m_plan.patchRadius > 0 ? kDistanceShift : 0;
        const auto square = [shift](Sample a, Sample b) {
            const std::uint16_t difference = std::max(a, b) - std::min(a, b);
            return std::uint32_t{difference} * difference >> shift;
        };
        const int begin = std::clamp<int>(-offset.x, inside.left, inside.right);
        const int end = std::clamp<int>(m_bounds.right - offset.x, begin, inside.right);
        for (int y = inside.top; y < inside.bottom; ++y) {
            const Sample* const row = m_source.Row(y);
            const auto partners = m_source[std::max<int>(y + offset.y, 0)];
            std::uint32_t* __restrict out = m_squares.At(inside.left, y);
            for (int x = inside.left; x < begin; ++x) *out++ = square(row[x], partners.front());
            for (int x = begin; x < end; ++x) *out++ = square(row[x], partners.data()[x + offset.x]);
            for (int x = end; x < inside.right; ++x) *out++ = square(row[x], partners.back());
        }
    }

    // How many similar patches vouch for each pair.
    Field<std::uint16_t>& WeighPairs(RECT pairs, POINT offset) {
        const RECT blocks = InflateRect(pairs, m_plan.blockRadius, m_plan.blockRadius);
        const RECT centers = IntersectRect(blocks, m_bounds);
        SquareDifferences(InflateRect(centers, m_plan.patchRadius, m_plan.patchRadius), offset);
        SumSquares(m_squares, centers, m_plan.patchRadius, kRowDistanceLimit, m_rowDistances, m_distances);

        m_similar.CoverWithZeros(blocks);
        const std::uint32_t threshold = m_plan.threshold;
        const int width = RectWidth(centers);
        for (int y = centers.top; y < centers.bottom; ++y) {
            if (y % m_plan.blockStep != 0) continue;
            const std::uint32_t* const distances = m_distances.At(centers.left, y);
            std::uint16_t* const similar = m_similar.At(centers.left, y);
            for (int x = 0; x < width; ++x) similar[x] = distances[x] < threshold;
            if (m_plan.blockStep == 1) continue;
            for (int x = 0; x < width; ++x) similar[x] &= (centers.left + x) % m_plan.blockStep == 0;
        }
        if (m_plan.blockRadius == 0) return m_similar;
        SumSquares<std::uint16_t>(m_similar, pairs, m_plan.blockRadius, 0xFFFF, m_rowVotes, m_votes);
        return m_votes;
    }

    // For each pair, the sample `receiver` away from its first takes in the one `giver` away.
    void Accumulate(Field<std::uint16_t>& weights, RECT pairs, POINT receiver, POINT giver) {
        const int width = RectWidth(pairs);
        for (int y = pairs.top; y < pairs.bottom; ++y) {
            const std::uint16_t* const weight = weights.At(pairs.left, y);
            const Sample* const given = m_source.Pixel(pairs.left + giver.x, y + giver.y);
            std::uint32_t* __restrict const sums = m_sums.At(pairs.left + receiver.x, y + receiver.y);
            std::uint16_t* __restrict const counts = m_counts.At(pairs.left + receiver.x, y + receiver.y);
            for (int x = 0; x < width; ++x) {
                sums[x] += std::uint32_t{weight[x]} * given[x];
                counts[x] += weight[x];
            }
        }
    }

    void FinishRow(RECT tile, int y, Sample* __restrict out) {
        const Sample* const values = m_source.Pixel(tile.left, y);
        const std::uint32_t* const sums = m_sums.At(tile.left, y);
        const std::uint16_t* const counts = m_counts.At(tile.left, y);
        for (int x = 0; x < RectWidth(tile); ++x) {
            const std::uint32_t count = counts[x] + 1u;
            const auto mean = static_cast<int>((values[x] + sums[x] + count / 2) / count);
            const float blend = m_plan.blendTable[mean / kSampleScale<Layout>];
            const std::int64_t step = platform::Saturate(blend * static_cast<float>(mean - values[x]) + 0.5f);
            out[x] = Layout::Clamp(blend == 1.0f ? mean : values[x] + step);
        }
    }

    ConstRows<Layout> m_source;
    RECT m_bounds;
    const Plan& m_plan;
    Field<std::uint32_t> m_squares, m_rowDistances, m_distances, m_sums;
    Field<std::uint16_t> m_similar, m_rowVotes, m_votes, m_counts;
};

}  // namespace

bool NLMDenoiseLevel(const CDIBPtr& level, const NLMLevelSettings& settings, Progress progress) {
    return WithPlaneLayout(level, [&]<class Layout>(Layout) {
        const CDIBPtr filtered = CreateDIBLike(*level);
        if (!filtered) return false;
        const Plan plan(settings);
        const Rows<Layout> source(*level), result(*filtered);
        const int tileRows = (source.Height() + kTileSize.cy - 1) / kTileSize.cy;
        const bool done = ParallelRows(tileRows, progress.Truncating(), [&](int tileRow) {
            TileFilter<Layout> filter(*level, plan);
            const int top = tileRow * kTileSize.cy;
            for (int left = 0; left < source.Width(); left += kTileSize.cx) {
                const RECT tile{left, top, left + kTileSize.cx, top + kTileSize.cy};
                filter.Filter(IntersectRect(tile, level->GetRect()), result);
            }
        });
        if (done) ParallelRows(source.Height(), [&](int y) { std::ranges::copy(result[y], source.Row(y)); });
        return done;
    });
}

}  // namespace ovk
