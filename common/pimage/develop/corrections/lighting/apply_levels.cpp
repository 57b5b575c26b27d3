// The pixel loop of the local contrast filter.

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <type_traits>

#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "common/pimage/develop/corrections/lighting/local_tone_table.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/luminance.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using std::numbers::pi;

// Stretches one pixel at a time: through the gain and black curves or the tone table, then the
// tone curve, the clipping marks and the finishing table. The constructor tabulates what depends
// on a sample value alone, which leaves lookups and the stretch itself for each pixel. The
// parameters are held by reference and have to outlive the object. Apply changes no member, so
// parallel bands can share one object.
template <class Layout>
class LevelStretch {
public:
    using Sample = typename Layout::Sample;

    explicit LevelStretch(const CLocalContrastEnhancementParams& params)
        : m_params(params),
          m_mix(params.channelMix * 0.01),
          m_anyBoost(std::ranges::max(params.blackCurve) > 1.0),
          m_finish(Tabulate([&](double value) { return Contrast(Layout::Clamp(Brighten(value))); })) {
        // The table mode takes precedence: m_toneCurve then stays empty, and BlendWithToneCurve
        // passes values through.
        if (params.toneTableMode) {
            GainCurve gains;
            std::copy_n(params.whiteCurve.begin(), gains.size(), gains.begin());
            m_localTone = BuildLocalToneTable(gains, Layout::kBits == 16);
        } else if (params.logCurve || params.sCurve) {
            m_toneCurve = Tabulate([&](double value) { return ToneCurve(value / kWhite) * kWhite + 0.5; });
        }
    }

    // Answers the bin of the output histogram that the pixel counts in, or 0 when the caller counts nothing.
    template <bool kCounted>
    int Apply(const Sample* input, int blackLevel, int whiteLevel, Sample* output) const {
        const double gain = m_params.whiteCurve[whiteLevel];
        const double blackFactor = m_params.blackCurve[blackLevel];
        const Values stretched = m_params.toneTableMode ? ThroughToneTable(input, whiteLevel, blackFactor)
                                                        : Stretch(input, gain, blackFactor);
        for (int c = 0; c < kColours; ++c) output[c] = BlendWithToneCurve(Layout::Round(stretched[c]), gain);
        // Taken before the finishing table, so the histogram leaves out brightening and contrast.
        const int bin = kCounted ? Bin(input, output[0], gain, blackFactor) : 0;
        if constexpr (!Layout::kIsGray) {
            // Works on the stretched values, which can still lie outside the sample range. The
            // marks then pass through m_finish like other pixels.
            if (m_params.markClipping) MarkClipping(stretched, output);
        }
        for (int c = 0; c < kColours; ++c) output[c] = m_finish[output[c]];
        if constexpr (Layout::kHasAlpha) output[Layout::kAlpha] = input[Layout::kAlpha];
        return bin;
    }

private:
    static constexpr int kColours = Layout::kColorChannels;
    static constexpr double kWhite = Layout::kMax;

    using Values = std::array<double, kColours>;

    static int LuminanceOf(const Sample* input) {
        return Luminance(input[Layout::kRed], input[Layout::kGreen], input[Layout::kBlue]);
    }

    // A grey pixel counts by its value; a colour pixel where its luminance lies once scaled, whatever the stretch made
    // of its channels.
    static int Bin(const Sample* input, Sample grey, double gain, double blackFactor) {
        if constexpr (Layout::kIsGray) {
            // Rounding 65535 to its high byte would give 256, hence the limit.
            return std::min(Layout::kBits == 8 ? grey : (grey + 128) >> 8, 255);
        } else {
            return Layout::Round(LuminanceOf(input) * gain * blackFactor) >> (Layout::kBits - 8);
        }
    }

    static std::vector<Sample> Tabulate(const std::function<double(double)>& curve) {
        std::vector<Sample> table(Layout::kLevels);
        for (int value = 0; value < Layout::kLevels; ++value) table[value] = Layout::Clamp(curve(value));
        return table;
    }

    double Brighten(double value) const {
        // A lift of 0 would divide by log(1) = 0 below.
        if (m_params.brighten <= 0) return value;
        const double strength = std::min(m_params.brighten, 100) / 100.0;
        // Black and white stay fixed and what lies between is lifted. At 50 the lift is 20 * 0.25
        // = 5, and half of white becomes log(3.5) / log(6), about 0.70 of it.
        const double lift = 20 * strength * strength;
        return kWhite * (std::log(1 + lift * (value / kWhite)) / std::log(1 + lift));
    }

