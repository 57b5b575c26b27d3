/*
 * Turns one HEVC-coded item into a 24-bit image. The item's parameter sets and NAL units are first
 * rewritten as a stream with start codes, which is surveyed for its size and cut before a second
 * picture, so that limits and budget are settled before the library sees any data. Then, under a
 * process-wide lock, libde265 decodes what remains into memory that HevcPlanes supplies. The
 * finished planes, trimmed to the item's size, are described with their colour encoding and
 * converted into a new canvas.
 */
#include "plugin/decoder/hevc_item.h"

#include <libde265/de265.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "isobmff/hevc_configuration.h"
#include "platform/byte_reader.h"
#include "plugin/decoder/canvas.h"
#include "plugin/decoder/hevc_planes.h"
#include "plugin/decoder/hevc_survey.h"

namespace ovk::heic {
namespace {

constexpr std::array<BYTE, 4> kStartCode{0, 0, 0, 1};

void Require(bool condition, const char* failure) {
    if (!condition) throw std::runtime_error(failure);
}

bool IsParameterSet(std::span<const BYTE> unit) {
    constexpr int kVideoParameterSet = 32;
    constexpr int kPictureParameterSet = 34;
    // The type is the six bits after the top one: a first byte of 0x42 gives 33, which lies
    // between 32 and 34 and so counts.
    const int type = unit.front() >> 1 & 0x3F;
    return type >= kVideoParameterSet && type <= kPictureParameterSet;
}

void AppendUnit(std::vector<BYTE>& stream, std::span<const BYTE> unit, bool longStartCode) {
    stream.insert(stream.end(), kStartCode.begin() + (longStartCode ? 0 : 1), kStartCode.end());
    stream.insert(stream.end(), unit.begin(), unit.end());
}

struct DecoderDeleter {
    void operator()(de265_decoder_context* decoder) const { de265_free_decoder(decoder); }
};
using Decoder = std::unique_ptr<de265_decoder_context, DecoderDeleter>;

Decoder StartDecoder(HevcPlanes& memory) {
    Decoder decoder(de265_new_decoder());
    Require(decoder != nullptr, "de265 decoder init failed");
    // Has to come before any data is pushed, as the allocation functions apply to pictures that
    // the decoder makes from then on.
    memory.Serve(decoder.get());
    Require(de265_start_worker_threads(decoder.get(), kHevcWorkerThreads) == DE265_OK,
            "de265 init worker threads failed");
    return decoder;
}

// The library hands out a half-decoded picture with no more than a warning.
void RequireHarmless(de265_error status) {
    Require(status == DE265_OK || status == DE265_WARNING_NO_WPP_CANNOT_USE_MULTITHREADING, "de265 decoding error");
}

// The picture lives as long as the decoder.
const de265_image* DecodePicture(de265_decoder_context* decoder, const HevcPlanes& memory,
                                 std::span<const BYTE> stream) {
    Require(std::in_range<int>(stream.size()) &&
                de265_push_data(decoder, stream.data(), static_cast<int>(stream.size()), 0, nullptr) == DE265_OK,
            "de265 push data error");
    RequireHarmless(de265_flush_data(decoder));
    const de265_image* picture = nullptr;
    // Stops at the first picture, or without one when the library reports that there is no more to
    // do; `more` starts at 1 so that the first round runs.
    for (int more = 1; more && !picture; picture = de265_get_next_picture(decoder)) {
        const de265_error status = de265_decode(decoder, &more);
        // Checked before the status, so that a failed allocation surfaces as bad_alloc and not as
        // a general decoding error.
        if (memory.RanOutOfMemory()) throw std::bad_alloc();
        RequireHarmless(status);
        while (const de265_error warning = de265_get_warning(decoder)) RequireHarmless(warning);
    }
    Require(picture != nullptr, "de265 null image");
    Require(memory.IsComplete(picture), "de265 decoding error");
    return picture;
}

// The range flag of a stream that names no matrix is a default rather than a statement.
ColorEncoding ChooseEncoding(const de265_image* picture, std::optional<ColorEncoding> stated) {
    const auto streamMatrix = static_cast<ColorMatrix>(de265_get_image_matrix_coefficients(picture));
    // What the file states wins, but an unspecified matrix there is filled in from the stream
    // while the stated range is kept.
    if (stated) return {stated->matrix == ColorMatrix::Unspecified ? streamMatrix : stated->matrix, stated->fullRange};
    if (streamMatrix == ColorMatrix::Unspecified) return {};
    return {streamMatrix, de265_get_image_full_range_flag(picture) != 0};
}

PlanarPicture DescribePicture(const de265_image* picture, const HevcPlanes& memory, SIZE size,
                              std::optional<ColorEncoding> encoding) {
    const de265_chroma chroma = de265_get_chroma_format(picture);
    Require(chroma == de265_chroma_420 || chroma == de265_chroma_422 || chroma == de265_chroma_444,
            "Invalid chroma subsampling ratio");
    const PlanarPicture planes{.luma = memory.GetPlane(picture, 0, size),
                               .cb = memory.GetPlane(picture, 1, size),
                               .cr = memory.GetPlane(picture, 2, size),
                               .halfWidthChroma = chroma != de265_chroma_444,
                               .halfHeightChroma = chroma == de265_chroma_420,
                               .encoding = ChooseEncoding(picture, encoding)};
    Require(planes.cb.stride == planes.cr.stride, "Chroma stride mismatch");
    return planes;
}

}  // namespace

std::vector<BYTE> MakeHevcStream(const Item& item, std::span<const BYTE> data) {
    Require(item.hevcConfiguration != nullptr, "hvcC not found");
    std::vector<BYTE> stream;
    for (const auto& array : item.hevcConfiguration->GetArrays()) {
        const auto& units = array->GetNALUnits();
        // Only the first unit of each array goes in; an empty array has no front to take.
        if (!units.empty()) AppendUnit(stream, units.front()->GetData(), true);
    }
    stream.reserve(stream.size() + data.size());
    const platform::ByteReader bytes(data, std::endian::big);
    for (std::size_t position = 0; position < data.size();) {
        // A length field that is itself cut short reads as 0 and ends in the throw below, so each
        // completed round moves forward by at least five bytes.
        const auto unit = bytes.BytesAt(position + sizeof(DWORD), bytes.At<DWORD>(position).value_or(0));
        if (!unit || unit->empty()) throw std::length_error("Invalid NAL unit length");
        AppendUnit(stream, *unit, position == 0 || IsParameterSet(*unit));
        position += sizeof(DWORD) + unit->size();
    }
    return stream;
}

CDIBPtr DecodeHEVCItem(const Item& item, std::span<const BYTE> data, std::optional<ColorEncoding> encoding,
                       WorkBudget& budget) {
    const std::vector<BYTE> stream = MakeHevcStream(item, data);
    const FirstPicture first = FindFirstPicture(stream);
    // Has to precede the sum: a size too large for 64 bits arrives as INT64_MAX, and adding the
    // stream's length would overflow.
    Require(first.pixels <= kMaxPicturePixels, "Invalid image size");
    budget.Spend(first.pixels + std::ssize(stream));

    static std::mutex oneAtATime;
    const std::scoped_lock lock(oneAtATime);
    // Declared before the decoder, and so destroyed after it: the decoder's pictures use this
    // memory until it is freed.
    HevcPlanes memory;
    const Decoder decoder = StartDecoder(memory);
    const de265_image* picture = DecodePicture(decoder.get(), memory, first.stream);
    const SIZE size = item.Trim({de265_get_image_width(picture, 0), de265_get_image_height(picture, 0)});
    const PlanarPicture planes = DescribePicture(picture, memory, size, encoding);
    CDIBPtr image = CreateCanvas(size.cx, size.cy);
    ConvertPicture(planes, image);
    return image;
}

}  // namespace ovk::heic
