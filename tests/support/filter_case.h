// A filter with a way to fill its record: one row of the table that the shared filter test and the shared filter
// benchmark read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk::test {

// Where a filter rightly departs from what is expected of the others.
struct FilterQuirks {
    // The formats to run on. If none are named, tests take every layout and benchmarks 24 bits.
    std::vector<PixelFormat> formats;
    int leastSide = 1;            // A smaller image may be refused.
    bool sameWhenSplit = true;    // The bytes do not depend on the number of threads.
    bool reportsProgress = true;  // And so can be cancelled.
    bool keepsFormat = true;
    bool keepsOpaque = true;  // An opaque image comes out opaque.
};

struct FilterCase {
    std::string name;  // Letters and digits.
    std::function<std::unique_ptr<CImageFilter>()> makeFilter;
    std::function<std::unique_ptr<CFilterParams>(SIZE source)> makeParams;
    FilterQuirks quirks;
};

template <class Filter>
using ParamsOf =
    std::conditional_t<std::is_abstract_v<typename Filter::Params>, CPlainFilterParams, typename Filter::Params>;

// `configure` changes a default record for a source of the given size.
//
//     Case<CCrop>("Crop", [](auto& params, SIZE size) { params.m_cropRect = {0, 0, size.cx, 1}; })
template <class Filter, class Params = ParamsOf<Filter>>
FilterCase Case(std::string name, std::type_identity_t<std::function<void(Params&, SIZE)>> configure = {},
                FilterQuirks quirks = {}) {
    const auto makeParams = [configure](SIZE source) {
        auto params = std::make_unique<Params>();
        if (configure) configure(*params, source);
        return params;
    };
    return {std::move(name), [] { return std::make_unique<Filter>(); }, makeParams, std::move(quirks)};
}

}  // namespace ovk::test
