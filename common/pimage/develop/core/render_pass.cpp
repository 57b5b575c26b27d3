/*
 * Runs the stages of a plan over the pixels in parallel bands of rows, in short runs held in a
 * buffer of RGB samples. Each row of the rectangle is written to the output, and with statistics a
 * sparse grid over the whole source is developed as well, to be counted or kept as a reduced copy.
 * Clarity, soft focus and the vignette follow on the finished image, and again on the reduced copy
 * so that the final histogram reflects them. Histograms are stored after that, and the result is
 * copied into the caller's destination last, if there is one.
 */
#include "common/pimage/develop/core/render_pass.h"

#include <cmath>
#include <mutex>

#include "common/pimage/develop/core/tone_tables.h"
#include "common/pimage/develop/corrections/color/triple.h"
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/dib_factory.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// Short enough to stay in the first-level cache from stage to stage.
constexpr int kRunLength = 1024;

// Where the masks are read for each pixel of the source.
class MaskGrid {
public:
    // Works out the mask column of each source column once, for use by all rows. Without masks the
    // table stays empty, which Locate takes as the sign to leave a run alone.
    explicit MaskGrid(const RenderJob& job)
        : m_size(job.maskSize), m_offset(job.request.maskOffset), m_left(job.sourceRect.left) {
        if (!job.masks.IsActive()) return;
        // Mask pixels per image pixel, taken from the widths and used for rows too. An image 4000
        // wide with a mask 1000 wide gives 0.25, so column 12 reads mask column 3.
        m_scale = 1 / (static_cast<double>(job.size.cx) / m_size.cx);
        for (int x = job.sourceRect.left; x < job.sourceRect.right; ++x) {
            m_columns.push_back(
                Shifted(platform::SaturateRoundEven(static_cast<float>(x * m_scale)), m_offset.x, m_size.cx));
        }
    }

    void Locate(PixelRun& run) const {
        if (m_columns.empty()) return;
        run.maskRow = Shifted(platform::Saturate(run.y * m_scale), m_offset.y, m_size.cy);
        // Points into the table of this grid, so the grid must outlive the run, and a run that
        // moves to another first column must be located again.
        run.maskColumns = &m_columns[run.firstColumn - m_left];
    }

private:
    // An offset that leads out of the mask is not applied.
    static int Shifted(std::int64_t position, int offset, int extent) {
        // With position 3, an offset of 5 gives 8, but an offset of -3 gives 0, which counts as
        // outside, so 3 is kept.
        const std::int64_t shifted = position + offset;
        return LimitedSample(shifted > 0 && shifted < extent ? shifted : position, extent - 1);
    }

    SIZE m_size;
    POINT m_offset;
    int m_left;
    double m_scale = 1.0;
    std::vector<int> m_columns;
};

const BYTE* MaskRowOf(const CDIBPtr& mask, const PixelRun& run) {
    return mask ? MaskRowsOf({&mask, 1}, run)[0] : nullptr;
}

// While a brush is being edited, a destination is updated only under its mask.
CDIBPtr EditedMask(const RenderJob& job) {
    // An empty result means that no pixel is held back from the destination. That is also the
    // outcome for an index outside the group and for a mask of another depth or size.
    const CSelectiveAdjustmentGroup& brushes = job.params.TuningBrushes;
    const int index = brushes.ReservedIndex;
    if (!job.params.m_dest || !brushes.IsActive() || index < 0 || index >= brushes.kSize) return {};
    const CDIBPtr& mask = brushes.Adjustments[index].Mask;
    return mask && mask->GetBitCount() == 8 && mask->GetSize() == job.maskSize ? mask : CDIBPtr();
}

bool ShowsMask(const RenderJob& job) {
    return job.masks.IsActive() && job.context.maskOverlay;
}

