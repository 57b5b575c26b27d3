/*
 * Blurs each pixel by its own radius, which comes from a mask or from a recipe's detail
 * adjustments. Both ways end in Blur, which creates the result and has BlurPasses go over its rows
 * and then its columns, once per iteration. The first row pass reads the source, and the later
 * passes work on the result in place. Box averages come from running sums that are built before
 * their line is written, so they hold no pixel blurred in the same pass.
 */
#include "common/pimage/d2d/cpu/variable_blur.h"

#include <algorithm>
#include <optional>

#include "common/pimage/d2d/cpu/blur_radii.h"
#include "common/pimage/d2d/cpu/running_sums.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// Columns are blurred side by side, so that memory is read a cache line at a time.
constexpr int kColumnsAtOnce = 32;

// A recipe's small radii mix a pixel with its two neighbours instead of averaging a box.
constexpr float kLeastRowRadius = 0.01f;
// The passes switch to boxes at slightly different radii: 1.995 still takes three taps in a row
// but a box in a column.
constexpr float kRowBoxFrom = 2.0f;
constexpr float kColumnBoxAbove = 1.99f;

// No rectangle from outside makes a result taller than both this and the source.
constexpr int kMaxSide = RunningSums<layout::RGBA64>::kMaxLength;

// False for a negative radius and for NaN as well, which keeps both away from FractionalBox.
bool Blurs(float radius) {
    return radius > 0.0f;
}

// The iterations over one result.
template <class Layout, class Radii>
class BlurPasses {
public:
    BlurPasses(const Radii& radii, const CDIB& result) : m_radii(radii), m_result(result) {}

    // `origin` is the source's column and memory row under the result's first pixel. False if cancelled.
    bool Run(const CDIB& source, POINT origin, int iterations, Progress progress) const {
        // Divides the progress by the sides: for a result 300 wide and 100 high, the row pass gets
        // a quarter and the column pass the rest.
        const double rowShare = m_result.Height() / (static_cast<double>(m_result.Width()) + m_result.Height());
        for (int iteration = 0; iteration < iterations; ++iteration) {
            const Progress part = progress.Part(1.0 * iteration / iterations, (iteration + 1.0) / iterations);
            const Progress rowPart = part.Part(0.0, rowShare);
            // From the second iteration on, the input is the result itself, so no origin applies.
            const bool rowsDone =
                iteration == 0 ? BlurRows(ConstRows<Layout>(source), origin, rowPart) : BlurRows(m_result, {}, rowPart);
            if (!rowsDone || !BlurColumns(part.Part(rowShare, 1.0))) return false;
        }
        return true;
    }

private:
    using Sample = typename Layout::Sample;
    using Line = typename RunningSums<Layout>::Line;

    static constexpr bool kFromRecipe = std::is_same_v<Radii, DevelopRadii>;
    static constexpr std::ptrdiff_t kStep = Layout::kChannels;

