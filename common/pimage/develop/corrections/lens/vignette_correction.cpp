/*
 * Scales samples by a mask whose level depends on the distance from the corner of the full frame.
 * Filter checks the image and its place, turns the strength into a mask amplitude, has the mask
 * built or reused, and then picks one of three corrections: a table lookup for 8-bit samples, or
 * interpolated tone curves or a plain gain for 16-bit ones. The mask has to be ready before
 * MaskedImage refers to it. It stays in the filter object with its key, so a later call with the
 * same frame, radius, amplitude and depth skips that work.
 */
#include "common/pimage/develop/corrections/lens/vignette_correction.h"

#include <cmath>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "common/pimage/filters/resample/cube_root_log.h"
#include "platform/rect.h"
#include "platform/runtime_random.h"

namespace ovk {
namespace {

using platform::RuntimeRandom;

constexpr int kFullStrength = 100;
// Levels of the 8-bit mask, 0 to 255. Dividing by 256 keeps a darkening factor above 0 even at
// level 255.
constexpr int kMaskLevels = 256;
constexpr int kDitheredProfiles = 30;

// The mask's level at each distance from the corner.
using Profile = std::vector<WORD>;

Profile BuildProfile(int radiusHalf, double cornerDistance, int amplitude) {
    const int length = std::max(platform::SaturateRound(cornerDistance), 1);
    // Half the radius times twice the length gives the radius as a share of the corner distance:
    // 50 arrives as 25, and a length of 1000 then gives 500, a quarter of which goes to the curve.
    // From radius 100 on, the width stays at the full length.
    const int sigma = std::clamp(platform::Saturate(radiusHalf * 0.01 * (2.0 * length)), 1, length);
    std::vector<float> curve(length);
    FillGaussianCurve(0, 0, static_cast<float>(amplitude), static_cast<float>(sigma) * 0.25f, curve);
    Profile profile(length);
    std::ranges::transform(curve, profile.begin(), [](float level) { return platform::SaturateRound<WORD>(level); });
    return profile;
}

// Frays each step of the profile, so that 8-bit levels draw no rings.
Profile Dithered(const Profile& profile, RuntimeRandom& random) {
    std::vector<int> steps;
    for (int i = 1; i < std::ssize(profile); ++i) {
        if (profile[i] != profile[i - 1]) steps.push_back(i);
    }
    const auto threshold = [](int distance, int gap) {
        return static_cast<int>(static_cast<double>(distance) / gap * RuntimeRandom::kMax);
    };
    // Levels are read from the unfrayed profile, so a changed sample cannot influence later ones.
    Profile frayed = profile;
    for (std::size_t k = 1; k < steps.size(); ++k) {
        const int before = steps[k] - steps[k - 1];
        // The chance of taking the step's level early grows from about a half midway to nearly 1
        // beside the step: in a gap of 10, the sample just before it changes with a chance of 0.9.
        for (int j = before / 2; j >= 1; --j) {
            if (random.Next() > threshold(j, before)) frayed[steps[k] - j] = profile[steps[k]];
        }
        const int after = k + 1 < steps.size() ? steps[k + 1] - steps[k] : 0;
        // Past the step, the chance of already taking the next level starts at 0 and grows toward
        // a half.
        for (int j = 0; j < after / 2; ++j) {
            if (random.Next() < threshold(j, after)) frayed[steps[k] + j] = profile[steps[k + 1]];
        }
    }
    return frayed;
}

template <class Layout>
void FillMask(Rows<Layout> mask, const Profile& profile, double cornerDistance) {
    RuntimeRandom random;
    std::vector<Profile> dithered;
    std::vector<const Profile*> profileOfRow(mask.Height(), &profile);
    // The variants are complete before a row points to one, since growing the vector could move
    // them. Random numbers are drawn on this thread, ahead of the parallel loop.
    if constexpr (Layout::kBits == 8) {
        while (dithered.size() < kDitheredProfiles) dithered.push_back(Dithered(profile, random));
        // A random value of kMax gives (30 * kMax - 1) / kMax = 29, the last index; 0 gives -1 /
        // kMax, which truncates to 0.
        for (auto& chosen : profileOfRow)
            chosen = &dithered[(random.Next() * kDitheredProfiles - 1) / RuntimeRandom::kMax];
    }
    // With an even width, the last step writes the two middle samples again, at distance 1 instead
    // of 2: for width 100, x = 50 covers samples 50 and 49.
    const int columns = mask.Width() / 2 + 1;
    const int last = static_cast<int>(profile.size()) - 1;
    ParallelRows(mask.Height(), [&](int y) {
        const double dy = mask.Height() - 1 - y;
        const auto row = mask[y];
        for (int x = 0; x < columns; ++x) {
            const double dx = columns - x;
            // An 800 x 600 frame has a corner distance of 500. In its corner, dx = 401 and dy =
            // 300 give -0.8, which ends as 0; in the middle, dx = 1 and dy = 0 give 499, the last
            // entry.
            const int fromCorner =
                std::clamp(platform::Saturate(cornerDistance - std::sqrt(dx * dx + dy * dy)), 0, last);
            row[x] = row[row.size() - 1 - x] = static_cast<typename Layout::Sample>((*profileOfRow[y])[fromCorner]);
        }
    });
}

// For each mask level, a curve over the high bytes of the samples; its last entry repeats, for interpolation.
using ToneCurves = std::vector<std::array<WORD, 257>>;

ToneCurves BuildVignetteCurves(int inputStep, int white, bool brighten) {
    ToneCurves curves(kMaskLevels);
    ParallelRows(kMaskLevels, [&](int level) {
        const double fraction = static_cast<double>(level) / kMaskLevels;
        for (int i = 0; i < 256; ++i) {
            const double tone = ScaleCubeRootLog500(static_cast<double>(i * inputStep) / white,
                                                    brighten ? 1 + 2 * fraction : 1 - fraction);
            curves[level][i] = static_cast<WORD>(std::min<int>(platform::SaturateRound<WORD>(tone * white), white));
        }
        curves[level][256] = curves[level][255];
    });
    return curves;
}

// The image with its place in the mask.
struct MaskedImage {
    const CDIB& src;
    const CDIB& dst;
    const CDIB& mask;
    int left;
    int bottom;  // The rows of the full image below the image.
    Progress progress;

