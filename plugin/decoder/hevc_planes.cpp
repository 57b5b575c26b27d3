/*
 * Supplies the memory that libde265 decodes into and tells afterwards whether the picture was
 * decoded in full. Each allocation request adds a buffer to a list, with zeroed planes and marks
 * written into the luma blocks; the buffer's address travels with the image as user data. After
 * decoding, that address leads back to the buffer, where a surviving mark betrays a block that was
 * never written. Planes are handed out from the corner of the conformance window, once the size
 * asked for is known to fit.
 */
#include "plugin/decoder/hevc_planes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ovk::heic {
namespace {

// The library's vector code needs aligned rows, and reads a little past the last.
constexpr int kRowAlignment = 16;
constexpr int kSlackBytes = 64;

// Stands in each block of luma until that is decoded, on a row that no neighbour's deblocking reaches. Slices are
// made of such blocks, and a picture's sides are multiples of half of one.
constexpr std::array<BYTE, 8> kMark{0xC3, 0x1D, 0x7A, 0xE6, 0x09, 0xB4, 0x52, 0x9F};
constexpr int kBlockSide = 16;
constexpr int kMarkedRow = 4;

int SampleSize(int bits) {
    return bits > 8 ? 2 : 1;
}

void ForEachMark(const de265_image_spec& layout, const auto& luma, auto&& visit) {
    // For a picture 24 wide, the marks start at x = 0 and 16. The last block is only 8 wide there,
    // which at 8 bits just holds the 8-byte mark, and row 4 exists even in a block 8 high.
    for (int y = kMarkedRow; y < layout.height; y += kBlockSide) {
        BYTE* const row = luma.bytes.get() + y * luma.stride;
        for (int x = 0; x < layout.width; x += kBlockSide) visit(row + x * SampleSize(luma.bits));
    }
}

}  // namespace

void HevcPlanes::Serve(de265_decoder_context* decoder) {
    // Releasing does nothing, because the list owns the planes until this object is destroyed.
    de265_image_allocation allocation{Allocate, [](de265_decoder_context*, de265_image*, void*) {}};
    de265_set_image_allocation_functions(decoder, &allocation, this);
    // The library asks only for the picture that it will hand out, which with this filter is a later copy. So the
    // filter stays off until the picture itself has been allocated.
    de265_set_parameter_bool(decoder, DE265_DECODER_PARAM_DISABLE_SAO, true);
}

int HevcPlanes::Allocate(de265_decoder_context* decoder, de265_image_spec* layout, de265_image* image, void* self) {
    de265_set_parameter_bool(decoder, DE265_DECODER_PARAM_DISABLE_SAO, false);
    HevcPlanes& owner = *static_cast<HevcPlanes*>(self);
    try {
        // A list never moves its elements, so the address handed to the library below stays valid
        // when the filter's copy adds another buffer.
        Buffer& buffer = owner.m_buffers.emplace_back(Buffer{.layout = *layout});
        const int channels = de265_get_chroma_format(image) == de265_chroma_mono ? 1 : 3;
        for (int channel = 0; channel < channels; ++channel)
            buffer.planes[channel] = MakePlane(*layout, image, channel);
        ForEachMark(*layout, buffer.planes[0], [](BYTE* place) { std::ranges::copy(kMark, place); });
        for (int channel = 0; channel < channels; ++channel) {
            const Plane& plane = buffer.planes[channel];
            de265_set_image_plane(image, channel, plane.bytes.get(), static_cast<int>(plane.stride), &buffer);
        }
        return true;
    } catch (const std::bad_alloc&) {
        // An exception must not pass through the library's C interface, so the failure is noted
        // here for the caller to throw again once decoding returns.
        owner.m_ranOutOfMemory = true;
        return false;
    }
}

HevcPlanes::Plane HevcPlanes::MakePlane(const de265_image_spec& layout, const de265_image* image, int channel) {
    const de265_chroma chroma = channel == 0 ? de265_chroma_444 : de265_get_chroma_format(image);
    Plane plane{.bits = de265_get_bits_per_pixel(image, channel),
                .step = {chroma == de265_chroma_444 ? 1 : 2, chroma == de265_chroma_420 ? 2 : 1}};
    const auto divideUp = [](std::ptrdiff_t count, int unit) { return (count + unit - 1) / unit; };
    // A 4:2:0 chroma plane of a picture 1000 wide has 500 samples, rounded up to 512: a stride of
    // 512 bytes at 8 bits and 1024 at 10.
    plane.stride =
        divideUp(divideUp(layout.width, plane.step.cx), kRowAlignment) * kRowAlignment * SampleSize(plane.bits);
    plane.bytes = platform::AllocateBytes(plane.stride * divideUp(layout.height, plane.step.cy) + kSlackBytes,
                                          platform::HeapFill::Zero);
    if (!plane.bytes) throw std::bad_alloc();
    return plane;
}

const HevcPlanes::Buffer& HevcPlanes::BufferOf(const de265_image* picture) const {
    const void* wanted = de265_get_image_plane_user_data(picture, 0);
    const auto found = std::ranges::find_if(m_buffers, [wanted](const Buffer& buffer) { return &buffer == wanted; });
    if (found == m_buffers.end()) throw std::runtime_error("Invalid YCbCr data");
    return *found;
}

bool HevcPlanes::IsComplete(const de265_image* picture) const {
    const Buffer& buffer = BufferOf(picture);
    bool complete = true;
    ForEachMark(buffer.layout, buffer.planes[0],
                [&](const BYTE* place) { complete &= std::memcmp(place, kMark.data(), kMark.size()) != 0; });
    return complete;
}

SamplePlane HevcPlanes::GetPlane(const de265_image* picture, int channel, SIZE size) const {
    const auto& [layout, planes] = BufferOf(picture);
    const Plane& plane = planes[channel];
    // Comparing with `total - first` avoids the sum `first + count`, which could overflow.
    const auto fits = [](int first, int count, int total) { return first >= 0 && count > 0 && count <= total - first; };
    if (!plane.bytes || !fits(layout.crop_left, size.cx, layout.width) ||
        !fits(layout.crop_top, size.cy, layout.height)) {
        throw std::runtime_error("Invalid YCbCr data");
    }
    if (plane.bits < 8 || plane.bits > 16) throw std::runtime_error("Converter error!");
    // Crops are in luma pixels: with 4:2:0, a top crop of 8 starts chroma at row 4.
    const BYTE* const row = plane.bytes.get() + layout.crop_top / plane.step.cy * plane.stride;
    return {row + layout.crop_left / plane.step.cx * SampleSize(plane.bits), plane.stride, plane.bits};
}

}  // namespace ovk::heic
