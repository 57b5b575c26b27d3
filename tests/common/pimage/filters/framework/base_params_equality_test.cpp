#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "common/pimage/filters/framework/filter_params.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

BOOL Listen(void*, int, int) {
    return 1;
}

// Each field of the base record set apart from the other record's, above and below where it can be: the two
// records then differ whichever is asked, and agree again once both have the new value.
TEST(FilterParams, TheBaseComparesEveryOneOfItsFieldsInBothDirections) {
    int context = 0;
    const CDIBPtr image = CreateDIB(2, 2, PixelFormat::Gray8);
    const CDIBPtr otherImage = CDIBFactory::CloneDIB(image);
    using Change = std::function<void(CFilterParams&)>;
    const std::vector<Change> changes[] = {
        {[](auto& p) { p.m_allowThreads = false; }},
        {[](auto& p) { p.m_autoConvert = false; }},
        {[&](auto& p) { p.m_dest = otherImage; }, [](auto& p) { p.m_dest.Release(); }},
        {[](auto& p) { p.m_bandStart = 1; }, [](auto& p) { p.m_bandStart = -1; }},
        {[](auto& p) { p.m_bandEnd = 1; }, [](auto& p) { p.m_bandEnd = -1; }},
        {[](auto& p) { p.m_progressCallback = Listen; }},
        {[&](auto& p) { p.m_progressContext = &context; }},
        {[](auto& p) { p.m_progressStart = 0.25; }, [](auto& p) { p.m_progressStart = -0.25; }},
        {[](auto& p) { p.m_progressEnd = 1.5; }, [](auto& p) { p.m_progressEnd = 0.5; }},
        {[](auto& p) { p.m_reserved1 = 1; }, [](auto& p) { p.m_reserved1 = -1; }},
        {[](auto& p) { p.m_allowInPlace = true; }},
        {[](auto& p) { p.m_renderScale = 1.5f; }, [](auto& p) { p.m_renderScale = 0.5f; }},
        {[](auto& p) { p.m_reserved2 = 1; }, [](auto& p) { p.m_reserved2 = -1; }},
    };
    for (std::size_t field = 0; field < std::size(changes); ++field) {
        for (std::size_t way = 0; way < changes[field].size(); ++way) {
            CPlainFilterParams start;
            start.m_dest = image;
            CPlainFilterParams changed = start;
            changes[field][way](changed);
            EXPECT_FALSE(changed.IsEqual(start)) << "field " << field << ", way " << way;
            EXPECT_FALSE(start.IsEqual(changed)) << "field " << field << ", way " << way;
            changes[field][way](start);
            EXPECT_TRUE(start.IsEqual(changed)) << "field " << field << ", way " << way;
        }
    }
}

// Numbers differ when one is less or greater than the other, so a NaN equals a NaN and anything else.
TEST(FilterParams, OwnNumbersDifferWhenEitherIsGreater) {
    struct Record : FilterParams<Record> {
        float f = 1.0f;
        double d = 1.0;

        auto Compared() const { return std::tie(f, d); }
    };
    const auto equal = [](float f1, double d1, float f2, double d2) {
        Record a;
        Record b;
        a.f = f1;
        a.d = d1;
        b.f = f2;
        b.d = d2;
        return a.IsEqual(b);
    };
    EXPECT_FALSE(equal(1.0f, 1.0, 2.0f, 1.0));
    EXPECT_FALSE(equal(2.0f, 1.0, 1.0f, 1.0));
    EXPECT_FALSE(equal(1.0f, 1.0, 1.0f, 2.0));
    EXPECT_FALSE(equal(1.0f, 2.0, 1.0f, 1.0));
    EXPECT_TRUE(equal(NAN, NAN, NAN, NAN));
    EXPECT_TRUE(equal(1.0f, NAN, NAN, 1.0));
    EXPECT_TRUE(equal(0.0f, -0.0, -0.0f, 0.0));
}

}  // namespace
}  // namespace ovk
