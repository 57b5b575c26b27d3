// Takes the saturation out of one hue along edges.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "common/pimage/filters/framework/filter_utilities.h"
#include "common/pimage/filters/geometry/distortion_params.h"
#include "common/pimage/image/blend/hsl.h"

namespace ovk {

// The radius of the edge map's blur, in pixels of the image as rendered.
inline float FringeRadius(const CDistortionCorrectionParams& params) {
    return std::max(1.0f, static_cast<float>(params.m_defringeRadius) * params.m_renderScale + 0.5f);
}

class FringeRemover {
public:
    explicit FringeRemover(const CDistortionCorrectionParams& params)
        : m_strength(params.m_defringeAmount * 0.1 * ((FringeRadius(params) - 1.0) * 0.1 + 1.0)),
          m_hue((params.m_defringeHue - 50.0) * kHuePerStep + kPurple),
          m_linear(params.m_linearGains) {
        FillGaussianCurve(kCurveCenter, 0.0f, 1.0f, kCurveSigma, m_hueCurve);
        std::copy_n(params.m_channelGains.begin(), std::min(m_gains.size(), params.m_channelGains.size()),
                    m_gains.begin());
    }

    // The edge is the edge map's value where the pixel came from. Alpha stays.
    template <class Layout>
    void Remove(int edge, typename Layout::Sample* pixel) const {
        if (edge == 0) return;
        if (Layout::kBits == 8 || !m_linear) {
            Desaturate<Layout>(edge, pixel);
        } else {
            DesaturateGained<Layout>(edge, pixel);
        }
    }

private:
    static constexpr double kPurple = 0.8;
    static constexpr double kHuePerStep = 0.005;
    static constexpr int kCurveCenter = 128;
    static constexpr float kCurveSigma = 8.0f;
    static constexpr double kLeastHueWeight = 0.1;
    static constexpr int kEdgeWeight = 2;
    static constexpr int kLinearEdgeWeight = 16;

    // False if the hue is not the fringe's.
    template <class Layout>
    bool Desaturate(int edge, typename Layout::Sample* pixel) const {
        HSL color = HSLOf<Layout>(pixel);
        const int index = platform::Saturate(kCurveCenter - std::abs(color.h - m_hue) * kCurveCenter);
        if (index < 0 || m_hueCurve[index] <= kLeastHueWeight) return false;
        const auto weight = static_cast<float>(edge * (m_linear ? kLinearEdgeWeight : kEdgeWeight));
        const float removed = weight * m_hueCurve[index] * static_cast<float>(m_strength) / 256.0f;
        color.s = std::clamp((1.0f - removed) * color.s, 0.0f, 1.0f);
        StoreHSL<Layout>(color, pixel);
        return true;
    }

    // Desaturates the colour as the gains will show it, and changes red and blue against green by the same ratios.
    template <class Layout>
    void DesaturateGained(int edge, typename Layout::Sample* pixel) const {
        std::array<typename Layout::Sample, 3> before;
        before[Layout::kRed] = Layout::Clamp(pixel[Layout::kRed] * m_gains[0]);
        before[Layout::kGreen] = Layout::Clamp(pixel[Layout::kGreen] * m_gains[1]);
        before[Layout::kBlue] = Layout::Clamp(pixel[Layout::kBlue] * m_gains[2]);
        auto after = before;
        if (!Desaturate<Layout>(edge, after.data())) return;
        if (before[Layout::kGreen] == 0 || after[Layout::kGreen] == 0) return;
        const auto ratio = [&](int channel) { return static_cast<double>(after[channel]) / before[channel]; };
        for (const int channel : {Layout::kRed, Layout::kBlue}) {
            if (before[channel] == 0) continue;
            pixel[channel] = Layout::Clamp(pixel[channel] * ratio(channel) / ratio(Layout::kGreen));
        }
    }

    double m_strength;
    double m_hue;
    bool m_linear;
    std::array<double, 3> m_gains{1.0, 1.0, 1.0};
    std::array<float, 2 * kCurveCenter> m_hueCurve;
};

}  // namespace ovk
