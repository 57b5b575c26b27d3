// The sharpening, colour, stylize and distortion filters. Each should be at least 3 times faster on 8 threads, except
// the scattered tiles, whose order matters.
#include "bench/support/filter_benchmark.h"
#include "common/pimage/filters/color/channel_mixer.h"
#include "common/pimage/filters/color/colorize.h"
#include "common/pimage/filters/color/hsl_shift.h"
#include "common/pimage/filters/color/rgb_gains.h"
#include "common/pimage/filters/color/saturation.h"
#include "common/pimage/filters/color/split_tone.h"
#include "common/pimage/filters/distort/antialias_around_circle.h"
#include "common/pimage/filters/distort/bulge.h"
#include "common/pimage/filters/distort/scattered_tiles.h"
#include "common/pimage/filters/distort/shear.h"
#include "common/pimage/filters/distort/swirl.h"
#include "common/pimage/filters/distort/waves.h"
#include "common/pimage/filters/distort/weave.h"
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

using test::Case;

// Must stay above the list that uses it: objects at namespace scope in one file are initialised in
// the order they are written, and the list is built from this value while the program starts.
const test::FilterQuirks kBothDepths{.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}};

// Each callback takes its parameters as auto&, so the same form fits every filter's own type, and
// a misspelt field fails to compile. The callbacks capture nothing and ignore the SIZE, so these
// settings stay the same at any picture size. The three unsharp cases run one class in different
// ways: with an empty callback at both depths, with a mask amount of 40, and with streaming
// allowed in RGBA64 only. To compare streaming with the ordinary path, use the RGBA64 result of
// "UnsharpMask", not its BGR24 one.
const bench::FilterBenchmarks kFilters{
    Case<CUnsharpMask>("UnsharpMask", {}, kBothDepths),
    Case<CUnsharpMask>("UnsharpEdgeMasked", [](auto& params, SIZE) { params.m_maskAmount = 40; }),
    Case<CUnsharpMask>("UnsharpStreaming", [](auto& params, SIZE) { params.m_allowStreaming = true; },
                       {.formats = {PixelFormat::RGBA64}}),
    Case<CHSL>("HSL", [](auto& params, SIZE) { params.m_hue = 20; }),
    Case<CColorize>("Colorize", [](auto& params, SIZE) { params.m_saturation = 50; }),
    Case<CChannelMixer>("ChannelMixer"),
    Case<CSaturation>("Saturation", [](auto& params, SIZE) { params.m_saturation = 80; }),
    Case<CRGB>("RGB", [](auto& params, SIZE) { params.m_redChange = 30; }),
    Case<CSplitTone>("SplitTone", [](auto& params, SIZE) { params.m_shadowsSaturation = 50; }),
    Case<CSolarize>("Solarize", [](auto& params, SIZE) { params.m_threshold = 128; }),
    Case<CCrosshatch>("Crosshatch"),
    Case<CEmboss>("Emboss", [](auto& params, SIZE) { params.m_depth = 10; }),
    Case<CThreshold>("Threshold"),
    Case<COilPaint>("OilPaint", [](auto& params, SIZE) { params.m_radius = 4; }),
    Case<CPosterize>("Posterize", [](auto& params, SIZE) { params.m_levelCount = 4; }),
    Case<CMedian>("Median"),
    Case<CSwirl>("Swirl", [](auto& params, SIZE) { params.m_angle = 100; }),
    Case<CBulge>("Bulge", [](auto& params, SIZE) { params.m_amount = 20; }),
    Case<CRipple>("Ripple", [](auto& params, SIZE) { params.m_amplitude = 10; }),
    Case<CRadialWaves>("RadialWaves", [](auto& params, SIZE) { params.m_amplitude = 200; }),
    Case<CShear>("Shear", [](auto& params, SIZE) { params.m_amount = 100; }),
    Case<CAntialiasAroundCircle>("AntialiasAroundCircle"),
    Case<CScatteredTiles>("ScatteredTiles", [](auto& params, SIZE) { params.m_maxShift = 100; }),
    Case<CWeave>("Weave"),
};

}  // namespace
}  // namespace ovk
