/*
 * Drives the Bayer passes in the order they depend on, in place and over a band of rows. BandRun
 * holds that order: a pass must finish before the next begins, since the next reads the samples
 * and colour differences it left. One path runs a band as it stands; the other can first thin the
 * rows and then cut a tall mosaic into two halves that run at once. The halves share one store of
 * differences but write separate rows, and a strip copied beforehand supplies the rows around the
 * cut.
 */
#include "common/pimage/develop/corrections/demosaic/bayer_demosaic.h"

#include <algorithm>
#include <atomic>
#include <future>

#include "common/pimage/develop/corrections/demosaic/bayer_passes.h"
#include "common/pimage/image/parallel_rows.h"
#include "platform/parallel.h"

namespace ovk {
namespace {

constexpr int kLargestUnsplitHeight = 160;
constexpr int kSeamHalfHeight = 16;
// More than the widest margin of the passes, 7 rows for the 5 x 5 median.
constexpr int kSeamMargin = 8;  // The strip's own edge rows, which are not used.

enum class Path { Whole, Tiled };

// Colour 3 has both bits of its pair set. Anding the code with itself shifted by one leaves the
// low bit of such pairs: 0xE4 holds 0, 1, 2, 3, and only the last pair survives the mask, as 0x40.
bool HasSecondGreen(std::uint32_t pattern) {
    return (pattern & pattern >> 1 & 0x55555555) != 0;
}

// The sequence of passes over one band.
class BandRun {
public:
    BandRun(MosaicRows mosaic, const ColourDifferences& differences, const CDemosaikParams& params, Path path,
            RowBand band, Progress progress)
        : m_mosaic(mosaic),
          m_params(params),
          m_path(path),
          m_secondGreen(path == Path::Tiled ? SecondGreen::Green : SecondGreen::Ignored),
          m_passes(mosaic, differences, params.cfaPattern, m_secondGreen),
          m_band(band),
          m_progress(progress) {}

    // The first pass that fails or is cancelled stops the chain. Red and blue are interpolated
    // again after EnhanceGreen because they derive from green. White balance is undone last, so
    // that the border is also filled from scaled samples.
    bool Run() {
        const auto balance = m_params.applyWhiteBalance ? WhiteBalanceScale::From(m_params.whiteBalance) : std::nullopt;
        if (m_params.applyWhiteBalance && !IsUsable(balance)) return false;

        return (!balance || Pass(0, [&](int row) { balance->ScaleWhiteBalance(m_mosaic[row], m_secondGreen); })) &&
               Interpolate(&BayerPasses::InterpolateGreen) && InterpolateRedAndBlue() &&
               (IsFast() || (Interpolate(&BayerPasses::EnhanceGreen) && InterpolateRedAndBlue() && Median())) &&
               InterpolateBorder() &&
               (!balance || Pass(0, [&](int row) { balance->UnscaleWhiteBalance(m_mosaic[row]); }));
    }

private:
    bool IsFast() const { return m_params.quality == DemosaicQuality::Fast; }

    bool IsUsable(const std::optional<WhiteBalanceScale>& balance) const {
        const bool needsSecondGreen = m_path == Path::Tiled && HasSecondGreen(m_params.cfaPattern);
        return balance && (!needsSecondGreen || balance->KeepsSecondGreen());
    }

    // Each pass has an equal share of the progress.
    Progress NextShare() {
        // Scaling, green, two for red and blue, border and unscaling make 6. The slower qualities
        // add EnhanceGreen, two more for red and blue, and up to two for the median.
        const double passes = IsFast() ? 6 : 11;
        ++m_passesBegun;
        return m_progress.Part((m_passesBegun - 1) / passes, m_passesBegun / passes);
    }

    template <class Body>
    bool Pass(int margin, Body body) {
        const int rows = m_band.end - m_band.first - 2 * margin;
        const auto run = [&](int begin, int end) {
            for (int index = begin; index < end; ++index) body(m_band.first + margin + index);
        };
        // Where rows depend on each other, the whole band is asked for as one piece, so that they
        // run in order.
        return ParallelBands(rows, NextShare(), run, m_passes.RowsAreIndependent() ? 1 : rows);
    }

    bool Interpolate(void (BayerPasses::*pass)(int) const, int margin = BayerPasses::kInterpolationMargin) {
        return Pass(margin, [&](int row) { (m_passes.*pass)(row); });
    }

    bool InterpolateRedAndBlue() {
        return Interpolate(&BayerPasses::InterpolateRedAtBlueBlueAtRed) &&
               Interpolate(&BayerPasses::InterpolateRedAndBlueAtGreen);
    }

    bool Median() {
        const int size = m_params.quality == DemosaicQuality::Median3x3 ? 3 : 5;
        const int margin = BayerPasses::MedianMargin(size);
        if (m_path == Path::Whole)
            return Interpolate(size == 3 ? &BayerPasses::MedianSmall : &BayerPasses::MedianLarge, margin);

        // The filter works in place, so the rows of a plane must stay in order; only the two
        // planes can run side by side.
        const bool filtered = ParallelRows(2, NextShare(), [&](int plane) {
            for (int row = m_band.first + margin; row < m_band.end - margin; ++row) {
                m_passes.MedianFilterDifferences(row, plane == 0 ? kCfaRed : kCfaBlue, size);
            }
        });
        return filtered && Interpolate(&BayerPasses::RebuildFromDifferences, BayerPasses::kRebuildMargin);
    }

