/*
 * Creates the chain of factory, device and context, finds effects by class, and runs drawings. A
 * drawing goes from BeginDraw through SetTarget, Clear and DrawImage to EndDraw. The context keeps
 * the first failure in m_error, which stops later drawing calls until EndDraw hands it out.
 * DrawImage has the image plan its passes and runs that plan only for the part that lands on the
 * target.
 */
#include "platform/d2d/device.h"

#include <new>

using namespace platform::d2d;
using platform::MakeCounted;

namespace {

// Leaves room for the margins that effects add to a rectangle.
constexpr UINT32 kMaxBitmapSide = 1u << 24;

}  // namespace

HRESULT D2D1CreateFactory(ComPtr<ID2D1Factory1>& factory) {
    factory = MakeCounted<ID2D1Factory1>();
    return S_OK;
}

HRESULT ID2D1Factory1::CreateDevice(const ComPtr<IDXGIDevice>& dxgiDevice, ComPtr<ID2D1Device>& device) {
    if (!dxgiDevice || !(dxgiDevice->GetCreationFlags() & D3D11_CREATE_DEVICE_BGRA_SUPPORT)) return E_INVALIDARG;
    device = MakeCounted<ID2D1Device>(this, dxgiDevice);
    return S_OK;
}

HRESULT ID2D1Factory1::RegisterEffectFromString(const GUID& classId, std::wstring_view xml,
                                                std::span<const D2D1_PROPERTY_BINDING> bindings,
                                                PD2D1_EFFECT_FACTORY factory) {
    auto registration = ParseRegistration(xml, bindings, factory);
    if (!registration) return E_INVALIDARG;
    // Parsing is done before the lock is taken, so other threads wait only for the insertion.
    const std::scoped_lock lock(m_mutex);
    // A class that is present keeps its entry, and the call still succeeds. Replacing the entry
    // would change a registration to which FindRegistration has already given out a pointer.
    m_registrations.try_emplace(classId, std::move(*registration));
    return S_OK;
}

const EffectRegistration* ID2D1Factory1::FindRegistration(const GUID& classId) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_registrations.find(classId);
    // The pointer may be used after the lock is released: a std::map does not move its entries
    // when others are added, and none is erased or replaced here.
    return found == m_registrations.end() ? nullptr : &found->second;
}

HRESULT ID2D1Device::CreateDeviceContext(ComPtr<ID2D1DeviceContext>& context) {
    context = MakeCounted<ID2D1DeviceContext>(this);
    return S_OK;
}

HRESULT ID2D1Device::CreateEffect(const GUID& classId, ComPtr<ID2D1Effect>& effect) {
    // Built-in effects come first, so a registration under the class of one of them is not
    // reached.
    effect = CreateBuiltInEffect(classId);
    if (effect) return S_OK;
    const EffectRegistration* registration = m_factory->FindRegistration(classId);
    return registration ? CreateCustomEffect(*this, *registration, effect) : D2DERR_EFFECT_IS_NOT_REGISTERED;
}

bool ID2D1DeviceContext::IsBufferPrecisionSupported(D2D1_BUFFER_PRECISION precision) const {
    return precision != D2D1_BUFFER_PRECISION_16BPC_UNORM ||
           m_device->GetDxgiDevice().GetAdapter()->Capabilities().has16BitBuffers;
}

HRESULT ID2D1DeviceContext::CreateBitmap(D2D1_SIZE_U size, const void* rows, std::size_t pitch,
                                         const D2D1_BITMAP_PROPERTIES1& properties, ComPtr<ID2D1Bitmap1>& bitmap) {
    bitmap = nullptr;
    const TexelFormat* texels = FindTexelFormat(properties.pixelFormat.format);
    if (!texels || (texels->format == DXGI_FORMAT_R16G16B16A16_UNORM &&
                    !IsBufferPrecisionSupported(D2D1_BUFFER_PRECISION_16BPC_UNORM))) {
        return D2DERR_UNSUPPORTED_PIXEL_FORMAT;
    }
    // The smaller side shows whether either is zero, the larger whether either is beyond the limit
    // of 16,777,216 pixels.
    if (std::min(size.width, size.height) == 0 || std::max(size.width, size.height) > kMaxBitmapSide) {
        return E_INVALIDARG;
    }

    auto bytes = platform::AllocateBytes(texels->bytes * size.width * size.height, platform::HeapFill::Zero);
    if (!bytes) return E_OUTOFMEMORY;
    const auto made = MakeCounted<ID2D1Bitmap1>(size, properties, std::move(bytes));
    const HRESULT result = rows ? made->CopyFromMemory(rows, pitch) : S_OK;
    // The bitmap is handed out only once its rows are in, so after a failed copy the caller holds
    // null.
    if (SUCCEEDED(result)) bitmap = made;
    return result;
}

HRESULT ID2D1DeviceContext::CreateEffect(const GUID& classId, ComPtr<ID2D1Effect>& effect) {
    return m_device->CreateEffect(classId, effect);
}

void ID2D1DeviceContext::BeginDraw() {
    // A second BeginDraw records the error but leaves the drawing open, so one EndDraw still
    // closes it.
    if (std::exchange(m_drawing, true)) Fail(D2DERR_WRONG_STATE);
}

void ID2D1DeviceContext::SetTarget(ComPtr<ID2D1Bitmap1> target) {
    // A null target is accepted and detaches the current one. A refused target leaves the current
    // one in place, but the recorded error stops drawing.
    if (target && !(target->GetOptions() & D2D1_BITMAP_OPTIONS_TARGET)) return Fail(D2DERR_INVALID_TARGET);
    m_target = std::move(target);
}

void ID2D1DeviceContext::Clear() {
    if (CanDraw()) m_target->Erase();
}

void ID2D1DeviceContext::DrawImage(ID2D1Image& image) {
    if (!CanDraw()) return;
    try {
        RenderPlan plan;
        Pass& last = image.Plan(plan);
        // An image 300 pixels wide on a target of 200 is computed for 200 only. If nothing
        // overlaps, no pass runs, though errors found while planning are still recorded.
        const RECT window = IntersectRect(last.bounds, m_target->Rect());
        if (!IsRectEmpty(window)) m_target->DrawOver(plan.Run(last, window), window);
    } catch (const DrawError& error) {
        Fail(error.code);
    } catch (const std::bad_alloc&) {
        Fail(E_OUTOFMEMORY);
    }
}

HRESULT ID2D1DeviceContext::EndDraw() {
    if (!std::exchange(m_drawing, false)) Fail(D2DERR_WRONG_STATE);
    // Clears the error for the next drawing. BeginDraw does not clear it, so a failure recorded
    // between drawings is answered by the next EndDraw.
    return std::exchange(m_error, S_OK);
}

void ID2D1DeviceContext::Fail(HRESULT error) {
    if (SUCCEEDED(m_error)) m_error = error;
}

bool ID2D1DeviceContext::CanDraw() {
    // After an earlier failure, Fail keeps the first code and the answer is false even if the
    // state is right.
    if (!m_drawing || !m_target) Fail(D2DERR_WRONG_STATE);
    return SUCCEEDED(m_error);
}
