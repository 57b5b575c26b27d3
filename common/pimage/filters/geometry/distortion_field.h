// Where the distortion correction reads each output pixel.
#pragma once

#include <span>
#include <vector>

#include "common/pimage/filters/framework/samplers.h"
#include "common/pimage/filters/geometry/distortion_params.h"

namespace ovk {

// The coefficient k: of r = u (1 + k u^2) with radii in diagonals, or the fisheye's angle over one image width.
double DistortionCoefficient(int amount, DistortionModel model);

// Red and blue are read as green is for a point whose distance from the middle is this many times its own.
double RedReadScale(int redShift);
double BlueReadScale(int blueShift);

// The factor from corrected to uncorrected distances that a zoom gives.
double InverseZoom(int scalePercent);

// atan(angle) / angle.
double FisheyeContraction(double angle);

// The u with k u^3 + u = r; of three, the one nearest to 0.
double SolveRadiusCubic(double k, double r);

// Positions are in the memory order of the source bitmap, and may lie outside it or be NaN.
class DistortionField {
public:
    // Prepares the record's lens wrapper, which must outlive the field. Colours of a grey image do not move apart.
    // Throws std::bad_alloc, also for an image size beyond all reason.
    DistortionField(SIZE source, bool gray, const CDistortionCorrectionParams& params);

    // If not, only the green positions count.
    bool IsPerChannel() const { return m_perChannel; }

    // `row` has the source's width; `scratch` is the calling thread's own.
    void MapRow(int y, std::span<ChannelPositions> row, std::vector<float>& scratch) const;

private:
    void PrepareLens(SIZE image, bool gray, const CDistortionCorrectionParams& params);
    void TabulateRadii();
    void ReadLens(int y, std::span<ChannelPositions> row, std::vector<float>& scratch) const;
    SamplePosition OffsetFromCenter(SamplePosition at) const;
    SamplePosition Place(SamplePosition offset, double channelScale, double factor) const;
    double RadiusOf(SamplePosition offset) const;
    double RadialFactor(double radius) const;
    ChannelPositions Bend(const ChannelPositions& at) const;
    ChannelPositions BendFisheye(const ChannelPositions& at) const;

    bool m_fisheye;
    double m_coefficient;
    double m_zoom;
    double m_redScale = 1.0;
    double m_blueScale = 1.0;
    double m_width;  // Of the whole image.
    double m_diagonal;
    SamplePosition m_origin;  // Of the bitmap in the whole image.
    SamplePosition m_center;  // In the whole image.
    CLensFunModWrapper* m_lens = nullptr;
    int m_lensFloats = 0;  // For each position.
    bool m_lensPerChannel = false;
    bool m_perChannel = false;
    std::vector<float> m_sourceRadii;  // For corrected radii from 0 to 1; empty without the radial model.
};

}  // namespace ovk
