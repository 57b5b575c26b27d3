/*
 * Turns a contrast amount into a lookup table by moving two inner nodes of a spline whose ends
 * stay fixed.
 */
#include "common/pimage/develop/corrections/color/contrast_curve.h"

#include <algorithm>

#include "common/pimage/develop/settings/cubic_spline.h"

namespace ovk {
namespace {

// The nodes' y axis points down.
constexpr int kScale = 256;

POINT ShadowNode(int shift) {
    if (shift > 0) return {64 + 2 * shift, 224 - std::max(shift - 15, 0)};
    // At the lowest shift, -80, x would be -16; the limit keeps this node to the right of the
    // first one.
    return {std::max(64 + shift, 1), 224 - shift / 2};
}

POINT HighlightNode(int shift) {
    if (shift > 0) return {std::min(192 + shift, 255), 32 + shift / 2};
    return {192 + 2 * shift, 32 + std::max(-15 - shift, 0) * 5 / 2};
}

}  // namespace

ContrastCurve BuildContrastCurve(int amount) {
    amount = std::clamp(amount, -kMaxContrastBalance, kMaxContrastBalance);
    // Amounts of 100 and -100 become shifts of 50 and -80.
    const int shift = amount > 0 ? amount / 2 : amount * 4 / 5;
    const POINT nodes[] = {{0, kScale}, ShadowNode(shift), HighlightNode(shift), {kScale, 0}};
    ContrastCurve curve;
    CCubicSpline(nodes).SampleToTable(curve, kScale, 0, kScale, 0);
    return curve;
}

}  // namespace ovk
