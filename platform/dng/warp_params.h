// The rectilinear lens warp of the DNG format: where a pixel of the corrected picture lies in the recorded one.
#pragma once

#include <algorithm>
#include <array>

#include "platform/dng/matrix.h"

// Vertical first.
struct dng_point_real64 {
    double v = 0;
    double h = 0;

    bool operator==(const dng_point_real64&) const = default;
};

// Distances are measured from the optical centre, in units of its distance to the farthest corner. The default
// changes nothing.
struct dng_warp_params_rectilinear {
    struct Plane {
        std::array<double, 4> radial{1, 0, 0, 0};
        std::array<double, 2> tangential{0, 0};

        bool operator==(const Plane&) const = default;
    };

    // 1 if all colours share a warp. Read it through PlaneCount().
    int planeCount = 1;
    // As fractions of the picture's height and width.
    dng_point_real64 center{0.5, 0.5};
    std::array<Plane, kMaxColorPlanes> planes{};

    int PlaneCount() const { return std::clamp(planeCount, 1, kMaxColorPlanes); }

    bool IsNOPAll() const { return IsRadNOPAll() && IsTanNOPAll(); }
    bool IsRadNOPAll() const { return AllPlanesHaveDefault(&Plane::radial); }
    bool IsTanNOPAll() const { return AllPlanesHaveDefault(&Plane::tangential); }

    // The recorded radius over the corrected one.
    double EvaluateRatio(int plane, double radiusSquared) const {
        const auto& k = planes[plane].radial;
        return k[0] + radiusSquared * (k[1] + radiusSquared * (k[2] + radiusSquared * k[3]));
    }

    // What is added to the radially scaled `offset`; `offsetSquared` holds the square of each of its components.
    dng_point_real64 EvaluateTangential(int plane, double radiusSquared, dng_point_real64 offset,
                                        dng_point_real64 offsetSquared) const {
        const auto& k = planes[plane].tangential;
        const double mixed = 2 * offset.h * offset.v;
        return {.v = k[0] * (radiusSquared + 2 * offsetSquared.v) + k[1] * mixed,
                .h = k[1] * (radiusSquared + 2 * offsetSquared.h) + k[0] * mixed};
    }

    bool operator==(const dng_warp_params_rectilinear&) const = default;

private:
    template <class Terms>
    bool AllPlanesHaveDefault(Terms Plane::*terms) const {
        return std::all_of(planes.begin(), planes.begin() + PlaneCount(),
                           [terms](const Plane& plane) { return plane.*terms == Plane().*terms; });
    }
};
