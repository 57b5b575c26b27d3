#pragma once

#include <map>

#include "common/pimage/develop/core/cached.h"
#include "common/pimage/develop/core/camera_color.h"
#include "common/pimage/develop/core/tone_tables.h"
#include "common/pimage/develop/corrections/color/transfer_curves.h"

namespace ovk {

// How source samples are brought to 16 bits of linear, white-balanced light.
struct ChannelScaling {
    double white = 0.0;
    std::array<double, kCameraChannels> gains{};
    double highlightRatio = 1.0;  // The room that is made for highlight recovery.

    bool operator==(const ChannelScaling&) const = default;
};

using CameraTables = std::array<SampleTable, kCameraChannels>;

// Local exposure has this many rows, evenly spread over twice the range.
inline constexpr int kExposureRows = 700;
inline constexpr double kLocalExposureRange = 8;  // In stops.

// A linear value, which may exceed 16 bits, with its highlights compressed.
double HighlightCompress(double value, double amount);
// What the compression leaves of white; 1 unless `amount` is above 0.
double HighlightRatio(double amount);

// The tables of the RAW core, all for 16-bit samples. Each is built when it is first asked for, and again when its
// arguments change; until then the reference holds.
class CDevelopRenderTables {
public:
    const CameraTables& ChannelTablesFor(const ChannelScaling& scaling);
    // Row k has a further exposure of 16 k / kExposureRows - 8 stops, and column j is for the sample 256 j.
    const CameraTables& ExposureRowTables(const ChannelScaling& scaling);
    // For samples that were scaled with HighlightRatio(amount).
    const SampleTable& HighlightTable(double amount);

    const SampleTable& FillLightTable(double slider);
    const SampleTable& SelectiveFillLightTable();
    const SampleTable& ContrastTable(int slider);
    const SampleTable& SelectiveContrastTable();
    const SampleTable& GammaTable(GammaMode mode);

    // The recipe's camera curves, or else the context's, or else the identity. Nothing if they cannot be sampled.
    const std::optional<ChannelTables>& CameraCurveTables(const DevelopSettings& settings,
                                                          const CDevelopRenderContext& context);

private:
    Cached<ChannelScaling, CameraTables> m_channels;
    Cached<ChannelScaling, CameraTables> m_exposureRows;
    Cached<double, SampleTable> m_highlight;
    Cached<double, SampleTable> m_fillLight;
    SampleTable m_selectiveFillLight;
    Cached<int, SampleTable> m_contrast;
    SampleTable m_selectiveContrast;
    std::map<GammaMode, SampleTable> m_gammas;
    Cached<CurveSet, std::optional<ChannelTables>> m_cameraCurves;
};

}  // namespace ovk
