// The variable blur should cost the same at both radii, within a factor of 1.5.
#include "bench/support/filter_benchmark.h"
#include "common/pimage/d2d/cpu/gradient_map.h"
#include "common/pimage/d2d/cpu/grain.h"
#include "common/pimage/d2d/cpu/variable_blur.h"
#include "common/pimage/image/fill.h"

namespace ovk {
namespace {

test::FilterCase BlurEverywhere(std::string name, float amount) {
    return test::Case<CVariableBlur>(std::move(name), [amount](auto& params, SIZE size) {
        params.amount = amount;
        params.mask = CDIBFactory::GetGrayDIB(size.cx, size.cy);
        FillDIB(params.mask, RGB(255, 255, 255), 0);
    });
}

const bench::FilterBenchmarks kFilters{
    BlurEverywhere("VariableBlurRadius2", 6.0f),
    BlurEverywhere("VariableBlurRadius200", 570.0f),
    test::Case<CGradientMap>("GradientMap"),
    test::Case<CGrain>("Grain", [](auto& params, SIZE) { params.amount = 50; }),
};

}  // namespace
}  // namespace ovk
