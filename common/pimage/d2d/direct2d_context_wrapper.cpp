/*
 * Moves images between DIBs in memory and Direct2D bitmaps. An upload premultiplies alpha,
 * converts to a format listed in kFormatPairs and creates the bitmap from one block of rows. A
 * download goes through a second bitmap that the CPU can map, copies its rows in parallel and
 * divides alpha out again. Uploads, blank targets and the release of pooled bitmaps take the same
 * mutex.
 */
#include "common/pimage/d2d/direct2d_context_wrapper.h"

#include <cstring>

#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/row_ops.h"
#include "common/pimage/image/rows.h"
#include "common/pimage/image/trace.h"

namespace ovk {
namespace {

// Uploads search the table by DIB format and downloads by bitmap format. BGRA32 can therefore
// stand in it twice: it is uploaded as 8-bit channels, while a float bitmap still finds its way
// back to it.
struct FormatPair {
    PixelFormat dib;
    DXGI_FORMAT bitmap;
};

// An upload takes the first match.
constexpr FormatPair kFormatPairs[] = {
    {PixelFormat::BGRA32, DXGI_FORMAT_B8G8R8A8_UNORM},
    {PixelFormat::RGBA64, DXGI_FORMAT_R16G16B16A16_UNORM},
    {PixelFormat::Gray8, DXGI_FORMAT_A8_UNORM},
    {PixelFormat::BGRA32, DXGI_FORMAT_R32G32B32A32_FLOAT},
};

// In order of preference; the first needs 16-bit buffers.
constexpr PixelFormat kUploadFormats[] = {PixelFormat::RGBA64, PixelFormat::Gray8, PixelFormat::BGRA32};

// FNV-1a over the four bytes of the value, lowest first.
std::uint64_t HashFnv1a(UINT32 value) {
    std::uint64_t hash = 14695981039346656037u;
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ (value >> shift & 0xFF)) * 1099511628211u;
    return hash;
}

void FloatRowToBGRA(const BYTE* floats, BYTE* pixels, int width) {
    using Layout = layout::BGRA32;
    // The floats come as red, green, blue and alpha, and the layout's channel numbers put them in
    // the DIB's order. A value above 1 exceeds the maximum after scaling and relies on Clamp.
    for (int x = 0; x < width; ++x, pixels += Layout::kChannels) {
        for (const int channel : {Layout::kRed, Layout::kGreen, Layout::kBlue, Layout::kAlpha}) {
            float value;
            // Copying the bytes avoids reading a float through a byte pointer.
            std::memcpy(&value, floats, sizeof value);
            floats += sizeof value;
            pixels[channel] = Layout::Clamp(value * Layout::kMax);
        }
    }
}

void CopyMappedRows(const D2D1_MAPPED_RECT& mapped, DXGI_FORMAT format, CDIB& dib) {
    // Pixels only, without padding: 3 pixels of 32 bits are 12 bytes, however far apart the mapped
    // rows lie.
    const std::size_t rowBytes = static_cast<std::size_t>(dib.GetWidth()) * dib.GetBitCount() / 8;
    ParallelRows(dib.GetHeight(), [&](int y) {
        const BYTE* row = mapped.bits + y * mapped.pitch;
        if (format == DXGI_FORMAT_R32G32B32A32_FLOAT) {
            FloatRowToBGRA(row, dib.GetRow(y), dib.GetWidth());
        } else {
            std::memcpy(dib.GetRow(y), row, rowBytes);
        }
    });
}

}  // namespace

// Mixing the shifted seed into each step makes the order of the sides count, so that 100 by 200
// and 200 by 100 do not hash alike as a rule.
std::size_t D2D1SizeUHash::operator()(D2D1_SIZE_U size) const {
    std::uint64_t seed = 0;
    for (const UINT32 side : {size.width, size.height})
        seed ^= HashFnv1a(side) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    return seed;
}

CDirect2DContextWrapper::CDirect2DContextWrapper(ComPtr<ID2D1DeviceContext> context, ComPtr<ID2D1Factory1> factory,
                                                 ComPtr<ID3D11Device1> device)
    : m_context(std::move(context)), m_factory(std::move(factory)), m_device(std::move(device)) {}

HRESULT CDirect2DContextWrapper::EndDraw() {
    const HRESULT result = Traced(m_context->EndDraw(), "CDirect2DContextWrapper::EndDraw");
    // Done after a failed drawing too, or its bitmaps would stay marked as in use.
    ReleaseBitmapsInUse();
    return result;
}

void CDirect2DContextWrapper::ReleaseBitmapsInUse() {
    const std::scoped_lock lock(m_mutex);
    // The set holds plain pointers to entries that m_pool owns. They stay valid because
    // DeleteUnusedBitmaps spares entries marked inUse, so the mark and the set must change
    // together.
    for (PoolEntry* entry : m_inUse) entry->inUse = false;
    m_inUse.clear();
}

