/*
 * Changes one setting at a time and checks that the parameters no longer equal a default set,
 * asked from either side, while a clone still equals its source. The list is written by hand, so a
 * new setting is covered once it has an entry here.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/pimage/develop/corrections/color/advanced_color_params.h"

namespace ovk {
namespace {

// A prepared colour processor is kept while its settings compare equal, so every setting must take part.
TEST(AdvancedColorParams, EverySettingAndTheBaseTakePartInTheComparison) {
    using Params = CAdvancedColorProcessorParams;
    // Each value must differ from the default, or the changed set would equal the original and the
    // test would fail. The curve and slider entries touch first, last and inner elements, so a
    // comparison that stops short of an array's end is caught.
    const std::function<void(Params&)> changes[] = {
        [](Params& p) { p.Mode = AdvancedColorMode::BlackAndWhite; },
        [](Params& p) { p.Saturation = 0.5f; },
        [](Params& p) { p.Vibrance = -0.5f; },
        [](Params& p) { p.HueCurve[200] = 3; },
        [](Params& p) { p.SaturationCurve[0] = 3; },
        [](Params& p) { p.BrightnessCurve[255] = 3; },
        [](Params& p) { p.HueSliders.back() = 0.25f; },
        [](Params& p) { p.SaturationSliders[1] = 0.25f; },
        [](Params& p) { p.BrightnessSliders[0] = 0.25f; },
        [](Params& p) { p.ContrastSliders[2] = 0.25f; },
        [](Params& p) { p.BalanceSliders[3] = -0.25f; },
        [](Params& p) { p.TintAmount = 0.25f; },
        [](Params& p) { p.TintHue = 30.0f; },
        [](Params& p) { p.MixRed = 40; },
        [](Params& p) { p.MixBlue = 40; },
        [](Params& p) { p.MixGreen = 40; },
        [](Params& p) { p.LightnessOffset = 5; },
        [](Params& p) { p.Reserved = 1; },
        [](Params& p) { p.m_renderScale = 0.5f; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const Params original;
        Params changed;
        changes[i](changed);
        EXPECT_FALSE(changed.IsEqual(original)) << "setting " << i;
        EXPECT_FALSE(original.IsEqual(changed)) << "setting " << i;
        EXPECT_TRUE(changed.Clone()->IsEqual(changed)) << "setting " << i;
    }
}

}  // namespace
}  // namespace ovk
