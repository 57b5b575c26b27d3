// The kernels of the separable resampler.
#pragma once

namespace ovk {

double BoxKernel(double x);  // 1 on (-0.5, 0.5].
double TriangleKernel(double x);
double HermiteKernel(double x);
double BellKernel(double x);  // The quadratic B-spline.
double BSplineKernel(double x);
double Lanczos3Kernel(double x);
double MitchellKernel(double x);  // B = C = 1/3.

struct ResampleKernel {
    double (*weight)(double distance);
    double support;  // The weight is 0 beyond this distance.
};

inline constexpr ResampleKernel kBoxKernel{BoxKernel, 0.5};
inline constexpr ResampleKernel kTriangleKernel{TriangleKernel, 1};
inline constexpr ResampleKernel kHermiteKernel{HermiteKernel, 1};
inline constexpr ResampleKernel kBellKernel{BellKernel, 1.5};
inline constexpr ResampleKernel kBSplineKernel{BSplineKernel, 2};
inline constexpr ResampleKernel kLanczos3Kernel{Lanczos3Kernel, 3};
inline constexpr ResampleKernel kMitchellKernel{MitchellKernel, 2};

}  // namespace ovk
