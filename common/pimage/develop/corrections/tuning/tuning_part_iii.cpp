/*
 * Applies the finishing adjustments to an image pixel by pixel: clarity, soft focus, vignette,
 * colour matrix, clipping display and mask tint. Filter gathers the masks, has a blurred copy made
 * if clarity or soft focus needs one, and works out where the source lies in the full image. One
 * TuningPass then serves the parallel rows, reading shared tables and changing only the row it is
 * given. Rows count from the bottom in memory while the rectangles count from the top, so
 * positions are converted at several places.
 */
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"

#include <cmath>

#include "common/pimage/develop/corrections/lighting/light_curve.h"
#include "common/pimage/develop/corrections/tuning/vignette_shape.h"
#include "common/pimage/develop/settings/selective_masks.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using Params = CDevelopTuningPartIIIParams;
using platform::SaturateRoundEven;

// Where the source lies, and the part of it to work on.
struct Placement {
    // The order of declaration matters, as vignetteFrame is initialised from full. frame is cut to
    // the source so that the loops over it stay inside the image; vignetteFrame is not cut, so the
    // vignette keeps its shape when the frame reaches past the source.
    SIZE full;
    RECT tile;
    RECT frame;
    RECT vignetteFrame;

    Placement(const CDIB& src, const Params& params)
        : full(params.FullSize.cx > 0 && params.FullSize.cy > 0 ? params.FullSize : src.GetSize()),
          tile(IsRectEmpty(params.TileRect) ? src.GetRect() : params.TileRect),
          frame(IsRectEmpty(params.FrameRect) ? src.GetRect() : IntersectRect(params.FrameRect, src.GetRect())),
          vignetteFrame(IsRectEmpty(params.FrameRect) ? RECT{0, 0, full.cx, full.cy} : params.FrameRect) {}
};

// One row of a mask that covers the full image at a size of its own.
class MaskRow {
public:
    MaskRow(const CDIB& mask, const Placement& place, int memoryRow)
        : m_scale(static_cast<double>(mask.GetWidth()) / place.full.cx),
          m_left(place.tile.left),
          m_last(mask.GetWidth() - 1) {
        const double scale = static_cast<double>(mask.GetHeight()) / place.full.cy;
        // With a full height of 1000, a mask 500 high and a tile ending at 600, memory row 0 lies
        // 300 mask rows from the top and reads GetRow(199). When the tile ends at the full image's
        // bottom, row 0 would come out at 500, one row too far, and the clamp makes it 499.
        const int fromTop = platform::Saturate(std::trunc(place.tile.bottom * scale) - std::trunc(memoryRow * scale));
        m_row = mask.GetRow(mask.GetHeight() - 1 - std::clamp(fromTop, 0, mask.GetHeight() - 1));
    }

    // Rounding can pass the last column: at a scale of 0.5, x = 999 gives 499.5, which rounds to
    // 500 in a mask 500 wide.
    BYTE At(int x) const { return m_row[std::clamp(SaturateRoundEven((x + m_left) * m_scale), 0, m_last)]; }

private:
    double m_scale;
    double m_left;
    int m_last;
    // Points into the mask's own pixels, so the mask has to outlive this object.
    const BYTE* m_row;
};

struct Masks {
    SelectiveMaskList<int> clarity;
    MaskOverlay overlay;

    explicit Masks(const Params& params) {
        if (!params.Develop) return;
        const auto groups = params.Develop->TuningGroups();
        const bool anyActive = std::ranges::any_of(groups, &CSelectiveAdjustmentGroup::IsActive);
        const bool hasFullSize = params.FullSize.cx > 0 && params.FullSize.cy > 0;
        for (std::size_t index = 0; anyActive && index < groups.size(); ++index) {
            // Once an overlay mask has been found, later groups are no longer candidates. The
            // index picks which of the three groups GetTuningMask is asked for.
            const bool shown = params.ShowMask && !overlay.mask && groups[index]->FindFirstActiveAdjustment() >= 0;
            if (shown) overlay = params.Develop->GetTuningMask(index == 0, index == 1, index == 2);
            // Without a full size, a group's clarity counts only if that group is the one being
            // shown.
            if ((hasFullSize || shown) && groups[index]->HasAdjustment(AdjustmentSelector::Clarity))
                AddClarity(*groups[index]);
        }
    }

