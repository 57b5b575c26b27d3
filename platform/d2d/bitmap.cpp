/*
 * Stores a bitmap as unpadded rows of encoded texels and converts them to and from colours a row
 * at a time. Whole-image copies and Erase work on the raw bytes, DrawOver blends a surface into
 * them, and AddPasses lets a render plan decode them. Every write of pixels must clear m_blank,
 * because Erase and DrawOver take shortcuts while it is set.
 */
#include "platform/d2d/bitmap.h"

#include <cstring>

using namespace platform::d2d;

ID2D1Bitmap1::ID2D1Bitmap1(D2D1_SIZE_U size, const D2D1_BITMAP_PROPERTIES1& properties, platform::HeapBytes bytes)
    : m_size(size),
      m_properties(properties),
      m_texels(*FindTexelFormat(properties.pixelFormat.format)),
      m_bytes(std::move(bytes)) {}

HRESULT ID2D1Bitmap1::CopyFromBitmap(const ID2D1Bitmap1& source) {
    if (&source == this || source.m_size != m_size || source.m_texels.format != m_texels.format) return E_INVALIDARG;
    return CopyFromMemory(source.m_bytes.get(), source.Pitch());
}

HRESULT ID2D1Bitmap1::CopyFromMemory(const void* rows, std::size_t pitch) {
    if (m_mapped) return D2DERR_WRONG_STATE;
    // A larger pitch is fine: with rows of 12 bytes that start 16 apart, 12 are copied and 4
    // skipped.
    if (pitch < Pitch()) return E_INVALIDARG;
    ForEachBand(Rect(), [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            std::memcpy(Texel(0, y), static_cast<const BYTE*>(rows) + y * pitch, Pitch());
    });
    m_blank = false;
    return S_OK;
}

HRESULT ID2D1Bitmap1::Map(D2D1_MAPPED_RECT& mapped) {
    if (!(GetOptions() & D2D1_BITMAP_OPTIONS_CPU_READ)) return E_INVALIDARG;
    // A second Map fails but leaves the bitmap mapped, so one Unmap still ends it.
    if (std::exchange(m_mapped, true)) return D2DERR_WRONG_STATE;
    mapped = {Pitch(), m_bytes.get()};
    return S_OK;
}

HRESULT ID2D1Bitmap1::Unmap() {
    return std::exchange(m_mapped, false) ? S_OK : D2DERR_WRONG_STATE;
}

void ID2D1Bitmap1::Erase() {
    if (!std::exchange(m_blank, true)) std::memset(m_bytes.get(), 0, Pitch() * m_size.height);
}

void ID2D1Bitmap1::DrawOver(const Surface& source, const RECT& window) {
    const std::size_t width = RectWidth(window);
    ForEachBand(window, [&](int top, int bottom) {
        std::vector<Color> mixed(m_blank ? 0 : width);
        for (int y = top; y < bottom; ++y) {
            std::span<const Color> colors(source.Pixel(window.left, y), width);
            // Colours are premultiplied: 0.25 with alpha 0.5 over 0.8 gives 0.25 + 0.8 * 0.5 =
            // 0.65. Over zeroed texels the sum is the source itself, so reading them is skipped.
            if (!m_blank) {
                Read(window.left, y, mixed);
                for (std::size_t x = 0; x < width; ++x) mixed[x] = colors[x] + mixed[x] * (1.0f - colors[x][kAlpha]);
                colors = mixed;
            }
            m_texels.encode(colors, Texel(window.left, y));
        }
    });
    // Cleared only after the last band, since every band reads the flag.
    m_blank = false;
}

void ID2D1Bitmap1::Read(int x, int y, std::span<Color> colors) const {
    m_texels.decode(Texel(x, y), colors);
    if (m_properties.pixelFormat.alphaMode == D2D1_ALPHA_MODE_IGNORE) {
        for (Color& color : colors) color[kAlpha] = 1.0f;
    }
}

Pass& ID2D1Bitmap1::AddPasses(RenderPlan& plan) {
    if (GetOptions() & D2D1_BITMAP_OPTIONS_CANNOT_DRAW) throw DrawError{D2DERR_BITMAP_CANNOT_DRAW};
    // The counted reference keeps the bitmap alive for as long as the pass exists.
    const auto decode = [self = ComPtr(this)](Surfaces, const RECT& wanted) {
        Surface surface(wanted);
        const std::size_t width = surface.Width();
        ForEachBand(wanted, [&](int top, int bottom) {
            for (int y = top; y < bottom; ++y) self->Read(wanted.left, y, {surface.Pixel(wanted.left, y), width});
        });
        return surface;
    };
    return plan.Add({.bounds = Rect(), .run = decode});
}
