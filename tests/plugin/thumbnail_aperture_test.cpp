/*
 * Checks which clean apertures on a thumbnail item take effect, by decoding a 64 x 48 thumbnail of
 * a 96 x 72 page and comparing it with a computed picture. The source pixels encode their own
 * position, so a shifted window shows up as shifted colours. An aperture that exceeds the
 * thumbnail in either dimension has to leave the picture as it was.
 */
#include "tests/plugin/plugin_test.h"

namespace ovk::test {
namespace {

using ThumbnailAperture = PlugInTest;

TEST_F(ThumbnailAperture, IsKeptUnlessItIsLargerThanTheThumbnail) {
    const struct {
        Bytes aperture;
        int shift;  // Of the window to the right; none when the aperture is dropped.
    } cases[] = {
        {CleanApertureBox(64, 48, 4, 0), 4},
        {CleanApertureBox(64, 48, -6, 0), -6},
        {CleanApertureBox(65, 48, 4, 0), 0},
        {CleanApertureBox(64, 49, 4, 0), 0},
    };
    for (const auto& c : cases) {
        const HeifFile file{.items = {PositionItem(1, 96, 72), With(PositionItem(2), {c.aperture})},
                            .references = {{"thmb", 2, {1}}}};
        EXPECT_TRUE(SameImage(Decode(file, {.mode = kThumbnail}).image,
                              Expected(64, 48,
                                       [&](int x, int y) {
                                           // Output column x shows source column x + shift, and
                                           // columns from outside the source are empty. With shift
                                           // 4, column 0 shows source column 4 and columns 60 to
                                           // 63 are empty; with -6, columns 0 to 5 are.
                                           const int from = x + c.shift;
                                           return from >= 0 && from < 64 ? Rgba{from, y, 255} : Rgba{};
                                       })))
            << &c - cases;
    }
}

}  // namespace
}  // namespace ovk::test
