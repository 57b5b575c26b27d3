// What every filter promises: the same bytes on any number of threads and in place, an untouched source, tiny
// images, alpha, and a cancellation that gives nothing and spares other runs.
//
// A test program links palimar_filter_contract and lists its filters:
//
//     TEST_FILTER_CONTRACT(Edges, test::Case<CSobel>("Sobel"), test::Case<CEdgeDetect>("Laplace", {}, {.leastSide =
//     3}));
#pragma once

#include <gtest/gtest.h>

#include "tests/support/filter_case.h"
#include "tests/support/test_images.h"

namespace ovk::test {

class FilterContract : public testing::TestWithParam<FilterCase> {};

void PrintTo(const FilterCase& filter, std::ostream* out);

}  // namespace ovk::test

#define TEST_FILTER_CONTRACT(family, ...)                                                        \
    using ::ovk::test::FilterContract;                                                           \
    std::vector<::ovk::test::FilterCase> family##ContractCases() {                               \
        return {__VA_ARGS__};                                                                    \
    }                                                                                            \
    INSTANTIATE_TEST_SUITE_P(family, FilterContract, testing::ValuesIn(family##ContractCases()), \
                             testing::PrintToStringParamName())
