/*
 * Checks how a settings record copies, compares and resets itself, using a sample with a number, a
 * vector, a rectangle, an image and one field that it leaves out of its comparison. The record's
 * own equality and that of its base are asked separately, since a changed band must not show in
 * the first and a changed radius must not show in the second.
 */
#include "common/pimage/filters/framework/filter_params.h"

#include <cmath>
#include <vector>

#include "tests/support/test_images.h"

namespace ovk {
namespace {

struct SampleParams : FilterParams<SampleParams> {
    float radius = 1.0f;
    std::vector<double> gains{1.0, 2.0};
    RECT region;
    CDIBPtr mask;
    int notCompared = 0;

    auto Compared() const { return std::tie(radius, gains, region, mask); }
};

TEST(FilterParams, CloneCopiesEverythingAndEqualitySeesOnlyTheListedFields) {
    SampleParams original;
    // A NaN is unequal to itself under the built-in operator, so this gain shows that a record
    // holding one still equals its clone.
    original.gains = {1.0, std::nan("")};
    original.mask = CreateDIB(2, 2, PixelFormat::Gray8);
    original.notCompared = 7;
    original.m_bandEnd = 5;

    const auto clone = original.Clone();
    auto& copy = dynamic_cast<SampleParams&>(*clone);
    EXPECT_EQ(copy.notCompared, 7);
    EXPECT_TRUE(copy.CFilterParams::IsEqual(original));
    copy.notCompared = 8;
    copy.m_bandEnd = 6;
    EXPECT_TRUE(copy.IsEqual(original));
    EXPECT_FALSE(copy.CFilterParams::IsEqual(original));
    EXPECT_FALSE(original.IsEqual(CPlainFilterParams()));

    // A cloned mask has the same pixels but is another image, and that is enough to make the
    // records differ.
    const std::function<void(SampleParams&)> changes[] = {
        [](auto& params) { params.radius = 2.0f; },
        [](auto& params) { params.gains.pop_back(); },
        [](auto& params) { params.region.bottom = 1; },
        [](auto& params) { params.mask = CDIBFactory::CloneDIB(params.mask); },
    };
    for (const auto& change : changes) {
        SampleParams changed = original;
        change(changed);
        EXPECT_FALSE(changed.IsEqual(original));
    }
}

TEST(FilterParams, ResetReleasesTheDestinationAndKeepsTheSettings) {
    SampleParams params;
    params.radius = 3.0f;
    params.m_dest = CreateDIB(2, 2, PixelFormat::Gray8);
    params.m_progressEnd = 0.5;
    params.Reset();
    // The comparison of a plain record covers the base fields, so the radius kept by the reset
    // does not disturb it.
    EXPECT_TRUE(CPlainFilterParams().IsEqual(params));
    EXPECT_EQ(params.radius, 3.0f);
}

}  // namespace
}  // namespace ovk