    // `correction(level)` gives the function for the samples of one pixel.
    template <class Layout, class MaskLayout, class Correction>
    bool Apply(Correction correction) const {
        // The distance from the middle row picks the mask row. With 600 rows the centre is 300:
        // full row 0 reads mask row 0, row 300 reads 300 and row 599 reads 1.
        const int centre = mask.GetHeight() - 1;
        return ParallelRows(src.GetHeight(), progress, [&](int y) {
            const auto* level = ConstRows<MaskLayout>(mask).Pixel(left, centre - std::abs(bottom + y - centre));
            const auto in = ConstRows<Layout>(src)[y];
            auto* out = Rows<Layout>(dst).Row(y);
            for (std::size_t i = 0; i < in.size(); i += Layout::kChannels) {
                const auto correct = correction(*level++);
                // Source and destination may be one image; a sample is read before its own place
                // is written, and no other sample depends on it.
                for (int c = 0; c < Layout::kChannels; ++c)
                    out[i + c] = static_cast<typename Layout::Sample>(correct(in[i + c]));
            }
        });
    }
};

bool ApplyVignette8(const MaskedImage& image, bool brighten) {
    const ToneCurves curves = BuildVignetteCurves(1, layout::BGR24::kMax, brighten);
    return image.Apply<layout::BGR24, layout::Gray8>(
        [&](int level) { return [&curve = curves[level]](int sample) { return curve[sample]; }; });
}

bool ApplyVignette16(const MaskedImage& image, int white, bool brighten) {
    const ToneCurves curves = BuildVignetteCurves(256, white, brighten);
    return image.Apply<layout::RGBA64, layout::Gray8>([&](int level) {
        return [&curve = curves[level]](int sample) {
            // The high byte picks two neighbouring entries and the low byte weights them: 4736
            // lies halfway between entries 18 and 19. A high byte of 255 needs entry 256.
            const int below = curve[sample >> 8];
            return below + platform::SaturateRoundEven(
                               static_cast<float>((curve[(sample >> 8) + 1] - below) * (sample & 255)) / 256);
        };
    });
}

bool ApplyGain(const MaskedImage& image, double white, bool brighten) {
    constexpr double kGainPerLevel = 1.0 / 28160;
    return image.Apply<layout::RGBA64, layout::Gray16>([&](int level) {
        // A level of 65280, the amplitude at full strength, gives a gain of about 3.32.
        const double gain = 1 + level * kGainPerLevel;
        return [white, factor = brighten ? gain : 1 / gain](int sample) {
            return static_cast<int>(std::min(sample * factor, white));
        };
    });
}

}  // namespace

void CVignetteCorrectionParams::Reset() {
    CVignetteCorrectionParams defaults;
    // The base part goes into the defaults first, so the assignment below hands it back unchanged.
    defaults.CFilterParams::operator=(*this);
    *this = defaults;
}

CVignetteCorrection::CVignetteCorrection() : ImageFilter({.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}}) {}

