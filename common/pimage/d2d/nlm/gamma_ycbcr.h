#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/pimage/image/pixel_layout.h"
#include "platform/runtime_random.h"

namespace ovk {

// Rows between RGB and 16-bit luma and colour differences that are formed in linear light and then gamma-encoded.
// Neutral colour is 32768. Alpha is neither read nor written. The row functions may be called from many threads.
class CGammaYCbCrConverter {
public:
    // Where a row's red, green and blue begin in the dither table.
    using DitherStarts = std::array<int, 3>;

    // The luma weights of red and blue. A gamma of exactly 2.2 stands for the sRGB curve.
    CGammaYCbCrConverter(float redWeight, float blueWeight, float gamma);

    DitherStarts DrawDitherStarts();

    // For the three colour layouts.
    template <class Layout>
    void ForwardRow(const typename Layout::Sample* row, std::uint16_t* y, std::uint16_t* cb, std::uint16_t* cr,
                    int width) const;
    // Only 8-bit samples are dithered.
    template <class Layout>
    void InverseRow(const std::uint16_t* y, const std::uint16_t* cb, const std::uint16_t* cr,
                    typename Layout::Sample* row, int width, DitherStarts starts) const;

private:
    // The tables take arguments from -kLimit to kLimit, where 65535 stands for 1.
    static constexpr int kLimit = 65536;
    static constexpr int kDitherSize = 4093;

    void BuildTables(float gamma);
    float Decode(int encoded) const { return m_decode[encoded + kLimit]; }
    float EncodeSigned(float linear) const;
    float EncodeSample(float linear) const;

    float m_red;
    float m_blue;
    float m_green;
    std::vector<float> m_decode;
    std::vector<float> m_encode;
    std::vector<float> m_dither;
    platform::RuntimeRandom m_random;
};

}  // namespace ovk
