/*
 * Turns the source's 16-bit samples into RGB in the working space, and so fills the pixels of a
 * run for the stages that follow. ReadCameraStage wraps a CameraReader, whose constructor picks
 * the lookup tables once for the job; its call operator then takes each pixel through scaling,
 * highlight recovery, fill light and the colour matrix, in that order. Masks with exposure or fill
 * light switch the matching step from a plain lookup to an interpolated one. The stage refers to
 * the job and to tables held by the render tables, so both must outlive it, while the camera's
 * colour is copied.
 */
#include "common/pimage/develop/core/camera_stages.h"

#include <cmath>

#include "common/pimage/develop/core/setting_tests.h"

namespace ovk {
namespace {

template <class Function>
CameraPixel MapChannels(const CameraPixel& pixel, Function function) {
    return {function(pixel[0], 0), function(pixel[1], 1), function(pixel[2], 2), function(pixel[3], 3)};
}

CameraPixel LookUp(const SampleTable& table, const CameraPixel& pixel) {
    return MapChannels(pixel, [&](int sample, int) { return int{table[sample]}; });
}

class CameraReader {
public:
    // m_stops must be declared before m_scaling, since its count decides which tables are fetched.
    // With exposure masks the tables are made for 0 stops, because Expose adds the job's exposure
    // to the masks' and picks the row for that sum. Without them the job's exposure is already in
    // the gains.
    CameraReader(const RenderJob& job, const CameraColor& camera, CDevelopRenderTables& tables)
        : m_job(job),
          m_camera(camera),
          m_channels(job.context.rawSettings.colorChannels),
          m_stops(job.masks.Collect(AdjustmentSelector::Exposure, &SelectiveAdjustment::Exposure)),
          m_fills(job.masks.Collect(AdjustmentSelector::FillLight, &SelectiveAdjustment::FillLight)),
          m_scaling(m_stops.Count() > 0
                        ? tables.ExposureRowTables(ChannelScalingOf(job, camera, 0))
                        : tables.ChannelTablesFor(ChannelScalingOf(job, camera, job.exposure.Exposure))),
          m_fastPower(job.params.TuningBrushes.IsActive() && job.params.TuningBrushes.FastPower),
          m_clipLevel(platform::Saturate(kMax16 * (std::exp2(job.exposure.Exposure) * camera.baseline))),
          m_inverseRatio(1 / HighlightRatio(job.exposure.HighlightRecovery)) {
        if (IsHighlightRecoveryActive(job.params)) {
            m_highlights = &tables.HighlightTable(job.exposure.HighlightRecovery);
        }
        // The selective table is two-dimensional and read by Fill, the other is a plain table by
        // sample. Which of them the pointer means depends on m_fills.Count(), so the call operator
        // has to make the same test.
        if (m_fills.Count() > 0) {
            m_fillLight = &tables.SelectiveFillLightTable();
        } else if (IsNonZero(job.exposure.FillLight)) {
            m_fillLight = &tables.FillLightTable(job.exposure.FillLight);
        }
    }

    void operator()(const PixelRun& run) const {
        const std::uint16_t* first = m_job.SourceOf<layout::RGBA64>(run);
        const MaskedSum localStops(m_stops, run);
        const MaskedSum localFill(m_fills, run);
        for (int i = 0; i < run.Count(); ++i) {
            const std::uint16_t* samples = first + std::ptrdiff_t{i} * run.step * kCameraChannels;
            const CameraPixel source{samples[0], samples[1], samples[2], m_channels > 3 ? samples[3] : 0};
            const Exposed exposed = m_stops.Count() > 0 ? Expose(source, localStops.At(i)) : Expose(source);
            CameraPixel toned = m_highlights ? LookUp(*m_highlights, exposed.pixel) : exposed.pixel;
            if (m_fillLight) toned = m_fills.Count() > 0 ? Fill(toned, localFill.At(i)) : LookUp(*m_fillLight, toned);
            run.pixels[i] = ToRgb(toned, exposed);
        }
    }

private:
    struct Exposed {
        CameraPixel pixel;
        int clipLevel;  // What a full sensor comes to, before white balance.
    };

    Exposed Expose(const CameraPixel& source) const {
        return {MapChannels(source, [&](int sample, int channel) { return int{m_scaling[channel][sample]}; }),
                m_clipLevel};
    }

