/*
 * Fills in the missing colours of a mosaic in place. StripDemosaic first interpolates the frame,
 * then copies the measured samples, and then has a team work through the inner rows in strips. A
 * shared flag, healthy, links the strips: a cancellation or a failed strip clears it, and each
 * strip is handed a function that reads it.
 */
#include "common/pimage/develop/corrections/demosaic/strip_demosaic.h"

#include <atomic>
#include <cstdio>

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "common/pimage/develop/corrections/demosaic/lmmse_tile.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "platform/parallel.h"

namespace ovk {
namespace {

using lmmse::kBorder;

constexpr int kStrips = 16;

// Strips read rows that their neighbours rewrite, and take them from this copy.
platform::HeapBytes CopyMeasured(const DemosaicRequest& request) {
    const MosaicRows& mosaic = request.pixels;
    const std::size_t width = mosaic.Width();
    auto copy = lmmse::AllocateWorkspace(width * mosaic.Height() * sizeof(WORD), lmmse::kRecordFailure);
    if (!copy) return nullptr;
    ParallelRows(mosaic.Height(), [&](int row) {
        WORD* target = reinterpret_cast<WORD*>(copy.get()) + row * width;
        for (int column = 0; column < mosaic.Width(); ++column) {
            target[column] = mosaic.Pixel(column, row)[CfaColorAt(request.patternCode, row, column)];
        }
    });
    return copy;
}

}  // namespace

// Null on failure, after `failure` has gone to stderr; callers have to test the result.
platform::HeapBytes lmmse::AllocateWorkspace(std::size_t size, const char* failure) {
    auto bytes = platform::AllocateBytes(size, platform::HeapFill::Zero);
    if (!bytes) std::fputs(failure, stderr);
    return bytes;
}

void BorderInterpolate(const DemosaicRequest& request) {
    const NeighbourMeans means{request.pixels, request.patternCode, CfaColorAt, 2, SecondGreen::Ignored};
    const int height = request.pixels.Height();
    ParallelRows(height, [&](int row) { means.FillRow(row, kBorder, row < kBorder || row >= height - kBorder); });
}

bool StripDemosaic(const DemosaicRequest& request, Progress progress) {
    BorderInterpolate(request);
    const int endRow = request.pixels.Height() - kBorder;
    // With no more than twice kBorder rows, the frame pass has already covered every row whole.
    if (endRow <= kBorder) return true;
    const int lastReported = endRow - 2;
    const auto measured = CopyMeasured(request);
    if (!measured || !progress.Report(0, lastReported)) return false;

    // The last strip runs first on the calling thread and alone reports progress; the others watch the flag.
    std::atomic<bool> healthy = true;
    const auto reportAndCheck = [&](int row) {
        // Once the flag is down, Report is not called again.
        if (healthy && !progress.Report(std::min(row, lastReported), lastReported)) healthy = false;
        return healthy.load();
    };
    const auto check = [&](int) { return healthy.load(); };
    const auto bound = [&](int index) {
        // The border rows are left out and the last strip takes the remainder. With an endRow of
        // 984 and a border of 16, strips start at 16, 61, 122 and so on to 915, and the last has
        // 69 rows.
        return index == kStrips ? endRow : std::max(index * (endRow / kStrips), kBorder);
    };
    const auto interpolate = request.patternCode == kPattern6x6 ? lmmse::LmmseAhdFrontEnd : lmmse::lmmse_interpolate;
    platform::ParallelTeam(kStrips, [&](int member) {
        const int index = member == 0 ? kStrips - 1 : member - 1;
        const bool reports = index == kStrips - 1;
        const lmmse::Strip strip{
            request,
            reinterpret_cast<const WORD*>(measured.get()),
            bound(index),
            bound(index + 1),
            reports,
            reports ? platform::FunctionRef<bool(int)>(reportAndCheck) : platform::FunctionRef<bool(int)>(check)};
        // In a low image the first bounds collapse to kBorder, which leaves empty strips to skip.
        // The last strip, the one that reports, is never empty here.
        if (strip.startRow < strip.endRow && !interpolate(strip)) healthy = false;
    });
    return healthy;
}

}  // namespace ovk
