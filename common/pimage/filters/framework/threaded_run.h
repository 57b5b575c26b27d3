// The two ways in which CImageFilter::Run spreads a filter over threads.
//
// The calling thread takes the last band, with the caller's filter object and callback. Every other band has a new
// filter object and a clone of the record. A band that fails or is cancelled stops the others of its run.
#pragma once

#include <memory>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// One worker's job.
struct FilterRequest {
    CDIBPtr src;
    CDIBPtr dst;  // The result; stays empty on failure.
    std::unique_ptr<CFilterParams> params;
    FilterType type = FilterType::Invalid;
};

// Applies a new filter of the request's type, if there is such a class.
void ImageFilterThreadProc(FilterRequest& request);

// The callback of a worker's record. `context` is its run's std::atomic<bool>, which says whether to go on.
BOOL IsFilterRunActive(void* context, int position, int maximum);

// Filters overlapping views of `src`, which must be in one block, and joins the results.
CDIBPtr ApplyBySourceBands(CImageFilter& filter, const CDIBPtr& src, CFilterParams& params);

// Has each thread write its own rows of one new destination.
CDIBPtr ApplyByOutputRows(CImageFilter& filter, const CDIBPtr& src, const CFilterParams& params);

}  // namespace ovk
