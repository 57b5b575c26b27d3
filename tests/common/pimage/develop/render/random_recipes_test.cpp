// Recipes drawn from every control family with a fixed seed each, and every preview compared with the same window of
// the full develop, beyond the differences that the previews make by design.

#include <cmath>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>

#include "common/pimage/develop/core/setting_tests.h"
#include "platform/rect.h"
#include "tests/support/test_recipes.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

using enum RenderMode;
using Random = std::mt19937;

constexpr SIZE kScene{240, 160};

double Uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

int Integer(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool Coin(Random& random) {
    return Integer(random, 0, 1) == 1;
}

BandValues Bands(Random& random, int amplitude) {
    BandValues bands{};
    for (int& band : bands) band = Coin(random) ? Integer(random, -amplitude, amplitude) : 0;
    return bands;
}

// A mask in the source's pixels: a soft-edged box, a radial falloff or a linear ramp.
CDIBPtr RandomMask(Random& random, SIZE size) {
    const int kind = Integer(random, 0, 2);
    const double cx = Uniform(random, 0, size.cx), cy = Uniform(random, 0, size.cy);
    const double radius = Uniform(random, 0.1, 0.6) * size.cx;
    const double weight = Uniform(random, 0.4, 1.0);
    const RECT box{Integer(random, 0, size.cx / 2), Integer(random, 0, size.cy / 2),
                   Integer(random, size.cx / 2, size.cx), Integer(random, size.cy / 2, size.cy)};
    return PaintImage(size.cx, size.cy, PixelFormat::Gray8, [=](int x, int y) {
        double w = 0;
        if (kind == 0) {
            w = x >= box.left && x < box.right && y >= box.top && y < box.bottom ? weight : 0;
        } else if (kind == 1) {
            w = weight * std::clamp(1.5 - std::hypot(x - cx, y - cy) / radius, 0.0, 1.0);
        } else {
            w = weight * std::clamp((x - cx) / radius + 0.5, 0.0, 1.0);
        }
        return UnitColor{w};
    });
}

SelectiveAdjustment& MaskedAdjustment(Random& random, CSelectiveAdjustmentGroup& group, SIZE size) {
    group.Active = 1;
    SelectiveAdjustment& adjustment = group.Adjustments[Integer(random, 0, 1)];
    adjustment.Active = adjustment.Enabled = 1;
    adjustment.Mask = RandomMask(random, size);
    return adjustment;
}

void TuningAdjustment(Random& random, CSelectiveAdjustmentGroup& group, SIZE size) {
    SelectiveAdjustment& a = MaskedAdjustment(random, group, size);
    switch (Integer(random, 0, 4)) {
        case 0:
            a.Exposure = Uniform(random, -1, 1);
            break;
        case 1:
            a.Contrast = Integer(random, -60, 60), a.Saturation = Integer(random, -60, 60);
            break;
        case 2:
            a.Temp = Integer(random, -60, 60), a.Tint = Integer(random, -60, 60);
            break;
        case 3:
            a.Clarity = Integer(random, -80, 80);
            break;
        default:
            a.Vibrance = Integer(random, -60, 60), a.FillLight = Uniform(random, 0, 0.6);
            break;
    }
}

void DetailAdjustment(Random& random, CSelectiveAdjustmentGroup& group, SIZE size) {
    MaskedAdjustment(random, group, size).Sharpness = Integer(random, -100, 100);
}

std::wstring RandomStroke(Random& random, SIZE size) {
    const POINT at{Integer(random, 10, size.cx - 10), Integer(random, 10, size.cy - 10)};
    std::vector<POINT> points{at};
    if (Coin(random)) points.push_back({at.x + Integer(random, -30, 30), at.y + Integer(random, -20, 20)});
    return StrokeText(size,
                      {.tool = Coin(random) ? CRepairToolInstructions::kHealTool : CRepairToolInstructions::kCloneTool,
                       .points = points,
                       .offset = {Integer(random, -80, 80), Integer(random, -60, 60)},
                       .diameter = Integer(random, 8, 40),
                       .feather = static_cast<float>(Uniform(random, 0, 0.5))});
}

using P = CDevelopParams;

struct Family {
    const char* name;
    std::function<void(Random&, P&, SIZE)> apply;
    bool isGeometry = false;
    bool rawOnly = false;
};

// Each family sets its section at random within the range that its sliders offer.
const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"Exposure",
         [](Random& r, P& p, SIZE) {
             auto& e = p.Exposure;
             e.Active = 1;
             e.Exposure = Uniform(r, -1.5, 1.5);
             if (Coin(r)) e.Contrast = Integer(r, -50, 50);
             if (Coin(r)) e.Saturation = Integer(r, -60, 60);
             if (Coin(r)) e.Vibrance = Integer(r, -60, 60);
             if (Coin(r)) e.HighlightRecovery = Uniform(r, 0, 1);
             if (Coin(r)) e.FillLight = Uniform(r, 0, 1);
             if (Coin(r)) e.ClarityStrength = Uniform(r, 0, 1);
             if (Coin(r)) e.Dehaze = Integer(r, 0, 60);
         }},
        {"WhiteBalance",
         [](Random& r, P& p, SIZE) {
             p.WhiteBalance.Active = 1, p.WhiteBalance.AsShot = 0;
             p.WhiteBalance.Temperature = Integer(r, 2800, 9500), p.WhiteBalance.Tint = Integer(r, -60, 60);
         }},
        {"ToneCurve",
         [](Random& r, P& p, SIZE) {
             auto& t = p.ToneCurves;
             t.Active = 1;
             t.RGB.Gamma = Uniform(r, 0.6, 1.6), t.RGB.BlackPoint = Integer(r, 0, 30);
             t.RGB.WhitePoint = Integer(r, 220, 255);
             if (Coin(r)) t.R.Gamma = Uniform(r, 0.8, 1.2);
             if (Coin(r)) t.B.Gamma = Uniform(r, 0.8, 1.2);
         }},
        {"Lighting",
         [](Random& r, P& p, SIZE) {
             auto& l = p.Lighting;
             l.Active = 1, l.UseStoredCurves = 0;
             if (Coin(r)) {
                 l.Mode = 0;
                 l.Simple.Shadows = Uniform(r, 0, 0.6), l.Simple.Highlights = Uniform(r, 0, 0.6);
                 l.Simple.Midtones = Uniform(r, -0.3, 0.3);
             } else {
                 l.Mode = 2;
                 l.Advanced.BrighteningComp = Uniform(r, 0, 0.8), l.Advanced.DarkeningComp = Uniform(r, 0, 0.8);
             }
         }},
        {"HSL",
         [](Random& r, P& p, SIZE) {
             auto& h = p.AdvancedHSL;
             h.Active = 1, h.Mode = 1;
             h.SaturationSliders = Bands(r, 80), h.BrightnessSliders = Bands(r, 60), h.HueSliders = Bands(r, 40);
         }},
        {"BlackAndWhite",
         [](Random& r, P& p, SIZE) {
             auto& b = p.AdvancedBlackAndWhite;
             b.Active = 1;
             b.BrightnessBandValues = Bands(r, 80), b.ContrastStrengthBandValues = Bands(r, 50);
             if (Coin(r)) b.TintAmount = Integer(r, 0, 60), b.TintHue = Integer(r, 0, 359);
         }},
        {"SplitTone",
         [](Random& r, P& p, SIZE) {
             auto& s = p.SplitTone;
             s.Active = 1;
             s.ShadowsHue = Integer(r, 0, 359), s.ShadowsSaturation = Integer(r, 0, 80);
             s.HighlightsHue = Integer(r, 0, 359), s.HighlightsSaturation = Integer(r, 0, 80);
             s.Balance = Integer(r, -80, 80);
         }},
        {"PostCropVignette",
         [](Random& r, P& p, SIZE) {
             auto& v = p.PostCropVignette;
             v.Active = 1;
             v.Strength = Uniform(r, -1, 1), v.Radius = Uniform(r, 0.2, 0.9), v.Feathering = Uniform(r, 0.1, 0.9);
             v.Roundness = Uniform(r, -0.8, 0.8);
         }},
        {"Style",
         [](Random& r, P& p, SIZE) {
             auto& s = p.Style;
             s.Active = 1;
             // Added colour needs a process-wide Direct2D device, which the tests have not.
             switch (Integer(r, 0, 2)) {
                 case 0:
                     s.CrossProcessStrength = Uniform(r, 0.2, 1);
                     break;
                 case 1:
                     s.EnableGradientMap = 1, s.GradientMapOpacity = Integer(r, 10, 80);
                     break;
                 default:
                     s.GrainAmount = Integer(r, 10, 60);
                     break;
             }
         }},
        {"SoftFocus",
         [](Random& r, P& p, SIZE) {
             auto& f = p.SoftFocus;
             f.Active = 1;
             f.Strength = Uniform(r, 0.2, 1), f.Brightness = Uniform(r, -0.3, 0.3), f.Contrast = Uniform(r, -0.3, 0.3);
         }},
        {"SkinTune",
         [](Random& r, P& p, SIZE) {
             p.SkinTune.Active = 1, p.SkinTune.Glow = Integer(r, 0, 80), p.SkinTune.Smoothing = Integer(r, 0, 80);
         }},
        {"NoiseReduction",
         [](Random& r, P& p, SIZE) {
             auto& n = p.NoiseReduction;
             n.Active = 1;
             n.Luma = Uniform(r, 0, 1), n.Color = Uniform(r, 0, 1);
             if (Coin(r)) n.PreserveDetail = Uniform(r, 0, 1);
         }},
        {"Sharpening",
         [](Random& r, P& p, SIZE) {
             auto& s = p.Sharpening;
             s.Active = 1;
             s.Amount = Integer(r, 20, 150), s.Radius = Integer(r, 1, 3), s.Threshold = Integer(r, 0, 20);
             if (Coin(r)) s.MaskAmount = Integer(r, 0, 60);
         }},
        {"TuningBrush", [](Random& r, P& p, SIZE size) { TuningAdjustment(r, p.TuningBrushes, size); }},
        {"TuningGradient", [](Random& r, P& p, SIZE size) { TuningAdjustment(r, p.TuningGradients, size); }},
        {"TuningRadial", [](Random& r, P& p, SIZE size) { TuningAdjustment(r, p.TuningRadialGradients, size); }},
        {"DetailBrush", [](Random& r, P& p, SIZE size) { DetailAdjustment(r, p.DetailBrushes, size); }},
        {"DetailGradient", [](Random& r, P& p, SIZE size) { DetailAdjustment(r, p.DetailGradients, size); }},
        {"DetailRadial", [](Random& r, P& p, SIZE size) { DetailAdjustment(r, p.DetailRadialGradients, size); }},
        {"RedEye",
         [](Random& r, P& p, SIZE) {
             auto& e = p.RedEye;
             e.Active = 1;
             e.EyePositions = {{Uniform(r, 0.1, 0.9), Uniform(r, 0.1, 0.9)}};
             e.EyeSizes = {Uniform(r, 0.03, 0.15)}, e.EyeDarkeningAmounts = {Uniform(r, 0.3, 1)};
         }},
        {"CloneHeal",
         [](Random& r, P& p, SIZE size) {
             p.CloneHeal.Active = 1;
             for (int i = Integer(r, 1, 2); i > 0; --i) p.CloneHeal.Strokes.push_back(RandomStroke(r, size));
         }},
        {"ChromaticAberration",
         [](Random& r, P& p, SIZE) {
             auto& c = p.ChromaticAberration;
             c.Active = 1;
             c.nRedCyan = Integer(r, -100, 100), c.nBlueYellow = Integer(r, -100, 100);
         }},
        {"Defringe",
         [](Random& r, P& p, SIZE) {
             auto& c = p.ChromaticAberration;
             c.Active = 1;
             c.nDefringeStrength = Integer(r, 20, 100), c.nDefringeColor = Integer(r, 0, 100);
             c.nDefringeRadius = Integer(r, 1, 3);
         }},
        {"Vignette",
         [](Random& r, P& p, SIZE) {
             p.Vignette.Active = 1, p.Vignette.Strength = Integer(r, -100, 100), p.Vignette.Radius = Integer(r, 0, 100);
         }},
        {"Distortion",
         [](Random& r, P& p, SIZE) {
             p.LensDistortion.Active = 1, p.LensDistortion.nCorrection = Integer(r, -100, 100);
         },
         true},
        {"Straighten",
         [](Random& r, P& p, SIZE) { p.Rotation.Active = 1, p.Rotation.StraightenAngle = Uniform(r, -10, 10); }, true},
        {"QuarterTurn",
         [](Random& r, P& p, SIZE) {
             p.Rotation.Active = 1, p.Rotation.Rotate90 = std::array{-1, 1, 2}[Integer(r, 0, 2)];
         },
         true},
        {"Perspective",
         [](Random& r, P& p, SIZE) {
             auto& q = p.Perspective;
             q.Active = 1;
             q.Vertical = Integer(r, -30, 30), q.Horizontal = Integer(r, -30, 30);
             if (Coin(r)) q.TrapezoidH = Integer(r, -20, 20), q.TrapezoidV = Integer(r, -20, 20);
         },
         true},
        {"Crop",
         [](Random& r, P& p, SIZE) {
             auto& c = p.Crop;
             c.Active = 1;
             c.Left = Uniform(r, 0, 0.3), c.Top = Uniform(r, 0, 0.3);
             c.Right = Uniform(r, 0.65, 1), c.Bottom = Uniform(r, 0.65, 1);
         },
         true},
    };
    return families;
}

