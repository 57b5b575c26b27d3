/*
 * Changes lightness, saturation and hue of a colour in CIECAM02 terms. Analyse decodes RGB and
 * finds the hue index; Adjust uses that index to fetch the global band values, adds the caller's
 * amounts and hands the new correlates to ToRGB. Single pixels and the lattice share this path,
 * but only FillColorTableRows brings in the channel mixer, through the lightness ratio and offset.
 * The members are set in the constructor and only read by the const methods, which lets parallel
 * rows share one object.
 */
#include "common/pimage/develop/corrections/color/appearance_adjuster.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/develop/corrections/color/contrast_curve.h"
#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "common/pimage/image/parallel_rows.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

// Colours enter the model with white at 1 although the model's white is 100, so image white has lightness 7.8233.
// These map that range to the 256 steps of a contrast curve and back.
constexpr float kStepsPerLightness = 32.722637f;
// The reciprocal of kStepsPerLightness, so a step that no curve moves maps back to its own
// lightness.
constexpr float kLightnessPerStep = 0.030559883f;
// White's lightness over 255, not 256: an offset of 255 adds the whole 7.8233.
constexpr float kLightnessPerOffset = 0.030679725f;
// White lands on 7.8233 x 32.722637 = 256, one past the last entry. This is why callers of
// AdjustLightness pass a top step and the curve index is limited separately.
constexpr int kCurveSteps = std::tuple_size_v<ContrastCurve>;

// Where the bands' hue circle starts, in the model's degrees. The 0.9111111 in Analyse is 1 - 32 /
// 360 and has to change with it.
constexpr float kHueTurnDegrees = 32;
constexpr float kDegreesPerHueAmount = 45;

const ContrastCurve& ContrastCurveFor(float balance) {
    // Built once, on the first call; the language makes that initialisation safe across threads.
    // Row 0 holds the most negative balance and the middle row a balance of 0.
    static const auto curves = [] {
        std::array<ContrastCurve, 2 * kMaxContrastBalance + 1> built;
        for (int row = 0; row < std::ssize(built); ++row) built[row] = BuildContrastCurve(row - kMaxContrastBalance);
        return built;
    }();
    const int amount = platform::Saturate(balance * kMaxContrastBalance);
    return curves[kMaxContrastBalance + std::clamp(amount, -kMaxContrastBalance, kMaxContrastBalance)];
}

// A positive amount multiplies the lightness by (40 / lightness) to the power 0.6 x amount, which
// brightens everything up to white: 4 becomes about 8 at 0.5. A negative one also scales with the
// lightness, so dark colours lose a smaller share: at -0.5, 4 falls to about 0.96 but 1 only to
// about 0.53.
float LightnessContrast(float lightness, float amount) {
    if (amount > 0) return std::pow(lightness * 0.1f, 1 - 0.6f * amount) * 10 * std::exp2(1.2f * amount);
    if (amount < 0) {
        return std::pow(lightness * 0.1f, 1 - 0.4f * amount * lightness) * 10 * std::exp2(0.5f * amount * lightness);
    }
    return lightness;
}

// How near a hue is to those that extra saturation spoils first.
struct HueProtection {
    float skin;
    float magenta;
    float blue;

    // Hues are fractions of the turned circle. Folding about 0.4 measures the distance to 0.9
    // round the circle, so hues 0.8 and 0 are both 0.1 away from magenta's centre.
    explicit HueProtection(float hueFraction)
        : skin(Bell(hueFraction - 0.083333336f)),
          magenta(Bell(0.5f - std::abs(hueFraction - 0.4f))),
          blue(Bell(hueFraction - 0.75f)) {}

    static float Bell(float distance) { return std::exp(-15 * distance * distance); }

    // Returns a factor for the saturation, where 1 means no change. Shielding stops at 0.9, so a
    // tenth of a positive amount always gets through before damping. Negative amounts are shielded
    // by only a third of that, and -1 reaches 0 for every hue, since even 1 - 0.7 x 1.5 is below
    // zero.
    float VibranceFactor(float amount, float damping) const {
        const float shielded = std::min(0.9f * magenta + 0.4f * skin, 0.9f);
        if (amount > 0) return (1 - shielded) * amount * damping + 1;
        return std::max((1 - shielded / 3) * amount * 1.5f + 1, 0.0f);
    }

