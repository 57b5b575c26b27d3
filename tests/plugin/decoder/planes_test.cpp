/*
 * Compares a picture decoded by the plug-in with the same stream decoded by libde265 directly,
 * with its sample adaptive offset filter on and off. The picture is coded as GBR in full range, so
 * its luma plane is the green channel unchanged and no colour conversion blurs the comparison.
 */
#include <gtest/gtest.h>
#include <libde265/de265.h>

#include <cmath>

#include "common/pimage/image/dib.h"
#include "plugin/decoder/hevc_item.h"
#include "plugin/decoder/item_catalog.h"
#include "tests/support/hevc_items.h"

namespace ovk::heic {
namespace {

using namespace test;

constexpr int kSide = 128;

Bytes LumaFromLibraryAlone(const Bytes& stream, bool withOffsetFilter) {
    de265_decoder_context* decoder = de265_new_decoder();
    // The library's parameter disables the filter, hence the negation.
    de265_set_parameter_bool(decoder, DE265_DECODER_PARAM_DISABLE_SAO, !withOffsetFilter);
    de265_push_data(decoder, stream.data(), static_cast<int>(stream.size()), 0, nullptr);
    de265_flush_data(decoder);
    // Ends with the first picture, or when the decoder has nothing more to do.
    for (int more = 1; more && !de265_peek_next_picture(decoder);) de265_decode(decoder, &more);
    int stride = 0;
    const BYTE* row = de265_get_image_plane(de265_get_next_picture(decoder), 0, &stride);
    Bytes luma;
    // Rows are copied singly because the stride may exceed the width, and before the decoder,
    // which owns the plane, is freed.
    for (int y = 0; y < kSide; ++y, row += stride) luma.insert(luma.end(), row, row + kSide);
    de265_free_decoder(decoder);
    return luma;
}

TEST(HevcPlanes, LeaveEveryFilterOfTheStreamInForce) {
    const HeifItem item = EncodeHevcItem(
        1, {.width = kSide, .height = kSide, .matrix = kGbr, .fullRange = true, .quantizer = 30}, [](int x, int y) {
            // Hard edges between 200 and 30, coarsely quantized, give the filter something to
            // correct.
            return std::array{std::sin(x * y / 90.0) > 0 ? 200 : 30, x, y};
        });
    const ItemCatalog catalog(HeifFile{.items = {item}}.Write());
    WorkBudget budget;
    const CDIBPtr image = DecodeHEVCItem(*catalog.FindPage(0), item.data, {}, budget);
    Bytes green;
    // The bitmap's rows run from the bottom up, the library's from the top down.
    for (int row = kSide - 1; row >= 0; --row) {
        for (int x = 0; x < kSide; ++x) green.push_back(image->GetRow(row)[3 * x + 1]);
    }
    const Bytes stream = MakeHevcStream(*catalog.FindPage(0), item.data);
    EXPECT_TRUE(green == LumaFromLibraryAlone(stream, true));
    // Shows that the filter matters for this picture; without this the match above would prove
    // little.
    EXPECT_FALSE(green == LumaFromLibraryAlone(stream, false));
}

}  // namespace
}  // namespace ovk::heic