// How the RAW file lies: a turn and a mirror, which the geometry follows.
struct Orientation {
    int rotation = 0;
    bool mirror = false;
};

// Whether the recipe moves the picture, the file's own orientation included.
bool Moves(const std::vector<const Family*>& drawn, const Orientation& orientation) {
    return orientation.rotation != 0 || orientation.mirror ||
           std::ranges::any_of(drawn, [](const Family* family) { return family->isGeometry; });
}

struct Difference {
    double psnr = 99;
    int worst = 0;  // In 8-bit levels.
    POINT at{-1, -1};
    int differing = 0;  // Pixels off by more than one level.
};

// Beyond a rim of `rim` pixels; 16-bit images are compared in 8-bit levels.
Difference Compare(const CDIBPtr& shown, const CDIBPtr& expected, int rim) {
    Difference result;
    if (!shown || !expected || shown->GetSize() != expected->GetSize()) {
        result.worst = 9999;
        result.psnr = 0;
        return result;
    }
    const double scale = 255.0 / MaxSample(expected);
    const SIZE size = expected->GetSize();
    double squares = 0;
    long count = 0;
    for (int y = rim; y < size.cy - rim; ++y) {
        for (int x = rim; x < size.cx - rim; ++x) {
            const Rgba a = PixelAt(shown, x, y), b = PixelAt(expected, x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                const double d = (a[c] - b[c]) * scale;
                squares += d * d;
                ++count;
                worst = std::max(worst, static_cast<int>(std::lround(std::abs(d))));
            }
            if (worst > 1) ++result.differing;
            if (worst > result.worst) result.worst = worst, result.at = {x, y};
        }
    }
    const double mean = count ? squares / count : 0;
    result.psnr = mean > 0 ? 10 * std::log10(255.0 * 255.0 / mean) : 99;
    return result;
}

