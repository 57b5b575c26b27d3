// Reads UTF-8 text as a settings document, as camera curves and as a brush stroke, and checks what the readers promise.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/develop/settings/legacy_reader.h"
#include "common/pimage/develop/settings/settings_reader.h"
#include "common/pimage/develop/settings/stroke_instructions.h"
#include "platform/text.h"

namespace ovk {
namespace {

// Unlike assert, this still stops the run when NDEBUG is defined.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Both ends are allowed: zero nodes and a completely filled array pass.
void CheckCount(int count, int capacity) {
    Require(count >= 0 && count <= capacity);
}

void CheckRecipe(const CDevelopParams& params) {
    for (const auto* curves : {&params.ToneCurves, &params.BrightnessContrastCurves}) {
        for (const ToneCurveChannel* curve : curves->Channels()) CheckCount(curve->NodeCount, kMaxCurveNodes);
    }
    const auto& hsl = params.AdvancedHSL;
    for (const int count : {hsl.NumSaturationNodes, hsl.NumBrightnessNodes, hsl.NumHueNodes}) {
        CheckCount(count, kMaxCurveNodes);
    }
    CheckCount(params.Lighting.Trevamo.NumEQPoints, CDevelopLightingParams::kMaxEQPoints);

    const auto& lut = params.LUT;
    Require(lut.ExtentX == lut.ExtentY && lut.ExtentX == lut.ExtentZ);
    // Three values for each point of the cube. The 64-bit 3 comes first so that the whole product
    // is computed in 64 bits: an extent of 1024 gives 3221225472, more than a 32-bit int holds.
    Require(std::ssize(lut.Data) == std::int64_t{3} * lut.ExtentX * lut.ExtentY * lut.ExtentZ);

    const auto& eyes = params.RedEye;
    // The three lists are parallel, with one entry per eye in each.
    Require(eyes.EyeSizes.size() == eyes.EyePositions.size() &&
            eyes.EyeDarkeningAmounts.size() == eyes.EyeSizes.size());

    // A number that is not finite differs from itself.
    Require(params.IsEqual(CDevelopParams(params)));
}

void CheckStroke(const std::wstring& text) {
    // Text that is not a stroke may be refused. Once accepted, it must survive being written and
    // read again with the same number of points; the points themselves are not compared.
    CAirbrushInstructions stroke;
    if (!stroke.FromString(text)) return;
    CAirbrushInstructions again;
    Require(again.FromString(stroke.ToString()) && again.Points.size() == stroke.Points.size());
}

}  // namespace
}  // namespace ovk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = platform::ToWide(std::string_view(reinterpret_cast<const char*>(data), size));

    ovk::CDevelopParams params;
    // The result is not looked at, so the checks below must hold whatever the reader made of the
    // text.
    ovk::LoadDevelopSettingsXML(text, params);
    params.HasNonDefaultStrokeMode();
    ovk::CheckRecipe(params);

    ovk::LegacyCameraCurveSet curves;
    ovk::ReadLegacyCameraCurvesXML(text, &curves);
    ovk::CheckStroke(text);
    return 0;
}
