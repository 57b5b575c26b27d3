/*
 * Checks that each photo effect index picks the right look-up image. The expected picture comes
 * from running the Direct2D effect directly with an image id from the table, and must equal what
 * the filter draws for the same index.
 */
#include "common/pimage/d2d/effect_run.h"
#include "common/pimage/d2d/effects/effect_photo_effect.h"
#include "common/pimage/d2d/photo_effect.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"

namespace ovk::test {
namespace {

using PhotoEffectLooks = Direct2DTest;

// The look-up image that each photo effect draws through, by index.
constexpr UINT32 kLookImageIds[] = {8852, 8863, 8847, 8850, 8848, 8853, 8855, 8856, 8857, 8858, 8851,
                                    8860, 8861, 8862, 8849, 8854, 8859, 8844, 8864, 8845, 8846};

// `src` drawn through the look-up image `id`, without the filter's own choice of image.
CDIBPtr ThroughImage(const CDIBPtr& src, UINT32 id) {
    using Effect = CD2DEffectPhotoEffect;
    return RunDirect2DEffect(
        src, src->GetSize(),
        [&](const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source) -> ComPtr<ID2D1Effect> {
            ComPtr<ID2D1Effect> effect;
            // The class has to be registered with the factory before the context can create it by
            // its id; the short-circuit skips creation if registration fails.
            if (FAILED(Effect::Register(*wrapper->GetFactory())) ||
                FAILED(wrapper->GetDeviceContext()->CreateEffect(Effect::kClassId, effect))) {
                return nullptr;
            }
            effect->SetValue(Effect::kColorLUTID, id);
            effect->SetInput(0, source);
            return effect;
        });
}

TEST_F(PhotoEffectLooks, EachIndexDrawsThroughItsOwnImage) {
    const CDIBPtr image = SceneImage(32, 24, PixelFormat::BGRA32);
    for (int index = 0; index < std::ssize(kLookImageIds); ++index) {
        CPhotoEffectParams params;
        params.m_effectIndex = index;
        const CDIBPtr expected = ThroughImage(image, kLookImageIds[index]);
        // A failed reference run ends the test here, before a null image can be compared.
        ASSERT_TRUE(expected) << index;
        EXPECT_TRUE(SameImage(CPhotoEffect().Run(image, params), expected)) << index;
    }
}

}  // namespace
}  // namespace ovk::test
