/*
 * Checks the grey-plane denoiser and its detail view against slow references built from the same
 * pyramid and single-level filter. ReferenceGray works out the settings of each level from
 * strength and blend, filters coarse to fine and merges as it goes, while ReferenceDetail scales
 * the bands and collapses the pyramid once. Both work on a clone of the input, and the tests ask
 * for identical images at 8 and 16 bits.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "common/pimage/d2d/nlm/nlm_level.h"
#include "common/pimage/d2d/nlm/nlm_plane.h"
#include "common/pimage/filters/denoise/image_pyramid.h"
#include "common/pimage/image/dib_factory.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Coarse to fine over a Laplacian pyramid: each level is denoised whole, then merged into the next finer one.
CDIBPtr ReferenceGray(const CDIBPtr& plane, float strength, float blend) {
    const CDIBPtr work = CDIBFactory::CloneDIB(plane);
    const float shorter = static_cast<float>(std::min(plane->GetWidth(), plane->GetHeight()));
    // The factor is 1 / ln 2, so this is the whole part of the base-2 logarithm, held to 1 to 4: a
    // shorter side of 3 gives 1 level, 15 gives 3, and 40 gives 5, cut to 4.
    const int levels = std::clamp(static_cast<int>(std::log(shorter) * 1.442695f), 1, 4);
    CImagePyramid pyramid;
    EXPECT_TRUE(pyramid.BuildLaplacian(work, levels));
    for (int level = levels - 1; level >= 0; --level) {
        const NLMLevelSettings settings{
            .strength = std::min(std::pow(0.15f, static_cast<float>(level)) * strength * strength, 1.0f),
            .blend = level == 0 ? blend : std::min(1.2f * blend, 1.0f),
            .searchRadius = std::max(4.0f * std::sqrt(strength), 2.0f),
            .patchRadius = 2,
            .blockMode = true,
            .blockStep = 1,
            .curve = BlendCurve::Luma,
        };
        if (settings.strength > 0.0f) {
            EXPECT_TRUE(NLMDenoiseLevel(pyramid.GetLevel(level), settings));
        }
        // The merge must follow the filtering of this level, because the next pass filters the
        // finer level with the cleaned coarse one already added to it.
        if (level > 0) {
            EXPECT_TRUE(pyramid.CollapseTop());
        }
    }
    return pyramid.GetLevel(0);
}

// Mid-grey plus five times the finest of three detail bands.
CDIBPtr ReferenceDetail(const CDIBPtr& plane) {
    const CDIBPtr work = CDIBFactory::CloneDIB(plane);
    const bool deep = plane->Is16BitPerSample();
    const int middle = deep ? 32767 : 127, top = deep ? 65535 : 255;
    CImagePyramid pyramid;
    EXPECT_TRUE(pyramid.BuildLaplacian(work, 3));
    for (int level = 0; level < 3; ++level) {
        const CDIBPtr band = pyramid.GetLevel(level);
        // A gain of 0 turns the coarser levels into flat mid-grey. On the finest, an 8-bit 130
        // becomes (130 - 127) x 5 + 127 = 142, and 160 would reach 292 and is clamped to 255.
        const int gain = level == 0 ? 5 : 0;
        for (int y = 0; y < band->GetHeight(); ++y) {
            BYTE* row = band->GetRow(y);
            for (int x = 0; x < band->GetWidth(); ++x) {
                if (deep) {
                    auto* sample = reinterpret_cast<std::uint16_t*>(row) + x;
                    *sample = static_cast<std::uint16_t>(std::clamp((*sample - middle) * gain + middle, 0, top));
                } else {
                    row[x] = static_cast<BYTE>(std::clamp((row[x] - middle) * gain + middle, 0, top));
                }
            }
        }
    }
    return pyramid.Collapse();
}

TEST(NLMPlane, GrayPlanesFollowTheLevelStrengthsBlendsAndSearch) {
    const struct {
        SIZE size;
        float strength, blend;
    } cases[] = {
        {{70, 40}, 1.0f, 0.5f},
        {{70, 40}, 0.6f, 0.9f},
        {{45, 15}, 0.8f, 0.3f},
        {{30, 9}, 1.7f, 0.7f},
        {{9, 7}, 0.9f, 0.6f},
        {{40, 3}, 0.75f, 0.8f},
        {{64, 48}, 2.2f, 0.95f},
        // A shorter side of a power of two takes the level that it begins.
        {{24, 8}, 0.7f, 0.6f},
        {{20, 16}, 1.2f, 0.5f},
    };
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::Gray16}) {
        for (const auto& c : cases) {
            const CDIBPtr plane = NoiseImage(c.size.cx, c.size.cy, format, 7);
            const CDIBPtr denoised = DenoiseGray(plane, {.strength = c.strength, .blend = c.blend}, {}, false);
            ASSERT_TRUE(denoised);
            EXPECT_TRUE(SameImage(denoised, ReferenceGray(plane, c.strength, c.blend)))
                << static_cast<int>(format) << ' ' << &c - cases;
        }
    }
}

TEST(NLMPlane, TheDetailViewIsMidGreyAndFiveTimesTheFinestBand) {
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::Gray16}) {
        const CDIBPtr plane = NoiseImage(33, 21, format, 3);
        EXPECT_TRUE(SameImage(ShowPyramidDetail(plane, true, {}, false), ReferenceDetail(plane)));
    }
}

}  // namespace
}  // namespace ovk::test
