// How far the unsharp mask moves a sample away from its blur.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/pimage/image/pixel_layout.h"

namespace ovk {

// The correction rises with the difference up to the threshold and falls to nothing over a width that the detail
// sets, so that both noise and strong edges are spared. `Gray` is a grey layout. An amount is never 0.
template <class Gray>
class LumaResponse {
public:
    using Sample = typename Gray::Sample;

    LumaResponse(int amount, int threshold, int detail)
        : m_amount(amount),
          m_threshold(threshold),
          m_riseEnd(std::int64_t{threshold} * kLevelScale),
          m_fallWidth(FallWidth(detail)),
          m_corrections(std::clamp<std::int64_t>(m_riseEnd + m_fallWidth, 0, Gray::kMax) + 1) {
        for (int distance = 1; distance < std::ssize(m_corrections); ++distance) {
            m_corrections[distance] = Correction(distance, amount);
        }
    }

    // `out` may be either input.
    void MapRow(std::span<const Sample> own, const Sample* blurred, Sample* out) const {
        const int* const corrections = m_corrections.data();
        const int last = static_cast<int>(m_corrections.size()) - 1;
        for (std::size_t x = 0; x < own.size(); ++x) {
            out[x] = Corrected(own[x], blurred[x], corrections[std::min(std::abs(own[x] - blurred[x]), last)]);
        }
    }

    // One sample, with an amount of its own.
    Sample operator()(int own, int blurred, int amount) const {
        const int distance = std::abs(own - blurred);
        const bool isListed = amount == m_amount && distance < std::ssize(m_corrections);
        return Corrected(own, blurred, isListed ? m_corrections[distance] : Correction(distance, amount));
    }

private:
    static constexpr int kLevelScale = Gray::kLevels / 256;
    static constexpr int kOne = 512;  // The ramps' fixed point.

    static int FallWidth(int detail) {
        const double root = 1.0 - (75 - MulDiv(detail, 40, 100)) * 0.01;
        return platform::Saturate(root * root * Gray::kMax);
    }

    // distance x height / width x amount, where `distance` is already in fixed point.
    static int Ramp(int distance, std::int64_t height, int width, int amount) {
        const int divisor = MulDiv(width, kOne * 100, amount);
        return MulDiv(distance, platform::Saturate(height), divisor != 0 ? divisor : std::clamp(amount, -1, 1));
    }

    static Sample Corrected(int own, int blurred, int correction) {
        const int sign = 2 * (own > blurred) - 1;
        return static_cast<Sample>(std::clamp(own + sign * correction, 0, Gray::kMax));
    }

    int Correction(int distance, int amount) const {
        const std::int64_t toFallEnd = m_riseEnd + m_fallWidth - distance;
        if (distance == 0 || (distance > m_riseEnd && toFallEnd <= 0)) return 0;
        const int correction = distance <= m_riseEnd
                                   ? Ramp(distance * (kOne / kLevelScale), distance, m_threshold, amount)
                                   : Ramp(distance * kOne, toFallEnd, m_fallWidth, amount);
        return std::clamp(correction, -Gray::kMax, Gray::kMax);
    }

    int m_amount;
    int m_threshold;
    std::int64_t m_riseEnd;
    int m_fallWidth;
    std::vector<int> m_corrections;  // By distance. The last entry stands for all larger ones.
};

}  // namespace ovk