PixelStage ShowClippingStage(const RenderJob& job, const RenderPlan& plan) {
    if (!plan.showClipping) return {};
    // The values are captured by copy, so the stage does not depend on the plan's lifetime. With a
    // maximum of 255 and a margin of 2, the limits are 2 and 253.
    return [max = job.max, margin = plan.clipMargin](const PixelRun& run) {
        for (auto& [red, green, blue] : run.pixels) BlendTowardByThreshold(red, green, blue, max, margin, max - margin);
    };
}

PixelStage ShowMaskStage(const RenderJob& job) {
    if (!ShowsMask(job) || job.grey) return {};
    const auto isActive = Map(job.params.TuningGroups(), [](const auto* group) { return group->IsActive(); });
    const MaskOverlay overlay = job.params.GetTuningMask(isActive[0], isActive[1], isActive[2]);
    if (!overlay.mask) return {};
    // The overlay is captured by value with its mask. Masks are active whenever this stage exists,
    // so Locate has set the run's mask columns before they are read.
    return [overlay, bits = job.max == kMax8 ? 8 : 16](const PixelRun& run) {
        const BYTE* weights = MaskRowOf(overlay.mask, run);
        for (int i = 0; i < run.Count(); ++i) {
            Rgb& pixel = run.pixels[i];
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = overlay.Tinted(pixel[channel], channel, bits, weights[run.MaskColumn(i)]);
            }
        }
    };
}

template <class Layout>
void Store(std::span<const Rgb> pixels, typename Layout::Sample* out, int shift = 0) {
    for (const Rgb& pixel : pixels) {
        // In this order, so that grey takes the green.
        out[Layout::kRed] = static_cast<typename Layout::Sample>(pixel[0] >> shift);
        out[Layout::kBlue] = static_cast<typename Layout::Sample>(pixel[2] >> shift);
        out[Layout::kGreen] = static_cast<typename Layout::Sample>(pixel[1] >> shift);
        out += Layout::kChannels;
    }
}

// Writes pixels with samples up to `max` into a memory row, at the image's own depth.
void StorePixels(std::span<const Rgb> pixels, int max, const CDIB& image, int x, int row) {
    WithAnyLayout(image.GetFormat(), [&]<class Layout>(Layout) {
        // Samples of 16 bits lose their low byte in an 8-bit image: 51400 becomes 200. This
        // happens for the reduced copy, as the output has the depth of the source.
        Store<Layout>(pixels, Rows<Layout>(image).Pixel(x, row), max > Layout::kMax ? 8 : 0);
    });
}

// Parts that are inactive keep the default values of the parameters. The recipe is passed on by
// pointer and must live until the stage has run.
CDevelopTuningPartIIIParams FillTuningPartIIIParams(const RenderJob& job) {
    const CDevelopParams& params = job.params;
    CDevelopTuningPartIIIParams tuning;
    if (job.HasClarity()) tuning.ClarityStrength = params.Exposure.ClarityStrength;
    if (job.HasSoftFocus()) {
        tuning.SoftFocusStrength = params.SoftFocus.Strength;
        tuning.SoftFocusBrightness = params.SoftFocus.Brightness;
        tuning.SoftFocusContrast = params.SoftFocus.Contrast;
        tuning.SoftFocusTonalWidth = params.SoftFocus.TonalWidth;
    }
    if (job.HasVignette()) {
        tuning.VignetteStrength = params.PostCropVignette.Strength;
        tuning.VignetteRadius = params.PostCropVignette.Radius;
        tuning.VignetteFeathering = params.PostCropVignette.Feathering;
        tuning.VignetteRoundness = params.PostCropVignette.Roundness;
    }
    tuning.Develop = &params;
    return tuning;
}

