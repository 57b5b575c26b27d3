/*
 * Computes where the distortion correction reads the source for each output pixel. The constructor
 * derives centre, zoom and coefficient, prepares the lens and, for the radial model, tabulates the
 * solutions of its cubic, which leaves MapRow one lookup per radius. MapRow starts from the
 * pixels' own positions or from those that ReadLens gets, and passes them to Bend or BendFisheye.
 * These work on offsets from the centre in the whole image and return positions in the bitmap.
 * MapRow changes no member, and its working memory comes from the caller.
 */
#include "common/pimage/filters/geometry/distortion_field.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "common/pimage/image/parallel_rows.h"

namespace ovk {
namespace {

constexpr double kRadialPerAmount = 0.01;
constexpr double kFisheyePerAmount = 0.0314159265;
constexpr double kScalePerShift = 0.00008;
constexpr double kThousandth = 0.001;
constexpr int kRadiiPerPixel = 10;
// Keeps the indices of the radius table exact in single precision.
constexpr double kLongestDiagonal = (1 << 24) / kRadiiPerPixel;

double CubeRoot(double value) {
    // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off
    // first and put back afterwards.
    return std::copysign(std::pow(std::abs(value), 1.0 / 3.0), value);
}

}  // namespace

// Amount 20 gives 0.2 for barrel, -0.2 for pincushion and about 0.628 for fisheye.
double DistortionCoefficient(int amount, DistortionModel model) {
    if (model == DistortionModel::Fisheye) return amount * kFisheyePerAmount;
    return amount * (model == DistortionModel::Pincushion ? -kRadialPerAmount : kRadialPerAmount);
}

double RedReadScale(int redShift) {
    return 1.0 - redShift * kScalePerShift;
}

double BlueReadScale(int blueShift) {
    return 1.0 + blueShift * kScalePerShift;
}

// At 200 percent the factor is 0.5, so an output pixel 100 from the centre reads 50 from it.
double InverseZoom(int scalePercent) {
    return scalePercent == 0 ? 1.0 : 100.0 / scalePercent;
}

double FisheyeContraction(double angle) {
    return angle == 0.0 ? 1.0 : std::atan(angle) / angle;
}

double SolveRadiusCubic(double k, double r) {
    // Without the cubic term u is r itself, and the divisions by k below would fail.
    if (k == 0.0) return r;
    // Cardano's method on u^3 + p u + q = 0.
    const double p = 1.0 / k;
    const double q = -r / k;
    const double cubed = p * p * p * (1.0 / 27.0);
    const double discriminant = cubed + q * q / 4.0;
    // One real root. For k = 1 and r = 2, p is 1 and q is -2; the two cube roots are about 1.264
    // and -0.264, which add up to u = 1.
    if (discriminant > 0.0) {
        const double root = std::sqrt(discriminant);
        return CubeRoot(-q / 2.0 + root) + CubeRoot(-q / 2.0 - root);
    }
    // Three real roots, which takes a negative k, as pincushion has. For k = -1 and r = 0.3 this
    // picks u of about 0.339, and r = 0 gives 0.
    const double modulus = std::sqrt(-cubed);
    // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
    const double phase = std::acos(std::clamp(-q / (2.0 * modulus), -1.0, 1.0)) / 3.0;
    return -CubeRoot(modulus) * (std::cos(phase) - std::numbers::sqrt3 * std::sin(phase));
}

DistortionField::DistortionField(SIZE source, bool gray, const CDistortionCorrectionParams& params)
    : m_fisheye(params.m_model == DistortionModel::Fisheye),
      m_coefficient(DistortionCoefficient(params.m_amount, params.m_model)),
      m_zoom(InverseZoom(params.m_scalePercent)) {
    // A region is corrected as a part of its whole image, so width, diagonal and centre are those
    // of the whole.
    const SIZE image = params.m_useRegion ? params.m_imageSize : source;
    const double height = image.cy;
    m_width = image.cx;
    m_diagonal = LengthOf(m_width, height);
    m_center = {m_width * params.m_centerX * kThousandth, height * params.m_centerY * kThousandth};
    if (params.m_useRegion) {
        // A region that reaches the image's last row starts at memory row 0.
        const double bottom = std::clamp<double>(params.m_region.bottom, 0.0, height);
        m_origin = {static_cast<double>(params.m_region.left), height - bottom};
    }
    // Has to come before the next line, which reads the m_lensPerChannel that it sets.
    PrepareLens(image, gray, params);
    m_perChannel = m_lensPerChannel || (!gray && (params.m_redShift != 0 || params.m_blueShift != 0));
    if (m_perChannel) {
        m_redScale = RedReadScale(params.m_redShift);
        m_blueScale = BlueReadScale(params.m_blueShift);
    }
    // Without the table RadiusOf gives 0 and RadialFactor 1, so Bend is left with the zoom and the
    // colour shifts.
    if (params.m_amount != 0 && !m_fisheye) TabulateRadii();
}

void DistortionField::PrepareLens(SIZE image, bool gray, const CDistortionCorrectionParams& params) {
    CLensFunModWrapper* const lens = params.m_lensWrapper.get();
    if (!lens) return;
    if (gray) lens->EnableTCA(false);
    // If the profile is off or cannot be initialised, m_lens stays null and MapRow starts from the
    // pixels' own positions.
    if (!params.m_useLensProfile || !lens->Initialize(image.cy, image.cx)) return;
    m_lens = lens;
    // How much the library writes is for it to say, whatever the record asks for.
    const bool threePairs = lens->IsTCAEnabled();
    m_lensFloats = threePairs ? CLensFunModWrapper::kFloatsPerChannelPositions : CLensFunModWrapper::kFloatsPerPosition;
    m_lensPerChannel = threePairs && params.m_useLensProfileTCA && !gray;
}

void DistortionField::TabulateRadii() {
    if (m_diagonal > kLongestDiagonal) throw std::bad_alloc();
    // At least one pixel's worth of steps, so that the division by `steps` below is valid. A
    // diagonal of 1000 gives 10001 entries, the last of them for radius 1.
    const int steps = kRadiiPerPixel * std::max(static_cast<int>(m_diagonal), 1);
    m_sourceRadii.resize(static_cast<std::size_t>(steps) + 1);
    ParallelRows(steps + 1, [&](int i) {
        m_sourceRadii[i] = static_cast<float>(SolveRadiusCubic(m_coefficient, static_cast<double>(i) / steps));
    });
}

void DistortionField::MapRow(int y, std::span<ChannelPositions> row, std::vector<float>& scratch) const {
    if (m_lens) ReadLens(y, row, scratch);
    for (std::size_t x = 0; x < row.size(); ++x) {
        const SamplePosition own{static_cast<double>(x), static_cast<double>(y)};
        // Copied before row[x] is overwritten, since `row` holds both the lens positions and the
        // result.
        const ChannelPositions at = m_lens ? row[x] : ChannelPositions{own, own, own};
        row[x] = m_fisheye ? BendFisheye(at) : Bend(at);
    }
}

void DistortionField::ReadLens(int y, std::span<ChannelPositions> row, std::vector<float>& scratch) const {
    scratch.resize(row.size() * m_lensFloats);
    // The lens works in whole-image coordinates, so the origin is added here and taken off again
    // in inBitmap.
    m_lens->MapPositions(static_cast<float>(m_origin.x), static_cast<float>(m_origin.y + y),
                         static_cast<int>(row.size()), 1, scratch.data());
    const auto inBitmap = [&](const float* pair) {
        return SamplePosition{pair[0] < 0.0f ? 0.0 : pair[0] - m_origin.x, pair[1] < 0.0f ? 0.0 : pair[1] - m_origin.y};
    };
    constexpr int kPair = CLensFunModWrapper::kFloatsPerPosition;
    // Green is the middle one of three pairs. If the colours are not to move apart, `apart` is 0
    // and all three read green's pair, while the step from pixel to pixel still follows what was
    // written.
    const int greenOffset = m_lensFloats > kPair ? kPair : 0;
    const int apart = m_lensPerChannel ? kPair : 0;
    for (std::size_t x = 0; x < row.size(); ++x) {
        const float* const green = &scratch[x * m_lensFloats + greenOffset];
        row[x] = {inBitmap(green - apart), inBitmap(green), inBitmap(green + apart)};
    }
}

SamplePosition DistortionField::OffsetFromCenter(SamplePosition at) const {
    return {(m_origin.x + at.x - m_center.x) * m_zoom, (m_origin.y + at.y - m_center.y) * m_zoom};
}

SamplePosition DistortionField::Place(SamplePosition offset, double channelScale, double factor) const {
    return {channelScale * offset.x * factor + (m_center.x - m_origin.x),
            channelScale * offset.y * factor + (m_center.y - m_origin.y)};
}

double DistortionField::RadiusOf(SamplePosition offset) const {
    // The zero keeps RadialFactor from indexing an empty table.
    return m_sourceRadii.empty() ? 0.0 : LengthOf(offset.x, offset.y) / m_diagonal;
}

// `radius` is at most 1.
double DistortionField::RadialFactor(double radius) const {
    // Written as a negation so that NaN also ends here and never becomes an index.
    if (!(radius > 0.0)) return 1.0;
    const auto steps = static_cast<double>(std::ssize(m_sourceRadii) - 1);
    // Rounding downward to single precision on the way would give the same index.
    return m_sourceRadii[static_cast<int>(steps * radius)] / radius;
}

ChannelPositions DistortionField::Bend(const ChannelPositions& at) const {
    const SamplePosition greenOffset = OffsetFromCenter(at.green);
    const double greenDistance = RadiusOf(greenOffset);
    // A lens, a zoom below 100 percent or a centre off the middle can put a pixel more than a
    // diagonal away. Only the lookup is capped, not the offset.
    const double greenRadius = std::min(greenDistance, 1.0);
    const SamplePosition green = Place(greenOffset, 1.0, RadialFactor(greenRadius));
    if (!m_perChannel) return {green, green, green};

    const auto bend = [&](SamplePosition position, double scale) {
        const SamplePosition offset = OffsetFromCenter(position);
        // Unless the lens separates the colours, all three positions are equal and green's
        // distance serves for each.
        const double radius = scale * (m_lensPerChannel ? RadiusOf(offset) : greenDistance);
        // A scaled radius may pass the table's end: blue at 1.008 times 0.995 is about 1.003, so
        // it takes green's factor.
        return Place(offset, scale, RadialFactor(radius <= 1.0 ? radius : greenRadius));
    };
    return {bend(at.red, m_redScale), green, bend(at.blue, m_blueScale)};
}

// The zoom counts twice here, and the colours stay together.
ChannelPositions DistortionField::BendFisheye(const ChannelPositions& at) const {
    const SamplePosition once = OffsetFromCenter(at.green);
    const SamplePosition offset{once.x * m_zoom, once.y * m_zoom};
    const SamplePosition all =
        Place(offset, 1.0, FisheyeContraction(LengthOf(offset.x, offset.y) * m_coefficient / m_width));
    return {all, all, all};
}

}  // namespace ovk
