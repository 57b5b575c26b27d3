#pragma once

#include <vector>

#include "common/pimage/d2d/direct2d_context_wrapper.h"
#include "common/pimage/filters/framework/gpu_holders.h"

namespace ovk {

// Makes Direct2D device contexts; every call builds a new device. Failures are traced and give no context.
//
// The class is also the process-wide manager, without which RunDirect2DEffect draws nothing. GetInstance and
// ReleaseInstance are inherited.
class CDirect2DManager final : public Direct2DDevice {
public:
    // The plug-in never calls this. A program that does switches on the photo effect, the colour table, the added
    // colour, and the Direct2D routes of blurring, resampling and noise reduction.
    static void CreateInstance();

    // On the preferred adapter, or on WARP if that is asked for or there is no capable hardware.
    static ContextWrapperPtr CreateDirect2DDeviceContext(ComPtr<ID3D11Device1>& device, ComPtr<IDXGIDevice>& dxgiDevice,
                                                         bool useWarp);
    static ContextWrapperPtr CreateDirect2DDeviceContextFromFactory(ComPtr<ID3D11Device1>& device,
                                                                    ComPtr<IDXGIDevice>& dxgiDevice,
                                                                    const ComPtr<ID2D1Factory1>& factory, bool useWarp);
    // Also takes WARP if 16 bits per channel are required and the hardware lacks them.
    static ContextWrapperPtr GetDeviceContext(bool require16Bit);

    static std::vector<ComPtr<IDXGIAdapter1>> EnumerateAdapters();
    // The AMD or NVIDIA adapter with most memory, if it has more than the default adapter; otherwise null.
    static ComPtr<IDXGIAdapter1> GetPreferredAdapter();

    CDIBPtr Draw(const CDIBPtr& src, SIZE targetSize, const BuiltInEffect& effect) override;
};

}  // namespace ovk