// Does one render and is then spent, because Run moves the output image out and the tuning stage
// may overwrite the reduced copy.
class RenderPass {
public:
    RenderPass(const RenderJob& job, RenderPlan plan, EffectsStage effects)
        : m_job(job), m_plan(std::move(plan)), m_effects(effects), m_grid(job), m_editedMask(EditedMask(job)) {
        // With a tuning stage, Tune asks that stage to show clipping and masks instead, so that
        // they are not drawn before clarity and blur. The member is read because the argument has
        // been moved from.
        if (!job.HasTuningStage()) m_displayStages = {ShowClippingStage(job, m_plan), ShowMaskStage(job)};
        const double pixels = static_cast<double>(job.source.GetWidth()) * job.source.GetHeight();
        // The same step serves columns and rows, hence the root. A source of 4000 by 2500 has 100
        // times the wanted pixels, so every tenth column of every tenth row is taken. Small images
        // use each pixel.
        m_sampleStep = std::max(1, platform::Saturate(std::sqrt(pixels / kSampledPixels)));
    }

    CDIBPtr Run(RenderStatistics& statistics) {
        if (!CreateImages()) return {};
        const Progress progress = m_job.params.PercentProgress();
        const double passShare = m_job.HasTuningStage() ? 0.5 : 1.0;
        // Statistics cover the whole source, so the pass then visits rows outside the rectangle
        // too; RenderBand samples those without writing them.
        const RECT area = m_job.statistics ? m_job.sourceRect : m_job.rect;
        const bool completed = ParallelBands(RectHeight(area), progress.Part(0, passShare),
                                             [&](int begin, int end) { RenderBand(area.top + begin, area.top + end); });
        CDIBPtr result = completed ? std::move(m_output) : CDIBPtr();
        if (result && m_job.HasTuningStage()) {
            result = Tune(result, m_job.size, m_job.rect, progress.Part(passShare, 1));
        }
        if (m_job.statistics) StoreStatistics(statistics);
        return result && m_job.params.m_dest ? CopyToDestination(*result) : result;
    }

private:
    static constexpr double kSampledPixels = 100000;

    struct Tallies {
        LevelTally render;
        LevelTally final;
    };

    bool CreateImages() {
        const CDIB& source = m_job.source;
        // A colour table has been applied to the samples, so the output takes the plain ramp.
        const PixelFormat format = LayoutFormatOfDepth(source.GetBitCount());
        m_output = CreateDIB(RectWidth(m_job.rect), RectHeight(m_job.rect), format, source.GetFlags());
        if (!m_output) return false;
        // The reduced copy is needed only if something after the pass still changes the pixels.
        // Otherwise the tallies of the pass are enough.
        if (!m_job.statistics || !(m_job.HasTuningStage() || m_job.params.HasEffectFilters())) return true;

        const PixelFormat narrow = m_job.grey ? PixelFormat::Gray8 : PixelFormat::BGR24;
        // Rounded up, so that the last sample has a place: 1001 columns at step 10 give 101, for
        // columns 0 to 1000.
        m_reduced = CreateDIB((source.GetWidth() - 1) / m_sampleStep + 1, (source.GetHeight() - 1) / m_sampleStep + 1,
                              m_job.context.isRaw ? format : narrow);
        return !m_reduced.IsNull();
    }

    // Takes every `step`th pixel of a row between two columns through the stages, and hands the runs to `finish`.
    template <class Finish>
    void Develop(PixelRun run, int right, Finish finish) const {
        std::array<Rgb, kRunLength> buffer;
        // Counts sampled pixels, not columns. A row of 2500 columns at step 1 is done in runs of
        // 1024, 1024 and 452; at step 10 it is a single run of 250.
        for (int left = (right - run.firstColumn - 1) / run.step + 1; left > 0; left -= kRunLength) {
            run.pixels = std::span(buffer).first(std::min(left, kRunLength));
            m_grid.Locate(run);
            Apply(m_plan.stages, run);
            finish(run);
            if (left > kRunLength) run.firstColumn = run.Column(kRunLength);
        }
    }

    static void Apply(const PixelStages& stages, const PixelRun& run) {
        for (const PixelStage& stage : stages) {
            // Stages with nothing to do are left empty by the functions that make them, and
            // calling an empty one would throw.
            if (stage) stage(run);
        }
    }

