#pragma once

#include <cstdint>

#include "common/pimage/develop/corrections/color/advanced_color_params.h"
#include "common/pimage/develop/corrections/color/ciecam02.h"
#include "common/pimage/develop/corrections/color/color_table.h"

namespace ovk {

enum class AppearanceSpace { SRGB, ROMM };

// The colour processor's colour and black-and-white modes: lightness, saturation and hue of CIECAM02, changed by hue
// band. RGB values are encoded and run from 0 to 1.
class AppearanceAdjuster {
public:
    static constexpr std::uint32_t kLatticeNodes = 28;

    explicit AppearanceAdjuster(const CAdvancedColorProcessorParams& params,
                                AppearanceSpace space = AppearanceSpace::SRGB);

    // A colour taken just far enough to know which bands act on it.
    struct Analysis {
        CIECAM02Sample sample;
        float hueFraction;  // Of the circle, turned so that red's band begins at 0.
        int hueIndex;
    };

    // What is added to the global settings.
    struct Amounts {
        float saturation = 0;
        float vibrance = 0;
        HueBandValues bands;
        float lightnessRatio = 1;
        float lightnessOffset = 0;
    };

    Analysis Analyse(const Triple<float>& rgb) const;
    // Whether the global settings do anything to this hue.
    bool Affects(int hueIndex) const;
    // A pixel's lightness may reach one step past the last of a contrast curve, where it reads the last entry.
    Triple<float> Adjust(const Analysis& colour, const Amounts& extra) const;

    // Bakes the global settings, the channel mixer among them, into a 16-bit grid over red, green and blue. If given,
    // `bySaturation` has a first input of three nodes, for a saturation changed by -1, 0 and +1.
    void FillColorTableRows(CLUTInterpParams& table, CLUTInterpParams* bySaturation) const;

private:
    struct Space;

    // `topStep` is the highest contrast-curve step that the lightness may reach: a lattice node's stops at the last.
    Triple<float> Adjust(const Analysis& colour, const Amounts& extra, int topStep) const;
    float AdjustLightness(float lightness, float amount, int hueIndex, const Amounts& extra, int topStep) const;
    Triple<float> ToRGB(float lightness, float saturation, float hue) const;
    Amounts MixerAmounts(const Triple<int>& node) const;
    bool IsBlackAndWhite() const { return m_params.Mode == AdvancedColorMode::BlackAndWhite; }

    CAdvancedColorProcessorParams m_params;
    const Space* m_space;
    CIECAM02Model m_model;
    HueBandValuesTable m_bands;
    HueBandTable m_balance;
};

}  // namespace ovk
