#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/develop/retouch/stroke_mask.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/rotate.h"
#include "tests/support/test_images.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{120, 90};

// Where a stamp's disc lands: the square of side D + 2F is placed at p - (F + trunc((D + 1) / 2)) on both axes, and the
// disc is centred on its pixel (s / 2, s / 2) counted from its top left. An even side so centres the disc on the point;
// an odd one a pixel before it.
POINT StampCentre(POINT point, int diameter, int feather) {
    const int side = diameter + 2 * feather;
    const int before = feather + static_cast<int>((diameter + 1.0) * 0.5);
    return {point.x - before + side / 2, point.y - before + side / 2};
}

// A recipe whose only retouch is one clone stroke.
CDevelopParams OneClone(const std::vector<POINT>& points, POINT offset, int diameter, float feather = 0) {
    CDevelopParams params;
    params.CloneHeal.Active = 1;
    params.CloneHeal.Strokes = {
        StrokeText(kSize, {CRepairToolInstructions::kCloneTool, points, offset, diameter, feather})};
    return params;
}

// The clone and heal stage of `params` on `src`, from a cache that holds only `src`.
CDIBPtr Retouched(const CDIBPtr& src, const CDevelopParams& params) {
    CCloneHealCacheMgr cache;
    cache.Commit(src, {});
    return ApplyCloneHeal({}, params, cache, kSize);
}

TEST(CloneStroke, AHardBrushCopiesTheDiscAroundTheCentreOfItsStamp) {
    const POINT point{40, 50};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const int diameter : {9, 10, 12}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(format) << ", diameter " << diameter);
            const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, format);
            const POINT offset{30, -20};
            const POINT centre = StampCentre(point, diameter, 0);
            const int radius = diameter / 2;
            const CDIBPtr expected = CDIBFactory::CloneDIB(src);
            for (int y = 0; y < kSize.cy; ++y) {
                for (int x = 0; x < kSize.cx; ++x) {
                    const int dx = x - centre.x, dy = y - centre.y;
                    if (dx * dx + dy * dy >= radius * radius) continue;
                    Rgba pixel = PixelAt(src, x + offset.x, y + offset.y);
                    pixel[3] = PixelAt(src, x, y)[3];
                    SetPixelAt(expected, x, y, pixel);
                }
            }
            EXPECT_TRUE(SameImage(Retouched(src, OneClone({point}, offset, diameter)), expected));
        }
    }
}

// The blur keeps the disc where it was: the coverage's centre of mass is the centre of the stamp.
TEST(CloneStroke, AFeatheredStampIsCentredWhereItsSquareIsPlaced) {
    const POINT point{20, 20};
    const struct {
        int diameter;
        int feather;
    } brushes[] = {{10, 3}, {9, 3}, {16, 4}, {7, 2}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const auto& [diameter, feather] : brushes) {
            SCOPED_TRACE(testing::Message()
                         << testing::PrintToString(format) << ", diameter " << diameter << ", feather " << feather);
            const CDIBPtr image = CreateDIB(48, 40, format);
            const std::vector<POINT> points{point};
            const CDIBPtr mask = PaintStrokeMask(*image, image->GetRect(), points, diameter, feather);
            ASSERT_TRUE(mask);
            double sum = 0, sumX = 0, sumY = 0;
            for (int y = 0; y < mask->GetHeight(); ++y) {
                for (int x = 0; x < mask->GetWidth(); ++x) {
                    const double coverage = PixelAt(mask, x, y)[0];
                    sum += coverage;
                    sumX += coverage * x;
                    sumY += coverage * y;
                }
            }
            const POINT centre = StampCentre(point, diameter, feather);
            EXPECT_NEAR(sumX / sum, centre.x, 0.05);
            EXPECT_NEAR(sumY / sum, centre.y, 0.05);
        }
    }
}

// An even brush is centred on its point, so a stroke painted on a quarter-turned picture is the stroke painted first
// and turned with the picture. A feather blurs the disc into the square's first row and column, which have no
// counterpart past its last, and leaves a trace of that.
TEST(CloneStroke, AnEvenBrushPaintsTheSameOnATurnedPictureAsTurnedAfterwards) {
    const std::vector<POINT> points{{40, 50}, {52, 47}};
    const POINT offset{30, -20};
    const struct {
        int diameter;
        float feather;
        int tolerance;
    } brushes[] = {{10, 0.0f, 0}, {12, 0.0f, 0}, {10, 0.3f, 3}};
    for (const auto& [quarters, degrees] : {std::pair{1, 90}, {-1, -90}, {2, 180}}) {
        for (const auto& [diameter, feather, tolerance] : brushes) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, diameter " << diameter << ", feather " << feather);
            const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
            CDevelopParams params = OneClone(points, offset, diameter, feather);
            const CDIBPtr paintedThenTurned = RotateDIB(Retouched(src, params), degrees);

            params.Rotation.Active = 1;
            params.Rotation.Rotate90 = quarters;
            EXPECT_LE(MaxDifference(Retouched(RotateDIB(src, degrees), params), paintedThenTurned), tolerance);
        }
    }
}

// A feather wider than half the brush blurs the disc beyond the brush's diameter, and the clone follows it there: it
// equals the shifted picture blended in through the stroke's mask over the whole image.
TEST(CloneStroke, AWideFeatherReachesPastTheBrush) {
    const POINT offset{30, -20};
    const std::vector<POINT> points{{40, 50}, {46, 53}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const auto& [diameter, feather] : {std::pair{10, 0.8f}, {12, 0.6f}, {9, 1.0f}}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(format) << ", diameter " << diameter);
            const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, format);
            const int featherPixels = static_cast<int>(static_cast<float>(diameter) * feather + 0.5f);
            const CDIBPtr mask = PaintStrokeMask(*src, src->GetRect(), points, diameter, featherPixels);
            const CDIBPtr shifted = CDIBFactory::CloneDIB(src);
            for (int y = 0; y < kSize.cy; ++y) {
                for (int x = 0; x < kSize.cx; ++x) {
                    const int fromX = std::clamp(x + offset.x, 0, int{kSize.cx} - 1);
                    const int fromY = std::clamp(y + offset.y, 0, int{kSize.cy} - 1);
                    SetPixelAt(shifted, x, y, PixelAt(src, fromX, fromY));
                }
            }
            const CDIBPtr expected = CDIBFactory::CloneDIB(src);
            ASSERT_TRUE(mask && BlendLayer(expected, mask, shifted, {}, OpaqueLayerAt({0, 0})));

            EXPECT_TRUE(SameImage(Retouched(src, OneClone(points, offset, diameter, feather)), expected));
        }
    }
}

}  // namespace
}  // namespace ovk::test