    void RenderBand(int top, int bottom) {
        // Each band counts into its own tallies and adds them under the lock at the end, so
        // threads do not wait for one another at each pixel.
        Tallies tallies;
        for (int y = top; y < bottom; ++y) {
            // A row can be developed twice, once sampled and once written. Only the sampled runs
            // carry a tally, so nothing is counted double.
            if (m_job.statistics) SampleRow(y, tallies);
            if (y >= m_job.rect.top && y < m_job.rect.bottom) WriteRow(y);
        }
        const std::scoped_lock lock(m_talliesMutex);
        m_tallies.render.Add(tallies.render);
        m_tallies.final.Add(tallies.final);
    }

    void WriteRow(int y) const {
        const RECT& rect = m_job.rect;
        Develop({.pixels = {}, .y = y, .firstColumn = rect.left}, rect.right, [&](const PixelRun& run) {
            Apply(m_displayStages, run);
            // Flips the row, as memory runs bottom-up: for a rectangle from 100 to 200, y 199 goes
            // to row 0 and y 100 to row 99. Bands write different rows, so no lock is needed.
            StorePixels(run.pixels, m_job.max, *m_output, run.firstColumn - rect.left, rect.bottom - 1 - y);
        });
    }

    void SampleRow(int y, Tallies& tallies) const {
        const RECT& area = m_job.sourceRect;
        const int memoryRow = area.bottom - 1 - y;
        // Rows are picked by their place in memory, so that they fall on the rows of the reduced
        // copy: at step 10, memory row 30 becomes row 3.
        if (memoryRow % m_sampleStep != 0) return;
        const PixelRun start{
            .pixels = {}, .y = y, .firstColumn = area.left, .step = m_sampleStep, .renderTally = &tallies.render};
        Develop(start, area.right, [&](const PixelRun& run) {
            if (m_reduced) {
                StorePixels(run.pixels, m_job.max, *m_reduced, (run.firstColumn - area.left) / m_sampleStep,
                            memoryRow / m_sampleStep);
            } else {
                // The display stages are not applied to sampled runs, so what they draw does not
                // reach this tally.
                for (const Rgb& pixel : run.pixels) tallies.final.Count(pixel, m_job.max);
            }
        });
    }

    // `image` is the part `tile` of an image of that size.
    CDIBPtr Tune(const CDIBPtr& image, SIZE size, RECT tile, Progress progress) const {
        constexpr double kRadiusPerDiagonal = 0.02;
        CDevelopTuningPartIIIParams tuning = FillTuningPartIIIParams(m_job);
        tuning.SetProgress(progress);
        // Allows the stage to write into the image it is given, which the callers do not need
        // afterwards in its earlier state.
        tuning.m_allowInPlace = true;
        tuning.ShowClipping = m_job.context.ShowClipping && !m_job.grey;
        tuning.ClipLow = m_plan.clipMargin;
        // Taken from the image and not from the job, because the reduced copy can have 8 bits
        // where the source has 16.
        tuning.ClipHigh = (image->Is16BitPerSample() ? kMax16 : kMax8) - m_plan.clipMargin;
        tuning.ShowMask = ShowsMask(m_job);
        // Two percent of the diagonal of the whole image, whatever the tile: 4000 by 3000 gives
        // 100. A copy of 400 by 300 gives 10, which keeps the blur in proportion.
        tuning.BlurRadius = std::max(1, platform::SaturateRoundEven(std::hypot(size.cx, size.cy) * kRadiusPerDiagonal));
        tuning.InputTransfer = m_plan.tuningConversion.decode;
        tuning.ColorMatrix = m_plan.tuningConversion.matrix;
        tuning.OutputTransfer = m_plan.tuningConversion.encode;
        tuning.FullSize = size;
        tuning.TileRect = tile;
        return CDevelopTuningPartIII().Run(image, tuning);
    }

