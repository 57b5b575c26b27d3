#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CVignetteCorrectionParams : FilterParams<CVignetteCorrectionParams> {
    int radius = 50;        // The width of the falloff, in percent.
    int strength = 0;       // From -100, which darkens the corners, to 100.
    int maxValue = 65535;   // The white of 16-bit samples.
    bool gainMode = false;  // 16-bit samples are linear, and are multiplied instead of going through tone curves.
    RECT sourceRect;        // With `fullSize`, the image's place in the full image, from the top.
    SIZE fullSize;          // Empty if the image is the full image.

    auto Compared() const { return std::tie(radius, strength, maxValue, gainMode, sourceRect, fullSize); }
    // Restores the defaults above; unlike other records, it leaves the framework's fields as they are.
    void Reset() override;
};

// Brightens or darkens an image toward the corners of its full frame. The fourth sample of a 64-bit pixel is treated
// like the others, since in RAW data it is a colour. Reports rows.
class CVignetteCorrection final : public ImageFilter<CVignetteCorrectionParams> {
public:
    CVignetteCorrection();

private:
    struct MaskKey {
        int radiusHalf = 0;
        SIZE size;
        int amplitude = 0;
        bool sixteenBit = false;

        bool operator==(const MaskKey&) const = default;
    };

    CDIBPtr Filter(const CDIBPtr& src, CVignetteCorrectionParams& params) override;
    bool BuildVignetteMask(const MaskKey& key);

    CDIBPtr m_mask;  // Half the frame: row k serves the rows that lie k from the top and from the bottom.
    MaskKey m_maskKey;
};

}  // namespace ovk
