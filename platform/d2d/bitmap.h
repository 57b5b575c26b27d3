#pragma once

#include "platform/d2d/render_plan.h"
#include "platform/d2d/texel_formats.h"

// Stored pixels, row 0 first. Made by a device context.
class ID2D1Bitmap1 final : public ID2D1Image {
public:
    // `bytes` holds the rows without padding.
    ID2D1Bitmap1(D2D1_SIZE_U size, const D2D1_BITMAP_PROPERTIES1& properties, platform::HeapBytes bytes);

    D2D1_SIZE_U GetPixelSize() const { return m_size; }
    D2D1_PIXEL_FORMAT GetPixelFormat() const { return m_properties.pixelFormat; }
    UINT32 GetOptions() const { return m_properties.bitmapOptions; }
    RECT Rect() const { return {0, 0, static_cast<LONG>(m_size.width), static_cast<LONG>(m_size.height)}; }

    // Both replace every pixel. A source bitmap must have this one's size and format.
    HRESULT CopyFromBitmap(const ID2D1Bitmap1& source);
    HRESULT CopyFromMemory(const void* rows, std::size_t pitch);

    // For reading, and only with D2D1_BITMAP_OPTIONS_CPU_READ.
    HRESULT Map(D2D1_MAPPED_RECT& mapped);
    HRESULT Unmap();

    // What a context does to its target. `window` lies within both images.
    void Erase();
    void DrawOver(const platform::d2d::Surface& source, const RECT& window);

private:
    platform::d2d::Pass& AddPasses(platform::d2d::RenderPlan& plan) override;
    std::size_t Pitch() const { return m_size.width * m_texels.bytes; }
    BYTE* Texel(int x, int y) const { return m_bytes.get() + y * Pitch() + x * m_texels.bytes; }
    void Read(int x, int y, std::span<platform::d2d::Color> colors) const;

    D2D1_SIZE_U m_size;
    D2D1_BITMAP_PROPERTIES1 m_properties;
    const platform::d2d::TexelFormat& m_texels;
    platform::HeapBytes m_bytes;
    bool m_blank = true;  // Nothing has been written to the zeroed bytes.
    bool m_mapped = false;
};
