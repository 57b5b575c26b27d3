#include "platform/d2d/blur.h"

#include <cmath>
#include <vector>

#include "platform/parallel.h"

namespace platform::d2d {
namespace {

// Up to here the bell is sampled; above, boxes in a row come close enough to it and cost less.
constexpr float kLargestSampledDeviation = 2.0f;
constexpr float kSampledDeviations = 3.5f;
constexpr int kBoxPasses = 4;
// Columns are blurred this many at a time, so that every cache line fetched is used whole.
constexpr int kStripColumns = 16;

// Blurs lines of one length. An object serves one thread.
class LineBlur {
public:
    LineBlur(int length, float deviation) : m_length(length) {
        // A mirrored line is flat long before the deviation reaches twice its length.
        deviation = std::min(deviation, 2.0f * static_cast<float>(length));
        if (deviation <= kLargestSampledDeviation) {
            SampleBell(deviation);
        } else {
            FitBox(double{deviation} * deviation / kBoxPasses);
        }
        m_padded.resize(length + 2 * m_margin);
    }

    // `out` may be `in`.
    void Apply(const Color* in, Color* out) {
        if (!m_bell.empty()) return Convolve(Pad(in), out);
        for (int pass = 0; pass < kBoxPasses; ++pass) Box(Pad(pass == 0 ? in : out), out);
    }

private:
    void SampleBell(float deviation) {
        m_margin = SaturateCeil(deviation * kSampledDeviations);
        m_bell = {1.0f};
        float total = 1.0f;
        for (int distance = 1; distance <= m_margin; ++distance) {
            const float deviations = static_cast<float>(distance) / deviation;
            total += 2.0f * m_bell.emplace_back(std::exp(-0.5f * deviations * deviations));
        }
        for (float& weight : m_bell) weight /= total;
    }

    // The widest whole box within the variance, and as much of the next pixel on each side as makes up the rest.
    void FitBox(double variance) {
        const double radius = std::floor(0.5 * std::sqrt(12.0 * variance + 1.0) - 0.5);
        const double width = 2.0 * radius + 1.0;
        const double share =
            width * (variance - radius * (radius + 1.0) / 3.0) / (2.0 * ((radius + 1.0) * (radius + 1.0) - variance));
        m_margin = Saturate(radius) + 1;
        m_innerWeight = static_cast<float>(1.0 / (width + 2.0 * share));
        m_outerWeight = static_cast<float>(share) * m_innerWeight;
    }

    // A copy of the line that can be read m_margin beyond each end.
    const Color* Pad(const Color* line) {
        Color* first = &m_padded[m_margin];
        Color* end = std::copy_n(line, m_length, first);
        for (int i = 0; i < m_margin; ++i) {
            first[-1 - i] = first[i];
            end[i] = end[-1 - i];
        }
        return first;
    }

    void Convolve(const Color* in, Color* out) const {
        for (int i = 0; i < m_length; ++i) {
            Color sum = in[i] * m_bell[0];
            for (int distance = 1; distance <= m_margin; ++distance) {
                sum += (in[i - distance] + in[i + distance]) * m_bell[distance];
            }
            out[i] = sum;
        }
    }

    // Sums differences from the first pixel, which keeps a flat line exact however wide the box is.
    void Box(const Color* in, Color* out) const {
        const int margin = m_margin;
        const float innerWeight = m_innerWeight, outerWeight = m_outerWeight;
        const Color base = in[0];
        Color inner{};
        for (int i = 1 - margin; i < margin; ++i) inner += in[i] - base;
        for (int i = 0, length = m_length; i < length; ++i) {
            const Color ahead = in[i + margin];
            out[i] = base + inner * innerWeight + ((in[i - margin] - base) + (ahead - base)) * outerWeight;
            inner += ahead - in[i - margin + 1];
        }
    }

    int m_length;
    int m_margin = 0;
    std::vector<float> m_bell;  // From the centre outwards; empty if boxes are used.
    float m_innerWeight = 0.0f;
    float m_outerWeight = 0.0f;
    std::vector<Color> m_padded;
};

void BlurColumns(Surface& image, float deviation) {
    const RECT rect = image.Rect();
    const std::size_t height = image.Height();
    const int strips = (image.Width() + kStripColumns - 1) / kStripColumns;
    const int workers = std::min(strips, ProcessorCount());
    ParallelFor(workers, [&](int worker) {
        LineBlur blur(image.Height(), deviation);
        std::vector<Color> columns(kStripColumns * height);
        for (int strip = strips * worker / workers; strip < strips * (worker + 1) / workers; ++strip) {
            const int left = rect.left + strip * kStripColumns;
            const int count = std::min(kStripColumns, rect.right - left);
            for (int y = 0; y < image.Height(); ++y) {
                const Color* row = image.Pixel(left, rect.top + y);
                for (int x = 0; x < count; ++x) columns[x * height + y] = row[x];
            }
            for (int x = 0; x < count; ++x) blur.Apply(&columns[x * height], &columns[x * height]);
            for (int y = 0; y < image.Height(); ++y) {
                Color* row = image.Pixel(left, rect.top + y);
                for (int x = 0; x < count; ++x) row[x] = columns[x * height + y];
            }
        }
    });
}

}  // namespace

Surface Blur(const Surface& source, float deviation) {
    const RECT rect = source.Rect();
    Surface result(rect);
    ForEachBand(rect, [&](int top, int bottom) {
        LineBlur blur(source.Width(), deviation);
        for (int y = top; y < bottom; ++y) blur.Apply(source.Pixel(rect.left, y), result.Pixel(rect.left, y));
    });
    BlurColumns(result, deviation);
    return result;
}

}  // namespace platform::d2d
