#include <cmath>

#include "common/pimage/d2d/shaders/color_math.h"
#include "common/pimage/d2d/shaders/kernels.h"
#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk::shaders {
namespace {

// Clear scenes have a dark channel almost everywhere, so the darkest channel measures the veil of white.
float DarkChannel(Color color) {
    return std::max(0.0f, std::min({color[0], color[1], color[2]}));
}

}  // namespace

void ShadeDehaze(const ShaderCall& call, const RECT& tile, Surface& output) {
    // Some haze is left, or distance could no longer be seen.
    constexpr float kMostRemoved = 0.7f;
    constexpr float kLeastTransmission = 0.4f;
    constexpr float kSurroundingsShare = 0.35f;

    const float removed = call.GetConstants<float>() * kMostRemoved;
    ShadePixels<3>(call.slots, tile, output, [&](Color source, Color base, Color lowFrequencies) {
        // A light object in clear surroundings is not haze; light surroundings must not blacken a dark one.
        const float local = DarkChannel(base);
        const float veil = local + std::min(0.0f, DarkChannel(lowFrequencies) - local) * kSurroundingsShare;
        const float transmission = std::max(kLeastTransmission, 1.0f - removed * veil);
        return 1.0f - (1.0f - source) / transmission;
    });
}

void ShadeClarity(const ShaderCall& call, const RECT& tile, Surface& output) {
    // Detail is limited to this, so that strong edges get no halo.
    constexpr float kDetailLimit = 0.08f;

    const float amount = call.GetConstants<ClarityConstants>().amount;
    ShadePixels<3>(call.slots, tile, output, [&](Color source, Color blurred, Color mask) {
        const float detail = Luma(source - blurred);
        return source + amount * Luma(mask) * detail * kDetailLimit / (kDetailLimit + std::abs(detail));
    });
}

}  // namespace ovk::shaders
