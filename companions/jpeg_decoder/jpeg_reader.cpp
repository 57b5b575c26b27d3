/*
 * Reads the header of a JPEG or decodes its pixels into a packed DIB, with libjpeg's errors turned
 * into return values. Decompressor wraps the library's state and serves for one pass, so
 * ReadHeader and Decode each create their own. Decode reads the header, checks the size, chooses
 * colour space and scale, starts the decompression, allocates the DIB and fills it row by row.
 * That order matters: the choices are only possible between header and start, and the output size
 * is known only after the start.
 */
#include "companions/jpeg_decoder/jpeg_reader.h"

// jpeglib.h needs FILE to be declared.
#include <cstdio>

#include <jpeglib.h>
// After it, because the codes depend on its version.
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <memory>
#include <vector>

namespace ovk::jpeg {
namespace {

// A small file must not be able to order gigabytes or minutes.
constexpr std::uint64_t kMaxPixels = 1 << 29;
constexpr int kMaxScans = 500;

// libjpeg's smallest scale used here is 1/8, which is three halvings.
constexpr unsigned kMaxReduction = 8;
constexpr JDIMENSION kRowsPerReport = 64;
constexpr int kInkChannels = 4;

// One pass of libjpeg over a file.
class Decompressor {
public:
    // The error handlers must be in place before jpeg_create_decompress, which can already fail.
    // That call clears the state but keeps `err` and `client_data`.
    Decompressor() {
        m_state.err = jpeg_std_error(&m_errors);
        m_state.client_data = this;
        m_errors.error_exit = Fail;
        m_errors.emit_message = FailOnLostData;
    }
    // Also runs if creation failed or never happened. The state starts zeroed, and libjpeg then
    // finds no memory manager to shut down.
    ~Decompressor() { jpeg_destroy_decompress(&m_state); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct* operator->() { return &m_state; }

    // The progress monitor is set after creation, which would clear it. An empty file is a fatal
    // error to jpeg_mem_src, so the result is false.
    bool ReadHeader(std::span<const BYTE> file) {
        return Try([&] {
            jpeg_create_decompress(&m_state);
            m_state.progress = &m_monitor;
            jpeg_mem_src(&m_state, file.data(), file.size());
            jpeg_read_header(&m_state, TRUE);
            // Known only once the header is read. Until then the flag is false, so a file that
            // ends inside its header fails at the first warning.
            m_noticesMissingData = !jpeg_has_multiple_scans(&m_state) && !m_state.arith_code;
        });
    }
    // For a file with several scans, libjpeg reads all of them here, which is where LimitScans has
    // its effect.
    bool Start() {
        return Try([&] { jpeg_start_decompress(&m_state); });
    }
    // `row` needs room for output_width pixels in the output colour space.
    bool ReadRow(BYTE* row) {
        return Try([&] { jpeg_read_scanlines(&m_state, &row, 1); });
    }

private:
    // libjpeg leaves `calls` by a jump, so it must hold nothing that has a destructor.
    template <class Calls>
    bool Try(const Calls& calls) {
        // Returns 0 when the jump is prepared, and 1 when Fail comes back here. The target is
        // valid only while this call of Try is active, so libjpeg calls that may fail belong
        // inside one.
        if (setjmp(m_escape) != 0) return false;
        calls();
        return true;
    }

    static Decompressor& Of(j_common_ptr state) { return *static_cast<Decompressor*>(state->client_data); }

    // libjpeg requires that error_exit does not return, as it would carry on with a broken state.
    static void Fail(j_common_ptr state) { std::longjmp(Of(state).m_escape, 1); }

    // libjpeg only warns where it makes pixels up.
    static void FailOnLostData(j_common_ptr state, int level) {
        constexpr int kHarmless[] = {JWRN_ADOBE_XFORM, JWRN_EXTRANEOUS_DATA, JWRN_JFIF_MAJOR, JWRN_NOT_SEQUENTIAL};
        const int code = state->err->msg_code;
        // Another warning then follows if more than the end marker is missing.
        const bool lacksOnlyEnd = code == JWRN_JPEG_EOF && Of(state).m_noticesMissingData;
        // Negative levels are warnings, the others mere trace messages that pass. A truncated
        // single Huffman scan gets past the end-of-file warning, but fails at the next one about
        // its missing data.
        if (level < 0 && !lacksOnlyEnd && std::ranges::count(kHarmless, code) == 0) Fail(state);
    }

    // libjpeg calls this regularly as its progress monitor. Scan 500 still passes, scan 501 ends
    // the decoding.
    static void LimitScans(j_common_ptr state) {
        if (Of(state).m_state.input_scan_number > kMaxScans) Fail(state);
    }

    jpeg_decompress_struct m_state{};
    jpeg_error_mgr m_errors{};
    jpeg_progress_mgr m_monitor{.progress_monitor = LimitScans};
    std::jmp_buf m_escape{};
    // True of a single Huffman scan. Later scans and the rest of an arithmetic one go missing in silence.
    bool m_noticesMissingData = false;
};

// The divisor for libjpeg's scale: 1, 2, 4 or 8. For 4000 x 3000 pixels and a wanted 600 x 500,
// both quotients are 6, which is rounded down to 4 and gives 1000 x 750. If more is wanted than
// the file has, the quotient 0 is raised to 1.
unsigned Reduction(Decompressor& jpeg, const IDPDecodeParams& params) {
    if (params.wantedWidth == 0 || params.wantedHeight == 0) return 1;
    const unsigned room = std::min(jpeg->image_width / params.wantedWidth, jpeg->image_height / params.wantedHeight);
    return std::bit_floor(std::clamp(room, 1u, kMaxReduction));
}

// libjpeg turns YCCK into CMYK but neither of them into RGB, so InkToBgr does the rest. BGR is the
// byte order of a 24-bit DIB.
J_COLOR_SPACE OutputSpace(J_COLOR_SPACE stored) {
    if (stored == JCS_GRAYSCALE) return JCS_GRAYSCALE;
    return stored == JCS_CMYK || stored == JCS_YCCK ? JCS_CMYK : JCS_EXT_BGR;
}

// Files with an Adobe marker store 255 for no ink.
void InkToBgr(std::span<const BYTE> inks, bool isInverted, BYTE* target) {
    const auto light = [isInverted](BYTE ink) { return isInverted ? ink : 255 - ink; };
    // Without inks there is nothing to do: the row was then decoded straight into the DIB.
    for (; !inks.empty(); inks = inks.subspan(kInkChannels)) {
        // Yellow, magenta and cyan, in this order, give blue, green and red, each dimmed by black.
        // Adding 127 rounds to nearest: light 100 and 201 give 20227 / 255 = 79, where plain
        // division would give 78.
        for (const int channel : {2, 1, 0}) *target++ = (light(inks[channel]) * light(inks[3]) + 127) / 255;
    }
}

// `rows` points into `block` and lives only as long as it does. An empty block means that the
// allocation failed.
struct PackedDIB {
    platform::GlobalBlock block;
    BYTE* rows = nullptr;
    std::size_t stride = 0;
};

PackedDIB AllocateDIB(LONG width, LONG height, bool isGray) {
    const BITMAPINFOHEADER header{.biWidth = width,
                                  .biHeight = height,
                                  .biBitCount = static_cast<WORD>(isGray ? 8 : 24),
                                  .biClrUsed = isGray ? DWORD{kMaxPaletteColors} : 0};
    const std::size_t stride = PackedStride(width, header.biBitCount);
    const std::size_t rowsOffset = sizeof header + header.biClrUsed * sizeof(RGBQUAD);
    // GPTR gives fixed, zeroed memory. The padding of the rows and the reserved bytes of the
    // palette therefore need no writing.
    platform::GlobalBlock block(GlobalAlloc(GPTR, rowsOffset + stride * height));
    if (!block) return {};

    auto* bytes = static_cast<BYTE*>(block.get());
    std::construct_at(reinterpret_cast<BITMAPINFOHEADER*>(bytes), header);
    // Each palette entry gets its index as blue, green and red, so entry 5 is 5, 5, 5, 0. The loop
    // does not run for 24 bits.
    for (DWORD level = 0; level < header.biClrUsed; ++level) {
        std::fill_n(bytes + sizeof header + level * sizeof(RGBQUAD), sizeof(RGBTRIPLE), level);
    }
    return {std::move(block), bytes + rowsOffset, stride};
}

// Rows of ink take a detour through a buffer of one row, since four bytes per pixel do not fit the
// DIB's three. Others are written in place.
int ReadRows(Decompressor& jpeg, const PackedDIB& dib, const IDPDecodeParams& params) {
    const JDIMENSION height = jpeg->output_height;
    std::vector<BYTE> inks(jpeg->out_color_space == JCS_CMYK ? jpeg->output_width * kInkChannels : 0);
    for (JDIMENSION y = 0; y < height; ++y) {
        // Asks at rows 0, 64, 128 and so on. A false answer cancels.
        if (y % kRowsPerReport == 0 && params.progress && !params.progress(params.progressContext, y, height)) {
            return kCancelled;
        }
        // libjpeg delivers the top row first, while the DIB starts with the bottom one: of 100
        // rows, row 0 goes to position 99.
        BYTE* row = dib.rows + (height - 1 - y) * dib.stride;
        if (!jpeg.ReadRow(inks.empty() ? row : inks.data())) return kInvalidFile;
        InkToBgr(inks, jpeg->saw_Adobe_marker, row);
    }
    return kSuccess;
}

}  // namespace

// Ink files count as 3 channels, because Decode delivers them as BGR.
std::optional<Header> ReadHeader(std::span<const BYTE> file) {
    Decompressor jpeg;
    if (!jpeg.ReadHeader(file)) return std::nullopt;
    return Header{jpeg->image_width, jpeg->image_height, jpeg->jpeg_color_space == JCS_GRAYSCALE ? 1u : 3u};
}

int Decode(std::span<const BYTE> file, const IDPDecodeParams& params, IDPDecodeResult& result) {
    Decompressor jpeg;
    // The limit applies to the stored size, even if a reduction would make the result small: 30000
    // x 20000 pixels are refused, 20000 x 20000 are not.
    if (!jpeg.ReadHeader(file) || std::uint64_t{jpeg->image_width} * jpeg->image_height > kMaxPixels)
        return kInvalidFile;
    jpeg->out_color_space = OutputSpace(jpeg->jpeg_color_space);
    jpeg->scale_num = 1;
    jpeg->scale_denom = Reduction(jpeg, params);
    if (!jpeg.Start()) return kInvalidFile;

    PackedDIB dib = AllocateDIB(jpeg->output_width, jpeg->output_height, jpeg->out_color_space == JCS_GRAYSCALE);
    if (!dib.block) return kOutOfMemory;
    const int code = ReadRows(jpeg, dib, params);
    // Only a complete picture passes to the caller, who then owns the memory. In the other cases
    // `dib` frees it and `result` stays as it was.
    if (code == kSuccess) result.dib = dib.block.release();
    return code;
}

}  // namespace ovk::jpeg
