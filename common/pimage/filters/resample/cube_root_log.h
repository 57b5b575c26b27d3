#pragma once

namespace ovk {

// Multiplies the linear value behind `tone` by `factor` cubed. The tone scale is the cube root of log500(1 + 499 x),
// which takes linear 0..1 to 0..1; results above 1 are not clipped. `factor` is positive.
double ScaleCubeRootLog500(double tone, double factor);

}  // namespace ovk
