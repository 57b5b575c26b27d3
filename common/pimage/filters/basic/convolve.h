// Convolution of 24-bit images with a square integer kernel, and the edge detection built on it.
#pragma once

#include <array>
#include <vector>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CConvolveParams : FilterParams<CConvolveParams> {
    static constexpr std::array<int, 9> kLaplacian{0, -1, 0, -1, 4, -1, 0, -1, 0};

    // An odd number of entries, row by row in memory order; the largest square at the front is used.
    std::vector<int> m_kernel{kLaplacian.begin(), kLaplacian.end()};
    int m_divisor = 1;          // Unless this is above 1, the sum of all entries divides, if that is above 1.
    int m_offset = 0;           // Added after the division.
    bool m_copyBorder = false;  // Pixels where the kernel does not fit stay; otherwise every tap sees the pixel.
    std::array<int, 9> m_defaultKernel = kLaplacian;

    auto Compared() const { return std::tie(m_kernel, m_divisor, m_offset, m_copyBorder, m_defaultKernel); }
};

// Refuses an image smaller than the kernel.
class CConvolve final : public ImageFilter<CConvolveParams> {
public:
    CConvolve() : ImageFilter({.type = FilterType::Convolve, .nameId = 8142}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CConvolveParams& params) override;
};

struct CEdgeDetectParams : FilterParams<CEdgeDetectParams> {
    auto Compared() const { return std::tie(); }
};

// By how much the eight neighbours outweigh each sample, inside a black frame. Takes any record.
class CEdgeDetect final : public ImageFilter<> {
public:
    CEdgeDetect() : ImageFilter({.nameId = 8196}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CFilterParams& params) override;
};

}  // namespace ovk
