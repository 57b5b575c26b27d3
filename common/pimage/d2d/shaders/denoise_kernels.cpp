// Both kernels take weighted means over a square of neighbours, of luma and of chroma apart.
#include <cmath>

#include "common/pimage/d2d/shaders/color_math.h"
#include "common/pimage/d2d/shaders/kernels.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk::shaders {
namespace {

// Close to exp(-x), and 0 from 8 on.
float Decay(float x) {
    float value = std::max(0.0f, 1.0f - x * 0.125f);
    value *= value;
    value *= value;
    return value * value;
}

// A tile and a margin as planes of luma and colour differences. The planes are flat, so that a neighbour is a fixed
// step away and each loop runs over all rows at once; what the loops compute in the margins is not used.
class TileMeans {
public:
    using Plane = std::vector<float>;

    TileMeans(const Surface& source, const RECT& tile, int margin)
        : m_source(source), m_tile(tile), m_area(InflateRect(tile, margin, margin)), m_pitch(RectWidth(m_area)) {
        const std::size_t size = m_pitch * RectHeight(m_area);
        for (Plane* plane : {&m_luma, &m_blue, &m_red, &m_lumaSum, &m_blueSum, &m_redSum, &m_lumaDistance,
                             &m_colorDistance, &m_scratch}) {
            plane->resize(size);
        }
        m_lumaWeight = m_colorWeight = Plane(size, 1.0f);
        for (int y = m_area.top; y < m_area.bottom; ++y) {
            for (int x = m_area.left; x < m_area.right; ++x) {
                const Color color = Straight(source.At(x, y));
                const std::ptrdiff_t i = IndexOf(x, y);
                m_luma[i] = Luma(color);
                m_blue[i] = color[2] - m_luma[i];
                m_red[i] = color[0] - m_luma[i];
            }
        }
    }

    // Adds to every pixel's means its neighbour at that offset, and the one opposite: the two share their weights.
    // Likeness is judged over 3 x 3 patches, or else pixel against pixel.
    void AddPair(POINT offset, bool overPatches, float lumaFalloff, float colorFalloff, float weight) {
        const std::ptrdiff_t step = offset.y * m_pitch + offset.x;
        const std::ptrdiff_t count = std::ssize(m_luma) - step;
        for (std::ptrdiff_t i = 0; i < count; ++i) m_lumaDistance[i] = Square(m_luma[i + step] - m_luma[i]);
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            m_colorDistance[i] = 0.5f * (Square(m_blue[i + step] - m_blue[i]) + Square(m_red[i + step] - m_red[i]));
        }
        if (overPatches) {
            SumPatches(m_lumaDistance);
            SumPatches(m_colorDistance);
        }

        Weigh(m_lumaDistance, lumaFalloff, weight, step, m_lumaWeight);
        Accumulate(m_luma, step, m_lumaSum);
        Weigh(m_colorDistance, colorFalloff, weight, step, m_colorWeight);
        Accumulate(m_blue, step, m_blueSum);
        Accumulate(m_red, step, m_redSum);
    }

    void Write(float lumaShare, float colorShare, Surface& output) const {
        for (int y = m_tile.top; y < m_tile.bottom; ++y) {
            for (int x = m_tile.left; x < m_tile.right; ++x) {
                const std::ptrdiff_t i = IndexOf(x, y);
                const float luma = lumaShare * m_lumaSum[i] / m_lumaWeight[i];
                const float blue = colorShare * m_blueSum[i] / m_colorWeight[i];
                const float red = colorShare * m_redSum[i] / m_colorWeight[i];
                const float green = -(red * kLumaRed + blue * kLumaBlue) / kLumaGreen;
                const Color source = m_source.At(x, y);
                *output.Pixel(x, y) = source + Color{luma + red, luma + green, luma + blue, 0.0f} * source[kAlpha];
            }
        }
    }

private:
    static float Square(float value) { return value * value; }

    std::ptrdiff_t IndexOf(int x, int y) const { return (y - m_area.top) * m_pitch + (x - m_area.left); }

    void SumPatches(Plane& plane) {
        static_assert(kNlmPatchRadius == 1);
        const std::ptrdiff_t size = std::ssize(plane), pitch = m_pitch;
        for (std::ptrdiff_t i = 1; i < size - 1; ++i) m_scratch[i] = plane[i - 1] + plane[i] + plane[i + 1];
        for (std::ptrdiff_t i = pitch; i < size - pitch; ++i) {
            plane[i] = m_scratch[i - pitch] + m_scratch[i] + m_scratch[i + pitch];
        }
    }

    // Leaves in m_scratch the weight between each pixel and the one `step` further on.
    void Weigh(const Plane& distance, float falloff, float weight, std::ptrdiff_t step, Plane& totals) {
        const std::ptrdiff_t count = std::ssize(distance) - step;
        for (std::ptrdiff_t i = 0; i < count; ++i) m_scratch[i] = weight * Decay(distance[i] * falloff);
        for (std::ptrdiff_t i = step; i < count; ++i) totals[i] += m_scratch[i] + m_scratch[i - step];
    }

    // The sums are of differences from the pixel itself.
    void Accumulate(const Plane& values, std::ptrdiff_t step, Plane& sums) const {
        for (std::ptrdiff_t i = step, count = std::ssize(values) - step; i < count; ++i) {
            sums[i] +=
                m_scratch[i] * (values[i + step] - values[i]) + m_scratch[i - step] * (values[i - step] - values[i]);
        }
    }

    const Surface& m_source;
    RECT m_tile;
    RECT m_area;
    std::ptrdiff_t m_pitch;
    Plane m_luma, m_blue, m_red;
    Plane m_lumaSum, m_blueSum, m_redSum;
    Plane m_lumaWeight, m_colorWeight;
    Plane m_lumaDistance, m_colorDistance, m_scratch;
};

// One of each opposite pair in the square: the one that comes later in reading order.
template <class Visit>
void ForEachPair(int radius, Visit visit) {
    for (int y = 0; y <= radius; ++y) {
        for (int x = y == 0 ? 1 : -radius; x <= radius; ++x) visit(POINT{x, y});
    }
}

}  // namespace

void ShadeDenoiseNlm(const ShaderCall& call, const RECT& tile, Surface& output) {
    const auto constants = call.GetConstants<NlmConstants>();
    TileMeans means(*call.slots[0], tile, kNlmSearchRadius + kNlmPatchRadius);
    ForEachPair(kNlmSearchRadius, [&](POINT offset) {
        means.AddPair(offset, true, constants.lumaFalloff, constants.colorFalloff, 1.0f);
    });
    means.Write(constants.lumaShare, constants.colorShare, output);
}

void ShadeDenoiseSwa(const ShaderCall& call, const RECT& tile, Surface& output) {
    const auto constants = call.GetConstants<SwaConstants>();
    const int radius = platform::SaturateCeil(constants.radius);
    const float deviation = constants.radius * constants.spread;
    TileMeans means(*call.slots[0], tile, radius);
    ForEachPair(radius, [&](POINT offset) {
        const auto squaredDistance = static_cast<float>(offset.x * offset.x + offset.y * offset.y);
        means.AddPair(offset, false, 1.0f / constants.lumaTolerance, 1.0f / constants.colorTolerance,
                      std::exp(-0.5f * squaredDistance / (deviation * deviation)));
    });
    means.Write(constants.lumaShare, constants.colorShare, output);
}

}  // namespace ovk::shaders
