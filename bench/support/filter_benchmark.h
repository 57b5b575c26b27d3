// Times filters through CImageFilter::Run on 1 and on 8 threads, at 24 megapixels and at a quarter of that, which
// shows whether the cost is linear in the pixels.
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
    FilterBenchmarks(std::initializer_list<test::FilterCase> filters);
    // At one size only, for records that hold pixel positions.
    FilterBenchmarks(SIZE size, std::initializer_list<test::FilterCase> filters);
};

}  // namespace ovk::bench
