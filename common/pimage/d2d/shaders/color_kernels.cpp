// The kernels that go by a pixel's own colour.
#include <cmath>

#include "common/pimage/d2d/looks/look_images.h"
#include "common/pimage/d2d/shaders/color_math.h"
#include "common/pimage/d2d/shaders/kernels.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk::shaders {
namespace {

// A colour cube laid out in a texture as tiles.
class TiledCube {
public:
    // The constructor works out where each blue level's tile starts, so that a lookup needs no
    // division. With 16 levels and 4 tiles across, blue level 6 starts at x = 6 % 4 * 16 = 32, y =
    // 6 / 4 * 16 = 16.
    TiledCube(const Surface& texture, int levels, int tilesAcross) : m_texture(texture) {
        // A cube that claims more than its texture has reads the texture's edge.
        m_last = std::clamp(levels, 1, texture.Width()) - 1;
        tilesAcross = std::clamp(tilesAcross, 1, texture.Width());
        // There is one origin more than there are levels, and it repeats the last tile. Full blue
        // lies on level m_last, and its upper neighbour must still find an entry.
        for (int blue = 0; blue <= m_last + 1; ++blue) {
            const int tile = std::min(blue, m_last);
            m_tileOrigins.push_back({tile % tilesAcross * (m_last + 1), tile / tilesAcross * (m_last + 1)});
        }
    }

    // Blends the eight corners of the cell: four mixes along red, two along green, then one along
    // blue.
    Color Trilinear(Color color) const {
        const Cell cell = Locate(color);
        const auto alongRed = [&](int green, int blue) {
            return Mix(Corner(cell, {0, green, blue}), Corner(cell, {1, green, blue}), cell.fraction[0]);
        };
        const auto alongGreen = [&](int blue) { return Mix(alongRed(0, blue), alongRed(1, blue), cell.fraction[1]); };
        return Mix(alongGreen(0), alongGreen(1), cell.fraction[2]);
    }

    // A grey is mixed from grey entries alone.
    Color Tetrahedral(Color color) const {
        const Cell cell = Locate(color);
        // Three compare-and-swaps put the axes in order of falling fraction. Fractions of 0.2, 0.7
        // and 0.5 give green, blue, red.
        int first = 0, second = 1, third = 2;
        if (cell.fraction[first] < cell.fraction[second]) std::swap(first, second);
        if (cell.fraction[second] < cell.fraction[third]) std::swap(second, third);
        if (cell.fraction[first] < cell.fraction[second]) std::swap(first, second);

        Index step{};
        Color corner = Corner(cell, step);
        Color result = corner;
        // Walks from the lowest corner to the opposite one, an axis at a time, so four entries are
        // read instead of eight. In that example they weigh 0.3, 0.2, 0.3 and 0.2. Equal fractions
        // cancel the two corners between.
        for (const int axis : {first, second, third}) {
            step[axis] = 1;
            const Color next = Corner(cell, step);
            result += (next - corner) * cell.fraction[axis];
            corner = next;
        }
        return result;
    }

private:
    using Index = std::array<int, 3>;

    struct Cell {
        Index lowest;
        Color fraction;
    };

    // Splits a colour into a cell and a position within it: with 16 levels, 0.5 becomes 7.5, so
    // level 7 and fraction 0.5. Clamping first keeps the levels within 0 to m_last, and NaN
    // becomes 0.
    Cell Locate(Color color) const {
        Cell cell{{}, ClampToUnit(color) * static_cast<float>(m_last)};
        for (int axis = 0; axis < 3; ++axis) {
            cell.lowest[axis] = static_cast<int>(cell.fraction[axis]);
            cell.fraction[axis] -= static_cast<float>(cell.lowest[axis]);
        }
        return cell;
    }

    Color Corner(const Cell& cell, Index step) const {
        const POINT origin = m_tileOrigins[cell.lowest[2] + step[2]];
        // Without the limit, a step past the last red or green level would read from a
        // neighbouring tile.
        return m_texture.At(origin.x + std::min(cell.lowest[0] + step[0], m_last),
                            origin.y + std::min(cell.lowest[1] + step[1], m_last));
    }

    // Held by reference, so the surface must outlive the cube.
    const Surface& m_texture;
    // The highest level on each axis, one less than their number.
    int m_last;
    std::vector<POINT> m_tileOrigins;
};

void MapThroughCube(const ShaderCall& call, int levels, int tilesAcross, const RECT& tile, Surface& output) {
    const TiledCube cube(*call.slots[1], levels, tilesAcross);
    ShadePixels<1>(call.slots, tile, output, [&](Color source) { return cube.Trilinear(source); });
}

}  // namespace

void ShadeSolidColor(const ShaderCall& call, const RECT& tile, Surface& output) {
    const auto solid = call.GetConstants<Color>();
    // The constant's alpha serves only as the share of the blend, since ShadePixels restores the
    // source's own.
    ShadePixels<1>(call.slots, tile, output, [&](Color source) { return Mix(source, solid, solid[kAlpha]); });
}

void ShadeColorTable(const ShaderCall& call, const RECT& tile, Surface& output) {
    const auto table = call.GetConstants<ColorTableConstants>();
    MapThroughCube(call, platform::Saturate(table.tileSize), platform::Saturate(table.tilesAcross), tile, output);
}

void ShadePhotoEffect(const ShaderCall& call, const RECT& tile, Surface& output) {
    MapThroughCube(call, looks::kCubeLevels, looks::kTilesAcross, tile, output);
}

void ShadeSkinTune(const ShaderCall& call, const RECT& tile, Surface& output) {
    constexpr int kSmoothing = 0, kGlow = 1, kBell = 2;
    // A difference in luminance this large is a feature, not a blemish, and lies at the end of the bell.
    constexpr float kFeatureContrast = 0.6f;
    constexpr float kGlowGain = 0.4f;

    // One texture does two jobs: its red and green hold the cube of weights, and the blue of its
    // top row holds the bell.
    const Surface& texture = *call.slots[2];
    const TiledCube cube(texture, kSkinCubeLevels, kSkinCubeLevels);
    // With 256 columns this is 425 per unit of contrast, so a difference of 0.2 reads column 85.
    const float columnsPerContrast = static_cast<float>(texture.Width() - 1) / kFeatureContrast;
    ShadePixels<2>(call.slots, tile, output, [&](Color source, Color smoothed) {
        const Color weights = cube.Tetrahedral(source);
        const int column = platform::SaturateRound(std::abs(Luma(smoothed - source)) * columnsPerContrast);
        const Color tuned = Mix(source, smoothed, weights[kSmoothing] * texture.At(column, 0)[kBell]);
        // The glow lifts middle tones most and leaves 0 and 1 alone: at full weight, 0.5 becomes
        // 0.5 + 0.25 * 0.4 = 0.6.
        return tuned + tuned * (1.0f - tuned) * (weights[kGlow] * kGlowGain);
    });
}

}  // namespace ovk::shaders