CDIBPtr CVignetteCorrection::Filter(const CDIBPtr& src, CVignetteCorrectionParams& params) {
    const bool deep = src->GetBitCount() == 64;
    const bool isPart = params.fullSize.cx > 0 && params.fullSize.cy > 0;
    const SIZE full = isPart ? params.fullSize : src->GetSize();
    const RECT place = isPart ? params.sourceRect : src->GetRect();
    if (!deep && src->GetBitCount() != 24) return {};
    // A place inside the frame, with the image's own size, keeps the mask indices in range during
    // Apply.
    if (!RectContains({0, 0, full.cx, full.cy}, place) || SIZE{RectWidth(place), RectHeight(place)} != src->GetSize())
        return {};
    // Strength 0 has to leave here, as its amplitude would come out as -1.
    if (params.strength == 0) return params.m_allowInPlace ? src : CDIBFactory::CloneDIB(src);

    const bool gainMode = deep && params.gainMode;
    // Full strength gives 256 - 1 = 255, the top mask level; strength 1 gives 2 - 1 = 1. The sign
    // only decides between brightening and darkening.
    const int amplitude =
        static_cast<int>(2.56 * std::abs(std::clamp(params.strength, -kFullStrength, kFullStrength))) - 1;
    const CDIBPtr dst = InPlaceOrNew(src, params);
    if (!dst || !BuildVignetteMask({params.radius / 2, full, gainMode ? amplitude * 256 : amplitude, gainMode}))
        return {};

    const MaskedImage image{*src, *dst, *m_mask, place.left, full.cy - place.bottom, params.RowProgress()};
    const int white = std::clamp(params.maxValue, 1, layout::RGBA64::kMax);
    const bool brighten = params.strength > 0;
    const bool done = gainMode ? ApplyGain(image, white, brighten)
                      : deep   ? ApplyVignette16(image, white, brighten)
                               : ApplyVignette8(image, brighten);
    return done ? dst : CDIBPtr();
}

bool CVignetteCorrection::BuildVignetteMask(const MaskKey& key) {
    if (m_mask && key == m_maskKey) return true;
    // The key is stored even if the allocation fails; the next call still retries, because it
    // looks for a mask first.
    m_maskKey = key;
    m_mask = CreateDIB(key.size.cx, key.size.cy / 2 + 1, key.sixteenBit ? PixelFormat::Gray16 : PixelFormat::Gray8);
    if (!m_mask) return false;
    const double halfWidth = key.size.cx / 2;
    const double halfHeight = key.size.cy / 2;
    const double cornerDistance = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    return WithGrayLayout(m_mask->GetFormat(), [&]<class Layout>(Layout) {
        FillMask(Rows<Layout>(*m_mask), BuildProfile(key.radiusHalf, cornerDistance, key.amplitude), cornerDistance);
    });
}

}  // namespace ovk
