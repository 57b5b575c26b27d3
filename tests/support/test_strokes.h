// Clone and heal stroke texts, described in pixels.
#pragma once

#include <string>
#include <vector>

#include "common/pimage/develop/retouch/repair_instructions.h"

namespace ovk::test {

// Describes a stroke in whole pixels, which StrokeText turns into the image-relative numbers that
// the instructions hold.
struct Stroke {
    int tool = CRepairToolInstructions::kCloneTool;
    std::vector<POINT> points;
    POINT offset;  // From a pixel to its source.
    int diameter = 10;
    float feather = 0.0f;  // A fraction of the diameter.
};

inline std::wstring StrokeText(SIZE image, const Stroke& stroke) {
    const auto fraction = [&](POINT point) {
        // The cast keeps integer division from cutting fractions to 0; both image sides must be
        // nonzero.
        return StrokePoint{static_cast<float>(point.x) / image.cx, static_cast<float>(point.y) / image.cy};
    };
    CRepairToolInstructions instructions;
    for (const POINT point : stroke.points) instructions.Points.push_back(fraction(point));
    // Relative to width plus height: 10 pixels in a 300 by 200 image give 10 / 500 = 0.02.
    instructions.Param1 = static_cast<float>(stroke.diameter) / (image.cx + image.cy);
    instructions.Param2 = stroke.feather;
    instructions.Param5 = stroke.tool;
    // The offset is written as two points, starting from the middle: in a 100 by 100 image, (20,
    // 0) gives target (0.5, 0.5) and source (0.7, 0.5). Nothing is clamped, so a large offset puts
    // the source outside 0 to 1.
    const POINT middle{image.cx / 2, image.cy / 2};
    instructions.m_targetPoint = fraction(middle);
    instructions.m_sourcePoint = fraction({middle.x + stroke.offset.x, middle.y + stroke.offset.y});
    return instructions.ToString();
}

}  // namespace ovk::test
