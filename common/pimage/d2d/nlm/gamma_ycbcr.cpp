/*
 * Converts rows between RGB samples and 16-bit luma and colour-difference planes by way of linear
 * light. The constructor fills the gamma tables and a table of random dither offsets, and the row
 * methods then only read them, which is what lets rows run in parallel. Drawing the dither starts
 * advances the random generator, so it is kept apart from the row methods and its results are
 * passed in.
 */
#include "common/pimage/d2d/nlm/gamma_ycbcr.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/srgb.h"

namespace ovk {
namespace {

using Plane = layout::Gray16;

constexpr float kSRGBGamma = 2.2f;
// Near black the curves are straight lines of this slope.
constexpr float kToeSlope = 16.0f;
// At a gamma of 1.5 the line and the power meet exactly here: a linear 1/4096 encodes to 1/256 by
// either. Another gamma that uses these curves has a jump at this point.
constexpr float kToeEncodedEnd = 1.0f / 256;
// The extra half turns cutting off the fraction into rounding to the nearest.
constexpr float kRoundedNeutral = 32768.5f;
constexpr int kDitherSteps = 10000;

float EncodeGamma(float linear, float gamma) {
    if (gamma == kSRGBGamma) return EncodeSRGB(linear);
    return linear > kToeEncodedEnd / kToeSlope ? std::pow(linear, 1.0f / gamma) : kToeSlope * linear;
}

float DecodeGamma(float encoded, float gamma) {
    if (gamma == kSRGBGamma) return DecodeSRGB(encoded);
    return encoded > kToeEncodedEnd ? std::pow(encoded, gamma) : encoded / kToeSlope;
}

}  // namespace

// Green takes the remaining weight, so the three sum to 1 and a grey has colour differences of 0.
// It must not come out as 0, because InverseRow divides by it.
CGammaYCbCrConverter::CGammaYCbCrConverter(float redWeight, float blueWeight, float gamma)
    : m_red(redWeight), m_blue(blueWeight), m_green(1.0f - redWeight - blueWeight) {
    BuildTables(gamma);
}

void CGammaYCbCrConverter::BuildTables(float gamma) {
    m_encode.resize(2 * kLimit + 1);
    m_decode.resize(2 * kLimit + 1);
    ParallelRows(kLimit + 1, [&](int argument) {
        // The argument 65536 repeats the value of 65535. That spare entry at either end is what
        // interpolation reads beyond the last real one.
        const float x = static_cast<float>(std::min(argument, Plane::kMax)) * (1.0f / Plane::kMax);
        const float encoded = Plane::kMax * EncodeGamma(x, gamma);
        const float decoded = Plane::kMax * DecodeGamma(x, gamma);
        // The negative half mirrors the positive one, since colour differences have a sign. An
        // iteration writes just its own pair of entries, so the threads do not collide.
        m_encode[kLimit - argument] = -encoded;
        m_encode[kLimit + argument] = encoded;
        m_decode[kLimit - argument] = -decoded;
        m_decode[kLimit + argument] = decoded;
    });
    m_dither.resize(kDitherSize);
    // Offsets run from 0 to 0.9999, always below one 8-bit step.
    for (float& offset : m_dither) offset = static_cast<float>(m_random.Next() % kDitherSteps) * (1.0f / kDitherSteps);
}

CGammaYCbCrConverter::DitherStarts CGammaYCbCrConverter::DrawDitherStarts() {
    DitherStarts starts{};
    for (int& start : starts) start = m_random.Next() % kDitherSize;
    return starts;
}

inline float CGammaYCbCrConverter::EncodeSigned(float linear) const {
    const auto whole = static_cast<int>(linear);
    // Clamped one short of the table's ends, so that the neighbour on either side exists.
    const float* const entry = &m_encode[std::clamp(whole, -Plane::kMax, Plane::kMax) + kLimit];
    // The cast cuts towards zero, so a negative whole part needs the entry below it: -2.25 goes a
    // quarter of the way from the entry of -2 to that of -3.
    return *entry + (entry[whole >= 0 ? 1 : -1] - *entry) * std::abs(linear - static_cast<float>(whole));
}

inline float CGammaYCbCrConverter::EncodeSample(float linear) const {
    const auto whole = static_cast<int>(linear);
    const float* const entry = &m_encode[std::clamp(whole, 0, Plane::kMax) + kLimit];
    // Past the top, both entries are equal, so the fraction adds nothing and the result stays at
    // the maximum.
    return *entry + (entry[1] - *entry) * (linear - static_cast<float>(whole));
}

template <class Layout>
void CGammaYCbCrConverter::ForwardRow(const typename Layout::Sample* row, std::uint16_t* y, std::uint16_t* cb,
                                      std::uint16_t* cr, int width) const {
    // An 8-bit sample stands for the middle of its step.
    const auto linear = [&](int sample) { return Decode(Layout::kBits == 8 ? 256 * sample + 127 : sample); };
    // Blue minus luma reaches at most 1 - m_blue of the full range, and red likewise. These scales
    // stretch the differences to the full -65535 to 65535, and InverseRow undoes them.
    const float blueScale = 1.0f / (1.0f - m_blue);
    const float redScale = 1.0f / (1.0f - m_red);
    for (int x = 0; x < width; ++x, row += Layout::kChannels) {
        const float red = linear(row[Layout::kRed]);
        const float green = linear(row[Layout::kGreen]);
        const float blue = linear(row[Layout::kBlue]);
        const float blueDifference = (-m_red * red - m_green * green + (1.0f - m_blue) * blue) * blueScale;
        const float redDifference = ((1.0f - m_red) * red - m_green * green - m_blue * blue) * redScale;
        y[x] = Plane::Round(EncodeSample(m_green * green + m_red * red + m_blue * blue));
        // Halving and shifting fits the signed range into 16 bits: 0 becomes 32768. A full
        // difference of 65535 gives 65536, which the clamp brings back to 65535.
        cb[x] = Plane::Clamp(EncodeSigned(blueDifference) * 0.5f + kRoundedNeutral);
        cr[x] = Plane::Clamp(EncodeSigned(redDifference) * 0.5f + kRoundedNeutral);
    }
}

template <class Layout>
void CGammaYCbCrConverter::InverseRow(const std::uint16_t* y, const std::uint16_t* cb, const std::uint16_t* cr,
                                      typename Layout::Sample* row, int width, DitherStarts starts) const {
    const auto sample = [&](float linear, [[maybe_unused]] int& position) {
        if constexpr (Layout::kBits == 8) {
            // A random offset before the fraction is cut off rounds up in proportion to that
            // fraction: an encoded 25664 is 100.25 steps and becomes 101 in about a quarter of the
            // cases.
            const float offset = m_dither[position];
            if (++position == kDitherSize) position = 0;
            return Layout::Clamp(EncodeSample(linear) / 256 + offset);
        } else {
            return Layout::Round(EncodeSample(linear));
        }
    };
    // Solving the luma sum for green gives luma less the other two differences, each weighted by
    // its share relative to green.
    const float blueInGreen = m_blue / m_green;
    const float redInGreen = m_red / m_green;
    for (int x = 0; x < width; ++x, row += Layout::kChannels) {
        const float luma = Decode(y[x]);
        // Undoes the halving and the shift: 32768 gives 0, and the extremes, -65536 and 65534,
        // still lie within the table.
        const float blue = Decode(2 * cb[x] - kLimit) * (1.0f - m_blue);
        const float red = Decode(2 * cr[x] - kLimit) * (1.0f - m_red);
        row[Layout::kRed] = sample(luma + red, starts[0]);
        row[Layout::kGreen] = sample(luma - blue * blueInGreen - red * redInGreen, starts[1]);
        row[Layout::kBlue] = sample(luma + blue, starts[2]);
    }
}

using std::uint16_t;
// The templates are defined in this source file, so a further layout needs its own instantiations
// here to link.
template void CGammaYCbCrConverter::ForwardRow<layout::BGR24>(const std::uint8_t*, uint16_t*, uint16_t*, uint16_t*,
                                                              int) const;
template void CGammaYCbCrConverter::ForwardRow<layout::BGRA32>(const std::uint8_t*, uint16_t*, uint16_t*, uint16_t*,
                                                               int) const;
template void CGammaYCbCrConverter::ForwardRow<layout::RGBA64>(const uint16_t*, uint16_t*, uint16_t*, uint16_t*,
                                                               int) const;
template void CGammaYCbCrConverter::InverseRow<layout::BGR24>(const uint16_t*, const uint16_t*, const uint16_t*,
                                                              std::uint8_t*, int, DitherStarts) const;
template void CGammaYCbCrConverter::InverseRow<layout::BGRA32>(const uint16_t*, const uint16_t*, const uint16_t*,
                                                               std::uint8_t*, int, DitherStarts) const;
template void CGammaYCbCrConverter::InverseRow<layout::RGBA64>(const uint16_t*, const uint16_t*, const uint16_t*,
                                                               uint16_t*, int, DitherStarts) const;

}  // namespace ovk
