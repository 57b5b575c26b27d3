/*
 * Counts how often each level occurs in an image, splitting the rows into bands that fill arrays
 * of their own and are then added together. A histogram set first tries to count its image as grey
 * and, if that yields nothing, as colour. Both ways end in the same fill, which checks the array
 * sizes, folds deep counts to 256 bins and then takes the peaks. The pixel total and the grey flag
 * belong to the set, not to a slot, and the clipping shares are worked out from them.
 */
#include "common/pimage/develop/histogram/histogram.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <numeric>

#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"
#include "platform/parallel.h"

namespace ovk {
namespace {

// The array holds four handles to separate vectors, so each channel gets its own zeroed copy.
ChannelCounts ZeroCounts(int bins) {
    ChannelCounts counts;
    counts.fill(std::vector<std::uint32_t>(bins));
    return counts;
}

// Adds up what `countRow(y, counts)` counts, with one set of arrays for each thread.
template <class CountRow>
ChannelCounts CountRows(int height, int bins, CountRow countRow) {
    ChannelCounts total = ZeroCounts(bins);
    std::mutex mutex;
    // A band counts into private arrays and takes the lock just once, for the final addition.
    // Incrementing the shared total directly would be a data race, and locking for each row would
    // make the threads wait on each other.
    const auto countBand = [&](int begin, int end) {
        ChannelCounts counts = ZeroCounts(bins);
        for (int y = begin; y < end; ++y) countRow(y, counts);
        const std::scoped_lock lock(mutex);
        for (std::size_t channel = 0; channel < total.size(); ++channel) {
            std::ranges::transform(total[channel], counts[channel], total[channel].begin(), std::plus());
        }
    };
    ParallelBands(height, countBand, height / platform::ProcessorCount());
    return total;
}

template <int Bits>
void CountColour(ChannelCounts& counts, int red, int green, int blue) {
    ++counts[kHistogramRed][red];
    ++counts[kHistogramGreen][green];
    ++counts[kHistogramBlue][blue];
    // The 8-bit weights sum to 1024, so the shift by 10 keeps white at 255; pure red gives 306 *
    // 255 >> 10 = 76. The deep weights sum to 1000, and 65535 * 1000 still fits an int.
    ++counts[kHistogramLuminance]
            [Bits == 8 ? (306 * red + 601 * green + 117 * blue) >> 10 : (299 * red + 587 * green + 114 * blue) / 1000];
}

std::vector<std::uint32_t> CountGreyLevels(const CDIB& dib) {
    return WithGrayLayout(dib.GetFormat(), [&]<class Layout>(Layout) {
        return CountRows(dib.GetHeight(), kHistogramBins, [&](int y, ChannelCounts& counts) {
            // The shift brings deeper levels down to 8 bits: with 16 bits, 65535 >> 8 is bin 255.
            // With 8 bits it shifts by nothing.
            for (const int level : ConstRows<Layout>(dib)[y])
                ++counts[kHistogramLuminance][level >> (Layout::kBits - 8)];
        })[kHistogramLuminance];
    });
}

}  // namespace

std::optional<ChannelCounts> ComputeChannelHistograms(const CDIBPtr& dib) {
    if (!dib || dib->GetFormat() == PixelFormat::Unknown) return std::nullopt;
    const DWORD compression = dib->GetBitmapInfo()->bmiHeader.biCompression;
    if (compression != BI_RGB && compression != kMarkerDeepColor && compression != kMarkerAligned32)
        return std::nullopt;

    // Images of up to 8 bits are read pixel by pixel as colours, so even these fill all four
    // channels.
    if (dib->GetBitCount() <= 8) {
        return CountRows(dib->GetHeight(), kHistogramBins, [&](int y, ChannelCounts& counts) {
            for (int x = 0; x < dib->GetWidth(); ++x) {
                const RGBTRIPLE colour = dib->GetPixel(x, y);
                CountColour<8>(counts, colour.rgbtRed, colour.rgbtGreen, colour.rgbtBlue);
            }
        });
    }
    return WithColorLayout(dib->GetFormat(), [&]<class Layout>(Layout) -> std::optional<ChannelCounts> {
        return CountRows(dib->GetHeight(), Layout::kLevels, [&](int y, ChannelCounts& counts) {
            const auto row = ConstRows<Layout>(*dib)[y];
            // One step is a whole pixel, so a layout's further channel, such as alpha, is passed
            // over and not counted.
            for (std::size_t i = 0; i < row.size(); i += Layout::kChannels) {
                CountColour<Layout::kBits>(counts, row[i + Layout::kRed], row[i + Layout::kGreen],
                                           row[i + Layout::kBlue]);
            }
        });
    });
}

std::vector<std::uint32_t> ComputeGreyHistogram(const CDIBPtr& dib) {
    if (!dib) return {};
    if (dib->GetFormat() != PixelFormat::BGR24) return CountGreyLevels(*dib);
    // A refused image gives four empty arrays here, so the caller receives an empty vector and not
    // a row of zeros.
    return ComputeChannelHistograms(dib).value_or(ChannelCounts())[kHistogramLuminance];
}

std::vector<std::uint32_t> ComputeGrey16Histogram(const CDIBPtr& dib) {
    return dib && dib->GetBitCount() == 16 ? CountGreyLevels(*dib) : std::vector<std::uint32_t>();
}

void CHistogram::Reset(int bins) {
    counts = ZeroCounts(bins);
    peaks = {};
    valid = true;
}

void CHistogram::ReduceTo256() {
    for (std::vector<std::uint32_t>& channel : counts) {
        std::vector<std::uint32_t> folded(kHistogramBins);
        // With 65536 bins the share is 256, so bin 513 is added to bin 2; with 256 bins it is 1
        // and the counts stay as they are. A channel must have at least 256 bins, or the share
        // would be 0 and the division below undefined.
        const std::size_t share = channel.size() / kHistogramBins;
        for (std::size_t bin = 0; bin < channel.size(); ++bin) folded[bin / share] += channel[bin];
        channel = std::move(folded);
    }
}

// Needs channels that are not empty, and must follow the folding, since a folded bin can be higher
// than any bin it was made from.
void CHistogram::UpdatePeaks() {
    std::ranges::transform(counts, peaks.begin(), [](const auto& channel) { return std::ranges::max(channel); });
}

bool CHistogramSet::SetFromCounts(ChannelCounts counts, std::int64_t total, int slot) {
    // A slot out of range is refused before anything changes. The default slot, -1, passes and
    // means slot 0.
    if (slot < kDefaultSlot || slot >= std::ssize(m_slots)) return false;
    CHistogram& histogram = m_slots[std::max(slot, 0)];
    m_total = total;
    const auto allHave = [&](std::size_t bins) {
        return std::ranges::all_of(counts, [&](const auto& channel) { return channel.size() == bins; });
    };
    histogram.Reset(kHistogramBins);
    // All four channels must agree on one of the two sizes; a mixture is refused. The slot was
    // reset just before, so a refusal leaves zeros in it.
    histogram.valid = allHave(kHistogramBins) || allHave(kDeepHistogramBins);
    if (!histogram.valid) return false;
    histogram.counts = std::move(counts);
    histogram.ReduceTo256();
    histogram.UpdatePeaks();
    return true;
}

bool CHistogramSet::ComputeFromDIB(const CDIBPtr& dib, int slot) {
    // Empty arrays fail the size check, which marks the slot invalid, while passing the present
    // total back leaves it unchanged.
    if (!dib) return SetFromCounts({}, m_total, slot);
    ChannelCounts counts = ZeroCounts(kHistogramBins);
    counts[kHistogramLuminance] = CountGreyLevels(*dib);
    // An empty luminance means that the image is not grey. If it is grey, the three colour
    // channels stay as 256 zeros, which the size check requires.
    const bool grey = !counts[kHistogramLuminance].empty();
    if (!grey) counts = ComputeChannelHistograms(dib).value_or(ChannelCounts());
    if (!SetFromCounts(std::move(counts), std::int64_t{dib->GetWidth()} * dib->GetHeight(), slot)) return false;
    m_grey = grey;
    return true;
}

std::optional<ClippedFractions> CHistogramSet::GetClippedFractions() const {
    const CHistogram& histogram = GetSlot();
    if (!histogram.valid || m_total <= 0) return std::nullopt;
    const auto fractionIn = [&](int bin) {
        const auto at = [&](HistogramChannel channel) { return static_cast<double>(histogram.counts[channel][bin]); };
        const auto total = static_cast<double>(m_total);
        // For colour this is the mean of the three channels' shares: with 1000 pixels, of which 30
        // have full red and none full green or blue, white is 30 / 3 / 1000 = 0.01.
        return m_grey ? at(kHistogramLuminance) / total
                      : (at(kHistogramRed) + at(kHistogramGreen) + at(kHistogramBlue)) * (1.0 / 3 / total);
    };
    return ClippedFractions{fractionIn(kHistogramBins - 1), fractionIn(0)};
}

}  // namespace ovk
