#pragma once

#include <span>

#include "common/pimage/develop/settings/noise_level.h"
#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CPyramidNoiseRemovalParams : FilterParams<CPyramidNoiseRemovalParams> {
    double m_scale = 1.0;         // Of the image, against the one that the settings were made for.
    double m_lumaAmount = 1.0;    // Multiplies thresholds and smoothing widths.
    double m_chromaAmount = 1.0;  // The same, and the pass counts.
    double m_lumaStrength = 1.0;  // Multiplies the blend weights.
    NoiseLevels m_lumaLevels = kDefaultLumaNoiseLevels;
    NoiseLevels m_chromaLevels = kDefaultChromaNoiseLevels;

    auto Compared() const {
        return std::tie(m_scale, m_lumaAmount, m_chromaAmount, m_lumaStrength, m_lumaLevels, m_chromaLevels);
    }
};

// Denoises Y, Cb and Cr, or a grey image, level by level on a Laplacian pyramid. Fails on an image with a side below
// 9 unless there is nothing to do. Answers the source itself below an eighth of full size.
//
// The default chroma levels suit large photographs: they remove blotches by smoothing the coarse levels almost
// regardless of edges, so colour spreads over some twenty pixels, and they leave the finest colour noise alone.
class CPyramidNoiseRemoval final : public ImageFilter<CPyramidNoiseRemovalParams> {
public:
    CPyramidNoiseRemoval();

private:
    CDIBPtr Filter(const CDIBPtr& src, CPyramidNoiseRemovalParams& params) override;
};

// Denoises a plane of 8 or 16 bits with one record for each detail level, finest first. Answers the plane itself if
// no record asks for anything; otherwise `inPlace` allows its pixels to be used up. Empty on failure.
CDIBPtr PyramidDenoisePlane(const CDIBPtr& plane, std::span<const NoiseLevelParams> levels, Progress progress,
                            bool inPlace);

// The same for the planes of a colour image. Alpha is kept.
CDIBPtr PyramidDenoiseColor(const CDIBPtr& source, const NoiseLevels& luma, const NoiseLevels& chroma,
                            Progress progress, bool inPlace);

}  // namespace ovk
