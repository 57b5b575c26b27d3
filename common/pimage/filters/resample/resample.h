// The filter that scales an image, and the calls that resize one in a line.
#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// Where a method does not apply, and for a value not listed, Lanczos3 is used.
enum class ResampleMethod : int {
    Box = 0,  // Also taken when a target side is smaller than the chosen kernel's support.
    Triangle = 1,
    Hermite = 2,
    Bell = 3,
    BSpline = 4,
    Lanczos3 = 5,
    Mitchell = 6,
    HighQuality = 7,  // For targets from 8 x 8. Fails on 8-bit grey, on 32 bits and at the source's own size.
    Nearest = 8,      // For 8-bit grey.
    GpuCubic = 9,     // For 32 and 64 bits, if there is a Direct2D device.
};

// Every mode is Kernel if a side grows. A value not listed is Average.
enum class ResizeMode : int {
    Average = 0,  // Gives 8-bit grey or 24 bits; but is Kernel for 16-bit grey and above 24 bits.
    AverageSharpened = 1,
    Kernel = 2,  // Lanczos3.
    Nearest = 3,
};

// m_dest must have the target size and the source's depth; the kernel methods then write only the record's band, or
// all rows if none is set.
struct CResampleParams : FilterParams<CResampleParams> {
    int m_width = 0;
    int m_height = 0;
    ResampleMethod m_method = ResampleMethod::Lanczos3;
    float m_sharpness = 1.0f;         // HighQuality: 0 to 1.5.
    bool m_protectSkinTones = false;  // HighQuality: refines skin colours less.
    bool m_useFloatPath = true;       // Kernel methods: 64-bit pixels are summed in single precision.

    auto Compared() const {
        return std::tie(m_width, m_height, m_method, m_sharpness, m_protectSkinTones, m_useFloatPath);
    }
};

class CResample final : public ImageFilter<CResampleParams> {
public:
    CResample();

    bool IsFormatSupported(PixelFormat format, const CFilterParams& params) const override;
    bool SupportsAlpha(const CFilterParams& params) const override;
    SIZE GetOutputSize(const CDIBPtr& src, const CFilterParams& params) const override;
    int GetThreadCount() const override { return m_maxThreads; }

    // Both answer an empty handle for an empty source, a side below 1, or a failure.
    static CDIBPtr ResizeDIB(const CDIBPtr& src, SIZE size, ResizeMode mode);
    // Lanczos3, in the source's format.
    static CDIBPtr ResampleDIB(const CDIBPtr& src, SIZE size);

private:
    CDIBPtr Filter(const CDIBPtr& src, CResampleParams& params) override;

    static CDIBPtr ResampleOnGpu(const CDIBPtr& src, SIZE size);
    static ScaleEffect MakeD2DEffect(const CDIB& src, SIZE size);
    static bool ResampleWithKernel(const CDIB& src, CDIB& dst, const CResampleParams& params);
};

}  // namespace ovk