    // Raising works at half strength at most, so an amount of 1 gives up to 1.5. Lowering ignores
    // the hue: -0.3 gives 0.7.
    float SaturationFactor(float amount) const {
        if (amount > 0) return (1 - (0.2f * magenta + 0.1f * skin)) * amount * 0.5f + 1;
        return std::max(amount + 1, 0.0f);
    }
};

// Of two changes in one direction the larger stands; opposite ones add up.
float CombineChanges(float a, float b) {
    // 3 and 5 give 5, -3 and -5 give -5, and 5 and -3 give 2.
    return std::max(std::min(a, b), std::min(a + b, std::max(a, b)));
}

}  // namespace

struct AppearanceAdjuster::Space {
    Triple<float> white;  // The model's white is this times 100, multiplied in single precision.
    TripleMatrix<float> toXYZ;
    TripleMatrix<float> fromXYZ;
    float (*decode)(float);
    float (*encode)(float);

    // The spaces have static storage, so the pointer kept in m_space stays valid, also in a copy
    // of the adjuster.
    static const Space& Of(AppearanceSpace space) {
        static constexpr Space kSRGB{
            {0.95047f, 1, 1.08883f},
            {{{0.4124f, 0.3576f, 0.1805f}, {0.2126f, 0.7152f, 0.0722f}, {0.0193f, 0.1192f, 0.9505f}}},
            {{{3.2406f, -1.5372f, -0.4986f}, {-0.9689f, 1.8758f, 0.0415f}, {0.0557f, -0.204f, 1.057f}}},
            // The colour processor's own rounding of the decoding, a last place off that of DecodeSRGB<float>.
            [](float encoded) {
                return encoded <= 0.04045f ? encoded * 0.07739938f
                                           : std::pow(encoded * 0.94786733f + 0.052132703f, 2.4f);
            },
            [](float linear) { return EncodeSRGB(linear); }};
        static constexpr Space kROMM{
            {0.96422f, 1, 0.82521f},
            {{{0.7976749f, 0.1351917f, 0.0313534f}, {0.2880402f, 0.7118741f, 0.0000857f}, {0, 0, 0.82521f}}},
            {{{1.3459433f, -0.2556075f, -0.0511118f}, {-0.5445989f, 1.5081673f, 0.0205351f}, {0, 0, 1.2118129f}}},
            [](float encoded) { return encoded <= 0.031248f ? encoded * 0.0625f : std::pow(encoded, 1.8f); },
            [](float linear) { return linear <= 0.001953f ? linear * 16 : std::pow(linear, 0.5555556f); }};
        return space == AppearanceSpace::ROMM ? kROMM : kSRGB;
    }
};

// m_model reads m_space while it is being built, so m_space has to stay declared before it.
AppearanceAdjuster::AppearanceAdjuster(const CAdvancedColorProcessorParams& params, AppearanceSpace space)
    : m_params(params),
      m_space(&Space::Of(space)),
      m_model(CIECAM02Init(
          {.Xw = m_space->white[0] * 100, .Yw = 100, .Zw = m_space->white[2] * 100, .Yb = 20, .La = 4, .D = 1})),
      m_bands(BuildBandTables(params.SaturationSliders, params.HueSliders, params.BrightnessSliders,
                              params.ContrastSliders)),
      m_balance(BuildHueBandTable(params.BalanceSliders)) {}

AppearanceAdjuster::Analysis AppearanceAdjuster::Analyse(const Triple<float>& rgb) const {
    const Triple<float> xyz = Transform(m_space->toXYZ, Map(rgb, m_space->decode));
    const CIECAM02Sample sample = CIECAM02ForwardHue(m_model, {xyz[0], xyz[1], xyz[2]});
    // Turns the circle back by 32 degrees and wraps it: 32 becomes 0, and 20 becomes about 0.967.
    const float turned = static_cast<float>(sample.h) / 360 + 0.9111111f;
    const float hueFraction = turned >= 1 ? turned - 1 : turned;
    return {sample, hueFraction, HueIndex(hueFraction)};
}

