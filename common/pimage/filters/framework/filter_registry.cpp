/*
 * Maps filter types to the functions that make them; registering a type again replaces its maker.
 */
#include "common/pimage/filters/framework/filter_registry.h"

#include <map>

namespace ovk {
namespace {

std::map<FilterType, FilterMaker>& Makers() {
    // Built on first use, because registrations in other source files may run before this file's
    // own statics are set up.
    static std::map<FilterType, FilterMaker> makers;
    return makers;
}

}  // namespace

void RegisterFilter(FilterType type, FilterMaker maker) {
    Makers()[type] = maker;
}

std::unique_ptr<CImageFilter> CreateFilter(FilterType type) {
    const auto entry = Makers().find(type);
    return entry == Makers().end() ? nullptr : entry->second();
}

}  // namespace ovk
