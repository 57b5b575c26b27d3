/*
 * Makes HEIF items for tests, encoding a single HEVC picture from a function that gives the
 * samples at each position. The encoder's parameter sets go into an `hvcC` property and its coded
 * units into the item data, both with length prefixes instead of start codes. An encoder's output
 * is copied before the next call, since the encoder owns that memory. The remaining functions
 * build grid items and property boxes without using the encoder.
 */
#include "tests/support/hevc_items.h"

#include <x265.h>

#include <memory>
#include <span>
#include <stdexcept>

// libx265 loses one block for each encoder that it opens.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
    // The sanitizer's runtime looks this function up by name, so it needs default visibility even
    // in a build that hides symbols.
    return "leak:libx265.so\n";
}

namespace ovk::test {
namespace {

constexpr int kLengthSize = 4;

void Configure(const x265_api& api, x265_param& param, const HevcFormat& format) {
    api.param_default_preset(&param, "medium", nullptr);
    param.logLevel = X265_LOG_NONE;
    param.sourceWidth = format.width;
    param.sourceHeight = format.height;
    param.internalCsp = static_cast<int>(format.chroma);
    param.fpsNum = param.fpsDenom = 1;
    param.totalFrames = 1;
    param.maxCUSize = param.maxTUSize = 16;
    param.frameNumThreads = 1;
    // Slices need wavefronts, and those a pool.
    param.numaPools = format.slices > 1 ? "1" : "none";
    param.maxSlices = format.slices;
    // Gives each unit a length prefix in place of a start code, which is the form that HEIF items
    // store.
    param.bAnnexB = false;
    // Keeps the parameter sets out of the picture data; encoder_headers delivers them separately
    // for `hvcC`.
    param.bRepeatHeaders = false;
    param.bEmitInfoSEI = false;
    // Quantizer 0 asks for lossless coding, so decoded samples equal the source samples.
    param.bLossless = format.quantizer == 0;
    param.rc.rateControlMode = X265_RC_CQP;
    param.rc.qp = format.quantizer;
    param.vui.bEnableVideoSignalTypePresentFlag = format.matrix != kUnspecified;
    param.vui.bEnableColorDescriptionPresentFlag = format.matrix != kUnspecified;
    param.vui.matrixCoeffs = format.matrix;
    param.vui.bEnableVideoFullRangeFlag = format.fullRange;
}

// Points `picture` at the planes that it returns.
std::array<Bytes, 3> FillPlanes(const HevcFormat& format, const SampleSource& samples, x265_picture& picture) {
    const int sampleSize = format.bits > 8 ? 2 : 1;
    std::array<Bytes, 3> planes;
    for (int plane = 0; plane < 3; ++plane) {
        // Only the second and third planes are subsampled: Quarter halves both directions, Full
        // neither, and the remaining layout the columns alone. A 64 x 48 picture has 32 x 24
        // chroma samples in Quarter, each taken from the top left position of its block.
        const int columnStep = plane > 0 && format.chroma != Chroma::Full ? 2 : 1;
        const int rowStep = plane > 0 && format.chroma == Chroma::Quarter ? 2 : 1;
        for (int y = 0; y < format.height; y += rowStep) {
            for (int x = 0; x < format.width; x += columnStep) {
                const int value = samples(x, y)[plane];
                // Samples deeper than 8 bits take two bytes, low byte first: 0x3FF is stored as FF
                // 03.
                for (int i = 0; i < sampleSize; ++i) planes[plane].push_back(static_cast<std::uint8_t>(value >> 8 * i));
            }
        }
        // Taken after the plane is complete, because push_back can move the buffer. Returning the
        // array keeps the buffers where they are.
        picture.planes[plane] = planes[plane].data();
        // The stride is in bytes. The division assumes an even width when the chroma columns are
        // halved.
        picture.stride[plane] = format.width / columnStep * sampleSize;
    }
    picture.bitDepth = format.bits;
    return planes;
}

// The profile and level are left at zero: decoders take them from the parameter sets.
Bytes ConfigurationBox(const HevcFormat& format, std::span<const x265_nal> parameterSets) {
    Bytes arrays = U8(parameterSets.size());
    for (const x265_nal& unit : parameterSets) {
        // Drops the encoder's 4-byte length, as the box stores its own 16-bit length before each
        // unit. Each parameter set becomes an array of one unit.
        const Bytes body(unit.payload + kLengthSize, unit.payload + unit.sizeBytes);
        Append(arrays, Concat({U8(unit.type), U16(1), U16(body.size()), body}));
    }
    // Version 1, then 15 zero bytes for the fields from profile to parallelism, the chroma format,
    // and the luma and chroma depths less 8. The length size is also stored less one, so 4-byte
    // prefixes are written as 3.
    return MakeBox("hvcC", {U8(1), Bytes(15), U8(static_cast<int>(format.chroma)), U8(format.bits - 8),
                            U8(format.bits - 8), U16(0), U8(kLengthSize - 1), arrays});
}

}  // namespace

HeifItem EncodeHevcItem(std::uint32_t id, const HevcFormat& format, const SampleSource& samples) {
    const x265_api* api = x265_api_get(format.bits);
    if (!api) throw std::runtime_error("libx265 lacks this depth");
    x265_param param;
    Configure(*api, param, format);
    // The deleter closes the encoder on every way out, including the exceptions below.
    const std::unique_ptr<x265_encoder, void (*)(x265_encoder*)> encoder(api->encoder_open(&param), api->encoder_close);
    if (!encoder) throw std::runtime_error("libx265 refuses this format");

    x265_nal* units = nullptr;
    std::uint32_t count = 0;
    api->encoder_headers(encoder.get(), &units, &count);
    HeifItem item{
        .id = id,
        .properties = {ConfigurationBox(format, {units, count}), SpatialExtentBox(format.width, format.height)}};

    x265_picture picture;
    api->picture_init(&param, &picture);
    // `planes` owns the memory that `picture` points to and must stay alive until encoding has
    // finished.
    const auto planes = FillPlanes(format, samples, picture);
    // The encoder may hold the picture back and return 0. A second call without a picture then
    // flushes it out; if the first already gave output, the second is skipped.
    if (api->encoder_encode(encoder.get(), &units, &count, &picture, nullptr) <= 0 &&
        api->encoder_encode(encoder.get(), &units, &count, nullptr, nullptr) <= 0) {
        throw std::runtime_error("libx265 gave no picture");
    }
    for (const x265_nal& unit : std::span(units, count))
        Append(item.data, Bytes(unit.payload, unit.payload + unit.sizeBytes));
    return item;
}

HeifItem GridItem(std::uint32_t id, int columns, int rows, std::uint32_t width, std::uint32_t height) {
    return {.id = id,
            .type = "grid",
            .data = Concat({U8(0), U8(1), U8(rows - 1), U8(columns - 1), U32(width), U32(height)}),
            .properties = {SpatialExtentBox(width, height)},
            .inItemData = true};
}

Bytes ColorDescriptionBox(int matrix, bool fullRange) {
    // The full-range flag is the top bit of the last byte.
    return MakeBox("colr", {Text("nclx"), U16(1), U16(13), U16(matrix), U8(fullRange ? 0x80 : 0)});
}

Bytes ProfileBox(const Bytes& profile) {
    return MakeBox("colr", {Text("prof"), profile});
}

Bytes CleanApertureBox(std::uint32_t width, std::uint32_t height, int right, int down, std::uint32_t parts) {
    return MakeBox("clap",
                   {U32(width), U32(parts), U32(height), U32(parts), U32(right), U32(parts), U32(down), U32(parts)});
}

Bytes RotationBox(int quarterTurns) {
    return MakeBox("irot", {U8(quarterTurns)});
}

Bytes MirrorBox(int axis) {
    return MakeBox("imir", {U8(axis)});
}

}  // namespace ovk::test
