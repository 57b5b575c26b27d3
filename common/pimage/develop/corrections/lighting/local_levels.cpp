/*
 * Estimates dark and bright levels around the pixels by filtering an 8-bit grey plane repeatedly
 * with growing radii. ComputeLocalLevels fixes the radii first, since their number sets the
 * progress shares, then extracts a plane and sends it through RunSteps, where one step's output is
 * the next one's input. A second plane or run is made only when black and white differ in source
 * or radius. If a stage fails, the caller gets neither image.
 */
#include "common/pimage/develop/corrections/lighting/local_levels.h"

#include <algorithm>
#include <vector>

#include "common/pimage/develop/corrections/lighting/tuning_value.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

// A divisor below 2 is refused: 0 cannot divide, and 1 would make the radii in RadiusList grow
// instead of shrink.
constexpr TuningValue kRadiusDivisor{L"LocalLevels", L"IterDivFac", 5, 2};
constexpr TuningValue kLeastRadius{L"LocalLevels", L"IterMinRad", 1, 1};
constexpr int kMedianRadiusDivisor = 2;
constexpr int kMedianLeastRadius = 10;
constexpr std::size_t kMostSteps = 32;
constexpr int kLargestRadius = 1 << 22;

enum class GreyKind { Luminance, Minimum, Maximum };

// Smallest first, ending with `radius`.
std::vector<int> RadiusList(int radius, LevelsWeightMode mode) {
    const bool median = mode == LevelsWeightMode::Median;
    const int divisor = median ? kMedianRadiusDivisor : kRadiusDivisor.Read();
    const int least = median ? kMedianLeastRadius : kLeastRadius.Read();
    // The upper limit keeps the later + 1 from overflowing. A negative radius becomes 0 and still
    // yields one entry.
    std::vector<int> radii{std::clamp(radius, 0, kLargestRadius)};
    // With divisor 5 and least radius 1, 100 is followed by 20, 4 and 1, and then 2 / 5 = 0 stops
    // the loop. With divisor 2, radius 1 would repeat as (1 + 1) / 2 = 1 without end, hence the
    // cap on steps.
    while (radii.size() < kMostSteps && (radii.back() + 1) / divisor >= least)
        radii.push_back((radii.back() + 1) / divisor);
    std::ranges::reverse(radii);
    return radii;
}

template <class Layout>
int GreyOf(const typename Layout::Sample* pixel, GreyKind kind) {
    const unsigned red = pixel[Layout::kRed];
    const unsigned green = pixel[Layout::kGreen];
    const unsigned blue = pixel[Layout::kBlue];
    if (Layout::kIsGray || kind == GreyKind::Maximum)
        return std::max(std::max(red, green), blue) >> (Layout::kBits - 8);
    if (kind == GreyKind::Minimum) return std::min(std::min(red, green), blue) >> (Layout::kBits - 8);
    const unsigned weighted = 299 * red + 587 * green + 114 * blue;
    // Dividing by 256000 removes the weights' total of 1000 and scales 16 bits to 8, so 65535000
    // gives 255. It truncates, since rounding to nearest would give 256 there and wrap to 0 in a
    // byte.
    return Layout::kBits == 8 ? (weighted + 500) / 1000 : weighted / 256000;
}

CDIBPtr GetGray8Plane(const CDIBPtr& src, GreyKind kind, Progress progress) {
    // The source's own handle is returned, not a copy, which works because the filter steps write
    // into new images.
    if (src->GetBitCount() == 8) return src;
    const CDIBPtr plane = CDIBFactory::GetGrayDIB(src->GetWidth(), src->GetHeight());
    const bool done = plane && WithAnyLayout(src->GetFormat(), [&]<class Layout>(Layout) {
                          const ConstRows<Layout> rows(*src);
                          return ParallelRows(rows.Height(), progress, [&](int y) {
                              const auto* pixel = rows.Row(y);
                              for (BYTE& grey : Rows<layout::Gray8>(*plane)[y]) {
                                  grey = static_cast<BYTE>(GreyOf<Layout>(pixel, kind));
                                  pixel += Layout::kChannels;
                              }
                          });
                      });
    return done ? plane : CDIBPtr();
}

// Hands out equal shares of a progress, one after the other.
class Stages {
public:
    Stages(Progress progress, std::size_t count) : m_progress(progress), m_count(static_cast<double>(count)) {}

    Progress Next() {
        ++m_begun;
        // With a count of 4, the third call gets the part from 0.5 to 0.75.
        return m_progress.Part((m_begun - 1) / m_count, m_begun / m_count);
    }

private:
    Progress m_progress;
    double m_count;
    int m_begun = 0;
};

CDIBPtr RunSteps(CDIBPtr plane, const std::vector<int>& radii, LevelsWeightMode mode, Stages& stages) {
    for (const int radius : radii) {
        if (!plane) break;
        plane = mode == LevelsWeightMode::Median ? LevelsMedianStep(*plane, radius, stages.Next())
                                                 : LevelsWeightedStep(*plane, radius, mode, stages.Next());
    }
    return plane;
}

}  // namespace

LocalLevels ComputeLocalLevels(const CDIBPtr& src, const LocalLevelsRequest& request, Progress progress) {
    if (!src) return {};
    const bool twoPlanes = src->GetBitCount() >= 24 && request.source == LevelsSource::MinimumAndMaximum;
    const bool twoRuns = twoPlanes || request.blackRadius != request.whiteRadius;
    const std::vector<int> blackRadii = RadiusList(request.blackRadius, request.weightMode);
    const std::vector<int> whiteRadii =
        twoRuns ? RadiusList(request.whiteRadius, request.weightMode) : std::vector<int>();
    // The total must match the calls of Next() in a full run, one for each radius and plane, or
    // the progress would miss its end.
    Stages stages(progress, blackRadii.size() + whiteRadii.size() + (twoPlanes ? 2 : 1));

    const GreyKind whiteKind = request.source == LevelsSource::Luminance ? GreyKind::Luminance : GreyKind::Maximum;
    CDIBPtr grey = GetGray8Plane(src, twoPlanes ? GreyKind::Minimum : whiteKind, stages.Next());
    LocalLevels levels{RunSteps(grey, blackRadii, request.weightMode, stages)};
    if (!levels.black) return {};
    if (twoPlanes) grey = GetGray8Plane(src, whiteKind, stages.Next());
    // One plane with equal radii would give the same result again, so black is cloned, which also
    // keeps the two images from sharing pixels.
    levels.white =
        twoRuns ? RunSteps(grey, whiteRadii, request.weightMode, stages) : CDIBFactory::CloneDIB(levels.black);
    return levels ? levels : LocalLevels{};
}

}  // namespace ovk
