/*
 * Checks the white balance read from documents that open with the older ExposureCompensationAmount
 * element, by parsing each one and comparing five fields at once.
 */
#include <gmock/gmock.h>

#include "tests/common/pimage/develop/settings/document_builder.h"

namespace ovk::test {
namespace {

TEST(LegacyReader, AWhiteBalanceSetByHandTakesItsTemperatureOr5000Kelvin) {
    // A stored 3200 is used while as-shot is 0, but gives way to 4990 once
    // UseMultipliersForAsShotWhiteBalance is 1. With neither element, as-shot is 0 and the
    // temperature 5000.
    const struct {
        std::wstring elements;
        int asShot, active, temperature, tint;
    } cases[] = {
        {L"", 0, 1, 5000, 0},
        {Int(L"UseMultipliersForAsShotWhiteBalance", 0) + Int(L"WBTint", 12), 0, 1, 5000, 12},
        {Int(L"WBTemperature", 3200), 0, 1, 3200, 0},
        {Int(L"UseMultipliersForAsShotWhiteBalance", 1) + Int(L"WBTemperature", 3200), 1, 0, 4990, 0},
    };
    for (const auto& [elements, asShot, active, temperature, tint] : cases) {
        const Parsed parsed(Int(L"ExposureCompensationAmount", 0) + elements);
        const CDevelopWhiteBalanceParams& balance = parsed.WhiteBalance;
        EXPECT_THAT((std::array{balance.AsShot, balance.Active, balance.Temperature, balance.Tint, balance.Strength}),
                    testing::ElementsAre(asShot, active, temperature, tint, 100))
            << testing::PrintToString(elements);
    }
}

}  // namespace
}  // namespace ovk::test
