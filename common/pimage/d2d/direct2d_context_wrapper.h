#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "common/pimage/d2d/direct2d_utils.h"
#include "common/pimage/image/dib_ptr.h"

namespace ovk {

struct D2D1SizeUHash {
    std::size_t operator()(D2D1_SIZE_U size) const;
};

// A device context with its factory and device, which moves images between DIBs and bitmaps. Bitmaps hold
// premultiplied alpha and the DIB's rows in memory order, so effects see the picture upside down.
//
// Threads may share a wrapper, but one drawing is driven by one thread. A failure gives null or an empty handle.
class CDirect2DContextWrapper {
public:
    // None of the three is null.
    CDirect2DContextWrapper(ComPtr<ID2D1DeviceContext> context, ComPtr<ID2D1Factory1> factory,
                            ComPtr<ID3D11Device1> device);

    ComPtr<ID2D1DeviceContext> GetDeviceContext() const { return m_context; }
    ComPtr<ID2D1Factory1> GetFactory() const { return m_factory; }
    bool Supports16Bit() const { return m_context->IsBufferPrecisionSupported(D2D1_BUFFER_PRECISION_16BPC_UNORM); }

    HRESULT EndDraw();
    void ReleaseBitmapsInUse();

    // A render target. It has 8 bits per channel instead of 16 if the context lacks those.
    ComPtr<ID2D1Bitmap1> GetBlankD2DBitmap(D2D1_SIZE_U size, DXGI_FORMAT format);
    // In whichever of 64 bits, 8-bit grey and 32 bits is nearest to the source. Grey travels as alpha.
    ComPtr<ID2D1Bitmap1> GetD2DBitmapFromDIB(const CDIBPtr& src);
    // A float bitmap gives 32 bits.
    CDIBPtr GetDIBFromD2DBitmap(const ComPtr<ID2D1Bitmap1>& bitmap) const;

private:
    struct PoolEntry {
        ComPtr<ID2D1Bitmap1> bitmap;
        bool inUse = false;
    };

    CDIBPtr PrepareForUpload(const CDIBPtr& src) const;
    void DeleteUnusedBitmaps();

    std::mutex m_mutex;  // For creating bitmaps, and for the pool.
    ComPtr<ID2D1DeviceContext> m_context;
    ComPtr<ID2D1Factory1> m_factory;
    ComPtr<ID3D11Device1> m_device;
    // No drawing pools its bitmaps at present.
    std::unordered_map<D2D1_SIZE_U, std::shared_ptr<PoolEntry>, D2D1SizeUHash> m_pool;
    std::set<PoolEntry*> m_inUse;
};

using ContextWrapperPtr = std::shared_ptr<CDirect2DContextWrapper>;

}  // namespace ovk
