#pragma once

#include <array>
#include <cstdint>

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

enum class DemosaicQuality { Fast = 0, Median3x3 = 1, Median5x5 = 2 };

// The band fields limit a Bayer run to those memory rows; an empty band means all of them.
struct CDemosaikParams : FilterParams<CDemosaikParams> {
    std::uint32_t cfaPattern = kNoMosaic;
    int cfaFlag = 0;  // Non-zero for a layout that the Bayer passes do not know.
    DemosaicQuality quality = DemosaicQuality::Median3x3;
    int rowStep = 1;     // Above 1, only every such row is interpolated, and then repeated.
    int columnStep = 1;  // Above 1, like rowStep, it selects the tiled path.
    int colourCount = 3;
    std::array<double, 4> whiteBalance{1.0, 1.0, 1.0, 1.0};  // By filter colour.
    bool applyWhiteBalance = true;                           // For the interpolation only; it is undone afterwards.

    auto Compared() const {
        return std::tie(cfaPattern, cfaFlag, quality, rowStep, columnStep, colourCount, applyWhiteBalance,
                        whiteBalance);
    }
};

// Fills in the colours that a 64-bit RAW mosaic lacks, in place: the result is the source. After a failure or a
// cancellation the source may be partly done. The fourth sample is not alpha.
class CDemosaik final : public ImageFilter<CDemosaikParams> {
public:
    CDemosaik();

    bool CanUseOpenCL(const CFilterParams& params) const override;
    // The module carries no OpenCL program, so this always falls back.
    CDIBPtr ApplyOpenCL(const CDIBPtr& src, CFilterParams& params, bool& fallBack) override;

private:
    CDIBPtr Filter(const CDIBPtr& src, CDemosaikParams& params) override;
};

}  // namespace ovk