    Exposed Expose(const CameraPixel& source, double localStops) const {
        constexpr double kRange = kLocalExposureRange;
        const double stops = std::clamp(m_job.exposure.Exposure + localStops, -kRange, kRange);
        // A sum of -kRange gives row 0. A sum of +kRange would give the row after the last, which
        // the limit brings back to kExposureRows - 1.
        const int row = TruncatedSample((stops + kRange) / (2 * kRange / kExposureRows), kExposureRows - 1);
        const CameraPixel pixel = MapChannels(source, [&](int sample, int channel) -> int {
            // The high byte picks the column and the low byte blends toward the next one: sample
            // 0x1234 has column 18 and fraction 52, so entries of 1000 and 1100 give 1000 + (100 *
            // 52 >> 8) = 1020. The last column has no neighbour, as entry[1] would lie outside its
            // row.
            const int column = sample >> 8;
            const std::uint16_t* entry = &m_scaling[channel][row * kTableColumns + column];
            return column == kTableColumns - 1 ? entry[0] : entry[0] + (((entry[1] - entry[0]) * (sample & 0xFF)) >> 8);
        });
        // The clip level has to follow the pixel's own stops, as ToRgb and Reconstruct compare
        // this pixel's channels with it.
        const double factor = m_fastPower ? FastPow(2, stops) : std::exp2(stops);
        return {pixel, platform::Saturate(factor * m_camera.baseline * kMax16)};
    }

    CameraPixel Fill(const CameraPixel& pixel, double localFill) const {
        // Rows go by the sample's high byte and columns by the fill amount, so
        // entry[kTableColumns] is the same amount one row down. The table therefore needs a row
        // beyond that of the highest high byte.
        const int column = NearestSample((m_job.exposure.FillLight + localFill) * kTableColumns, kTableColumns - 1);
        if (column == 0) return pixel;
        return MapChannels(pixel, [&](int sample, int) {
            const std::uint16_t* entry = &(*m_fillLight)[(sample >> 8) * kTableColumns + column];
            return entry[0] + NearestSample((entry[kTableColumns] - entry[0]) * (sample & 0xFF) / 256.0, kMax16);
        });
    }

    Rgb ToRgb(const CameraPixel& toned, const Exposed& exposed) const {
        if (m_channels < 2) return {toned[0], toned[0], toned[0]};
        const Triple<double> working = ToWorkingSpace(m_camera, toned);
        if (m_highlights || std::ranges::max(toned) > exposed.clipLevel) return Reconstruct(working, exposed);
        return Map(working, [](double value) { return NearestSample(value, kMax16); });
    }

    // White balance would colour a highlight in which the sensor is full. So the hue is that of the channels clipped
    // alike, and only the brightness comes from the unclipped colour.
    Rgb Reconstruct(const Triple<double>& unclipped, const Exposed& exposed) const {
        constexpr int kLargestLevel = 1 << 22;
        const auto positive = [](double value) { return std::max(value, 0.0); };
        const auto sum = [](const Triple<double>& color) { return color[0] + color[1] + color[2]; };
        const CameraPixel clipped = MapChannels(exposed.pixel, [&](int sample, int) {
            // The clip level leaves out the highlight ratio that ChannelScalingOf hands to the
            // tables, so the sample is divided by it before the two are compared.
            const int level = m_highlights ? NearestSample(sample * m_inverseRatio + 0.5, kLargestLevel) : sample;
            return std::min(level, exposed.clipLevel);
        });
        const Triple<double> hue = Map(ToWorkingSpace(m_camera, clipped), positive);
        // Makes the result's channel sum equal that of the unclipped colour. With an identity
        // matrix, no recovery and a clip level of 32768, (40000, 30000, 50000) is clipped to
        // (32768, 30000, 32768); the gain is 120000 / 95536, about 1.256, and the result about
        // (41159, 37682, 41159).
        const double gain = sum(Map(unclipped, positive)) / sum(hue);
        return Map(hue, [&](double value) { return NearestSample(gain * value + 0.5, kMax16); });
    }

    const RenderJob& m_job;
    CameraColor m_camera;
    int m_channels;
    SelectiveMaskList<double> m_stops;
    SelectiveMaskList<double> m_fills;
    const CameraTables& m_scaling;
    bool m_fastPower;
    int m_clipLevel;
    double m_inverseRatio;
    const SampleTable* m_highlights = nullptr;
    const SampleTable* m_fillLight = nullptr;
};

}  // namespace

// At 1 stop, a baseline of 1.5 and a multiplier of 2, a channel's gain is 2 * 1.5 * 2 = 6.
ChannelScaling ChannelScalingOf(const RenderJob& job, const CameraColor& camera, double stops) {
    ChannelScaling scaling{.white = camera.white, .highlightRatio = HighlightRatio(job.exposure.HighlightRecovery)};
    std::ranges::transform(camera.whiteBalance, scaling.gains.begin(),
                           [&](double multiplier) { return std::exp2(stops) * camera.baseline * multiplier; });
    return scaling;
}

PixelStage ReadCameraStage(const RenderJob& job, const CameraColor& camera, CDevelopRenderTables& tables) {
    return CameraReader(job, camera, tables);
}

}  // namespace ovk
