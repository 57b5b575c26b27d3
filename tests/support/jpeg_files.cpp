/*
 * Compresses a bitmap into a JPEG held in memory and expands a JPEG into a BGR24 bitmap, both
 * through libjpeg. Each direction walks the memory rows from the last to the first, because JPEG
 * puts the top line first while row 0 of the bitmap is the bottom of the picture. Both install
 * libjpeg's standard error manager, which ends the program on a fatal error, so neither function
 * reports failure to its caller.
 */
#include "tests/support/jpeg_files.h"

#include <cstdio>

// After FILE has been declared.
#include <jpeglib.h>

#include "common/pimage/image/dib_factory.h"

namespace ovk::test {

std::vector<BYTE> EncodeJpeg(const CDIBPtr& image, JpegKind kind) {
    jpeg_error_mgr errors;
    jpeg_compress_struct state{.err = jpeg_std_error(&errors)};
    jpeg_create_compress(&state);
    BYTE* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&state, &bytes, &size);
    const bool isCmyk = kind == JpegKind::Cmyk;
    state.image_width = image->GetWidth();
    state.image_height = image->GetHeight();
    state.input_components = isCmyk ? 4 : image->GetChannelCount();
    state.in_color_space = isCmyk ? JCS_CMYK : state.input_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // Derives its defaults from the input colour space, so that is set before this call; the
    // quality, scan script and arithmetic coding would be overwritten by it, so they come after.
    jpeg_set_defaults(&state);
    jpeg_set_quality(&state, 95, TRUE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&state);
    state.arith_code = kind == JpegKind::Arithmetic;

    jpeg_start_compress(&state, TRUE);
    for (int y = image->GetHeight() - 1; y >= 0; --y) {
        BYTE* row = image->GetRow(y);
        std::vector<BYTE> inks;
        for (int x = 0; isCmyk && x < image->GetWidth(); ++x, row += 3) {
            // Adobe's inverted CMYK counts 255 as no ink, so red, green and blue serve directly as
            // cyan, magenta and yellow, and 255 means no black.
            inks.insert(inks.end(), {row[2], row[1], row[0], 255});
        }
        if (isCmyk) row = inks.data();
        jpeg_write_scanlines(&state, &row, 1);
    }
    jpeg_finish_compress(&state);
    jpeg_destroy_compress(&state);
    // libjpeg leaves its output buffer to the caller. The owner outlives the copy made by the
    // return statement.
    const platform::HeapBytes owner(bytes);
    return {bytes, bytes + size};
}

CDIBPtr ReferenceDecodeJpeg(const std::vector<BYTE>& file) {
    jpeg_error_mgr errors;
    jpeg_decompress_struct state{.err = jpeg_std_error(&errors)};
    jpeg_create_decompress(&state);
    jpeg_mem_src(&state, file.data(), file.size());
    jpeg_read_header(&state, TRUE);
    // Takes effect only between reading the header and starting decompression; the output size
    // used below is set by the start.
    state.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&state);
    CDIBPtr image = CreateDIB(state.output_width, state.output_height, PixelFormat::BGR24);
    for (int y = image->GetHeight() - 1; y >= 0; --y) {
        BYTE* row = image->GetRow(y);
        jpeg_read_scanlines(&state, &row, 1);
    }
    jpeg_destroy_decompress(&state);
    return image;
}

}  // namespace ovk::test
