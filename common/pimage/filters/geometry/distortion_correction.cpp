/*
 * Corrects an image by reading, for each output pixel, the source at the positions that
 * DistortionField computes; WarpSampler interpolates there and FringeRemover may then adjust the
 * colour. Filter returns a copy if nothing is to be corrected, and otherwise builds or reuses the
 * blurred edge map, gets a destination and lets DistortImage pick the pixel layout for
 * DistortRows. The edge map must be ready before DistortImage, which dereferences it whenever
 * fringes are removed. MapPoint and UnmapPoints carry single points through the same models
 * without touching the filter object's state.
 */
#include "common/pimage/filters/geometry/distortion_correction.h"

#include <cmath>

#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/geometry/distortion_field.h"
#include "common/pimage/filters/geometry/fringe_remover.h"
#include "common/pimage/filters/geometry/warp_sampler.h"
#include "common/pimage/image/convert/convert.h"

namespace ovk {
namespace {

using platform::Saturate;

constexpr int kNameId = 8149;

const FilterRegistration<CDistortionCorrection> registration;

bool IsGray(const CDIB& src) {
    return src.GetFormat() == PixelFormat::Gray16 || src.IsGrayscale();
}

// Filter builds the edge map and DistortImage uses it on this same condition, so the two must keep
// sharing it.
bool RemovesFringes(const CDIB& src, const CDistortionCorrectionParams& params) {
    return params.m_defringeAmount > 0 && !IsGray(src);
}

// Whether one coordinate of all three colours is inside, if need be and allowed by taking the pixel's `own`.
bool Confine(ChannelPositions& at, double SamplePosition::*axis, int size, bool keepSource, int own) {
    if (IsWithin(at.red.*axis, size) && IsWithin(at.green.*axis, size) && IsWithin(at.blue.*axis, size)) return true;
    if (keepSource) at.red.*axis = at.green.*axis = at.blue.*axis = own;
    return keepSource;
}

// `edgeMap` is null if no fringes are removed.
template <class Layout>
bool DistortRows(const CDIB& dst, const CDIB& src, const CDIB* edgeMap, const CDistortionCorrectionParams& params) {
    const SIZE size = src.GetSize();
    // With this set, Confine returns true for every pixel, so no pixel counts as outside and the
    // background option is switched off below.
    const bool keepSource = params.m_keepSourceOutside;
    const DistortionField field(size, IsGray(src), params);
    const WarpSampler<Layout, TapOrigin::Floored> sampler(src, {.interpolation = params.m_interpolation,
                                                                .fillColor = params.m_fillColor,
                                                                .transparentFill = params.m_transparentFill,
                                                                .useBackground = params.m_useBackground && !keepSource,
                                                                .sampleOutside = true});
    // Bilinear layouts with alpha take the per-channel path even if the colours do not move apart;
    // the field then gives three equal positions.
    const bool perChannel = (field.IsPerChannel() && !Layout::kIsGray) ||
                            (Layout::kHasAlpha && params.m_interpolation == Interpolation::Bilinear);
    const FringeRemover fringes(params);
    const auto edges = edgeMap ? ConstRows<layout::Gray8>(*edgeMap) : ConstRows<layout::Gray8>();
    const Rows<Layout> rows(dst);

    const auto write = [&](ChannelPositions at, int x, int y) {
        auto* const out = rows.Pixel(x, y);
        const bool inside = Confine(at, &SamplePosition::x, size.cx, keepSource, x) &&
                            Confine(at, &SamplePosition::y, size.cy, keepSource, y);
        if (perChannel) {
            sampler.WritePerChannel(at, inside, out);
        } else {
            sampler.Write(at.green, inside, out);
        }
        if constexpr (!Layout::kIsGray) {
            // An outside pixel has no matching place in the edge map, so this test also guards the
            // lookup below. The map has the source's size, and a green position of 12.7 reads its
            // column 12.
            if (!edgeMap || !inside) return;
            fringes.Remove<Layout>(*edges.Pixel(static_cast<int>(at.green.x), static_cast<int>(at.green.y)), out);
        }
    };
    return ParallelBands(size.cy, params.RowProgress(), [&](int begin, int end) {
        // Both buffers belong to one band, so threads do not share them and the rows of a band
        // reuse the memory.
        std::vector<ChannelPositions> positions(size.cx);
        std::vector<float> scratch;
        for (int y = begin; y < end; ++y) {
            field.MapRow(y, positions, scratch);
            for (int x = 0; x < size.cx; ++x) write(positions[x], x, y);
        }
    });
}

// Green's position.
SamplePosition ThroughLens(CLensFunModWrapper& lens, POINT point) {
    std::array<float, CLensFunModWrapper::kFloatsPerChannelPositions> mapped{};
    const int green = lens.IsTCAEnabled() ? CLensFunModWrapper::kFloatsPerPosition : 0;
    lens.MapPositions(static_cast<float>(point.x), static_cast<float>(point.y), 1, 1, mapped.data());
    return {mapped[green], mapped[green + 1]};
}

// The geometry of the point mappers, whose centre is a whole pixel.
struct PointFrame {
    // The integer division drops the half of an odd size: a width of 101 has its centre at 50.
    explicit PointFrame(SIZE image)
        : center{static_cast<double>(image.cx / 2), static_cast<double>(image.cy / 2)},
          width(image.cx),
          diagonal(LengthOf(image.cx, image.cy)) {}