    // Half the radius is the weight of the neighbours' mean. With radius 1, neighbours 10 and 21
    // and a centre of 40, the mean is 15 and the mix 27.5 before Clamp. Each channel is read
    // before it is written, so `out` may be `center`.
    static void ThreeTaps(const Sample* before, const Sample* center, const Sample* after, float radius, Sample* out) {
        const float weight = radius / 2;
        for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
            const int neighbors = (before[channel] + after[channel]) >> 1;
            out[channel] = Layout::Clamp(neighbors * weight + center[channel] * (1.0f - weight));
        }
    }

    // In place, the three taps find the left neighbour already blurred.
    static void BlurRow(Line line, std::span<const float> radii, const Sample* in, Sample* out) {
        for (int x = 0; x < std::ssize(radii); ++x, in += kStep, out += kStep) {
            const float radius = radii[x];
            if (!Blurs(radius) || (kFromRecipe && radius < kLeastRowRadius)) continue;
            // At an end of the line a tap would read outside it; the box is cut off there instead.
            if (kFromRecipe && radius < kRowBoxFrom && !line.IsEnd(x)) {
                ThreeTaps(in - kStep, in, in + kStep, radius, out);
            } else {
                line.FractionalBox(x, radius, out);
            }
        }
    }

    bool BlurRows(ConstRows<Layout> input, POINT origin, Progress progress) const {
        const int width = m_result.Width();
        return ParallelBands(m_result.Height(), progress, [&](int begin, int end) {
            // Each band has its own sums and radii, as bands may run at the same time.
            RunningSums<Layout> sums;
            std::vector<float> radii(width);
            for (int y = begin; y < end; ++y) {
                // Memory rows run from the bottom of the picture upwards, so limiting the row
                // repeats the top of the source.
                const Sample* const in = input.Pixel(origin.x, std::min(origin.y + y, input.Height() - 1));
                Sample* const out = m_result.Row(y);
                // Differing pointers mean the first iteration. The copy gives alpha and all pixels
                // without a radius their final values for this pass, since the blur writes
                // neither.
                if (in != out) {
                    std::copy_n(in, width * kStep, out);
                } else if constexpr (kFromRecipe) {
                    // Drawn before the sums are built, so the tint is blurred along with the
                    // picture.
                    m_radii.template DrawOverlay<Layout>(y, out);
                }
                m_radii.Get(0, y, radii);
                if (std::ranges::none_of(radii, Blurs)) continue;
                sums.Build(1, width, [in](int x) { return in + x * kStep; });
                BlurRow(sums[0], radii, in, out);
            }
        });
    }

    // The three taps find the row below already blurred.
    void BlurInColumn(Line line, int x, int y, float radius, Sample* pixel) const {
        // A recipe's boxes use the nearest whole radius here. An end pixel with radius 0.4 rounds
        // to a box of itself alone and keeps its value.
        if (!kFromRecipe) {
            line.FractionalBox(y, radius, pixel);
        } else if (radius > kColumnBoxAbove || line.IsEnd(y)) {
            line.RoundedBox(y, radius, pixel);
        } else {
            ThreeTaps(m_result.Pixel(x, y - 1), pixel, m_result.Pixel(x, y + 1), radius, pixel);
        }
    }

    void BlurColumnGroup(int left, int count, RunningSums<Layout>& sums) const {
        std::array<float, kColumnsAtOnce> storage;
        // The last group may have fewer than 32 columns, and the radii are asked for just those.
        const std::span<float> radii(storage.data(), count);
        bool summed = false;
        for (int y = 0; y < m_result.Height(); ++y) {
            m_radii.Get(left, y, radii);
            if (std::ranges::none_of(radii, Blurs)) continue;
            // The sums wait for the first row with a radius, so a group without one costs none.
            // Until then nothing in the group has been written, and the one build serves all the
            // rows below.
            if (!std::exchange(summed, true)) {
                sums.Build(count, m_result.Height(), [&](int row) { return m_result.Pixel(left, row); });
            }
            Sample* pixel = m_result.Pixel(left, y);
            for (int column = 0; column < count; ++column, pixel += kStep) {
                if (Blurs(radii[column])) BlurInColumn(sums[column], left + column, y, radii[column], pixel);
            }
        }
    }

    bool BlurColumns(Progress progress) const {
        const int width = m_result.Width();
        // A width of 70 gives three groups, of 32, 32 and 6 columns. No column belongs to two
        // groups, so bands never write to the same pixels.
        return ParallelBands((width - 1) / kColumnsAtOnce + 1, progress, [&](int begin, int end) {
            RunningSums<Layout> sums;
            for (int group = begin; group < end; ++group) {
                const int left = group * kColumnsAtOnce;
                BlurColumnGroup(left, std::min(kColumnsAtOnce, width - left), sums);
            }
        });
    }

    // Only referenced, so the radii must outlive the passes.
    const Radii& m_radii;
    Rows<Layout> m_result;
};

// The part of the source that the result shows.
struct SourceArea {
    POINT origin;  // A column and a memory row.
    SIZE size;
};

template <class Layout, class Radii>
CDIBPtr Blur(const CDIB& source, const SourceArea& area, const Radii& radii, const CVariableBlurParams& params) {
    // At 16 bits, 65535 samples of 65535 add up to 4294836225, which fits the 32-bit sums.
    // Checking the source covers the result too: it is never wider, and AreaToRender limits its
    // height.
    if (std::max(source.GetWidth(), source.GetHeight()) > RunningSums<Layout>::kMaxLength) return {};
    const CDIBPtr result = CreateDIBLike(source, area.size.cx, area.size.cy);
    if (!result) return {};
    const BlurPasses<Layout, Radii> passes(radii, *result);
    return passes.Run(source, area.origin, params.iterations, params.PercentProgress().Truncating()) ? result
                                                                                                     : CDIBPtr();
}

