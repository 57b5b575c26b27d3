/*
 * Decodes the tone to a linear value, scales that and encodes the result with the inverse formula,
 * so a factor of 1 returns the tone, up to rounding.
 */
#include "common/pimage/filters/resample/cube_root_log.h"

#include <cmath>

namespace ovk {

double ScaleCubeRootLog500(double tone, double factor) {
    constexpr double kBase = 500;
    constexpr double kRange = 499;
    constexpr double kInverseRange = 0.002004008016032064;
    constexpr double kInverseLogBase = 0.1609111924940025;
    const double linear = (std::pow(kBase, std::pow(tone, 3)) - 1) * kInverseRange;
    return std::pow(std::log(1 + linear * std::pow(factor, 3) * kRange) * kInverseLogBase, 1.0 / 3);
}

}  // namespace ovk
