// Recipes and contexts for the tests and benchmarks of the develop processor.
#pragma once

#include <span>
#include <string>

#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/develop/corrections/red_eye/red_eye.h"
#include "common/pimage/develop/render/develop_processor.h"
#include "tests/support/test_mosaics.h"

namespace ovk::test {

// Switches one control on, with a visible strength.
struct Control {
    const char* name;
    void (*apply)(CDevelopParams& params, SIZE source);
    bool isGeometry = false;
};

// Every kind of stage that needs no process-wide Direct2D device.
std::span<const Control> AllControls();
const Control& ControlNamed(std::string_view name);

// The first adjustment of a group, switched on under a mask that covers the left half.
SelectiveAdjustment& LeftHalfAdjustment(CSelectiveAdjustmentGroup& group, SIZE size);

// One dab that heals `at` with the texture of `from`.
std::wstring HealStroke(RelativePoint at, RelativePoint from);

// An RGGB camera whose channels are linear sRGB, with 16-bit samples.
RAWRenderSettings SRGBCamera();
CDevelopRenderContext RawContext();
// What that camera records of an sRGB picture of 64 bits.
CDIBPtr RawMosaicOf(const CDIBPtr& picture);

// The red-eye filter's record of a recipe's eyes: each list in its own field.
CRedEyeParams RedEyeRecord(const CDevelopRedEyeParams& eyes);

// The level images that lighting reads, made into `core` as the lighting preparation makes them of an 8-bit copy of
// `image`.
void BuildLevels(CRenderCore& core, CDIBPtr image);

// With a new processor.
CDIBPtr Develop(const CDIBPtr& source, CDevelopParams params, const CDevelopRenderContext& context = {});

}  // namespace ovk::test
