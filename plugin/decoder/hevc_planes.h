#pragma once

#include <libde265/de265.h>

#include <array>
#include <list>

#include "platform/heap.h"
#include "plugin/decoder/picture_converter.h"

namespace ovk::heic {

// The memory into which libde265 decodes one picture. Left to itself the library shows stale memory, without a
// warning, where slices are missing, and misplaces the left and top edges of pictures of more than 8 bits.
class HevcPlanes {
public:
    HevcPlanes() = default;
    HevcPlanes(const HevcPlanes&) = delete;
    HevcPlanes& operator=(const HevcPlanes&) = delete;

    // This object must outlive the decoder.
    void Serve(de265_decoder_context* decoder);
    bool RanOutOfMemory() const { return m_ranOutOfMemory; }

    // Whether slices covered all of a picture of that decoder.
    bool IsComplete(const de265_image* picture) const;
    // From the top left of the picture's conformance window. Throws std::runtime_error unless that leaves a sample
    // for every pixel of an image of `size`.
    SamplePlane GetPlane(const de265_image* picture, int channel, SIZE size) const;

private:
    struct Plane {
        platform::HeapBytes bytes;
        std::ptrdiff_t stride = 0;
        int bits = 0;
        SIZE step{};  // The pixels that share a sample.
    };

    struct Buffer {
        de265_image_spec layout;
        std::array<Plane, 3> planes;
    };

    static int Allocate(de265_decoder_context* decoder, de265_image_spec* layout, de265_image* image, void* self);
    static Plane MakePlane(const de265_image_spec& layout, const de265_image* image, int channel);
    const Buffer& BufferOf(const de265_image* picture) const;

    std::list<Buffer> m_buffers;  // The picture, and the copy that its last filter makes.
    bool m_ranOutOfMemory = false;
};

}  // namespace ovk::heic