    // The sampled pixels, with the stages that follow the pass.
    CDIBPtr FinishedReducedCopy() const {
        CDIBPtr image = m_reduced;
        if (m_job.HasTuningStage()) {
            // The copy stands for a whole image of its own, so it is its own tile.
            image = Tune(image, image->GetSize(), image->GetRect(), {});
            if (!image || !ConvertTo8BitPerSample(image)) return {};
        }
        return m_effects(image, m_job.params, m_job.size);
    }

    void StoreStatistics(RenderStatistics& statistics) const {
        // If the plan does not fill the render histogram, the one already in the statistics is
        // left as it is.
        if (m_plan.fillsRenderHistogram) m_tallies.render.StoreIn(statistics.render);
        if (m_reduced) {
            // If the copy cannot be finished, a RAW image keeps its last histogram and any other has none.
            const CDIBPtr finished = FinishedReducedCopy();
            if (finished || !m_job.context.isRaw) statistics.final.ComputeFromDIB(finished);
        } else {
            (m_plan.finalHistogramDiffers ? m_tallies.final : m_tallies.render).StoreIn(statistics.final);
        }
        // Derived from the final histogram, so it has to come after that has been stored.
        statistics.clipped = statistics.final.GetClippedFractions().value_or(ClippedFractions());
    }

    CDIBPtr CopyToDestination(const CDIB& rendered) const {
        const CDIBPtr& destination = m_job.params.m_dest;
        // Make has refused destinations without an origin, so the optional holds a value.
        const POINT origin = *m_job.OriginOf(destination->GetSize());
        const RECT& rect = m_job.rect;
        WithAnyLayout(rendered.GetFormat(), [&]<class Layout>(Layout) {
            const auto from = ConstRows<Layout>(rendered).TopDown();
            const auto to = Rows<Layout>(*destination).TopDown();
            // Outside RAW, only the colour samples are copied, and a further channel of the
            // destination keeps its content.
            const int samples = m_job.context.isRaw ? Layout::kChannels : Layout::kColorChannels;
            ParallelRows(from.Height(), [&](int row) {
                PixelRun run{.pixels = {}, .y = rect.top + row, .firstColumn = rect.left};
                m_grid.Locate(run);
                const BYTE* edited = MaskRowOf(m_editedMask, run);
                for (int x = 0; x < from.Width(); ++x) {
                    if (edited && edited[run.MaskColumn(x)] == 0) continue;
                    // Converts from rectangle to image to destination. With the rectangle's left
                    // edge at 100, x 5 is image column 105, which is column 105 in a destination
                    // of the whole image's size and column 5 in one of the rectangle's size.
                    std::copy_n(from.Pixel(x, row), samples, to.Pixel(run.Column(x) - origin.x, run.y - origin.y));
                }
            });
        });
        return destination;
    }

    const RenderJob& m_job;
    RenderPlan m_plan;
    EffectsStage m_effects;
    MaskGrid m_grid;
    CDIBPtr m_editedMask;
    PixelStages m_displayStages;  // For the pixels that are written.
    int m_sampleStep;
    CDIBPtr m_output;
    CDIBPtr m_reduced;  // The sampled pixels, if the final histogram needs more than the pass.
    std::mutex m_talliesMutex;
    Tallies m_tallies;
};

}  // namespace

PixelStage CountRenderHistogramStage(const RenderJob& job) {
    return [max = job.max](const PixelRun& run) {
        // Runs that are written to the output have no tally and pass through uncounted.
        if (!run.renderTally) return;
        for (const Rgb& pixel : run.pixels) run.renderTally->Count(pixel, max);
    };
}

CDIBPtr RunRenderPass(const RenderJob& job, RenderPlan plan, EffectsStage effects, RenderStatistics& statistics) {
    return RenderPass(job, std::move(plan), effects).Run(statistics);
}

}  // namespace ovk