    // The added half makes the truncation in Saturate round to the nearest pixel: offset 10.6 from
    // centre 50 gives 61.1 and so 61.
    POINT At(double dx, double dy) const { return {Saturate(dx + center.x + 0.5), Saturate(dy + center.y + 0.5)}; }

    // The point `radius * scale` from the centre in the direction of (dx, dy).
    POINT Toward(double dx, double dy, double radius, double scale = 1.0) const {
        // Going through the angle avoids dividing by the length, so a point at the centre needs no
        // special case: atan2(0, 0) is 0 and the radius is 0 too.
        const double angle = std::atan2(dy, dx);
        return At(std::cos(angle) * radius * scale, std::sin(angle) * radius * scale);
    }

    SamplePosition center;
    double width;
    double diagonal;
};

}  // namespace

CDistortionCorrection::CDistortionCorrection() : ImageFilter(WarpTraits(FilterType::DistortionCorrection, kNameId)) {}

double CDistortionCorrection::SolveRadiusCubic(double k, double r) {
    // The qualification is needed, because the bare name would call this member again without end.
    return ovk::SolveRadiusCubic(k, r);
}

// The radial model multiplies the radius by 1 + k r^2, with r in diagonals. For an 800 x 600
// image, amount 10 and the barrel model, k is 0.1; point (800, 300) has r = 0.4, which becomes
// 0.4064, so it moves to (806, 300).
void CDistortionCorrection::MapPoint(SIZE image, int amount, DistortionModel model, int scalePercent, POINT& point,
                                     const std::shared_ptr<CLensFunModWrapper>& lens) {
    if (amount != 0) {
        const PointFrame frame(image);
        const double k = DistortionCoefficient(amount, model);
        const double scale = scalePercent == 0 ? 1.0 : scalePercent * 0.01;
        const double dx = point.x - frame.center.x;
        const double dy = point.y - frame.center.y;
        if (model == DistortionModel::Fisheye) {
            const double angle = LengthOf(dx, dy) * k / frame.width;
            // The centre has angle 0, where the quotient would be 0 / 0. Amount 50, width 800 and
            // distance 200 give an angle of 0.3927 and a factor of 1.055, so the point moves out
            // to about 211.
            const double factor = angle == 0.0 ? 1.0 : std::tan(angle) / angle;
            point = frame.At(factor * dx * scale, factor * dy * scale);
        } else {
            const double radius = LengthOf(dx, dy) / frame.diagonal;
            point = frame.Toward(dx, dy, (k * radius * radius + 1.0) * radius * frame.diagonal, scale);
        }
    }
    // The lens also applies with amount 0, and it gets the point already rounded by the model.
    if (lens) {
        const SamplePosition mapped = ThroughLens(*lens, point);
        point = {Saturate(mapped.x), Saturate(mapped.y)};
    }
}

// Lens first and model second is the order in which DistortionField::MapRow finds its positions.
// Each point is overwritten in place.
void CDistortionCorrection::UnmapPoints(SIZE image, int amount, DistortionModel model, int scalePercent,
                                        std::span<POINT> points, const std::shared_ptr<CLensFunModWrapper>& lens) {
    const PointFrame frame(image);
    const double k = DistortionCoefficient(amount, model);
    const double zoom = InverseZoom(scalePercent);
    for (POINT& point : points) {
        SamplePosition at{static_cast<double>(point.x), static_cast<double>(point.y)};
        if (lens) {
            at = ThroughLens(*lens, point);
            // This is the final value only if the amount is 0; otherwise the model goes on from
            // the unrounded `at`.
            point = {platform::SaturateRound(at.x), platform::SaturateRound(at.y)};
        }
        if (amount == 0) continue;
        const double dx = (at.x - frame.center.x) * zoom;
        const double dy = (at.y - frame.center.y) * zoom;
        if (model == DistortionModel::Fisheye) {
            // The zoom is applied a second time, as in BendFisheye: at 200 percent an offset of
            // 100 becomes 25 before the contraction.
            const double factor = FisheyeContraction(LengthOf(dx * zoom, dy * zoom) * k / frame.width);
            point = frame.At(factor * (dx * zoom), factor * (dy * zoom));
        } else {
            const double radius = SolveRadiusCubic(k, LengthOf(dx, dy) / frame.diagonal);
            point = frame.Toward(dx, dy, radius * frame.diagonal);
        }
    }
}

CDIBPtr CDistortionCorrection::Filter(const CDIBPtr& src, CDistortionCorrectionParams& params) {
    // A zoom or a moved centre alone does not count as a correction and still gives the copy.
    if (params.m_amount == 0 && !params.m_useLensProfile && params.m_redShift == 0 && params.m_blueShift == 0 &&
        params.m_defringeAmount == 0) {
        return CDIBFactory::CloneDIB(src);
    }
    if (RemovesFringes(*src, params)) {
        const RECT rect = params.m_useRegion ? params.m_region : RECT{0, 0, src->GetWidth(), src->GetHeight()};
        if (!BuildEdgeMap(src, params.m_imageSize, rect, FringeRadius(params))) return {};
    }
    const CDIBPtr dst = DestinationFor(*src, params);
    return dst && DistortImage(dst, src, params) ? dst : CDIBPtr();
}

// Detects edges, reduces them to 8-bit grey and blurs them by `radius`. It changes members, so it
// has to finish before DistortImage's threads read the map.
bool CDistortionCorrection::BuildEdgeMap(const CDIBPtr& src, SIZE imageSize, const RECT& rect, float radius) {
    constexpr float kSameRadius = 0.00001f;
    if (m_edgeMap && m_edgeMap->GetSize() == src->GetSize() && imageSize == m_edgeMapImageSize &&
        rect == m_edgeMapRect && std::abs(m_edgeMapRadius - radius) < kSameRadius) {
        return true;
    }
    CPlainFilterParams plain;
    const CDIBPtr edges = CEdgeDetect().Run(src, plain);
    // A failure here leaves the previous map and its key as they were.
    if (!edges) return false;
    CGaussianBlurParams blur;
    blur.radius = radius;
    m_edgeMap = CGaussianBlur().Run(ConvertPixelFormat(edges, PixelFormat::Gray8), blur);
    m_edgeMapImageSize = imageSize;
    m_edgeMapRect = rect;
    m_edgeMapRadius = radius;
    // If the blur fails, m_edgeMap is null, so the next call rebuilds it whatever the stored key
    // says.
    return static_cast<bool>(m_edgeMap);
}

bool CDistortionCorrection::DistortImage(const CDIBPtr& dst, const CDIBPtr& src,
                                         const CDistortionCorrectionParams& params) const {
    const CDIB* const edgeMap = RemovesFringes(*src, params) ? &*m_edgeMap : nullptr;
    return WithWarpLayout(*dst, *src,
                          [&]<class Layout>(Layout) { return DistortRows<Layout>(*dst, *src, edgeMap, params); });
}

}  // namespace ovk
