#pragma once

#include <memory>
#include <optional>

#include "common/pimage/develop/corrections/color/appearance_adjuster.h"
#include "common/pimage/develop/corrections/color/hsl_adjuster.h"

namespace ovk {

// The per-pixel colour engine of the render cores: hue bands, saturation, vibrance and black and white, for the whole
// image and under masks.
//
// Call SetParams, then PrepareSelectiveAdjustments, after every change of settings. The per-pixel operations only
// read the object and allocate nothing, so all threads may call them at once. Samples are limited to 0..255 or
// 0..65535 and changed in place; until SetParams succeeds they are only limited.
class CAdvancedColorProcessor {
public:
    // False if a table cannot be made. Colours are always taken as sRGB. `withLocalTable` also fills GetLocalTable().
    [[nodiscard]] bool SetParams(const CAdvancedColorProcessorParams& params, bool sixteenBit,
                                 bool withLocalTable = false);
    void PrepareSelectiveAdjustments(const CDevelopParams& params);

    // The global settings only.
    void ProcessPixel(int& red, int& green, int& blue) const;
    // The global settings and the local ones. Outside the HSL mode this runs the exact model, which is far slower.
    void ProcessPixelLocal(int& red, int& green, int& blue, const LocalColorAmounts& local) const;

    // The colour table with a first input for a saturation changed by -1 to +1; null until it has been asked for.
    const CLUTInterpParams* GetLocalTable() const { return m_localTable.get(); }

private:
    Triple<int> Limited(int red, int green, int blue) const;
    Triple<int> ProcessPixelCIECAM02(const Triple<int>& rgb, const LocalColorAmounts& local) const;
    Triple<int> LookupColorTable(const Triple<int>& rgb) const;

    std::optional<AdvancedColorMode> m_mode;
    int m_maxValue = 255;
    HslAdjuster m_hsl;
    std::optional<AppearanceAdjuster> m_appearance;
    std::unique_ptr<CLUTInterpParams> m_table;
    std::unique_ptr<CLUTInterpParams> m_localTable;
    LocalBands m_localBands;
};

}  // namespace ovk
