// The table-driven interpolator: a candidate image for each direction, fused where red or blue was measured.

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "common/pimage/develop/corrections/demosaic/lmmse_tile.h"
#include "common/pimage/develop/corrections/demosaic/pattern_tables.h"

namespace ovk::lmmse {
namespace {

// A Gaussian of standard deviation 4.
constexpr std::array<float, 9> kSmoothing = {0.10315262f,  0.099978946f, 0.091031864f, 0.07786368f, 0.06256522f,
                                             0.047226712f, 0.03348875f,  0.022308318f, 0.013960189f};

// How far beyond the tile each stage works, so that the next one finds all its neighbours.
constexpr int kFusionMargin = 1;
// The margins grow backwards from the last stage. The fusion needs 1, the line statistics add 4 to
// make 5, the smoothing kernel adds 8 to make 13, and the greens need one more for the adjacent
// sites, 14. The assertion keeps two further sites of loaded samples for the green estimates, so a
// longer kernel or a larger radius also needs a larger kBorder.
constexpr int kSmoothingMargin = kFusionMargin + LineStatistics::kRadius;
constexpr int kDifferenceMargin = kSmoothingMargin + kSmoothing.size() - 1;
constexpr int kGreenMargin = kDifferenceMargin + 1;
static_assert(kGreenMargin + 2 == kBorder);

constexpr int kAcross = 0;
constexpr int kDown = 1;
constexpr std::ptrdiff_t kSteps[] = {1, kPitch};

// Green minus red and green minus blue are kept side by side.
constexpr int DifferenceOf(int colour) {
    // Red and blue must halve to 0 and 1, as the codes 0 and 2 do; green has no plane of its own
    // here.
    return colour / 2;
}

struct Candidates {
    Plane<WORD> own;
    Plane<WORD> green[2];  // By direction.
};

// Samples divided by white.
struct Records {
    Plane<float> raw[2][2];  // By direction, then by DifferenceOf.
    Plane<float> smoothed[2][2];
    Plane<float> green;
    // Nothing is written here at green sites, so a value read there would be a leftover from an
    // earlier tile.
    Plane<float> redOrBlue;  // At red and blue sites, their own colour after the fusion.
};

class TileInterpolator {
public:
    TileInterpolator(const Strip& strip, const PatternTables& tables, Tile tile, Candidates& candidates,
                     Records& records)
        : m_strip(strip), m_tables(tables), m_tile(tile), m_candidates(candidates), m_records(records) {}

    // Each stage reads planes that the stages before it filled, so their order is fixed. The stop
    // request is polled before every stage, and as Store comes last, a stopped tile leaves the
    // image as it found it.
    bool Run() {
        using Self = TileInterpolator;
        for (const auto stage : {&Self::Load, &Self::EstimateGreens, &Self::EstimateDifferences,
                                 &Self::SmoothDifferences, &Self::FuseDirections, &Self::Store}) {
            if (!m_strip.keepGoing(m_tile.top)) return false;
            (this->*stage)();
        }
        return true;
    }

private:
    // Calls `visit(cell, row, column, index)`. Sites of one cell come together, which keeps branches predictable.
    template <class Visit>
    void ForEachSite(int margin, Visit visit) const {
        // The pattern repeats along a row, so one cell serves every period-th column. With a
        // period of 6 the columns left, left + 6, left + 12 come first, then left + 1, left + 7
        // and so on. A visitor must therefore not count on going from left to right.
        const int left = m_tile.left - margin;
        for (int row = m_tile.top - margin; row < m_tile.bottom + margin; ++row) {
            for (int first = left; first < left + m_tables.period; ++first) {
                const PatternCell& cell = m_tables.At(row, first);
                for (int column = first; column < m_tile.right + margin; column += m_tables.period) {
                    visit(cell, row, column, m_tile.Index(row, column));
                }
            }
        }
    }

    // The strip's own rows are taken as its earlier tiles left them.
    void Load() {
        const MosaicRows& mosaic = m_strip.request.pixels;
        ForEachSite(kBorder, [&](const PatternCell& cell, int row, int column, std::ptrdiff_t index) {
            // Rows outside the strip may be changing under another strip, so they come from the
            // snapshot, which makes the result independent of how far the others have got.
            const bool inStrip = row >= m_strip.startRow && row < m_strip.endRow;
            m_candidates.own[index] = inStrip ? mosaic.Pixel(column, row)[cell.colour]
                                              : m_strip.measured[std::ptrdiff_t{row} * mosaic.Width() + column];
        });
    }

