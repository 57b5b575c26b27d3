// Small routines that several filters and the develop pipeline share.
#pragma once

#include <span>
#include <vector>

#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

// The mean of (R + G + B) / 3 over the pixels whose mask value is not 0, or over all without a mask; 0 if there are
// none. -1 unless the image has that depth and the mask, if any, has 8 or 16 bits and is at least as large.
int AverageBrightness24(const CDIBPtr& dib, const CDIBPtr& mask);
int AverageBrightness64(const CDIBPtr& dib, const CDIBPtr& mask);

// curve[i] = amplitude * exp(-(i - center)^2 / (2 sigma^2)) + offset.
void FillGaussianCurve(float center, float offset, float amplitude, float sigma, std::span<float> curve);

// Marks a clipped colour, by a third for each clipped sample: if any is at or above `high`, `a` moves toward
// `target` and the others toward 0; otherwise `b` does so for those at or below `low`.
void BlendTowardByThreshold(int& a, int& b, int& c, int target, int low, int high);

// Inserts points, one pixel apart, between neighbours that do not touch.
void DensifyPolyline(std::vector<POINT>& points);

// The threads that a parallel loop may use.
int GetMaxThreads();

enum class CPUFeature { MMX, SSE, SSE2, SSE3, SSSE3, SSE41, SSE42, SSE4a, AVX, XOP, FMA3, FMA4, LongMode };

// False for a value without a name, and on processors other than x86.
bool HasCPUFeature(CPUFeature feature);

}  // namespace ovk