    void AddClarity(const CSelectiveAdjustmentGroup& group) {
        const auto list = CollectValues(group, &SelectiveAdjustment::Clarity);
        // Masks and values are appended in the same order, because ClarityAt pairs them by index.
        std::ranges::copy(list.m_pMasks, std::back_inserter(clarity.m_pMasks));
        std::ranges::copy(list.m_pValues, std::back_inserter(clarity.m_pValues));
    }

    bool AreEightBit() const {
        // MaskRow reads one byte per pixel, so another depth would be misread. An empty overlay
        // handle just means that there is no tint.
        const auto usable = [](const CDIBPtr& mask) { return !mask || mask->GetBitCount() == 8; };
        return usable(overlay.mask) && std::ranges::all_of(clarity.m_pMasks, usable);
    }
};

double GlobalClarity(const Params& params) {
    // An inactive Exposure section switches off the global strength only; clarity from masks still
    // applies.
    return !params.Develop || params.Develop->Exposure.Active ? params.ClarityStrength : 0.0;
}

bool HasClarity(const Params& params, const Masks& masks) {
    // Both Filter and TuningPass ask this. The answers must agree, since a pass with clarity reads
    // the blurred row without testing it for null.
    return GlobalClarity(params) != 0 || masks.clarity.Count() > 0;
}

// What clarity makes of a tone and of a difference from the blurred copy.
template <class Layout>
struct ClarityTables {
    std::vector<double> midtoneWeight = std::vector<double>(Layout::kLevels);
    std::vector<double> detailResponse = std::vector<double>(Layout::kLevels, 1.0);

    ClarityTables() {
        constexpr int kDetailLimit = Layout::kBits == 8 ? 128 : 32767;
        CLCELightCurve::BuildGaussianCurve({.centre = 0.5, .sigma = 0.15}, 0, 1, midtoneWeight);
        // The response rises as a quarter sine and then stays at the 1.0 it was filled with, where
        // a longer sine would fall again. For 8 bits, a difference of 64 gives about 0.71, and 128
        // or more gives 1.
        for (int i = 0; i < kDetailLimit; ++i) detailResponse[i] = std::sin(i * (3.14 / Layout::kMax));
    }

    static const ClarityTables& Get() {
        // Built once per layout, at the first request. The rows only read it, so they can share it
        // without a lock.
        static const ClarityTables tables;
        return tables;
    }
};

template <class Layout>
class TuningPass {
public:
    TuningPass(const Params& params, const Placement& place, const Masks& masks)
        : m_params(params),
          m_place(place),
          m_masks(masks),
          m_clarity(HasClarity(params, masks) ? &ClarityTables<Layout>::Get() : nullptr),
          m_shape({RectWidth(place.vignetteFrame), RectHeight(place.vignetteFrame)}, params.VignetteRadius,
                  params.VignetteFeathering, params.VignetteRoundness),
          m_centreX(std::rint((static_cast<double>(place.vignetteFrame.left) + place.vignetteFrame.right) / 2)),
          m_centreY(std::rint(place.full.cy -
                              (static_cast<double>(place.vignetteFrame.top) + place.vignetteFrame.bottom) / 2)) {
        // The tables stay empty without a matrix, and ProcessRow takes an empty m_decode as the
        // sign to skip that step.
        if (Layout::kIsGray || params.ColorMatrix.IsEmpty()) return;
        BuildGammaTable(params.InputTransfer, m_decode = std::vector<std::uint32_t>(Layout::kLevels));
        BuildGammaTable(params.OutputTransfer, m_encode = std::vector<std::uint32_t>(Layout::kLevels));
    }