// The balance needs no test here, since it merely picks the curve that a band's contrast then
// applies; without contrast the choice has no effect.
bool AppearanceAdjuster::Affects(int hueIndex) const {
    return IsBlackAndWhite() || m_params.Saturation != 0 || m_params.Vibrance != 0 ||
           m_bands[hueIndex] != HueBandValues{};
}

Triple<float> AppearanceAdjuster::Adjust(const Analysis& colour, const Amounts& extra) const {
    return Adjust(colour, extra, kCurveSteps);
}

Triple<float> AppearanceAdjuster::Adjust(const Analysis& colour, const Amounts& extra, int topStep) const {
    const CIECAM02Correlates correlates = CIECAM02Forward(m_model, colour.sample);
    const HueBandValues& global = m_bands[colour.hueIndex];
    const HueProtection protection(colour.hueFraction);
    auto saturation = static_cast<float>(correlates.s);
    auto hue = static_cast<float>(correlates.h);
    // Holds back saturation for blues that are vivid already. At the centre of blue, a saturation
    // of 75 gives 0.5; up to 50 nothing is held back.
    const float damping = 1 - protection.blue * std::max((saturation - 50) * 0.02f, 0.0f);
    // 1 at a saturation of 100, 0.25 at 50 and 0 for grey. A grey's hue is arbitrary, so a band's
    // lightness must not show in it.
    const float lightnessWeight = saturation * saturation * 0.0001f;

    float saturationAmount = extra.saturation;
    float lightnessAmount = 0;
    if (IsBlackAndWhite()) {
        // Doubles only the global darkening; the local amount is added as it is.
        const float darkeningBoost = global.lightness < 0 ? 2 : 1;
        lightnessAmount = lightnessWeight * global.lightness * darkeningBoost + lightnessWeight * extra.bands.lightness;
        // Without a tint this is 0 and stays 0, because the later changes are multiples of it. The
        // hue then no longer matters.
        saturation *= m_params.TintAmount;
        if (m_params.TintAmount != 0) hue = m_params.TintHue + kHueTurnDegrees;
    } else {
        saturationAmount += m_params.Saturation;
        // Damping comes before the band amounts are added, so those act in full: 0.4 damped by
        // 0.5, plus a band's 0.3, makes 0.5.
        if (saturationAmount > 0) saturationAmount *= damping;
        saturationAmount += extra.bands.saturation + global.saturation;
        lightnessAmount = (extra.bands.lightness + global.lightness) * lightnessWeight;
        hue += (extra.bands.hue + global.hue) * kDegreesPerHueAmount;
    }

    // Both results are differences from the present saturation, not factors, because
    // CombineChanges compares and adds them.
    const float byVibrance =
        protection.VibranceFactor(extra.vibrance + m_params.Vibrance, damping) * saturation - saturation;
    const float bySaturation = protection.SaturationFactor(saturationAmount) * saturation - saturation;
    const float lightness =
        AdjustLightness(static_cast<float>(correlates.J), lightnessAmount, colour.hueIndex, extra, topStep);
    return ToRGB(lightness, saturation + CombineChanges(bySaturation, byVibrance), hue);
}

float AppearanceAdjuster::AdjustLightness(float lightness, float amount, int hueIndex, const Amounts& extra,
                                          int topStep) const {
    const ContrastCurve& curve = ContrastCurveFor(m_balance[hueIndex]);
    const int step =
        std::clamp(platform::Saturate(LightnessContrast(lightness, amount) * kStepsPerLightness), 0, topStep);
    // Blends between the unchanged step and the curve: step 100, a curve entry of 120 and a
    // strength of 0.5 give 110, a lightness of about 3.36. Step 256 reads entry 255 but is still
    // measured from 256.
    const float strength = extra.bands.contrast + m_bands[hueIndex].contrast;
    const float curved =
        static_cast<float>(curve[std::min(step, kCurveSteps - 1)] - step) * strength + static_cast<float>(step);
    return curved * kLightnessPerStep * extra.lightnessRatio + extra.lightnessOffset;
}