ComPtr<ID2D1Bitmap1> CDirect2DContextWrapper::GetBlankD2DBitmap(D2D1_SIZE_U size, DXGI_FORMAT format) {
    if (format == DXGI_FORMAT_R16G16B16A16_UNORM && !Supports16Bit()) format = DXGI_FORMAT_B8G8R8A8_UNORM;
    const std::scoped_lock lock(m_mutex);
    ComPtr<ID2D1Bitmap1> bitmap;
    Traced(m_context->CreateBitmap(size, nullptr, 0, {{format}, D2D1_BITMAP_OPTIONS_TARGET}, bitmap),
           "CDirect2DContextWrapper::GetBlankD2DBitmap");
    return bitmap;
}

CDIBPtr CDirect2DContextWrapper::PrepareForUpload(const CDIBPtr& src) const {
    // An opaque image is the same with premultiplied alpha, so it is spared the extra copy.
    const CDIBPtr premultiplied = src->HasAlpha() && !IsDIBOpaque(src) ? PremultiplyAlphaDIB(src) : src;
    // Without 16-bit buffers the first candidate, RGBA64, is left out.
    const auto candidates = std::span(kUploadFormats).subspan(Supports16Bit() ? 0 : 1);
    const CDIBPtr converted = ConvertPixelFormat(premultiplied, FindBestPixelFormat(src->GetFormat(), candidates));
    // CreateBitmap takes one pointer and one stride, so the rows must lie in a single block.
    return converted ? CDIB::MakeContiguous(converted) : CDIBPtr();
}

ComPtr<ID2D1Bitmap1> CDirect2DContextWrapper::GetD2DBitmapFromDIB(const CDIBPtr& src) {
    const CDIBPtr dib = src ? PrepareForUpload(src) : CDIBPtr();
    if (!dib) return nullptr;
    const auto* pair = std::ranges::find(kFormatPairs, dib->GetFormat(), &FormatPair::dib);
    if (pair == std::end(kFormatPairs)) return nullptr;

    // Taken only after the conversion, so that other threads do not wait for that work.
    const std::scoped_lock lock(m_mutex);
    ComPtr<ID2D1Bitmap1> bitmap;
    const auto create = [&] {
        return m_context->CreateBitmap(ToSizeU(dib->GetSize()), dib->GetBits(), dib->GetStride(), {{pair->bitmap}},
                                       bitmap);
    };
    HRESULT result = create();
    // Only a lack of memory is worth a second try, after the pool has given up what no drawing
    // uses.
    if (result == E_OUTOFMEMORY) {
        Trace(L"   *** CreateBitmap failed! Not enough VRAM available!  About to try freeing up some memory ***\n");
        DeleteUnusedBitmaps();
        result = create();
    }
    Traced(result, "CDirect2DContextWrapper::GetD2DBitmapFromDIB");
    return bitmap;
}

// The caller holds m_mutex, which is not recursive and must not be locked again here.
void CDirect2DContextWrapper::DeleteUnusedBitmaps() {
    auto deleted = std::erase_if(m_pool, [](const auto& item) { return !item.second->inUse; });
    for (; deleted > 0; --deleted) Trace(L"   *** Deleted an unused GPU bitmap ***\n");
}

CDIBPtr CDirect2DContextWrapper::GetDIBFromD2DBitmap(const ComPtr<ID2D1Bitmap1>& bitmap) const {
    if (!bitmap) return {};
    const auto* pair = std::ranges::find(kFormatPairs, bitmap->GetPixelFormat().format, &FormatPair::bitmap);
    if (pair == std::end(kFormatPairs)) return {};
    const CDIBPtr dib = CreateDIB(bitmap->Rect().right, bitmap->Rect().bottom, pair->dib);
    if (!dib) return {};

    // Direct2D maps only bitmaps created for CPU reading, and those cannot be drawn, hence the
    // copy.
    const D2D1_BITMAP_PROPERTIES1 readable{bitmap->GetPixelFormat(),
                                           D2D1_BITMAP_OPTIONS_CPU_READ | D2D1_BITMAP_OPTIONS_CANNOT_DRAW};
    ComPtr<ID2D1Bitmap1> staging;
    D2D1_MAPPED_RECT mapped;
    HRESULT result = m_context->CreateBitmap(bitmap->GetPixelSize(), nullptr, 0, readable, staging);
    if (SUCCEEDED(result)) result = staging->CopyFromBitmap(*bitmap);
    if (SUCCEEDED(result)) result = staging->Map(mapped);
    // If a step failed, nothing is mapped and there is nothing to unmap.
    if (FAILED(Traced(result, "CDirect2DContextWrapper::GetDIBFromD2DBitmap"))) return {};
    // The mapped pointer is good only until Unmap, so all rows must be copied before it.
    CopyMappedRows(mapped, pair->bitmap, *dib);
    staging->Unmap();

    return dib->HasAlpha() && !IsDIBOpaque(dib) ? UnpremultiplyAlphaDIB(dib) : dib;
}

}  // namespace ovk
