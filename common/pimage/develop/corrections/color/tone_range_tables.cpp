/*
 * Fills two sets of curves over the hue indices, one at full depth and one at a third of it, with
 * a bump for skin, a bump for red and what the two leave over.
 */
#include "common/pimage/develop/corrections/color/tone_range_tables.h"

#include <algorithm>

#include "common/pimage/filters/framework/filter_utilities.h"

namespace ovk {
namespace {

// As fractions of the hue circle. Red lies at both its ends.
constexpr float kSkinHue = 0.054f;
constexpr float kRedHueLow = 0.001f;
constexpr float kRedHueHigh = 0.999f;

CToneRangeTables::Weights BuildWeights(const CToneRangeTables::Key& key, int size, float depthDivisor) {
    const auto bell = [&](float hue, int depth, int width) {
        std::vector<float> curve(size);
        FillGaussianCurve(hue * static_cast<float>(size), 0, static_cast<float>(depth) * 0.01f / depthDivisor,
                          static_cast<float>(width) * 0.2f, curve);
        return curve;
    };
    CToneRangeTables::Weights weights{bell(kSkinHue, key.skinDepth, key.skinWidth),
                                      bell(kRedHueLow, key.redDepth, key.redWidth), std::vector<float>(size)};
    // Hue wraps, so red gets a bump at each end of the table, and the larger value counts at each
    // index.
    const std::vector<float> redHigh = bell(kRedHueHigh, key.redDepth, key.redWidth);
    for (int i = 0; i < size; ++i) {
        weights.red[i] = std::max(weights.red[i], redHigh[i]);
        weights.rest[i] = 1 - std::max(weights.skin[i], weights.red[i]);
    }
    return weights;
}

}  // namespace

bool CToneRangeTables::Build(const Key& key, int size) {
    if (size <= 0) return false;
    // A new object already holds the default key, so the size test is what makes its first call
    // build.
    if (key == m_key && std::ssize(m_strong.rest) == size) return true;
    m_strong = BuildWeights(key, size, 1);
    m_weak = BuildWeights(key, size, 3);
    m_key = key;
    return true;
}

}  // namespace ovk
