// The develop hands each noise-reduction setting and switch to its own field of the denoiser's record.
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

// The expected picture comes from the denoiser itself, run on a record filled by hand, so a
// setting that is lost or lands in another field shows as a difference between the two pictures.
TEST(NoiseReductionRecord, CarriesEachSettingInItsOwnField) {
    // The third, fourth and fifth rows give the four amounts and the threshold five different
    // values, so that swapping two of them changes the record. The fifth alone leaves full scale,
    // and the last three each turn on one switch.
    const struct {
        double luma, lumaStrength, color, preserve, threshold;
        std::array<bool, 3> switches;
        double scale;
    } cases[] = {
        {0.6, 1.0, 0.0, 0.0, 0.5, {}, 1.0},
        {0.0, 1.0, 0.7, 0.0, 0.5, {}, 1.0},
        {0.3, 0.55, 0.8, 0.0, 0.5, {}, 1.0},
        {0.5, 0.8, 0.2, 0.7, 0.25, {}, 1.0},
        {0.45, 0.9, 0.15, 0.6, 0.8, {}, 0.5},
        {0.4, 1.0, 0.1, 0.0, 0.5, {true, false, false}, 1.0},
        {0.1, 1.0, 0.4, 0.0, 0.5, {false, true, false}, 1.0},
        {0.3, 1.0, 0.3, 0.6, 0.3, {false, false, true}, 1.0},
    };
    const CDIBPtr source = SceneImage(48, 36, PixelFormat::BGR24);
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "luma " << each.luma << ", colour " << each.color << ", preserve "
                                        << each.preserve << ", scale " << each.scale);
        CDevelopParams params;
        CDevelopNoiseReductionParams& noise = params.NoiseReduction;
        noise.Active = 1;
        noise.Luma = each.luma;
        noise.LumaStrength = each.lumaStrength;
        noise.Color = each.color;
        noise.PreserveDetail = each.preserve;
        noise.PreserveDetailThreshold = each.threshold;
        CDevelopRenderContext context;
        // The position in the array carries the meaning: 0 is the luma detail, 1 the colour detail
        // and 2 the detail mask, as the record below spells out.
        context.forceNoise = each.switches;
        context.renderScale = each.scale;

        CPyramidNLMDenoiseParams record;
        record.m_scale = static_cast<float>(each.scale);
        record.m_lumaAmount = static_cast<float>(each.luma);
        record.m_lumaStrength = static_cast<float>(each.lumaStrength);
        record.m_colorAmount = static_cast<float>(each.color);
        // No column stands for the colour strength; the develop is expected to leave it at 1
        // whatever the other settings are.
        record.m_colorStrength = 1.0f;
        record.m_showLumaDetail = each.switches[0];
        record.m_showColorDetail = each.switches[1];
        record.m_showDetailMask = each.switches[2];
        record.m_preserveDetail = static_cast<float>(each.preserve);
        record.m_preserveDetailThreshold = static_cast<float>(each.threshold);
        const CDIBPtr expected = CPyramidNLMDenoise().Run(source, record);
        ASSERT_TRUE(expected);
        // Without this, a row whose denoising does nothing would pass even if the develop skipped
        // the denoiser.
        ASSERT_FALSE(SameImage(expected, source));
        EXPECT_TRUE(SameImage(Develop(source, params, context), expected));
    }
}

}  // namespace
}  // namespace ovk::test