    void EstimateGreens() {
        ForEachSite(kGreenMargin, [&](const PatternCell& cell, int, int, std::ptrdiff_t index) {
            const WORD* own = &m_candidates.own[index];
            for (const int direction : {kAcross, kDown}) {
                m_candidates.green[direction][index] =
                    IsCfaGreen(cell.colour) ? *own : static_cast<WORD>(cell.green[direction].Estimate(own));
            }
        });
    }

    // A candidate's red or blue keeps the mean distance from green that its neighbours of that colour have.
    static int CandidateColour(const Offsets& neighbours, const WORD* own, const WORD* green) {
        // Suppose green is 500 here, and two neighbours have red 300 with green 420 and red 320
        // with green 460. They give 380 and 360, so the candidate is 370, which is 130 below
        // green, the mean of 120 and 140. The sum can leave the sample range where green changes
        // sharply, hence the clamp. The list of neighbours must not be empty, as its size is the
        // divisor.
        int sum = 0;
        for (const std::ptrdiff_t offset : neighbours) sum += own[offset] + *green - green[offset];
        return MosaicLayout::Clamp(sum / static_cast<int>(neighbours.size()));
    }

    void EstimateDifferences() {
        ForEachSite(kDifferenceMargin, [&](const PatternCell& cell, int, int, std::ptrdiff_t index) {
            const WORD* own = &m_candidates.own[index];
            for (const int direction : {kAcross, kDown}) {
                const WORD* green = &m_candidates.green[direction][index];
                for (const int colour : {kCfaRed, kCfaBlue}) {
                    // The measured colour is taken as it is, so a red site has only its blue
                    // estimated, while a green site has both. This is done once for each
                    // direction, because the candidate greens differ.
                    const int value = colour == cell.colour ? *own : CandidateColour(cell.adjacent[colour], own, green);
                    m_records.raw[direction][DifferenceOf(colour)][index] = static_cast<float>(*green - value) / kWhite;
                }
            }
        });
    }

    // The direction is a template argument so that the step is a constant in each copy of the
    // loop. The two planes must stay distinct, as __restrict promises.
    template <int Direction>
    void SmoothAlong() {
        for (const int difference : {0, 1}) {
            const float* raw = m_records.raw[Direction][difference].data();
            float* __restrict smoothed = m_records.smoothed[Direction][difference].data();
            m_tile.ForEachSite(kSmoothingMargin, [&](int, int, std::ptrdiff_t index) {
                smoothed[index] = Smooth(raw + index, kSteps[Direction], kSmoothing);
            });
        }
    }

    void SmoothDifferences() {
        SmoothAlong<kAcross>();
        SmoothAlong<kDown>();
    }

    LineStatistics StatisticsAt(int direction, int colour, std::ptrdiff_t index) const {
        return {&m_records.raw[direction][DifferenceOf(colour)][index],
                &m_records.smoothed[direction][DifferenceOf(colour)][index], kSteps[direction]};
    }

    // The statistics are those of the colour that is noisier across; both colours are judged with red's noise down.
    void FuseSite(int colour, std::ptrdiff_t index) {
        const LineStatistics redAcross = StatisticsAt(kAcross, kCfaRed, index);
        const LineStatistics blueAcross = StatisticsAt(kAcross, kCfaBlue, index);
        const LineStatistics redDown = StatisticsAt(kDown, kCfaRed, index);
        const bool useRed = redAcross.noise + redDown.noise > blueAcross.noise + redDown.noise;
        const LineStatistics across = useRed ? redAcross : blueAcross;
        const LineStatistics down = useRed ? redDown : StatisticsAt(kDown, kCfaBlue, index);

        const auto estimate = [&](const LineStatistics& statistics, int direction) {
            return statistics.Estimate(m_records.raw[direction][DifferenceOf(colour)][index],
                                       m_records.smoothed[direction][DifferenceOf(colour)][index]);
        };
        // The statistics may come from the other colour, but the values they weigh belong to the
        // site's own. Each direction counts by the error of the other: differences of 0.10 and
        // 0.20 with errors 0.01 and 0.03 fuse to 0.125, nearer the better one. The least power
        // added to signal and noise keeps the divisors above zero.
        const float difference = Fuse(estimate(across, kAcross), across.Error(), estimate(down, kDown), down.Error());
        // The greens are weighed by the noise alone, not by the error of the estimate. The site's
        // red or blue is then derived from the fused green and difference, so it can depart from
        // what was measured.
        const float green = Fuse(m_candidates.green[kAcross][index] / kWhite, across.noise,
                                 m_candidates.green[kDown][index] / kWhite, down.noise);
        m_records.green[index] = green;
        m_records.redOrBlue[index] = green - difference;
    }