    double Contrast(double value) const {
        // The sine forms an S that leaves black, middle and white in place. At contrast 50, an
        // 8-bit 64 goes half the way to 37.6, and the added 0.5 makes 50.8 come out as 51.
        const double curved = (std::sin((value - kWhite / 2) * pi / kWhite) + 1) * kWhite / 2;
        return value + (curved - value) * (m_params.contrast * 0.01) + 0.5;
    }

    double ToneCurve(double unit) const {
        // The logarithm comes first, since the S works on its result. With both on, 1/7 becomes
        // log(2) / log(8) = 1/3 and then moves half the way to the sine's 0.25, ending near 0.29.
        if (m_params.logCurve) unit = std::log(7 * unit + 1) / std::log(8);
        if (m_params.sCurve) unit += (std::sin((unit - 0.5) * pi) * 0.5 + 0.5 - unit) * 0.5;
        return unit;
    }

    Values ThroughToneTable(const Sample* input, int whiteLevel, double blackFactor) const {
        Values result;
        for (int c = 0; c < kColours; ++c) {
            // The white level picks a row of the table and the sample's top 8 bits the entry. For
            // 8-bit samples the entry is the new value itself, for 16-bit ones a factor.
            const double entry = m_localTone[whiteLevel * kCurveLevels + (input[c] >> (Layout::kBits - 8))];
            // The last term holds white in place while the black factor spreads the rest: at 1.2,
            // an 8-bit 255 gives 306 - 51 = 255 and 100 gives 120 - 51 = 69.
            result[c] = (Layout::kBits == 8 ? entry : entry * input[c]) * blackFactor + (1 - blackFactor) * kWhite;
        }
        return result;
    }

    Values Stretch(const Sample* input, double gain, double blackFactor) const {
        const double offset = (blackFactor - 1) * kWhite;
        const double offsetScale = m_params.scaleBlackByWhite ? gain : 1.0;
        if constexpr (Layout::kIsGray) {
            return {input[0] * gain * blackFactor - offset * offsetScale};
        } else {
            const double factor = gain * blackFactor;
            const int luminance = LuminanceOf(input);
            const double scaledLuminance = luminance * factor;
            const bool mixed = Layout::kBits == 8 ? m_params.channelMix < 100 : m_params.channelMix != 100;
            Values result;
            for (int c = 0; c < kColours; ++c) {
                const double scaled = input[c] * factor;
                // A full mix scales the channel by itself; a mix of 0 adds the luminance's change
                // to the channels alike, which keeps their differences. Input 100, luminance 60,
                // factor 1.5 and a mix of one half give 25 + 100 + 15 = 140.
                result[c] = mixed ? (scaled - input[c]) * m_mix + input[c] + (scaledLuminance - luminance) * (1 - m_mix)
                                  : scaled;
            }
            SubtractBlack(result, scaledLuminance, offset, offsetScale);
            return result;
        }
    }

    // The mix decides how much of the offset each channel loses, and how much the pixel loses as a whole.
    void SubtractBlack(Values& values, double luminance, double offset, double offsetScale) const {
        const auto apply = [&](double factor, double loss) {
            for (double& value : values) value = factor * value - loss;
        };
        const double eachChannel = offset * m_mix;
        // Both parts together lower the luminance by the scaled offset. With luminance 120, offset
        // 51, scale 1 and a mix of one half, the factor is 94.5 / 120 and 25.5 comes off directly:
        // a channel of 160 becomes 126 - 25.5 = 100.5.
        const double remaining = luminance - (offset - eachChannel) * offsetScale;
        if constexpr (Layout::kBits == 8) {
            if (!m_anyBoost) return;
            // A luminance of 0 cannot be the divisor, so the channels lose the whole offset
            // directly.
            if (m_params.channelMix == 100 || luminance == 0) return apply(1, offset * offsetScale);
            apply(remaining / luminance, eachChannel * offsetScale);
        } else if (m_params.channelMix == 100) {
            apply(1, offset);
        } else if (offset > 0) {
            // A negative remainder counts as 0, since a negative factor would reverse the order of
            // the channels.
            apply(luminance != 0 ? std::max(remaining, 0.0) / luminance : 0, eachChannel * offsetScale);
        }
    }