    // In place. `blurred` is needed for clarity and soft focus only.
    void ProcessRow(int memoryRow, typename Layout::Sample* row, const typename Layout::Sample* blurred) const {
        std::vector<MaskRow> clarityRows;
        for (const CDIBPtr& mask : m_masks.clarity.m_pMasks) clarityRows.emplace_back(*mask, m_place, memoryRow);
        std::optional<MaskRow> overlayRow;
        if (m_masks.overlay.mask) overlayRow.emplace(*m_masks.overlay.mask, m_place, memoryRow);
        // With a full height of 1000, a tile ending at 600 and the centre at 500, memory row 0 is
        // 400 above the bottom, so y is -100.
        const double y = static_cast<double>(m_place.full.cy) - m_place.tile.bottom + memoryRow - m_centreY;

        for (int x = m_place.frame.left; x < m_place.frame.right; ++x) {
            const std::ptrdiff_t at = std::ptrdiff_t{x} * Layout::kChannels;
            Colour colour = Load(row + at);
            // The steps build on each other: soft focus sees the result of clarity, but both
            // compare with the same unchanged blur. Clipping is judged after the matrix, on the
            // values to be stored, and before the tint, which would otherwise disturb the test.
            if (m_clarity) ApplyClarity(colour, Load(blurred + at), ClarityAt(clarityRows, x));
            if (m_params.SoftFocusStrength != 0) ApplySoftFocus(colour, Load(blurred + at));
            if (m_params.VignetteStrength != 0)
                ApplyVignette(colour, static_cast<double>(x) + m_place.tile.left - m_centreX, y);
            if constexpr (!Layout::kIsGray) {
                if (!m_decode.empty()) ApplyMatrix(colour);
                if (m_params.ShowClipping) {
                    BlendTowardByThreshold(colour[0], colour[1], colour[2], Layout::kMax, m_params.ClipLow,
                                           m_params.ClipHigh);
                }
                if (overlayRow) ApplyOverlay(colour, overlayRow->At(x));
            }
            // Only the colour channels are written, so an alpha channel keeps its value.
            for (int c = 0; c < kColours; ++c) row[at + kPositions[c]] = Layout::Clamp(colour[c]);
        }
    }

private:
    static constexpr int kColours = Layout::kColorChannels;
    static constexpr int kPositions[] = {Layout::kRed, Layout::kGreen, Layout::kBlue};
    static constexpr double kWhite = Layout::kMax;

    // Red, green and blue, or grey.
    using Colour = std::array<int, kColours>;

    static Colour Load(const typename Layout::Sample* pixel) {
        Colour colour;
        for (int c = 0; c < kColours; ++c) colour[c] = pixel[kPositions[c]];
        return colour;
    }

    static double Tone(const Colour& colour) {
        if constexpr (Layout::kIsGray) {
            return colour[0];
        } else {
            return 0.2126 * colour[0] + 0.7152 * colour[1] + 0.0722 * colour[2];
        }
    }

    static int Nearest(double value) { return SaturateRoundEven<typename Layout::Sample>(value); }

    double ClarityAt(std::span<const MaskRow> rows, int x) const {
        double percent = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            percent += m_masks.clarity.m_pValues[i] * (rows[i].At(x) * (1.0 / 255));
        // Full strength stands for a quarter of the range. For 8 bits, a mask value of 255 with 50
        // percent and no global strength gives 0.5 * 63.75, about 31.9.
        return (GlobalClarity(m_params) + percent * 0.01) * (kWhite / 4);
    }

    void ApplyClarity(Colour& colour, const Colour& blurred, double amount) const {
        // Looked up before the loop changes the colour, so that the channels share one weight.
        // Grey images take it from the blurred tone, colour images from the pixel's own.
        const double weight = m_clarity->midtoneWeight[Layout::kIsGray ? blurred[0] : Nearest(Tone(colour))];
        for (int c = 0; c < kColours; ++c) {
            const int detail = colour[c] - blurred[c];
            const double change = std::copysign(m_clarity->detailResponse[std::abs(detail)], detail) * amount * weight;
            const double changed = colour[c] + static_cast<double>(std::rint(static_cast<float>(change)));
            // Colour values must be back in range here, because ApplyMatrix may use them as table
            // indices. Grey has no such lookup and is limited when the row is stored.
            colour[c] = Layout::kIsGray ? platform::Saturate(changed) : Layout::Clamp(changed);
        }
    }

    // A mix with the blur, then a screen and a hard light with it, all strongest in the midtones.
    void ApplySoftFocus(Colour& colour, const Colour& blurred) const {
        const double fromMiddle = Tone(colour) / kWhite - 0.5;
        // The width sets how much reaches black and white: a tonal width of 0.5 gives 0.9 and
        // leaves about 54 percent of the strength there, while 0 gives 0.4 and leaves about 4
        // percent.
        const double width = 2 * m_params.SoftFocusTonalWidth * m_params.SoftFocusTonalWidth + 0.4;
        const double strength = std::exp(-2 / (width * width) * fromMiddle * fromMiddle) * m_params.SoftFocusStrength;
        // The plain mix gives way as brightness and contrast grow, and is gone once they add up to
        // 1.
        const double mix =
            (1 - std::min(m_params.SoftFocusBrightness + m_params.SoftFocusContrast, 1.0)) * strength * 0.75;
        for (int c = 0; c < kColours; ++c) {
            const std::int64_t blur = blurred[c];
            std::int64_t value = SaturateRoundEven((1 - mix) * colour[c] + mix * blurred[c]);
            // Computed afresh at each call, because value moves between the steps. The product of
            // two 16-bit samples needs the 64-bit type.
            const auto product = [&] { return value * blur / Layout::kMax; };
            const auto moveBy = [&](std::int64_t difference, double amount) {
                value = SaturateRoundEven(static_cast<double>(difference) * (amount * strength) +
                                          static_cast<double>(value));
            };
            // A screen adds blur - product to the value. With 8-bit samples of 100 and a blur of
            // 200, the product is 78 and the full step 122.
            moveBy(blur - product(), m_params.SoftFocusBrightness);
            // Hard light multiplies where the blur is below the middle and screens above it. It
            // starts from the value that the screen step has already moved.
            moveBy((2 * blur < Layout::kMax ? 2 * product() : 2 * (value + blur - product()) - Layout::kMax) - value,
                   m_params.SoftFocusContrast);
            colour[c] = Layout::Clamp(value);
        }
    }

