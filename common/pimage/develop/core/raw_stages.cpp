/*
 * Builds the stages that light, defringe and contrast 16-bit samples and convert them to the
 * output profile. Each function does its costly work once, mostly in tables, and returns a
 * callable that reads them for run after run. As runs arrive on several threads, the callables
 * write to nothing but the pixels of their run. Some capture bare pointers into
 * CDevelopRenderTables, which must therefore outlive them with those tables unchanged. The caller
 * fixes the order of the stages.
 */
#include "common/pimage/develop/core/raw_stages.h"

#include <cmath>
#include <string_view>

#include "common/pimage/develop/core/color_stages.h"
#include "common/pimage/develop/corrections/color/triple.h"
#include "common/pimage/develop/corrections/lighting/local_tone_table.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "common/pimage/image/blend/hsl.h"

namespace ovk {
namespace {

struct OutputProfile {
    std::wstring_view fileName;
    // Called only once a profile has been chosen, which lets the table of profiles be constant.
    const dng_color_space& (*space)();
    GammaMode encode;
};

constexpr OutputProfile kDefaultProfile{L"", dng_space_sRGB::Get, GammaMode::EncodeSRGB};
constexpr OutputProfile kOutputProfiles[] = {
    {L"ProPhoto.icm", dng_space_ProPhoto::Get, GammaMode::Encode18},
    {L"ColorMatchRGB.icc", dng_space_ColorMatch::Get, GammaMode::Encode18},
    {L"AdobeRGB1998.icc", dng_space_AdobeRGB::Get, GammaMode::Encode22},
};

// Multiplies each sample by the gain of its pixel's level, in 12-bit fixed point, and adds `offsetOf(gain)`.
template <class OffsetOf>
PixelStage ResponseStage(const GainCurve& curve, const PlacedPlane& levels, OffsetOf offsetOf) {
    constexpr int kGainBits = 12;
    // A gain of 1.5 is stored as 6144, so a sample of 1000 becomes 1000 * 6144 >> 12 = 1500. The
    // products are 64-bit, as a bright sample times a large gain can exceed an int.
    auto gains =
        Tabulate<std::int64_t>(kCurveLevels, [&](int i) { return platform::Saturate(curve[i] * (1 << kGainBits)); });
    auto offsets = Tabulate<int>(kCurveLevels, [&](int i) { return platform::Saturate(offsetOf(curve[i])); });
    return [levels, gains = std::move(gains), offsets = std::move(offsets)](const PixelRun& run) {
        const PlacedPlane::Row row = levels[run.y];
        for (int i = 0; i < run.Count(); ++i) {
            const BYTE level = row[run.Column(i)];
            for (int& sample : run.pixels[i]) {
                sample = LimitedSample(((sample * gains[level]) >> kGainBits) + offsets[level], kMax16);
            }
        }
    };
}

}  // namespace

PixelStage ResponseBrighteningStage(const Lighting& lighting) {
    return ResponseStage(lighting.brighten, lighting.brighteningLevels, [](double) { return 0.0; });
}

// The offset holds white in place while darker samples move toward black. A gain of 1.5 has the
// offset -32767: 65535 stays 65535, 40000 becomes 60000 - 32767 = 27233, and 20000 falls below
// zero and is limited to 0.
PixelStage ResponseDarkeningStage(const Lighting& lighting) {
    return ResponseStage(lighting.darken, lighting.darkeningLevels,
                         [](double gain) { return 0.5 - (gain - 1) * kMax16; });
}

// Does both halves in one step, so nothing is rounded or limited between them. The brightening
// gain depends on the local level and on the sample's high byte, the darkening stretch on the
// local level alone. With a gain of 1.5 and a stretch of 1.25, 30000 becomes 56250 - 16383.25,
// rounded to 39867.
PixelStage RawLightingStage(const Lighting& lighting) {
    return [lighting, gains = BuildLocalToneTable(lighting.brighten, true)](const PixelRun& run) {
        const PlacedPlane::Row brightening = lighting.brighteningLevels[run.y];
        const PlacedPlane::Row darkening = lighting.darkeningLevels[run.y];
        for (int i = 0; i < run.Count(); ++i) {
            const float* gain = &gains[brightening[run.Column(i)] * kCurveLevels];
            const double stretch = lighting.darken[darkening[run.Column(i)]];
            const double base = (1 - stretch) * kMax16 + 0.5;
            for (int& sample : run.pixels[i]) {
                const int level = sample >> 8;
                // Samples below 256 have a high byte of zero and become black, whatever the gain.
                sample = level == 0 ? 0 : NearestSample(double{gain[level]} * sample * stretch + base, kMax16);
            }
        }
    };
}

PixelStage DefringeStage(const RenderJob& job, const PlacedPlane& fringes) {
    constexpr float kCentre = 128;
    constexpr float kLeastLikeness = 0.1f;
    const CDevelopChromaticAberrationParams& section = job.params.ChromaticAberration;
    // A setting of 50 aims at hue 0.8, 0 at 0.55 and 100 at 1.05.
    const auto hue = static_cast<float>(0.8 + (section.nDefringeColor - 50.0) * 0.005);
    // Single precision throughout: a product in double rounds some samples the other way.
    const float radius = static_cast<float>(section.nDefringeRadius) * static_cast<float>(job.context.renderScale);
    // A setting of 10 gives a strength of 1 at radius 1, and of 2 at radius 11.
    const float strength = static_cast<float>(section.nDefringeStrength) * 0.1f * (1 + 0.1f * (radius - 1));
    std::array<float, 256> likenesses;
    FillGaussianCurve(kCentre, 0, 1, 8, likenesses);

    return [=](const PixelRun& run) {
        const PlacedPlane::Row row = fringes[run.y];
        for (int i = 0; i < run.Count(); ++i) {
            const float fringe = row[run.Column(i)];
            if (fringe == 0) continue;
            Rgb& pixel = run.pixels[i];
            HSL color = RGBToHSL16(pixel[0], pixel[1], pixel[2]);
            // An equal hue reads entry 128, and a distance of 0.25 reads entry 96. The limits keep
            // the index inside the table even for a pixel without a hue, which is sorted out only
            // on the next line.
            const float likeness = likenesses[TruncatedSample(kCentre - std::abs(color.h - hue) * kCentre, kMax8)];
            if (likeness <= kLeastLikeness || color.h == HSL::kNoHue) continue;
            // A fringe value of 64 with likeness 1 and strength 1 halves the saturation; from 128
            // on it is zero.
            color.s = std::max(0.0f, std::min((1 - 2 * fringe * likeness * strength / 256) * color.s, 1.0f));
            pixel = HSLToRGB16(color);
        }
    };
}

// One contrast for the whole image needs a single lookup per sample. With masks it varies from
// pixel to pixel, so the table has a row for each high byte of a sample and a column for each step
// of contrast.
PixelStage RawContrastStage(const RenderJob& job, CDevelopRenderTables& tables) {
    const int global = job.exposure.Contrast;
    if (!job.masks.Has(AdjustmentSelector::Contrast)) {
        return global != 0 ? LookUpStage(tables.ContrastTable(global)) : PixelStage();
    }
    return [contrasts = job.masks.Collect(AdjustmentSelector::Contrast, &SelectiveAdjustment::Contrast), global,
            table = tables.SelectiveContrastTable().data()](const PixelRun& run) {
        const MaskedSum local(contrasts, run);
        for (int i = 0; i < run.Count(); ++i) {
            const double contrast = global + local.At(i);
            // Where the local part cancels the global one, the pixel keeps its exact value instead
            // of a table entry chosen by its high byte.
            if (contrast == 0) continue;
            // Spreads -100 to 100 over 0 to 256, with no contrast at 128.
            const double position = (contrast + 100) * 1.28;
            const int column = NearestSample(position, kTableColumns - 1);
            const double weight = position - std::trunc(position);
            for (int& sample : run.pixels[i]) {
                const std::uint16_t* entry = table + (sample >> 8) * kTableColumns + column;
                // The last column has no right-hand neighbour: entry[1] would belong to the next
                // row, or lie past the table.
                sample = column == kTableColumns - 1
                             ? entry[0]
                             : TruncatedSample(entry[0] + (entry[1] - entry[0]) * weight, kMax16);
            }
        }
    };
}

// The name must match a listed profile exactly; any other, or an inactive section, falls back to
// the default profile.
OutputConversion OutputConversionOf(const DevelopSettings& settings) {
    const auto* named = std::ranges::find(kOutputProfiles, std::wstring_view(settings.ColorProfile.ProfileName),
                                          &OutputProfile::fileName);
    const OutputProfile& profile =
        settings.ColorProfile.Active && named != std::end(kOutputProfiles) ? *named : kDefaultProfile;
    // `decode` has to undo the encoding in which the working samples arrive. The matrix acts from
    // right to left: working space to connection space, then to the profile.
    return {.decode = UsesLegacyCameraCurve(settings) ? GammaMode::DecodeSRGB : GammaMode::Decode18,
            .matrix = profile.space().MatrixFromPCS() * GetWorkingColorSpace(settings).MatrixToPCS(),
            .encode = profile.encode};
}

PixelStage OutputConversionStage(const OutputConversion& conversion, CDevelopRenderTables& tables) {
    TripleMatrix<double> matrix;
    for (int row = 0; row < 3; ++row) std::copy_n(conversion.matrix[row].begin(), 3, matrix[row].begin());
    return [matrix, decode = tables.GammaTable(conversion.decode).data(),
            encode = tables.GammaTable(conversion.encode).data()](const PixelRun& run) {
        for (Rgb& pixel : run.pixels) {
            const Triple<double> linear = Map(pixel, [&](int sample) { return static_cast<double>(decode[sample]); });
            // Colours outside the profile come out below 0 or above 65535, and must be limited
            // before they can index the table.
            pixel =
                Map(Transform(matrix, linear), [&](double value) { return int{encode[NearestSample(value, kMax16)]}; });
        }
    };
}

}  // namespace ovk
