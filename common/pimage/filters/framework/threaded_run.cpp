/*
 * Spreads one filter run over threads and puts the outcome together in one of two ways.
 * ApplyBySourceBands cuts the source into overlapping views, has each filtered into a bitmap of
 * its own and copies the rows that each band owns into a joint one; ApplyByOutputRows creates the
 * destination first and gives each request a range of its rows. Both end in RunRequests, whose
 * members share one atomic flag that is cleared once a request ends without a result and that the
 * workers' progress callbacks read.
 */
#include "common/pimage/filters/framework/threaded_run.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <vector>

#include "common/pimage/filters/framework/filter_registry.h"
#include "platform/parallel.h"

namespace ovk {
namespace {

// The memory rows that a band contributes, inside those that it filters.
struct SourceBand {
    int begin;
    int end;
    int viewBegin;
    int viewEnd;
};

// Needs a height and a thread count of at least 1. The last band also takes the rows that the
// division leaves over: height 10, 4 threads and overlap 2 give bands 0-2, 2-4, 4-6 and 6-10 with
// views 0-4, 0-6, 2-8 and 4-10, ends excluded.
std::vector<SourceBand> CutSourceBands(int height, int threads, int overlap) {
    const int count = std::min(threads, height);
    const int rows = height / count;
    overlap = std::clamp(overlap, 0, height);
    std::vector<SourceBand> bands;
    for (int index = 0; index < count; ++index) {
        const int begin = index * rows;
        const int end = index + 1 < count ? begin + rows : height;
        bands.push_back({begin, end, std::max(begin - overlap, 0), end + std::min(overlap, height - end)});
    }
    return bands;
}

CDIBPtr ViewOfBand(const CDIBPtr& src, const SourceBand& band) {
    DIBRequest shape = src->Shape();
    shape.height = band.viewEnd - band.viewBegin;
    // The byte offset is computed in 64 bits, since stride times row can exceed 32 bits in a large
    // image.
    return CDIBFactory::GetDIBView(shape, src, std::int64_t{src->GetStride()} * band.viewBegin);
}

// Fills in every request's result; false if one has none. The last request is the calling thread's, and runs on
// `filter` with `callerParams`.
bool RunRequests(CImageFilter& filter, CFilterParams& callerParams, std::vector<FilterRequest>& requests) {
    std::atomic<bool> keepGoing = true;
    const int count = static_cast<int>(requests.size());
    // The last request is left out, as its record may be null: ApplyBySourceBands gives it none.
    for (int index = 0; index + 1 < count; ++index) {
        requests[index].type = filter.GetFilterType();
        requests[index].params->m_progressCallback = IsFilterRunActive;
        // The flag lives in this stack frame, so no record may report progress after the function
        // has returned.
        requests[index].params->m_progressContext = &keepGoing;
    }

    std::vector<std::exception_ptr> failures(requests.size());
    platform::ParallelTeam(count, [&](int member) {
        // Member 0 takes the last request and the others count backwards: of four requests, member
        // 3 takes request 0.
        FilterRequest& request = requests[count - 1 - member];
        try {
            if (member == 0) {
                request.dst = filter.Apply(request.src, callerParams);
            } else if (keepGoing) {
                ImageFilterThreadProc(request);
            }
        } catch (...) {
            // An exception must not leave a worker's thread, so it is stored here and rethrown
            // below on the calling one.
            failures[member] = std::current_exception();
        }
        // Covers a null result, an exception and a request that was skipped because the flag was
        // already cleared.
        if (!request.dst) keepGoing = false;
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return keepGoing;
}

// The results may have another depth than the source, but must agree with each other and keep their band's size.
CDIBPtr JoinBands(const std::vector<SourceBand>& bands, const std::vector<FilterRequest>& requests) {
    // Every result exists here, because RunRequests returned true.
    const CDIB& model = *requests.back().dst;
    const bool fit = std::ranges::all_of(requests, [&](const FilterRequest& request) {
        return request.dst->GetSize() == request.src->GetSize() && request.dst->GetFormat() == model.GetFormat();
    });
    CDIBPtr joined = fit ? CreateDIBLike(model, model.GetWidth(), bands.back().end) : CDIBPtr();
    if (!joined) return {};

    platform::ParallelFor(static_cast<int>(bands.size()), [&](int index) {
        const SourceBand& band = bands[index];
        const CDIB& part = *requests[index].dst;
        const std::size_t rowBytes = std::min(part.GetStride(), joined->GetStride());
        for (int y = band.begin; y < band.end; ++y) {
            // Row 0 of a part is row viewBegin of the image, so for band 4-6 with view 2-8, row 4
            // comes from the part's row 2.
            std::memcpy(joined->GetRow(y), part.GetRow(y - band.viewBegin), rowBytes);
        }
    });
    return joined;
}

}  // namespace

void ImageFilterThreadProc(FilterRequest& request) {
    if (!request.src || !request.params) return;
    if (const auto filter = CreateFilter(request.type)) request.dst = filter->Apply(request.src, *request.params);
}

BOOL IsFilterRunActive(void* context, int, int) {
    return static_cast<const std::atomic<bool>*>(context)->load();
}

CDIBPtr ApplyBySourceBands(CImageFilter& filter, const CDIBPtr& src, CFilterParams& params) {
    const int height = src->GetHeight();
    const auto bands = CutSourceBands(height, filter.GetThreadCount(), filter.GetBandOverlap(height, params));
    std::vector<FilterRequest> requests;
    for (const SourceBand& band : bands) {
        // Only the last band ends at the image's height. Its record stays null, since RunRequests
        // applies the caller's instead.
        const bool isCallers = band.end == height;
        requests.push_back({.src = ViewOfBand(src, band), .params = isCallers ? nullptr : params.Clone()});
        if (!requests.back().src) return {};
    }
    return RunRequests(filter, params, requests) ? JoinBands(bands, requests) : CDIBPtr();
}

CDIBPtr ApplyByOutputRows(CImageFilter& filter, const CDIBPtr& src, const CFilterParams& params) {
    const SIZE size = filter.GetOutputSize(src, params);
    const CDIBPtr destination = CreateDIBLike(*src, size.cx, size.cy);
    if (!destination) return {};

    const int height = destination->GetHeight();
    // The added 1 keeps the step above zero and the bands no more than the threads: 10 rows on 4
    // threads give 0-3, 3-6, 6-9 and 9-10.
    const int rows = height / filter.GetThreadCount() + 1;
    std::vector<FilterRequest> requests;
    for (int begin = 0; begin < height; begin += rows) {
        auto band = params.Clone();
        band->m_dest = destination;
        band->m_bandStart = begin;
        band->m_bandEnd = std::min(begin + rows, height);
        requests.push_back({.src = src, .params = std::move(band)});
    }
    return RunRequests(filter, *requests.back().params, requests) ? requests.back().dst : CDIBPtr();
}

}  // namespace ovk