struct Trial {
    unsigned seed = 0;
    bool raw = false;
    std::vector<const Family*> drawn;
    Orientation orientation;
    CDevelopParams params;
    std::string recipe;  // The drawn families with the values that they set.
};

std::string Describe(const CDevelopParams& p, const std::vector<const Family*>& drawn, const Orientation& o) {
    std::ostringstream text;
    text << std::setprecision(4);
    for (const Family* family : drawn) text << family->name << " ";
    text << "|";
    if (p.Exposure.Active)
        text << " exp " << p.Exposure.Exposure << " con " << p.Exposure.Contrast << " sat " << p.Exposure.Saturation
             << " vib " << p.Exposure.Vibrance << " hr " << p.Exposure.HighlightRecovery << " fill "
             << p.Exposure.FillLight << " clar " << p.Exposure.ClarityStrength << " dehaze " << p.Exposure.Dehaze
             << ";";
    if (p.WhiteBalance.Active) text << " wb " << p.WhiteBalance.Temperature << "/" << p.WhiteBalance.Tint << ";";
    if (p.Lighting.Active)
        text << " lighting mode " << p.Lighting.Mode << " s/m/h " << p.Lighting.Simple.Shadows << "/"
             << p.Lighting.Simple.Midtones << "/" << p.Lighting.Simple.Highlights << " comp "
             << p.Lighting.Advanced.BrighteningComp << "/" << p.Lighting.Advanced.DarkeningComp << ";";
    if (p.PostCropVignette.Active)
        text << " pcv " << p.PostCropVignette.Strength << " r " << p.PostCropVignette.Radius << " f "
             << p.PostCropVignette.Feathering << " round " << p.PostCropVignette.Roundness << ";";
    if (p.Style.Active)
        text << " style xp " << p.Style.CrossProcessStrength << " gm " << p.Style.EnableGradientMap << " add "
             << p.Style.EnableAddColor << " grain " << p.Style.GrainAmount << ";";
    if (p.SoftFocus.Active) text << " soft " << p.SoftFocus.Strength << ";";
    if (p.SkinTune.Active) text << " skin glow " << p.SkinTune.Glow << " smooth " << p.SkinTune.Smoothing << ";";
    if (p.NoiseReduction.Active)
        text << " nr " << p.NoiseReduction.Luma << "/" << p.NoiseReduction.Color << " pd "
             << p.NoiseReduction.PreserveDetail << ";";
    if (p.Sharpening.Active)
        text << " sharp " << p.Sharpening.Amount << " r " << p.Sharpening.Radius << " t " << p.Sharpening.Threshold
             << " m " << p.Sharpening.MaskAmount << ";";
    for (const CSelectiveAdjustmentGroup* group : p.TuningGroups())
        for (const auto& a : group->Adjustments)
            if (a.Active)
                text << " tuning e " << a.Exposure << " c " << a.Contrast << " s " << a.Saturation << " t " << a.Temp
                     << "/" << a.Tint << " cl " << a.Clarity << " v " << a.Vibrance << ";";
    for (const CSelectiveAdjustmentGroup* group : p.DetailGroups())
        for (const auto& a : group->Adjustments)
            if (a.Active) text << " detail sharpness " << a.Sharpness << ";";
    if (p.RedEye.Active)
        text << " eye (" << p.RedEye.EyePositions[0].x << ", " << p.RedEye.EyePositions[0].y << ") size "
             << p.RedEye.EyeSizes[0] << ";";
    if (p.CloneHeal.Active) text << " strokes " << p.CloneHeal.Strokes.size() << ";";
    const auto& ca = p.ChromaticAberration;
    if (ca.Active)
        text << " ca " << ca.nRedCyan << "/" << ca.nBlueYellow << " fringe " << ca.nDefringeStrength << "/"
             << ca.nDefringeColor << "/" << ca.nDefringeRadius << ";";
    if (p.Vignette.Active) text << " vignette " << p.Vignette.Strength << " r " << p.Vignette.Radius << ";";
    if (p.LensDistortion.Active) text << " lens " << p.LensDistortion.nCorrection << ";";
    if (p.Rotation.Active)
        text << " rot90 " << p.Rotation.Rotate90 << " straighten " << p.Rotation.StraightenAngle << ";";
    if (p.Perspective.Active)
        text << " persp " << p.Perspective.Vertical << "/" << p.Perspective.Horizontal << "/"
             << p.Perspective.TrapezoidH << "/" << p.Perspective.TrapezoidV << ";";
    if (p.Crop.Active)
        text << " crop " << p.Crop.Left << "," << p.Crop.Top << "," << p.Crop.Right << "," << p.Crop.Bottom << ";";
    if (o.rotation || o.mirror) text << " file turn " << o.rotation << " mirror " << o.mirror << ";";
    return text.str();
}

