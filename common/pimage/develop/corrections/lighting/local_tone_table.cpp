#include "common/pimage/develop/corrections/lighting/local_tone_table.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/image/parallel_rows.h"

namespace ovk {

std::vector<float> BuildLocalToneTable(const GainCurve& curve, bool asGain) {
    constexpr float kInverseCubeOf255 = 6.030863e-8f;
    constexpr float kLog50 = 3.912023f;
    // Keeps the table finite whatever a stored curve holds.
    constexpr double kLargestGain = 1e10;

    std::array<float, kCurveLevels> linear;
    for (int value = 0; value < kCurveLevels; ++value) {
        linear[value] =
            (std::pow(50.0f, static_cast<float>(value * value * value) * kInverseCubeOf255) - 1) * (1.0f / 49);
    }
    std::vector<float> table(kCurveLevels * kCurveLevels);
    ParallelRows(kCurveLevels, [&](int level) {
        const auto gain = static_cast<float>(std::max(0.0, std::min(curve[level], kLargestGain)));
        const float factor = 49 * gain * gain * gain;
        // Toward black the curve is a plain gain, and 0 here would wipe out the 256 darkest 16-bit samples.
        if (asGain) table[level * kCurveLevels] = gain;
        for (int value = 1; value < kCurveLevels; ++value) {
            const float tone = std::pow(std::log(linear[value] * factor + 1) * (1 / kLog50), 0.33333334f) * 255;
            table[level * kCurveLevels + value] = asGain ? tone / static_cast<float>(value) : tone;
        }
    });
    return table;
}

}  // namespace ovk
