/*
 * Tallies pixels into 256 bins for red, green, blue and luminance, sums such tallies, and hands
 * the bins with their pixel count to a histogram set.
 */
#include "common/pimage/develop/core/render_statistics.h"

#include "common/pimage/image/luminance.h"

namespace ovk {

void LevelTally::Count(const Rgb& pixel, int max) {
    // Samples of 16 bits drop their low byte, so 65535 lands in bin 255. The bins are indexed
    // unchecked, so samples must lie within 0..max.
    const int shift = max == kMax8 ? 0 : 8;
    const auto [red, green, blue] = pixel;
    ++m_counts[kHistogramRed][red >> shift];
    ++m_counts[kHistogramGreen][green >> shift];
    ++m_counts[kHistogramBlue][blue >> shift];
    ++m_counts[kHistogramLuminance][Luminance(red, green, blue) >> shift];
    ++m_pixels;
}

void LevelTally::Add(const LevelTally& other) {
    for (std::size_t channel = 0; channel < m_counts.size(); ++channel) {
        std::ranges::transform(m_counts[channel], other.m_counts[channel], m_counts[channel].begin(), std::plus());
    }
    m_pixels += other.m_pixels;
}

void LevelTally::StoreIn(CHistogramSet& histograms) const {
    ChannelCounts counts;
    std::ranges::transform(m_counts, counts.begin(),
                           [](const auto& bins) { return std::vector(bins.begin(), bins.end()); });
    histograms.SetFromCounts(std::move(counts), m_pixels);
}

}  // namespace ovk