CDIBPtr BlurByMask(const CDIB& source, const CVariableBlurParams& params) {
    // The radii are looked up by the pixel's position, so the mask must match the source exactly.
    if (!params.mask || params.mask->GetSize() != source.GetSize()) return {};
    return WithLayout<layout::Gray8, layout::Gray16, layout::BGR24, layout::RGBA64>(
        source.GetFormat(), [&]<class Layout>(Layout) {
            return Blur<Layout>(source, {{}, source.GetSize()}, MaskRadii(params), params);
        });
}

// Finds where the output rectangle lies in the source. With a source from 200 to 600 down the full
// image and an output from 300 to 400, the first memory row is 600 - 400 = 200, counted from the
// bottom.
std::optional<SourceArea> AreaToRender(SIZE source, const CVariableBlurParams& params) {
    const RECT& output = params.developParams->DetailBrushes.OutputRect;
    const SIZE size{RectWidth(output), RectHeight(output)};
    // A rectangle of the source's size stands for the whole source, wherever it lies.
    if (IsRectEmpty(output) || size == source) return SourceArea{{}, source};
    const std::int64_t x = std::int64_t{output.left} - params.sourceRect.left;
    const std::int64_t y = std::max<std::int64_t>(std::int64_t{params.sourceRect.bottom} - output.bottom, 0);
    // The height may run past the source's last memory row, as BlurRows repeats that row. The
    // width may not, because a row is copied without a limit.
    if (x < 0 || x + size.cx > source.cx || y >= source.cy || size.cy > std::max(source.cy, kMaxSide)) return {};
    return SourceArea{{static_cast<LONG>(x), static_cast<LONG>(y)}, size};
}

// 16-bit grey prefers 64 bits, which keep its depth, and settles for 24 if that conversion gives
// nothing.
CDIBPtr InColor(const CDIBPtr& source, Progress progress) {
    const PixelFormat format = source->GetFormat();
    if (format == PixelFormat::Gray16) {
        if (CDIBPtr deep = ConvertPixelFormat(source, PixelFormat::RGBA64, progress)) return deep;
    } else if (format != PixelFormat::Gray8) {
        return source;
    }
    return ConvertPixelFormat(source, PixelFormat::BGR24, progress);
}

CDIBPtr BlurByRecipe(const CDIBPtr& source, const CVariableBlurParams& params) {
    const std::optional<SourceArea> area = AreaToRender(source->GetSize(), params);
    if (!area || !GetFirstSelectiveMaskSize(AdjustmentFamily::Detail, *params.developParams)) return {};

    // A cancelled conversion must not pass for one that lacked memory and be tried again at 24 bits.
    bool goOn = true;
    // After one refusal goOn stays false and the caller is not asked again, so a second conversion
    // in InColor is refused at its first report.
    const auto report = [&](int position, int maximum) {
        return goOn = goOn && params.RowProgress().Report(position, maximum);
    };
    const CDIBPtr color = InColor(source, Progress::To(report));
    if (!color || !goOn) return {};

    // The temporary DevelopRadii lives until Blur returns, which is as long as the passes refer to
    // it.
    const CDIBPtr result = WithLayout<layout::BGR24, layout::RGBA64>(color->GetFormat(), [&]<class Layout>(Layout) {
        return Blur<Layout>(*color, *area, DevelopRadii(params, area->size), params);
    });
    // Grey sources were blurred in colour and go back to their own format here.
    return result ? ConvertPixelFormat(result, source->GetFormat(), params.RowProgress()) : CDIBPtr();
}

}  // namespace

CDIBPtr CVariableBlur::Filter(const CDIBPtr& src, CVariableBlurParams& params) {
    if (params.iterations < 1 || (params.mask && params.mask->GetBitCount() != 8)) return {};
    return params.developParams ? BlurByRecipe(src, params) : BlurByMask(*src, params);
}

}  // namespace ovk
