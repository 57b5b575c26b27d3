#include "common/pimage/filters/basic/add_noise.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "platform/runtime_random.h"

namespace ovk {
namespace {

const FilterRegistration<CAddNoise> registration;

using Layout = layout::BGR24;
using platform::RuntimeRandom;

constexpr int kMaxDensity = 1000;
constexpr int kMaxSeed = 999;
constexpr int kDrawsPerDensityStep = 32;
constexpr int kColorDistanceWeight = 3;
// The order of a COLORREF's bytes, and of the draws.
constexpr int kRedGreenBlue[] = {Layout::kRed, Layout::kGreen, Layout::kBlue};

std::uint32_t SeedOf(const CAddNoiseParams& params) {
    return std::clamp(params.m_seed, 1, kMaxSeed);
}

std::array<int, 3> SamplesOf(COLORREF color) {
    return {GetBValue(color), GetGValue(color), GetRValue(color)};
}

class PixelNoise {
public:
    explicit PixelNoise(const CAddNoiseParams& params)
        : m_params(params),
          m_random(SeedOf(params)),
          m_density(std::clamp(params.m_density, 1, kMaxDensity)),
          m_strength(std::clamp(params.m_strength, 1, Layout::kMax)),
          m_divisor(RuntimeRandom::kMax / (2 * m_strength)),
          m_reference(SamplesOf(params.m_refColor)),
          m_tintDivisors(SamplesOf(params.m_tintColor)) {
        for (int& divisor : m_tintDivisors) divisor = RuntimeRandom::kMax / std::max(divisor, 1);
    }

    void Disturb(BYTE* pixel) {
        if (m_random.Next() / kDrawsPerDensityStep + Distance(pixel) > m_density) return;
        if (m_params.m_monochrome) {
            std::fill_n(pixel, Layout::kChannels, Layout::Clamp(pixel[Layout::kRed] + Draw()));
            return;
        }
        std::array<int, Layout::kChannels> noise;
        for (const int channel : kRedGreenBlue) noise[channel] = Draw();
        for (const int channel : kRedGreenBlue) {
            const int tint = m_params.m_colorNoise ? m_random.Next() / m_tintDivisors[channel] : 0;
            pixel[channel] = Layout::Clamp(pixel[channel] + noise[channel] + tint);
        }
    }

private:
    int Draw() { return m_random.Next() / m_divisor - m_strength; }

    int Distance(const BYTE* pixel) const {
        if (!m_params.m_selectiveColor) return 0;
        int distance = 0;
        for (const int channel : kRedGreenBlue) distance += std::abs(m_reference[channel] - pixel[channel]);
        return kColorDistanceWeight * distance;
    }

    const CAddNoiseParams& m_params;
    RuntimeRandom m_random;
    int m_density;
    int m_strength;
    int m_divisor;
    std::array<int, 3> m_reference;
    std::array<int, 3> m_tintDivisors;
};

// One sequence runs through all rows, so they cannot be taken in parallel.
bool AddPixelNoise(ConstRows<Layout> src, Rows<Layout> dst, const CAddNoiseParams& params) {
    PixelNoise noise(params);
    for (int y = 0; y < src.Height(); ++y) {
        const std::span<BYTE> row = dst[y];
        std::ranges::copy(src[y], row.begin());
        for (std::size_t at = 0; at < row.size(); at += Layout::kChannels) noise.Disturb(&row[at]);
        if (!params.RowProgress().Report(y, src.Height())) return false;
    }
    return true;
}

// Each row has a sequence of its own, which no other row or seed shares.
bool FillWithGrayNoise(Rows<Layout> dst, const CAddNoiseParams& params) {
    return ParallelRows(dst.Height(), params.RowProgress(), [&](int y) {
        std::mt19937 engine(SeedOf(params) + static_cast<std::uint32_t>(y) * (kMaxSeed + 1));
        const std::span<BYTE> row = dst[y];
        for (std::size_t at = 0; at < row.size(); at += Layout::kChannels) {
            std::fill_n(&row[at], Layout::kChannels, static_cast<BYTE>(engine()));
        }
    });
}

}  // namespace

bool CAddNoise::CanSplit(const CFilterParams& params) const {
    const auto* noise = dynamic_cast<const CAddNoiseParams*>(&params);
    return !noise || !noise->m_greyFill;
}

CDIBPtr CAddNoise::Filter(const CDIBPtr& src, CAddNoiseParams& params) {
    if (src->GetFormat() != Layout::kFormat) return {};
    const CDIBPtr dst = CreateDIB(src->GetWidth(), src->GetHeight(), Layout::kFormat);
    if (!dst) return {};
    const Rows<Layout> out(*dst);
    const bool done =
        params.m_greyFill ? FillWithGrayNoise(out, params) : AddPixelNoise(ConstRows<Layout>(*src), out, params);
    return done ? dst : CDIBPtr();
}

}  // namespace ovk
