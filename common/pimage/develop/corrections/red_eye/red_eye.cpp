/*
 * Takes the red out of eyes: reddish pixels inside a disc lose saturation and, nearer its centre,
 * lightness. Filter checks the lists and the region, PlaceEyes carries the marked positions into
 * the coordinates of the whole current image, and CorrectRow then handles the rows in parallel. It
 * sums the effect of overlapping eyes for a pixel before Recolour runs, so that a pixel is changed
 * once however many discs cover it.
 */
#include "common/pimage/develop/corrections/red_eye/red_eye.h"

#include <cmath>

#include "common/pimage/develop/corrections/geometry/geometry_transform.h"
#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/image/blend/hsl.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::Saturate;

struct Eye {
    double x;
    double y;
    double radius;
    double darkening;
};

RECT Scaled(const RECT& square, SIZE from, SIZE to) {
    if (to == SIZE{} || to == from) return square;
    const double across = static_cast<double>(to.cx) / from.cx;
    const double down = static_cast<double>(to.cy) / from.cy;
    return {Saturate(square.left * across), Saturate(square.top * down), Saturate(square.right * across),
            Saturate(square.bottom * down)};
}

std::vector<Eye> PlaceEyes(const CRedEyeParams& params, const RedEyePlacement& place) {
    std::optional<CDevelopGeometryTransform> transform;
    if (place.geometry)
        transform.emplace(place.geometry, place.imageSize, place.rawRotation, place.rawMirror).CalcStageSizes();
    const SIZE developed =
        transform ? transform->GetStageSize(CDevelopGeometryTransform::Stage::Final) : place.imageSize;

    std::vector<Eye> eyes;
    for (std::size_t i = 0; i < params.eyePositions.size(); ++i) {
        // Sizes are fractions of the diagonal: on a 3000 x 4000 image, 0.01 gives a radius of 50.
        const int radius = Saturate(std::hypot(place.imageSize.cx, place.imageSize.cy) * params.eyeSizes[i]);
        const double x = place.imageSize.cx * params.eyePositions[i].x;
        const double y = place.imageSize.cy * params.eyePositions[i].y;
        RECT square{Saturate(x - radius), Saturate(y - radius), Saturate(x + radius), Saturate(y + radius)};
        if (transform) {
            // Only the centre goes through the geometry. The square is rebuilt around it with the
            // old radius, so a rotation does not tilt or stretch it.
            const POINT centre = transform->TransformPoint({Saturate(x), Saturate(y)});
            square = InflateRect({centre.x, centre.y, centre.x, centre.y}, radius, radius);
        }
        square = Scaled(square, developed, place.fullSize);
        const auto middle = [](double low, double high) { return std::trunc((low + high) / 2); };
        // The centre is cut to a whole pixel, but the radius may end in a half: 90 to 111 gives
        // 100 and 10.5. The width alone sets the radius, so the area stays a disc when the two
        // scales differ.
        eyes.push_back({middle(square.left, square.right), middle(square.top, square.bottom), RectWidth(square) * 0.5,
                        params.darkeningAmounts[i]});
    }
    return eyes;
}

// How strongly the eyes act on one pixel.
struct Weights {
    bool inside = false;
    double disc = 0;
    double darkening = 0;

    void Add(double distanceInRadii, double amount) {
        const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
        inside = true;
        // Full up to half the radius, then falling to 0 at the rim. At 0.75 it is 0.5, and two
        // such eyes add up to 1.
        disc = unit(disc + unit(2 * (1 - distanceInRadii)));
        // Darkening keeps to a smaller core, full up to about 0.35 of the radius and gone at 0.7.
        darkening = unit(darkening + unit((0.7 - distanceInRadii) * 2.857) * amount);
    }
};

template <class Layout>
void Recolour(typename Layout::Sample* pixel, const Weights& weights) {
    const auto stepped = [](float unit) {
        return Layout::Clamp(static_cast<double>(unit) * Layout::kMax) / double{Layout::kMax};
    };
    const HSL colour = HSLOf<Layout>(pixel);
    const double hue = stepped(colour.h);
    const double lightness = stepped(colour.l);
    // Red lies at both ends of the hue range, with a wider slope below 1 than above 0: a hue of
    // 0.9 still counts 0.88, one of 0.1 only 0.14.
    const double redness = std::max(std::exp(-12.5 * (hue - 1) * (hue - 1)), std::exp(-200 * hue * hue));
    const double weight = std::min(3.5 * stepped(colour.s) * redness, 1.0);
    // Light pixels are darkened less; a lightness of 0.9 leaves 0.19 of the effect.
    const auto dimmed = static_cast<float>(weight * (1 - lightness * lightness) * weights.disc);
    StoreHSL<Layout>({colour.h, static_cast<float>(colour.s * (1 - weight * weights.disc)),
                      static_cast<float>(colour.l * (1 - dimmed * weights.darkening))},
                     pixel);
}

template <class Layout>
void CorrectRow(std::span<typename Layout::Sample> row, const RECT& region, double y, std::span<const Eye> eyes) {
    std::vector<Weights> weights;
    for (const Eye& eye : eyes) {
        // The strict comparison also skips a radius of 0, so the division by the radius below is
        // never by zero.
        if (!(std::abs(y - eye.y) < eye.radius)) continue;
        // Sized at the first eye that crosses the row. Without one the list stays empty and the
        // row is left as it is; a further eye finds the earlier sums kept.
        weights.resize(RectWidth(region));
        const int end = std::min(platform::SaturateCeil(eye.x + eye.radius), region.right);
        for (int x = std::max(Saturate(eye.x - eye.radius), region.left); x < end; ++x) {
            const double distance = std::sqrt((x - eye.x) * (x - eye.x) + (y - eye.y) * (y - eye.y));
            if (distance < eye.radius) weights[x - region.left].Add(distance / eye.radius, eye.darkening);
        }
    }
    for (std::size_t x = 0; x < weights.size(); ++x) {
        if (weights[x].inside) Recolour<Layout>(&row[x * Layout::kChannels], weights[x]);
    }
}

}  // namespace

CDevelopRedEye::CDevelopRedEye(const RedEyePlacement& placement)
    : ImageFilter({.formats = {PixelFormat::RGBA64, PixelFormat::BGR24}}), m_placement(placement) {}

CDIBPtr CDevelopRedEye::Filter(const CDIBPtr& src, CRedEyeParams& params) {
    const RECT& region = m_placement.region;
    if (params.eyeSizes.size() != params.eyePositions.size()) return {};
    // CorrectRow sizes its weights by the region and indexes the row with them, so the region must
    // be exactly as large as the source.
    if (src->GetSize() != SIZE{RectWidth(region), RectHeight(region)}) return {};
    const bool complete = params.darkeningAmounts.size() == params.eyePositions.size();
    const std::vector<Eye> eyes = complete ? PlaceEyes(params, m_placement) : std::vector<Eye>();

    const CDIBPtr output = params.m_allowInPlace ? src : CDIBFactory::CloneDIB(src);
    const bool done = output && WithLayout<layout::BGR24, layout::RGBA64>(src->GetFormat(), [&]<class Layout>(Layout) {
                          // A row's height is that of its lower edge.
                          return ParallelRows(src->GetHeight(), params.RowProgress(), [&](int row) {
                              // Row 0 is the bottom one: for a region from 100 to 300 it gets y =
                              // 300, and row 199 gets 101.
                              CorrectRow<Layout>(Rows<Layout>(*output)[row], region, region.bottom - row, eyes);
                          });
                      });
    return done ? output : CDIBPtr();
}

}  // namespace ovk