    bool InterpolateBorder() {
        return Pass(0, [&](int row) {
            m_passes.InterpolateBorder(row, row < BayerPasses::kFrame || row >= m_band.end - BayerPasses::kFrame);
        });
    }

    MosaicRows m_mosaic;
    const CDemosaikParams& m_params;
    Path m_path;
    // Declared before m_passes, whose constructor takes it.
    SecondGreen m_secondGreen;
    BayerPasses m_passes;
    RowBand m_band;
    Progress m_progress;
    int m_passesBegun = 0;
};

bool IsSupported(const CDemosaikParams& params) {
    return params.cfaPattern != kNoMosaic && params.cfaFlag == 0 && params.colourCount == 3 &&
           params.quality >= DemosaicQuality::Fast && params.quality <= DemosaicQuality::Median5x5;
}

bool DemosaicBand(MosaicRows mosaic, const CDemosaikParams& params, Path path, RowBand band, Progress progress) {
    const ColourDifferences differences(mosaic.Width(), mosaic.Height());
    return differences && BandRun(mosaic, differences, params, path, band, progress).Run();
}

// A new image of `count` rows of the mosaic, `step` apart.
CDIBPtr CopyRows(MosaicRows mosaic, int first, int count, int step) {
    CDIBPtr copy = CreateDIB(mosaic.Width(), count, MosaicLayout::kFormat);
    if (copy)
        ParallelRows(count,
                     [&](int row) { std::ranges::copy(mosaic[first + row * step], MosaicRows(*copy).Row(row)); });
    return copy;
}

// The row below `split` belongs to neither half, so that none reads what the other writes.
bool DemosaicHalves(MosaicRows mosaic, const CDemosaikParams& params, int split, Progress progress) {
    const ColourDifferences differences(mosaic.Width(), mosaic.Height());
    if (!differences) return false;
    std::atomic<bool> keepGoing = true;
    const auto isActive = [&](int, int) { return keepGoing.load(); };
    // Deferred, and so run on this thread, if no other can be started.
    auto lower = std::async(std::launch::async | std::launch::deferred, [&] {
        return BandRun(mosaic, differences, params, Path::Tiled, {0, split - 1}, Progress::To(isActive)).Run();
    });
    keepGoing = BandRun(mosaic, differences, params, Path::Tiled, {split, mosaic.Height()}, progress).Run();
    // get() comes first: it waits for the other half, or runs it here if deferred, while the
    // locals it refers to still exist. If this thread's half failed, the flag has already told the
    // other to stop.
    return lower.get() && keepGoing;
}

bool DemosaicSplit(MosaicRows mosaic, const CDemosaikParams& params) {
    constexpr double kSeamShare = 0.02;
    const Progress progress = params.PercentProgress();
    const int height = mosaic.Height();
    const int split = height / 4 * 2;
    // For 1000 rows the cut is at 500 and the strip takes rows 484 to 516, of which 492 to 508 are
    // kept. The first row is even for any height, which keeps the colours in phase where the
    // pattern repeats every two rows.
    const int seamFirst = height - split - kSeamHalfHeight - height % 2;
    const int seamHeight = 2 * kSeamHalfHeight + 1 + height % 2;

    // Copied before the halves run, because they overwrite the rows it needs.
    const CDIBPtr seam = CopyRows(mosaic, seamFirst, seamHeight, 1);
    if (!seam ||
        !DemosaicBand(MosaicRows(*seam), params, Path::Tiled, {0, seamHeight}, progress.Part(0.0, kSeamShare)) ||
        !DemosaicHalves(mosaic, params, split, progress.Part(kSeamShare, 1.0))) {
        return false;
    }
    for (int row = kSeamMargin; row < seamHeight - kSeamMargin; ++row) {
        std::ranges::copy(MosaicRows(*seam)[row], mosaic.Row(seamFirst + row));
    }
    return true;
}

bool DemosaicTiles(MosaicRows mosaic, const CDemosaikParams& params) {
    if (platform::ProcessorCount() > 1 && mosaic.Height() > kLargestUnsplitHeight) return DemosaicSplit(mosaic, params);
    return DemosaicBand(mosaic, params, Path::Tiled, BandOf(params, mosaic.Height()), params.PercentProgress());
}

}  // namespace

// An empty or reversed band stands for all rows. Otherwise both ends are held within the height:
// 10 to 5000 in 1000 rows gives 10 to 1000.
RowBand BandOf(const CDemosaikParams& params, int height) {
    if (params.m_bandEnd <= params.m_bandStart) return {0, height};
    return {std::clamp(params.m_bandStart, 0, height), std::clamp(params.m_bandEnd, 0, height)};
}

bool RunPasses(MosaicRows mosaic, const CDemosaikParams& params) {
    return IsSupported(params) &&
           DemosaicBand(mosaic, params, Path::Whole, BandOf(params, mosaic.Height()), params.PercentProgress());
}

bool RunTiledDemosaic(MosaicRows mosaic, const CDemosaikParams& params) {
    if (!IsSupported(params)) return false;
    const int step = params.rowStep;
    if (step <= 1) return DemosaicTiles(mosaic, params);

    const CDIBPtr thinned = CopyRows(mosaic, 0, mosaic.Height() / step, step);
    if (!thinned || !DemosaicTiles(MosaicRows(*thinned), params)) return false;
    // Each thinned row fills `step` rows: 1000 rows at a step of 3 thin to 333, which write back
    // rows 0 to 998.
    ParallelRows(thinned->GetHeight() * step,
                 [&](int row) { std::ranges::copy(MosaicRows(*thinned)[row / step], mosaic.Row(row)); });
    return true;
}

}  // namespace ovk
