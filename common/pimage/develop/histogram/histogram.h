// Counts of the levels in an image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/pimage/image/dib_ptr.h"

namespace ovk {

inline constexpr int kHistogramBins = 256;
inline constexpr int kDeepHistogramBins = 65536;

enum HistogramChannel { kHistogramRed, kHistogramGreen, kHistogramBlue, kHistogramLuminance };

// One array for each HistogramChannel.
using ChannelCounts = std::array<std::vector<std::uint32_t>, 4>;

// All four channels of an image of 1, 4, 8, 24, 32 or 64 bits; the last has 65536 bins. Nothing for any other.
std::optional<ChannelCounts> ComputeChannelHistograms(const CDIBPtr& dib);
// 256 bins of a grey image's levels, or of a 24-bit one's luminance. Empty for any other.
std::vector<std::uint32_t> ComputeGreyHistogram(const CDIBPtr& dib);
// The same for 16-bit grey only.
std::vector<std::uint32_t> ComputeGrey16Histogram(const CDIBPtr& dib);

struct CHistogram {
    CHistogram() { Reset(kHistogramBins); }

    // Clears everything, and makes the record valid.
    void Reset(int bins);
    // Folds 65536 bins into 256.
    void ReduceTo256();
    void UpdatePeaks();

    bool valid = true;  // False after a failed fill.
    ChannelCounts counts;
    std::array<std::uint32_t, 4> peaks{};
};

// The shares of the samples in the last bin and in the first.
struct ClippedFractions {
    double white = 0.0;
    double black = 0.0;
};

// Three histograms of 256 bins. A fill that fails answers false and leaves its slot cleared and invalid.
class CHistogramSet {
public:
    static constexpr int kDefaultSlot = -1;

    // `counts` has 256 or 65536 bins in every channel, and stands for `total` pixels.
    bool SetFromCounts(ChannelCounts counts, std::int64_t total, int slot = kDefaultSlot);
    // A grey image fills only the luminance.
    bool ComputeFromDIB(const CDIBPtr& dib, int slot = kDefaultSlot);

    // Of the default slot; nothing if that is invalid or counted no pixels.
    std::optional<ClippedFractions> GetClippedFractions() const;

    const CHistogram& GetSlot(int slot = kDefaultSlot) const { return m_slots.at(slot == kDefaultSlot ? 0 : slot); }
    std::int64_t GetTotal() const { return m_total; }
    bool IsGrey() const { return m_grey; }

private:
    std::array<CHistogram, 3> m_slots;
    std::int64_t m_total = 0;
    bool m_grey = false;
};

}  // namespace ovk