    void ApplyVignette(Colour& colour, double x, double y) const {
        const double amount = std::abs(m_params.VignetteStrength * m_shape.Coverage(x, y));
        // The sign only chooses the target. A strength of -0.5 at full coverage takes 200 halfway
        // to black, to 100.
        const double target = m_params.VignetteStrength > 0 ? kWhite : 0;
        for (int& value : colour) value = Nearest(target * amount + (1 - amount) * value);
    }

    void ApplyMatrix(Colour& colour) const {
        const double red = m_decode[colour[0]];
        const double green = m_decode[colour[1]];
        const double blue = m_decode[colour[2]];
        for (int c = 0; c < kColours; ++c) {
            const auto& row = m_params.ColorMatrix[c];
            // The three inputs were decoded before the loop, so overwriting colour is harmless.
            // Nearest limits the sum to the sample type's range, which keeps the index inside
            // m_encode.
            colour[c] = static_cast<int>(m_encode[Nearest(row[0] * red + row[1] * green + row[2] * blue)]);
        }
    }

    void ApplyOverlay(Colour& colour, BYTE mask) const {
        for (int c = 0; c < kColours; ++c) colour[c] = m_masks.overlay.Tinted(colour[c], c, Layout::kBits, mask);
    }

    // These refer to objects that Filter holds, and those must live until the last row is done.
    const Params& m_params;
    const Placement& m_place;
    const Masks& m_masks;
    const ClarityTables<Layout>* m_clarity;
    VignetteShape m_shape;
    double m_centreX;
    double m_centreY;  // From the bottom.
    std::vector<std::uint32_t> m_decode;
    std::vector<std::uint32_t> m_encode;
};

}  // namespace

CDevelopTuningPartIII::CDevelopTuningPartIII()
    : ImageFilter({.type = FilterType::DevelopTuningPartIII,
                   .formats = {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::RGBA64}}) {}

CDIBPtr CDevelopTuningPartIII::Filter(const CDIBPtr& src, Params& params) {
    const Masks masks(params);
    if (!masks.AreEightBit()) return {};
    const Progress progress = params.PercentProgress();
    CDIBPtr blurred;
    if (HasClarity(params, masks) || params.SoftFocusStrength != 0) {
        blurred = GetBlurredDIB(static_cast<float>(params.BlurRadius), false, progress.Part(0.1, 0.7));
        // Done before the null test, so that a failed blur resets the caches too.
        if (!m_cacheEnabled) ResetCaches();
        if (!blurred) return {};
    }

    // The blur is complete by now, which matters in place, where the rows overwrite the source.
    const CDIBPtr output = params.m_allowInPlace ? src : CDIBFactory::CloneDIB(src);
    const Placement place(*src, params);
    const auto process = [&]<class Layout>(Layout) {
        const TuningPass<Layout> pass(params, place, masks);
        return ParallelRows(RectHeight(place.frame), progress.Part(0.7, 1.0), [&](int index) {
            // For a height of 200 and a frame from 20 to 60, the rows run from 140 to 179. A frame
            // wholly outside the source has no rows, and the output stays a plain copy.
            const int row = src->GetHeight() - place.frame.bottom + index;
            pass.ProcessRow(row, Rows<Layout>(*output).Row(row),
                            blurred ? ConstRows<Layout>(*blurred).Row(row) : nullptr);
        });
    };
    const bool done =
        output && WithLayout<layout::Gray8, layout::Gray16, layout::BGR24, layout::RGBA64>(src->GetFormat(), process);
    return done ? output : CDIBPtr();
}

}  // namespace ovk
