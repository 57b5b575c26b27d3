#include "tests/plugin/plugin_test.h"

namespace ovk::test {
namespace {

using Grid = PlugInTest;

TEST_F(Grid, TilesThatAreNotSquareGoToColumnTimesWidthAndRowTimesHeight) {
    const auto part = [](std::uint32_t id, int left, int top, int width, int height) {
        return EncodeHevcItem(id, {.width = width, .height = height, .chroma = Chroma::Quarter}, [=](int x, int y) {
            return std::array{((x + left) * 3 + (y + top) * 5) & 255, 4 * (x + left), 6 * (y + top)};
        });
    };
    const struct {
        int columns, rows;
        SIZE tile;
    } cases[] = {{2, 2, {32, 16}}, {2, 3, {16, 32}}};
    for (const auto& [columns, rows, tile] : cases) {
        SCOPED_TRACE(testing::Message() << tile.cx << 'x' << tile.cy);
        const int width = columns * tile.cx, height = rows * tile.cy;
        HeifFile grid{.items = {GridItem(1, columns, rows, width, height)}, .references = {{"dimg", 1, {}}}};
        for (int i = 0; i < columns * rows; ++i) {
            const std::uint32_t id = 2 + i;
            grid.references[0].to.push_back(id);
            grid.items.push_back(Hidden(part(id, i % columns * tile.cx, i / columns * tile.cy, tile.cx, tile.cy)));
        }
        EXPECT_TRUE(SameImage(Decode(grid).image, Decode({.items = {part(1, 0, 0, width, height)}}).image));
    }
}

}  // namespace
}  // namespace ovk::test