    // The more a pixel is brightened, the more it takes of the tone curve.
    Sample BlendWithToneCurve(Sample value, double gain) const {
        if (m_toneCurve.empty()) return value;
        // A gain of 1 takes nothing of the curve, 2 or more takes it whole. At 1.25, a value of
        // 100 whose curve value is 140 becomes 35 + 75 = 110.
        const double share = std::min(gain - 1, 1.0);
        return Layout::Round(m_toneCurve[value] * share + value * (1 - share));
    }

    static void MarkClipping(const Values& values, Sample* output) {
        const double largest = std::ranges::max(values);
        // The limits lie where rounding would leave the range: 255.5 and -0.5 at 8 bits. One
        // channel too high is enough for red; green needs all of them too low.
        const bool over = largest >= kWhite + 0.5;
        if (!over && largest > -0.5) return;
        std::fill_n(output, kColours, Sample{0});
        output[over ? Layout::kRed : Layout::kGreen] = Layout::kMax;
    }

    // Declared first, because building m_finish already reads it.
    const CLocalContrastEnhancementParams& m_params;
    double m_mix;
    bool m_anyBoost;
    std::vector<Sample> m_finish;  // Brightening, then contrast.
    std::vector<Sample> m_toneCurve;
    std::vector<float> m_localTone;
};

template <class Layout>
CDIBPtr StretchRows(const CDIB& src, const LocalLevels& levels, const CLocalContrastEnhancementParams& params,
                    RECT rect, LevelCounts* counts, Progress progress) {
    const CDIBPtr output = CreateDIB(RectWidth(rect), RectHeight(rect), Layout::kFormat);
    if (!output) return {};
    if (!Layout::kIsGray && Layout::kBits == 8) counts = nullptr;  // 8-bit colour is not counted.
    const LevelStretch<Layout> stretch(params);
    const Rows<Layout> target(*output);
    std::mutex countsMutex;
    // The bin is worked out only for a histogram that is counted.
    const auto stretchBands = [&]<bool kCounted>(std::bool_constant<kCounted>) {
        return ParallelBands(target.Height(), progress, [&](int begin, int end) {
            // A band counts on its own and takes the lock once at its end, so threads do not wait
            // for each other at single pixels.
            LevelCounts bandCounts{};
            for (int y = begin; y < end; ++y) {
                // The rectangle counts from the top, the rows from the bottom: in a source of 100
                // rows, a rectangle from 10 to 40 reads rows 60 to 89. The level images share
                // these positions, so they have to cover the source and not just the rectangle.
                const int row = src.GetHeight() - rect.bottom + y;
                const auto* input = ConstRows<Layout>(src).Pixel(rect.left, row);
                const BYTE* black = levels.black->GetRow(row) + rect.left;
                const BYTE* white = levels.white->GetRow(row) + rect.left;
                auto* pixel = target.Row(y);
                for (int x = 0; x < target.Width(); ++x, input += Layout::kChannels, pixel += Layout::kChannels) {
                    const int bin = stretch.template Apply<kCounted>(input, black[x], white[x], pixel);
                    if constexpr (kCounted) ++bandCounts[bin];
                }
            }
            if constexpr (kCounted) {
                const std::scoped_lock lock(countsMutex);
                // Adds to what the histogram already holds; a caller who wants this image alone
                // has to clear it first.
                std::ranges::transform(*counts, bandCounts, counts->begin(), std::plus());
            }
        });
    };
    const bool done = counts ? stretchBands(std::true_type()) : stretchBands(std::false_type());
    return done ? output : CDIBPtr();
}

}  // namespace

CDIBPtr ApplyLevels(const CDIB& src, const LocalLevels& levels, const CLocalContrastEnhancementParams& params,
                    RECT rect, LevelCounts* counts, Progress progress) {
    // Comes before the stretch is built: level bytes index both curves unchecked, and the largest
    // value of an empty curve is undefined.
    if (params.whiteCurve.size() < kCurveLevels || params.blackCurve.size() < kCurveLevels) return {};
    return WithAnyLayout(src.GetFormat(), [&]<class Layout>(Layout) {
        return StretchRows<Layout>(src, levels, params, rect, counts, progress);
    });
}

}  // namespace ovk
