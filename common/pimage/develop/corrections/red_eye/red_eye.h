#pragma once

#include <algorithm>
#include <cmath>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// The three lists have an entry for each eye, as in the recipe's red-eye section.
struct CRedEyeParams : FilterParams<CRedEyeParams> {
    std::vector<RelativePoint> eyePositions;
    std::vector<double> eyeSizes;
    std::vector<double> darkeningAmounts;

    auto Compared() const {
        return ComparedFields(RuledField{eyePositions, SamePositions}, eyeSizes, darkeningAmounts);
    }

    // Eyes are in the same place when each coordinate is within a thousandth of the other's.
    static bool SamePositions(const std::vector<RelativePoint>& a, const std::vector<RelativePoint>& b) {
        constexpr double kTolerance = 0.001;
        return std::ranges::equal(a, b, [](const RelativePoint& p, const RelativePoint& q) {
            return std::abs(p.x - q.x) <= kTolerance && std::abs(p.y - q.y) <= kTolerance;
        });
    }
};

// How the image that the eyes were marked on became the one to correct.
struct RedEyePlacement {
    SIZE imageSize;  // Of the marked image.
    SIZE fullSize;   // Of the whole image now; zero if it has not been scaled.
    RECT region;     // The part of that which the source holds, from the top.
    // If given, the eyes follow its geometry and the orientation of the RAW file. It must outlive the filter.
    const CDevelopParams* geometry = nullptr;
    int rawRotation = 0;
    bool rawMirror = false;
};

// Drains and darkens the red pixels within a disc around each eye. Reports rows.
class CDevelopRedEye final : public ImageFilter<CRedEyeParams> {
public:
    explicit CDevelopRedEye(const RedEyePlacement& placement = {});

private:
    CDIBPtr Filter(const CDIBPtr& src, CRedEyeParams& params) override;

    RedEyePlacement m_placement;
};

}  // namespace ovk
