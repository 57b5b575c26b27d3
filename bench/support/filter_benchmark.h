// Times filters through CImageFilter::Run at 24 megapixels, on 1 and on 8 threads.
//
// A benchmark program links palimar_filter_benchmark and lists its filters:
//
//     const bench::FilterBenchmarks kFilters{test::Case<CSobel>("Sobel"), test::Case<CEdgeDetect>("EdgeDetect")};
#pragma once

#include <initializer_list>

#include "tests/support/filter_case.h"

namespace ovk::bench {

inline constexpr SIZE k24Megapixels{6000, 4000};

// Registers "<name>/<format>/<width>x<height>/threads:<n>" for each case and each format that it names.
struct FilterBenchmarks {
    FilterBenchmarks(std::initializer_list<test::FilterCase> filters) : FilterBenchmarks(k24Megapixels, filters) {}
    FilterBenchmarks(SIZE size, std::initializer_list<test::FilterCase> filters);
};

}  // namespace ovk::bench