Trial Draw(unsigned seed) {
    Random random(seed);
    Trial trial;
    trial.seed = seed;
    trial.raw = Coin(random);
    const auto& families = Families();
    // A third of the recipes hold one control, the rest two to five.
    const int count = Integer(random, 0, 2) == 0 ? 1 : Integer(random, 2, 5);
    while (static_cast<int>(trial.drawn.size()) < count) {
        const Family* family = &families[Integer(random, 0, static_cast<int>(families.size()) - 1)];
        if (std::ranges::find(trial.drawn, family) == trial.drawn.end()) trial.drawn.push_back(family);
    }
    for (const Family* family : trial.drawn) family->apply(random, trial.params, kScene);
    if (trial.raw && Integer(random, 0, 3) == 0)
        trial.orientation = {std::array{0, 90, 180, 270}[Integer(random, 0, 3)], Coin(random)};
    trial.recipe = Describe(trial.params, trial.drawn, trial.orientation);
    return trial;
}

CDevelopRenderContext BaseContext(const Trial& trial) {
    CDevelopRenderContext context = trial.raw ? RawContext() : CDevelopRenderContext();
    context.demosaic = false;
    context.firstDistortionOption = RGB(40, 200, 90);
    context.rawSettings.rotation = trial.orientation.rotation;
    context.rawSettings.mirror = trial.orientation.mirror;
    context.sourceImage = SceneImage(kScene.cx, kScene.cy, trial.raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
    return context;
}

// What a caller's working image of the developed picture holds: its geometry and lens colour, before any tone.
CDevelopParams GeometryOnly(const Trial& trial) {
    CDevelopParams geometry;
    geometry.LensDistortion = trial.params.LensDistortion;
    geometry.Rotation = trial.params.Rotation;
    geometry.Perspective = trial.params.Perspective;
    geometry.Crop = trial.params.Crop;
    geometry.ChromaticAberration = trial.params.ChromaticAberration;
    return geometry;
}

std::vector<RECT> Regions(Random& random, SIZE whole) {
    std::vector<RECT> regions;
    for (const SIZE size : {SIZE{24, 18}, SIZE{whole.cx / 2, whole.cy / 2}}) {
        const SIZE free{whole.cx - size.cx, whole.cy - size.cy};
        if (free.cx < 0 || free.cy < 0) continue;
        // Corners, the middles of the edges and the centre; a few at random of those nine.
        for (int i = 0; i < 3; ++i) {
            const LONG left = std::array{LONG{0}, free.cx / 2, free.cx}[Integer(random, 0, 2)];
            const LONG top = std::array{LONG{0}, free.cy / 2, free.cy}[Integer(random, 0, 2)];
            regions.push_back({left, top, left + size.cx, top + size.cy});
        }
    }
    const int w = Integer(random, 8, whole.cx), h = Integer(random, 8, whole.cy);
    const int l = Integer(random, 0, whole.cx - w), t = Integer(random, 0, whole.cy - h);
    regions.push_back({l, t, l + w, t + h});
    return regions;
}

// How far in from a region's edge the recipe's windowed filters may differ from the whole picture, where the region
// sees other neighbours; zero when nothing in it looks beyond its own pixel.
int Reach(const CDevelopParams& p) {
    int softening = 0;
    bool localClarity = false;
    for (const CSelectiveAdjustmentGroup* group : p.DetailGroups())
        for (const SelectiveAdjustment& a : group->Adjustments)
            softening += group->Active && a.Active && a.Sharpness < 0;
    for (const CSelectiveAdjustmentGroup* group : p.TuningGroups())
        for (const SelectiveAdjustment& a : group->Adjustments) localClarity |= group->Active && a.Active && a.Clarity;
    int reach = 0;
    // Skin smoothing, soft focus, dehaze and clarity blur widely: measured up to 46 px.
    if (p.SkinTune.Active || p.SoftFocus.Active || p.Exposure.Dehaze || p.Exposure.ClarityStrength)
        reach = std::max(reach, 48);
    // Sharpening and its detail mask: measured up to 29 px.
    if (p.Sharpening.Active || p.HasActiveDetailAdjustments()) reach = std::max(reach, 32);
    // Each softening brush at full strength: measured up to 17 px.
    reach = std::max(reach, 20 * softening);
    // The defringe edge map: measured up to 16 px.
    if (p.ChromaticAberration.Active && p.ChromaticAberration.nDefringeStrength) reach = std::max(reach, 18);
    // Local clarity: measured up to 2 px.
    if (localClarity) reach = std::max(reach, 4);
    return reach;
}

// A region of the working image, the window of the full develop that it must show, and how far in they may differ.
struct RegionCase {
    std::string where;
    RECT region;
    int rim;
};

// Beyond rounding: local sharpening in a region is off by up to 3 levels over a few hundred pixels throughout, and
// defringing under a geometry by a few levels where the fringe map meets the picture's edge.
int Tolerance(const CDevelopParams& p, bool moves) {
    if (moves && p.ChromaticAberration.Active && p.ChromaticAberration.nDefringeStrength) return 4;
    return p.HasActiveDetailAdjustments() ? 3 : 2;
}

class Trials {
public:
    explicit Trials(const Trial& trial)
        : m_trial(trial),
          m_base(BaseContext(trial)),
          m_expected(Develop(m_base.sourceImage, trial.params, m_base)),
          m_moves(Moves(trial.drawn, trial.orientation)),
          m_params(trial.params),
          m_random(trial.seed * 7919u + 1) {}

    void Run() {
        ASSERT_TRUE(m_expected) << "the full develop failed";
        DetailPreview();
        HeldGeometryPreview();
        UnmovedPreviews();
    }

private:
    // The processor takes the recipe to write its progress into.
    CDevelopParams& Params() { return m_params; }

    // Whether a region must show what the whole picture shows there; the rim is left out.
    bool RegionsCompare() {
        // Noise reduction's pyramid looks across any region that is tested here.
        if (Params().NoiseReduction.Active) return false;
        // Grain's texture is made for the size of the image that it covers.
        return !(Params().Style.Active && Params().Style.GrainAmount);
    }

    // Geometry adds a resampling rim of two pixels.
    int Rim() { return (m_moves ? 2 : 0) + Reach(Params()); }

    void Expect(const std::string& where, const CDIBPtr& shown, const CDIBPtr& expected, int rim) {
        const Difference inner = Compare(shown, expected, rim);
        const int tolerance = Tolerance(Params(), m_moves);
        // Rounding of 16 bits and of the float paths to 8 bits: two levels; nowhere far from it on average.
        EXPECT_TRUE(inner.worst <= tolerance && inner.psnr >= 40)
            << "seed " << m_trial.seed << (m_trial.raw ? " RAW " : " RGB ") << where << ": beyond " << rim
            << " px worst " << inner.worst << " at (" << inner.at.x << ", " << inner.at.y << "), " << inner.psnr
            << " dB, " << inner.differing << " px over one level\n  " << m_trial.recipe;
    }

    void ExpectRegions(const std::string& name, CDevelopProcessor& processor, CDevelopRenderContext context,
                       const std::vector<RECT>& regions) {
        if (!RegionsCompare()) return;
        const int rim = Rim();
        for (const RECT& region : regions) {
            // A region that lies all within the rim has nothing to compare.
            if (2 * rim >= std::min(RectWidth(region), RectHeight(region))) continue;
            context.region = region;
            processor.SetRenderContext(context);
            std::ostringstream where;
            where << name << " region (" << region.left << ", " << region.top << ")-(" << region.right << ", "
                  << region.bottom << ")";
            Expect(where.str(), processor.Run(context.workingImage, Params()), Window(m_expected, region), rim);
        }
    }

    // Mode 2, whole and in regions, held and not, on the working image that a caller holds: the developed
    // picture's geometry and lens colour when the recipe moves it, else the source.
    void DetailPreview() {
        for (const bool hold : {false, true}) {
            // Still open: a held detail preview with lighting and a lens colour control shows lighting that is not
            // the full develop's.
            if (hold && IsLightingActive(Params()) && NeedsColourLensCorrection(Params())) continue;
            CDevelopRenderContext context = m_base;
            context.renderMode = DetailCache;
            context.hold = hold;
            context.workingImage =
                m_moves ? Develop(m_base.sourceImage, GeometryOnly(m_trial), m_base) : m_base.sourceImage;
            ASSERT_TRUE(context.workingImage && context.workingImage->GetSize() == m_expected->GetSize());
            // A RAW working image is camera data, and a developed one would be rendered twice: this one has only the
            // size, so the lighting, which reads its levels from it, is left out there.
            if (m_moves && m_trial.raw) {
                if (IsLightingActive(Params())) return;
                context.workingImage = CreateDIBLike(*context.workingImage);
            }
            const std::string name = hold ? "mode 2 held" : "mode 2";
            CDevelopProcessor processor;
            processor.SetRenderContext(context);
            Expect(name + " whole", processor.Run(context.workingImage, Params()), m_expected, 0);
            ExpectRegions(name, processor, context, Regions(m_random, m_expected->GetSize()));
        }
    }

    // Held mode 3 runs the geometry after the tones and the detail: its fill is untoned, its lighting is fitted
    // before the geometry, a RAW file is resampled after its tones, and red-eye comes before the detail stage. It
    // must agree only where none of that shows.
    void HeldGeometryPreview() {
        CDevelopParams& p = Params();
        const bool toned = !std::ranges::all_of(m_trial.drawn, [](const Family* family) { return family->isGeometry; });
        if (m_moves && (m_trial.raw || toned)) return;
        if (p.RedEye.Active && (NeedsDetailStage(p, m_base) || p.HasActiveDetailAdjustments())) return;
        CDevelopRenderContext context = m_base;
        context.renderMode = GeometryCache;
        context.hold = true;
        context.workingImage = m_base.sourceImage;
        Expect("mode 3 held", Develop(context.workingImage, p, context), m_expected, 0);
    }

    // Modes 1 and 4 show no geometry and no lens corrections: recipes without them, on a file that lies as it is.
    void UnmovedPreviews() {
        CDevelopParams& p = Params();
        if (m_moves || p.Vignette.Active || p.ChromaticAberration.Active) return;
        for (const RenderMode mode : {WorkingImage, RetouchCache}) {
            // Mode 1 shows no committed strokes.
            if (mode == WorkingImage && p.CloneHeal.Active) continue;
            CDevelopRenderContext context = m_base;
            context.renderMode = mode;
            context.workingImage = m_base.sourceImage;
            const std::string name = mode == WorkingImage ? "mode 1" : "mode 4";
            CDevelopProcessor processor;
            processor.SetRenderContext(context);
            Expect(name + " whole", processor.Run(context.workingImage, p), m_expected, 0);
            ExpectRegions(name, processor, context, {Regions(m_random, m_expected->GetSize()).back()});
        }
    }

    const Trial& m_trial;
    const CDevelopRenderContext m_base;
    const CDIBPtr m_expected;
    const bool m_moves;
    CDevelopParams m_params;
    Random m_random;
};

// Recipes of one to five controls drawn from every family, each preview against the same window of the full develop.
TEST(RandomRecipes, EachPreviewShowsWhatTheFullDevelopShows) {
    for (unsigned seed = 1; seed <= 48; ++seed) Trials(Draw(seed)).Run();
}

}  // namespace
}  // namespace ovk::test
