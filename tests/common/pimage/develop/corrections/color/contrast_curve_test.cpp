/*
 * Checks BuildContrastCurve for every amount from -100 to 100 against a 256-entry table sampled
 * from a reference spline whose two inner nodes move with the amount.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "common/pimage/develop/corrections/color/contrast_curve.h"
#include "tests/common/pimage/develop/settings/reference_spline.h"

namespace ovk {
namespace {

// Amount 100 gives m = 50 and inner nodes (164, 189) and (242, 57); amount -100 gives m = -80,
// where x1 is held at 1, and nodes (1, 264) and (32, 194).
std::array<int, 256> ReferenceCurve(int amount) {
    const int m = amount > 0 ? amount / 2 : static_cast<int>(std::trunc(amount * 0.8));
    const int x1 = std::max((amount > 0 ? 2 * m : m) + 64, 1);
    const int y1 = 224 - (m > 15 ? m - 15 : (amount > 0 ? 0 : m / 2));
    const int x2 = std::min((amount > 0 ? m : 2 * m) + 192, 255);
    const int y2 = m < -15 ? 32 + static_cast<int>(std::trunc((-15 - m) * 2.5)) : 32 + (amount > 0 ? m / 2 : 0);
    const int points[] = {0, 256, x1, y1, x2, y2, 256, 0};
    test::reference::Spline spline;
    spline.Mode = 2;
    spline.SetNodes(points, 4);
    spline.ComputeCoefficients();
    std::array<int, 256> curve;
    spline.SampleToTable(curve.data(), 256, 0, 256, 0, 256);
    return curve;
}

TEST(ContrastCurve, EveryEntryOfEveryAmountFollowsTheSplineThroughItsNodes) {
    for (int amount = -100; amount <= 100; ++amount) {
        EXPECT_EQ(BuildContrastCurve(amount), ReferenceCurve(amount)) << amount;
    }
}

}  // namespace
}  // namespace ovk
