// The table in which worker threads find a filter class by its type id.
#pragma once

#include <memory>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

using FilterMaker = std::unique_ptr<CImageFilter> (*)();

// Only for static initialisers: the table has no lock.
void RegisterFilter(FilterType type, FilterMaker maker);

// A new filter of that type; null if no class has registered for it.
std::unique_ptr<CImageFilter> CreateFilter(FilterType type);

// Enters `Filter` in the table. Define one in the file that defines the filter, so that the two are linked together.
template <class Filter>
struct FilterRegistration {
    explicit FilterRegistration(FilterType type = Filter().GetFilterType()) {
        RegisterFilter(type, []() -> std::unique_ptr<CImageFilter> { return std::make_unique<Filter>(); });
    }
};

}  // namespace ovk
