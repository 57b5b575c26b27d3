/*
 * Pins the numbers by which filter classes are identified. One table pairs each class with its own
 * type, its display name and the request that builds it. The first test asks a fresh object of
 * each class for its type and name numbers. The second sends the request numbers through
 * CreateFilter and compares the class of the result, then checks that the other numbers in a range
 * around them build nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <typeinfo>

#include "common/pimage/d2d/add_color.h"
#include "common/pimage/d2d/color_lut.h"
#include "common/pimage/d2d/cpu/gradient_map.h"
#include "common/pimage/d2d/cpu/grain.h"
#include "common/pimage/d2d/cpu/variable_blur.h"
#include "common/pimage/d2d/dehaze.h"
#include "common/pimage/d2d/nlm/pyramid_nlm_denoise.h"
#include "common/pimage/d2d/photo_effect.h"
#include "common/pimage/d2d/skin_tune.h"
#include "common/pimage/develop/corrections/demosaic/demosaic.h"
#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "common/pimage/develop/corrections/lens/vignette_correction.h"
#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "common/pimage/develop/corrections/red_eye/red_eye.h"
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/develop/render/develop_processor.h"
#include "common/pimage/develop/retouch/outside_in.h"
#include "common/pimage/develop/retouch/repair_brush.h"
#include "common/pimage/develop/retouch/texture.h"
#include "common/pimage/filters/basic/add_noise.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/basic/gamma.h"
#include "common/pimage/filters/basic/sobel.h"
#include "common/pimage/filters/color/channel_mixer.h"
#include "common/pimage/filters/color/colorize.h"
#include "common/pimage/filters/color/hsl_shift.h"
#include "common/pimage/filters/color/rgb_gains.h"
#include "common/pimage/filters/color/saturation.h"
#include "common/pimage/filters/color/split_tone.h"
#include "common/pimage/filters/denoise/hybrid_noise_removal.h"
#include "common/pimage/filters/denoise/pyramid_noise_removal.h"
#include "common/pimage/filters/distort/antialias_around_circle.h"
#include "common/pimage/filters/distort/bulge.h"
#include "common/pimage/filters/distort/scattered_tiles.h"
#include "common/pimage/filters/distort/shear.h"
#include "common/pimage/filters/distort/swirl.h"
#include "common/pimage/filters/distort/waves.h"
#include "common/pimage/filters/distort/weave.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/filters/geometry/perspective_correction.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/filters/sharpen/unsharp_mask.h"
#include "common/pimage/filters/stylize/crosshatch.h"
#include "common/pimage/filters/stylize/emboss.h"
#include "common/pimage/filters/stylize/median.h"
#include "common/pimage/filters/stylize/oil_paint.h"
#include "common/pimage/filters/stylize/posterize.h"
#include "common/pimage/filters/stylize/solarize.h"
#include "common/pimage/filters/stylize/threshold.h"

namespace ovk {
namespace {

// A filter class with the number by which it knows itself, the number of its display name among the host's strings,
// and the number of a worker's request that builds it (0 for none).
struct Known {
    // Used only to label failures, since several rows share the same numbers.
    const char* name;
    // Builds a new object on each call, so no state passes from one test to the other.
    std::function<std::unique_ptr<CImageFilter>()> make;
    // Not a unique key: several classes answer 0, among them EdgeDetect, Gamma and Repair.
    int type;
    // May repeat as well: GaussianBlur and VariableBlur both answer 8152, and 8134 serves many
    // classes.
    int nameId;
    // Kept apart from type because the two can differ: PerspectiveCorrection answers type 0 but is
    // built by request 36.
    int workerId;
};

// Turns a class into a table row. The lambda captures nothing and creates the filter only when
// called; its pointer converts to the base pointer that make returns, so Filter must derive from
// CImageFilter and be constructible without arguments.
template <class Filter>
Known Row(const char* name, int type, int nameId, int workerId) {
    return {name, [] { return std::make_unique<Filter>(); }, type, nameId, workerId};
}

// A row with a request number of 0 also makes a claim: unless another row uses its type as a
// request, CreateFilter must refuse that number. Crop has type 55 and request 0, so request 55 has
// to give null. Giving such a class a request therefore means changing its last column here, or
// the second test fails.
const Known kKnown[] = {
    Row<CHSL>("HSL", 1, 8153, 1),
    Row<CSobel>("Sobel", 2, 8167, 2),
    Row<CConvolve>("Convolve", 4, 8142, 4),
    Row<CRipple>("Ripple", 6, 8164, 6),
    Row<CResample>("Resample", 7, 8162, 7),
    Row<CHybridNoiseRemoval>("HybridNoiseRemoval", 9, 8154, 9),
    Row<CGaussianBlur>("GaussianBlur", 10, 8152, 10),
    Row<CSolarize>("Solarize", 11, 8168, 11),
    Row<CCrosshatch>("Crosshatch", 12, 8144, 12),
    Row<CEmboss>("Emboss", 13, 8150, 13),
    Row<CThreshold>("Threshold", 14, 8170, 14),
    Row<COilPaint>("OilPaint", 17, 8156, 17),
    Row<CColorize>("Colorize", 18, 8141, 18),
    Row<CSwirl>("Swirl", 19, 8169, 19),
    Row<CBulge>("Bulge", 20, 8138, 20),
    Row<CFreeAngleRotate>("FreeAngleRotate", 21, 8151, 21),
    Row<CDistortionCorrection>("DistortionCorrection", 22, 8149, 22),
    Row<CRadialWaves>("RadialWaves", 23, 8161, 23),
    Row<CShear>("Shear", 24, 8166, 24),
    Row<CChannelMixer>("ChannelMixer", 26, 8139, 26),
    Row<CSaturation>("Saturation", 29, 8165, 29),
    Row<CAddNoise>("AddNoise", 30, 8135, 30),
    Row<CMedian>("Median", 31, 8155, 31),
    Row<CAntialiasAroundCircle>("AntialiasAroundCircle", 32, 8136, 32),
    Row<CPosterize>("Posterize", 33, 8158, 33),
    Row<CScatteredTiles>("ScatteredTiles", 34, 8186, 34),
    Row<CWeave>("Weave", 35, 8193, 35),
    Row<CPerspectiveCorrection>("PerspectiveCorrection", 0, 8157, 36),
    Row<CPyramidNoiseRemoval>("PyramidNoiseRemoval", 37, 8159, 37),
    Row<CRGB>("RGB", 39, 8163, 39),
    Row<CUnsharpMask>("UnsharpMask", 40, 8134, 40),
    Row<CSplitTone>("SplitTone", 43, 8200, 43),
    Row<CCrop>("Crop", 55, 8206, 0),
    Row<CEdgeDetect>("EdgeDetect", 0, 8196, 0),
    Row<CGamma>("Gamma", 0, 8134, 0),
    Row<CDemosaik>("Demosaik", 25, 8148, 0),
    Row<CVariableBlur>("VariableBlur", 49, 8152, 0),
    Row<CPyramidNLMDenoise>("PyramidNLMDenoise", 51, 8159, 0),
    Row<CDevelopTuningPartIII>("DevelopTuningPartIII", 52, 8134, 0),
    Row<CGradientMap>("GradientMap", 60, 8236, 0),
    Row<CSkinTune>("SkinTune", 63, 8238, 0),
    Row<CDehaze>("Dehaze", 64, 8244, 0),
    Row<CPhotoEffect>("PhotoEffect", 67, 8240, 0),
    Row<CAddColor>("AddColor", 68, 8226, 0),
    Row<CGrain>("Grain", 71, 8888, 0),
    Row<CColorLUT>("ColorLUT", 72, 8890, 0),
    Row<CDevelopProcessor>("DevelopProcessor", 0, 8134, 0),
    Row<CLocalContrastEnhancement>("LocalContrastEnhancement", 0, 8134, 0),
    Row<CVignetteCorrection>("VignetteCorrection", 0, 8134, 0),
    Row<CDNGLensCorrection>("DNGLensCorrection", 0, 8134, 0),
    Row<CDevelopRedEye>("DevelopRedEye", 0, 8134, 0),
    Row<CRepair>("Repair", 0, 8134, 0),
    Row<CRepairBrush>("RepairBrush", 0, 8134, 0),
    Row<CExtractTexture>("ExtractTexture", 0, 8134, 0),
    Row<COutsideIn>("OutsideIn", 0, 8134, 0),
};

TEST(FilterIds, EveryClassAnswersItsTypeAndNameNumbers) {
    for (const Known& known : kKnown) {
        const auto filter = known.make();
        // The expectations do not stop the loop, so one run reports every row that disagrees, each
        // under its name.
        EXPECT_EQ(static_cast<int>(filter->GetFilterType()), known.type) << known.name;
        EXPECT_EQ(filter->GetNameID(), known.nameId) << known.name;
    }
}

TEST(FilterIds, AWorkerRequestBuildsTheClassOfItsNumberAndNothingElse) {
    std::set<int> built;
    for (const Known& known : kKnown) {
        if (known.workerId == 0) continue;
        // Remembers the numbers that have a class; the loop at the end treats all others as
        // unknown.
        built.insert(known.workerId);
        const auto expected = known.make();
        const auto worker = CreateFilter(static_cast<FilterType>(known.workerId));
        // Must stop the test on null, because the pointer is dereferenced next.
        ASSERT_TRUE(worker) << known.name;
        const CImageFilter& made = *worker;
        const CImageFilter& model = *expected;
        // Through a reference to a polymorphic base, typeid gives the class of the object itself.
        // The match is exact, so a class derived from the expected one would fail too.
        EXPECT_EQ(typeid(made), typeid(model)) << known.name;
    }
    // Runs past both ends of the table: below zero, through 0, which no row requests, and beyond
    // 72, the highest type listed. Types without a request, such as 25 for Demosaik, fall in this
    // range and must yield null.
    for (int id = -2; id <= 100; ++id) {
        if (!built.contains(id)) {
            EXPECT_FALSE(CreateFilter(static_cast<FilterType>(id))) << id;
        }
    }
}

}  // namespace
}  // namespace ovk
