#include "common/pimage/filters/stylize/crosshatch.h"

#include <algorithm>

#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CCrosshatch> registration;

constexpr int kKernelSide = 5;

}  // namespace

CDIBPtr CCrosshatch::Filter(const CDIBPtr& src, CFilterParams& params) {
    // Such an image is all frame. The convolution would refuse it, and so fail a run whose outer bands are short.
    if (std::min(src->GetWidth(), src->GetHeight()) < kKernelSide) return CDIBFactory::CloneDIB(src);
    CConvolveParams convolve;
    convolve.m_kernel = {
        1,  0, -1, 0, 1,   //
        0,  0, 1,  0, 0,   //
        -1, 1, 1,  1, -1,  //
        0,  0, 1,  0, 0,   //
        1,  0, -1, 0, 1,
    };
    convolve.SetProgress(params.RowProgress());
    return CConvolve().Run(src, convolve);
}

}  // namespace ovk