    // One site beyond the tile is fused as well, because FinalColour reads the fused values of
    // adjacent sites.
    void FuseDirections() {
        ForEachSite(kFusionMargin, [&](const PatternCell& cell, int, int, std::ptrdiff_t index) {
            if (IsCfaGreen(cell.colour)) {
                m_records.green[index] = m_candidates.own[index] / kWhite;
            } else {
                FuseSite(cell.colour, index);
            }
        });
    }

    // Averages how far the colour lies above green at the neighbours and adds the site's own
    // green. The offsets must lead to sites that measured the wanted colour, since redOrBlue holds
    // nothing else.
    float FinalColour(const Offsets& neighbours, std::ptrdiff_t index) const {
        float sum = 0;
        for (const std::ptrdiff_t offset : neighbours) {
            sum += m_records.redOrBlue[index + offset] - m_records.green[index + offset];
        }
        return sum / static_cast<float>(neighbours.size()) + m_records.green[index];
    }

    // Red and blue sites have their measured sample replaced by the fused one. The next
    // overlapping tile of this strip loads these new values, so the order of the tiles affects the
    // result.
    void Store() {
        ForEachSite(0, [&](const PatternCell& cell, int row, int column, std::ptrdiff_t index) {
            WORD* pixel = m_strip.request.pixels.Pixel(column, row);
            pixel[kCfaGreen] = ToSample(m_records.green[index]);
            for (const int colour : {kCfaRed, kCfaBlue}) {
                pixel[colour] = ToSample(colour == cell.colour ? m_records.redOrBlue[index]
                                                               : FinalColour(cell.adjacent[colour], index));
            }
        });
    }

    const Strip& m_strip;
    const PatternTables& m_tables;
    const Tile m_tile;
    Candidates& m_candidates;
    Records& m_records;
};

}  // namespace

// The planes are allocated once for the strip and reused by each tile without clearing, so a stage
// may read only what this tile has written. The strip must lie at least kBorder rows inside the
// image, because Load reads that far above and below a tile.
bool LmmseAhdFrontEnd(const Strip& strip) {
    const auto records = AllocateWorkspace(sizeof(Records), kRecordFailure);
    if (!records) return false;
    const auto candidates = AllocateWorkspace(sizeof(Candidates), "LSMME AHD front-end calloc failure\n");
    if (!candidates) return false;

    const PatternTables tables = BuildPatternTables(strip.request.patternCode);
    const int endColumn = strip.request.pixels.Width() - kBorder;
    // A tile that would start in the strip's last two rows is left out, as the tile above covers them; a strip of
    // one or two rows still gets its tile.
    for (int top = strip.startRow; top < strip.endRow && (top == strip.startRow || top < strip.endRow - 2);
         top += kTileStep) {
        // With rows 16 to 268 the first tile ends at 268, and one starting at 266 would add
        // nothing, so it is skipped. Columns have no such rule, and a narrow last tile is still
        // run.
        for (int left = kBorder; left < endColumn; left += kTileStep) {
            const Tile tile{top, left, std::min(top + kTileSize, strip.endRow), std::min(left + kTileSize, endColumn)};
            TileInterpolator interpolator(strip, tables, tile, *reinterpret_cast<Candidates*>(candidates.get()),
                                          *reinterpret_cast<Records*>(records.get()));
            if (!interpolator.Run()) return false;
        }
    }
    return true;
}

}  // namespace ovk::lmmse
