// JPEG items, from the built module through the built standard decoder plug-in.
#include <dlfcn.h>

#include <cstdlib>

#include "companions/host/client/plugin_client.h"
#include "tests/support/box_writer.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/sandbox.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

HeifItem JpegItem(std::uint32_t id, int width, int height, PixelFormat format) {
    return {id, "jpeg", EncodeJpeg(NoiseImage(width, height, format, id)), {SpatialExtentBox(width, height)}};
}

// Runs the decode in a separate process. A non-zero exit status gives an empty pointer. The paths
// are quoted for the shell but `options` is not, so it can be empty or hold several arguments.
CDIBPtr DecodeWithHost(const HeifFile& heif, const std::string& options = "") {
    const ScratchFolder folder;
    const Bytes bytes = heif.Write();
    const std::string in = folder.Write("in.heic", std::string(bytes.begin(), bytes.end()));
    const std::string out = folder.Path() / "out.bmp";
    const std::string command = "'" HOST_PROGRAM "' decode '" + in + "' '" + out + "' " + options + " >/dev/null";
    return std::system(command.c_str()) == 0 ? LoadBmp(out) : CDIBPtr();
}

// Empty if the decode answers kInvalidFile.
CDIBPtr DecodeToFit(const host::PlugInClient& plugIn, const HeifFile& heif, DWORD side) {
    IDPDecodeParams params{.wantedWidth = side, .wantedHeight = side, .mode = 1};
    IDPDecodeResult result{};
    const int code = plugIn.PageDecode(plugIn.Open(heif.Write()).get(), &params, &result);
    // Ties the code to the image: a decode with a bitmap must answer kSuccess and one without must
    // answer kInvalidFile, so any other failure code fails the calling test even where it expects
    // no picture.
    EXPECT_EQ(code, result.dib ? kSuccess : kInvalidFile);
    return result.dib ? CDIBFactory::GetDIBFromHGLOBAL(result.dib) : CDIBPtr();
}

TEST(JpegItems, PagesTilesAndThumbnailsHaveTheLibrarysOwnPixels) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::Gray8}) {
        // Item 1 is the page, since `primary` defaults to 1, and the reference from 2 to 1 makes
        // the 17 x 11 item its thumbnail.
        const HeifFile photo{.items = {JpegItem(1, 67, 45, format), JpegItem(2, 17, 11, format)},
                             .references = {{"thmb", 2, {1}}}};
        EXPECT_TRUE(SameImage(DecodeWithHost(photo), ReferenceDecodeJpeg(photo.items[0].data)));
        EXPECT_TRUE(SameImage(DecodeWithHost(photo, "--thumbnail"), ReferenceDecodeJpeg(photo.items[1].data)));
    }
    // The grid payload is version and flags of 0, rows minus one (0), columns minus one (1), then
    // the output size. With flags 0 the two sizes have 16 bits, and 64 x 24 is exactly two 32 x 24
    // tiles side by side.
    const HeifItem oneByTwo{1, "grid", Concat({U16(0), U8(0), U8(1), U16(64), U16(24)}), {SpatialExtentBox(64, 24)}};
    const HeifFile grid{
        .items = {oneByTwo, JpegItem(2, 32, 24, PixelFormat::BGR24), JpegItem(3, 32, 24, PixelFormat::Gray8)},
        .references = {{"dimg", 1, {2, 3}}}};
    const CDIBPtr picture = DecodeWithHost(grid);
    ASSERT_TRUE(picture);
    // Tiles are placed in the order of the `dimg` targets, so item 2 fills columns 0 to 31 and
    // item 3 columns 32 to 63. One is colour and the other grey, so a single picture has to take
    // both layouts.
    EXPECT_TRUE(SameImage(Window(picture, {0, 0, 32, 24}), ReferenceDecodeJpeg(grid.items[1].data)));
    EXPECT_TRUE(SameImage(Window(picture, {32, 0, 64, 24}), ReferenceDecodeJpeg(grid.items[2].data)));
}

TEST(JpegItems, AWantedSizeIsHonouredUnlessThePictureIsCropped) {
    const host::PlugInClient plugIn;
    HeifFile heif{.items = {JpegItem(1, 80, 60, PixelFormat::BGR24)}};
    // The aspect ratio is kept: the width limits the scale to 28 / 80 = 0.35, and 60 * 0.35 = 21.
    EXPECT_EQ(DecodeToFit(plugIn, heif, 28)->GetSize(), (SIZE{28, 21}));

    // Four fractions: width 40/1, height 20/1 and both offsets 0/1. A zero offset centres the
    // window, so it starts at ((80 - 40) / 2, (60 - 20) / 2) = (20, 20), which is the rectangle
    // cut from the reference below.
    const Bytes aperture = MakeBox("clap", {U32(40), U32(1), U32(20), U32(1), U32(0), U32(1), U32(0), U32(1)});
    const CDIBPtr centre = Window(ReferenceDecodeJpeg(heif.items[0].data), {20, 20, 60, 40});
    const HeifFile identity{.primary = 2,
                            .items = {heif.items[0], {2, "iden", {}, {SpatialExtentBox(80, 60), aperture}}},
                            .references = {{"dimg", 2, {1}}}};
    // The crop comes back at its full 40 x 20 although 28 was asked for, first with the aperture
    // on a derived `iden` item and then on the JPEG item itself.
    EXPECT_TRUE(SameImage(DecodeToFit(plugIn, identity, 28), centre));
    heif.items[0].properties.push_back(aperture);
    EXPECT_TRUE(SameImage(DecodeToFit(plugIn, heif, 28), centre));

    // Write takes the lengths from the shortened data, so the boxes stay consistent and only the
    // JPEG stream is cut off.
    heif.items[0].data.resize(heif.items[0].data.size() / 2);
    EXPECT_FALSE(DecodeToFit(plugIn, heif, 0));
}

TEST(JpegItems, TheModuleTakesItsSiblingWithItEachTimeItIsUnloaded) {
    const std::filesystem::path module = host::DefaultPlugInPath();
    const auto isLoaded = [](const std::filesystem::path& file) {
        // RTLD_NOLOAD answers without loading anything: the handle is null unless the file is
        // already in the process. A handle that is found counts as one more reference, so it goes
        // to a LoadedModule instead of being compared directly.
        return platform::LoadedModule(static_cast<HMODULE>(dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD))) != nullptr;
    };
    // Repeated so that loading is also tried after an unload. The client and the picture are
    // temporaries that die with the first statement, which is why the checks after it can expect
    // nothing to be left.
    for (int run = 0; run < 3; ++run) {
        EXPECT_TRUE(DecodeToFit(host::PlugInClient(), {.items = {JpegItem(1, 16, 16, PixelFormat::Gray8)}}, 8));
        EXPECT_FALSE(isLoaded(module));
        EXPECT_FALSE(isLoaded(module.parent_path() / "StandardDecoder.vxp"));
        EXPECT_EQ(platform::LiveGlobalBlockCount() + platform::LiveGdiObjectCount(), 0u);
    }
}

}  // namespace
}  // namespace ovk::test
