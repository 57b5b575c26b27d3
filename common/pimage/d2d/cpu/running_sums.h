// Box averages of any radius at a constant cost.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/numeric.h"

namespace ovk {

// The running sums of the colours along several parallel lines of pixels: one row, or a few neighbouring columns.
template <class Layout>
class RunningSums {
public:
    using Sample = typename Layout::Sample;

    // Keeps the sum of a line within 32 bits.
    static constexpr int kMaxLength = Layout::kBits == 8 ? 0xFFFFFF : 0xFFFF;

    // One of the lines. Boxes are cut off at its ends, and a pixel's alpha is not written.
    class Line {
    public:
        Line(const std::uint32_t* sums, std::ptrdiff_t step, int length)
            : m_sums(sums), m_step(step), m_length(length) {}

        bool IsEnd(int position) const { return position == 0 || position == m_length - 1; }

        // The mean, rounded down, over the nearest whole radius.
        void RoundedBox(int position, float radius, Sample* out) const {
            const Box box = BoxAround(position, platform::SaturateRoundEven(Limited(radius)));
            for (int channel = 0; channel < kColors; ++channel) out[channel] = static_cast<Sample>(box.Mean(channel));
        }

        // The mix of the means over the whole radii on either side of `radius`, which is above 0.
        void FractionalBox(int position, float radius, Sample* out) const {
            radius = Limited(radius);
            const int whole = platform::SaturateCeil(radius);
            const float innerWeight = whole - radius;
            const Box outer = BoxAround(position, whole);
            const Box inner = BoxAround(position, whole - 1);
            for (int channel = 0; channel < kColors; ++channel) {
                const int outerMean = outer.Mean(channel);
                out[channel] = Layout::Clamp((inner.Mean(channel) - outerMean) * innerWeight + outerMean);
            }
        }

    private:
        struct Box {
            const std::uint32_t* begin;
            const std::uint32_t* end;
            std::uint32_t count;

            int Mean(int channel) const { return static_cast<int>((end[channel] - begin[channel]) / count); }
        };

        // A larger box would hold no more pixels.
        float Limited(float radius) const { return std::min(radius, static_cast<float>(m_length)); }

        Box BoxAround(int position, int radius) const {
            const int begin = std::max(position - radius, 0);
            const int end = std::min(position + radius + 1, m_length);
            return {m_sums + begin * m_step, m_sums + end * m_step, static_cast<std::uint32_t>(end - begin)};
        }

        const std::uint32_t* m_sums;
        std::ptrdiff_t m_step;
        int m_length;
    };

    // `pixelsAt(position)` points at `lineCount` consecutive pixels, one of each line.
    template <class PixelsAt>
    void Build(int lineCount, int length, PixelsAt pixelsAt) {
        const std::ptrdiff_t step = lineCount * kColors;
        m_step = step;
        m_length = length;
        m_sums.resize((std::size_t{1} + length) * step);
        std::uint32_t* sum = m_sums.data();
        std::fill_n(sum, step, 0);
        for (int position = 0; position < length; ++position) {
            const Sample* pixel = pixelsAt(position);
            for (int line = 0; line < lineCount; ++line, pixel += Layout::kChannels, sum += kColors) {
                for (int channel = 0; channel < kColors; ++channel) sum[step + channel] = sum[channel] + pixel[channel];
            }
        }
    }

    // Valid until the next Build.
    Line operator[](int line) const { return {m_sums.data() + line * kColors, m_step, m_length}; }

private:
    static constexpr int kColors = Layout::kColorChannels;

    std::vector<std::uint32_t> m_sums;
    std::ptrdiff_t m_step = 0;
    int m_length = 0;
};

}  // namespace ovk