Triple<float> AppearanceAdjuster::ToRGB(float lightness, float saturation, float hue) const {
    const auto xyz =
        Map(CIECAM02Inverse(m_model, lightness, saturation, hue), [](double v) { return static_cast<float>(v); });
    const Triple<float> rgb = Map(Transform(m_space->fromXYZ, xyz), [&](float linear) {
        // Out-of-range results are cut before encoding. The comparison also sends NaN to 0, and no
        // negative value reaches the power function.
        return linear > 0 ? m_space->encode(std::min(linear, 1.0f)) : 0.0f;
    });
    // The rounded matrices leave slight differences between the channels of a grey; repeating
    // green removes them.
    return saturation > 0 ? rgb : Triple<float>{rgb[1], rgb[1], rgb[1]};
}

AppearanceAdjuster::Amounts AppearanceAdjuster::MixerAmounts(const Triple<int>& node) const {
    // The weights 0.3, 0.59 and 0.11, each times 255 / 28. The grey below uses the same scale per
    // percent, so a mix of 30, 59 and 11 gives a ratio of 1, apart from rounding.
    constexpr Triple<float> kLumaPerNode = {2.732143f, 5.3732142f, 1.0017858f};
    constexpr float kGreyPerPercentAndNode = 0.09107143f;
    const Triple<int> mix{m_params.MixRed, m_params.MixGreen, m_params.MixBlue};
    if (std::ranges::max(mix) <= CAdvancedColorProcessorParams::kMixUnset && m_params.LightnessOffset == 0) return {};

    Amounts amounts{.lightnessOffset = static_cast<float>(m_params.LightnessOffset) * kLightnessPerOffset};
    if (IsBlackAndWhite()) {
        const auto toFloat = [](int value) { return static_cast<float>(value); };
        // Saturates at 255: at the white node, a mix of 40 percent each gives 295, cut to 255.
        // Over a luma of 246 the ratio is about 1.04 rather than 1.2.
        const float grey =
            platform::SaturateRound<BYTE>(Dot(Map(mix, toFloat), Map(node, toFloat)) * kGreyPerPercentAndNode);
        const float luma = platform::SaturateRound<BYTE>(Dot(Map(node, toFloat), kLumaPerNode));
        // The black node has no luma to divide by.
        amounts.lightnessRatio = luma > 0 ? grey / luma : 0;
    }
    return amounts;
}

void AppearanceAdjuster::FillColorTableRows(CLUTInterpParams& table, CLUTInterpParams* bySaturation) const {
    static constexpr int kNodes = kLatticeNodes;
    // One job per pair of red and green: row 30 is red 1, green 2. Jobs write separate nodes, so
    // they need no lock.
    ParallelRows(kNodes * kNodes, [&](int row) {
        const int red = row / kNodes;
        const int green = row % kNodes;
        for (int blue = 0; blue < kNodes; ++blue) {
            const Triple<int> node{red, green, blue};
            const Analysis colour =
                Analyse(Map(node, [](int index) { return static_cast<float>(index) / (kNodes - 1); }));
            Amounts amounts = MixerAmounts(node);
            // Captures `amounts` by reference, so each call sees the saturation set just before
            // it. The plain table has to be stored first, while that is still 0.
            const auto store = [&](WORD* target) {
                std::ranges::transform(Adjust(colour, amounts, kCurveSteps - 1), target,
                                       [](float value) { return platform::SaturateRound<WORD>(value * 65535); });
            };
            store(table.Node<WORD>({red, green, blue}));
            for (int slice = 0; bySaturation && slice < 3; ++slice) {
                amounts.saturation = static_cast<float>(slice - 1);
                store(bySaturation->Node<WORD>({slice, red, green, blue}));
            }
        }
    });
}

}  // namespace ovk
