// The fixture of the tests that load the built module.
#pragma once

#include <gmock/gmock.h>

#include <cstring>

#include "companions/host/client/plugin_client.h"
#include "tests/support/hevc_items.h"
#include "tests/support/test_images.h"

namespace ovk::test {

enum Mode : DWORD { kThumbnail = 0, kScaledPage = 1, kEitherUnscaled = 3, kEither = 4, kPage = 6 };

struct Decoded {
    // The result of a Decode that was given no image, so a failed Open shows up here without a
    // separate check.
    int result = kOpenFailed;
    CDIBPtr image;
};

// A picture whose decoded pixels say where they were: red is x, green is y, and blue is `mark`.
inline HeifItem PositionItem(std::uint32_t id, int width = 64, int height = 48, int mark = 255) {
    // With the GBR matrix the three planes carry green, blue and red, hence the order y, mark, x.
    // The pixel at (10, 20) comes out as red 10, green 20 and blue `mark`.
    return EncodeHevcItem(id, {.width = width, .height = height, .matrix = kGbr, .fullRange = true},
                          [mark](int x, int y) {
                              return std::array{y, mark, x};
                          });
}

inline HeifItem With(HeifItem item, const std::vector<Bytes>& properties) {
    // The new boxes go after the item's own, and Write keeps that order in the associations, where
    // it matters for properties that transform the picture.
    item.properties.insert(item.properties.end(), properties.begin(), properties.end());
    return item;
}

inline HeifItem Hidden(HeifItem item) {
    item.hidden = true;
    return item;
}

// Lets a test use one encoded picture many times without running the encoder again; the ID is not
// part of the encoded data.
inline HeifItem Renumbered(HeifItem item, std::uint32_t id) {
    item.id = id;
    return item;
}

// A 24-bit image of the given 8-bit colours.
inline CDIBPtr Expected(int width, int height, const std::function<Rgba(int x, int y)>& color) {
    return PaintImage(width, height, PixelFormat::BGR24, [&](int x, int y) {
        const Rgba pixel = color(x, y);
        return UnitColor{pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, 1};
    });
}

class PlugInTest : public testing::Test {
protected:
    host::PlugInClient::Image Open(const HeifFile& file) const { return plugIn.Open(file.Write()); }

    Decoded Decode(DecodeImg* image, const IDPDecodeParams& params = {.mode = kPage}) const {
        if (!image) return {};
        IDPDecodeResult result{};
        const int code = plugIn.PageDecode(image, &params, &result);
        // Checked on every decode of an open image: there is a bitmap exactly when the code is
        // kSuccess.
        EXPECT_EQ(result.dib != nullptr, code == kSuccess);
        return {code, result.dib ? CDIBFactory::GetDIBFromHGLOBAL(result.dib) : CDIBPtr()};
    }

    Decoded Decode(const HeifFile& file, const IDPDecodeParams& params = {.mode = kPage}) const {
        // The opened image is a temporary that lives until the end of this statement, so the raw
        // pointer stays valid for the whole decode.
        return Decode(Open(file).get(), params);
    }

    SIZE PageSize(DecodeImg* image, int page = 0) const {
        IDPPageInfo info{};
        // `info` starts zeroed, so that a refused page does not lead to reading indeterminate
        // values.
        EXPECT_EQ(plugIn.GetPageInfo(image, page, &info), kSuccess);
        return {static_cast<LONG>(info.width), static_cast<LONG>(info.height)};
    }

    const host::PlugInClient plugIn;
};

}  // namespace ovk::test
