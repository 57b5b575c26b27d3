// Recipes drawn at random from every control family, each preview against the same window of the full develop.
//
// PREVIEW_TRIALS sets how many recipes are drawn (default 60) and PREVIEW_SEED the first seed; PREVIEW_VERBOSE=1 prints
// every comparison, not only those past their tolerance.

#include <cmath>
#include <cstdlib>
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

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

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
        case 0: a.Exposure = Uniform(random, -1, 1); break;
        case 1: a.Contrast = Integer(random, -60, 60), a.Saturation = Integer(random, -60, 60); break;
        case 2: a.Temp = Integer(random, -60, 60), a.Tint = Integer(random, -60, 60); break;
        case 3: a.Clarity = Integer(random, -80, 80); break;
        default: a.Vibrance = Integer(random, -60, 60), a.FillLight = Uniform(random, 0, 0.6); break;
    }
}

void DetailAdjustment(Random& random, CSelectiveAdjustmentGroup& group, SIZE size) {
    MaskedAdjustment(random, group, size).Sharpness = Integer(random, -100, 100);
}

std::wstring RandomStroke(Random& random, SIZE size) {
    const POINT at{Integer(random, 10, size.cx - 10), Integer(random, 10, size.cy - 10)};
    std::vector<POINT> points{at};
    if (Coin(random)) points.push_back({at.x + Integer(random, -30, 30), at.y + Integer(random, -20, 20)});
    return StrokeText(size, {.tool = Coin(random) ? CRepairToolInstructions::kHealTool : CRepairToolInstructions::kCloneTool,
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
                 case 0: s.CrossProcessStrength = Uniform(r, 0.2, 1); break;
                 case 1: s.EnableGradientMap = 1, s.GradientMapOpacity = Integer(r, 10, 80); break;
                 default: s.GrainAmount = Integer(r, 10, 60); break;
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
         [](Random& r, P& p, SIZE) { p.LensDistortion.Active = 1, p.LensDistortion.nCorrection = Integer(r, -100, 100); },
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
             << p.Exposure.FillLight << " clar " << p.Exposure.ClarityStrength << " dehaze " << p.Exposure.Dehaze << ";";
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
    if (p.Rotation.Active) text << " rot90 " << p.Rotation.Rotate90 << " straighten " << p.Rotation.StraightenAngle << ";";
    if (p.Perspective.Active)
        text << " persp " << p.Perspective.Vertical << "/" << p.Perspective.Horizontal << "/" << p.Perspective.TrapezoidH
             << "/" << p.Perspective.TrapezoidV << ";";
    if (p.Crop.Active)
        text << " crop " << p.Crop.Left << "," << p.Crop.Top << "," << p.Crop.Right << "," << p.Crop.Bottom << ";";
    if (o.rotation || o.mirror) text << " file turn " << o.rotation << " mirror " << o.mirror << ";";
    return text.str();
}

bool g_quiet = false;

// `dropped` names a family that is drawn but left out of the recipe, to find which of them a difference needs.
Trial Draw(unsigned seed, std::string_view dropped = {}) {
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
    // PREVIEW_DROP names more, with commas between them.
    const char* more = std::getenv("PREVIEW_DROP");
    const auto isDropped = [&](const Family* family) {
        const std::string list = "," + std::string(more ? more : "") + ",";
        return family->name == dropped || list.find("," + std::string(family->name) + ",") != std::string::npos;
    };
    for (const Family* family : trial.drawn) {
        CDevelopParams scratch;
        family->apply(random, isDropped(family) ? scratch : trial.params, kScene);
    }
    std::erase_if(trial.drawn, isDropped);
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

// The recipe's geometry alone: what a caller's working image of the developed picture holds, before any tone.
CDevelopParams GeometryOnly(const Trial& trial) {
    CDevelopParams geometry;
    geometry.LensDistortion = trial.params.LensDistortion;
    geometry.Rotation = trial.params.Rotation;
    geometry.Perspective = trial.params.Perspective;
    geometry.Crop = trial.params.Crop;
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

struct Finding {
    std::string where;
    Difference inner;   // Beyond the rim that the known differences allow.
    Difference whole;   // All of it.
};

class Harness {
public:
    explicit Harness(const Trial& trial) : m_trial(trial) {}

    void Check(const std::string& where, const CDIBPtr& shown, const CDIBPtr& expected, int rim, int tolerance,
               double minPsnr) {
        Finding finding{where, Compare(shown, expected, rim), Compare(shown, expected, 0)};
        const bool bad = finding.inner.worst > tolerance || finding.inner.psnr < minPsnr;
        if (!g_quiet && (bad || EnvInt("PREVIEW_VERBOSE", 0))) {
            std::ostringstream line;
            line << std::fixed << std::setprecision(1) << (bad ? "OFF " : "ok  ") << "seed " << m_trial.seed
                 << (m_trial.raw ? " RAW " : " RGB ") << where << ": beyond " << rim << " px worst "
                 << finding.inner.worst << " at (" << finding.inner.at.x << ", " << finding.inner.at.y << ") "
                 << finding.inner.psnr << " dB, " << finding.inner.differing << " px >1; whole worst "
                 << finding.whole.worst << " at (" << finding.whole.at.x << ", " << finding.whole.at.y << ") "
                 << finding.whole.psnr << " dB\n      " << m_trial.recipe;
            std::cout << line.str() << "\n";
        }
        if (bad) ++m_off;
    }

    int Off() const { return m_off; }

private:
    const Trial& m_trial;
    int m_off = 0;
};

// The detail stage's reach from a region's edge, where a region sees other neighbours than the whole picture does.
int DetailReach(const CDevelopParams& params) {
    const bool detail = (params.Sharpening.Active && params.Sharpening.Amount) || params.NoiseReduction.Active ||
                        params.HasActiveDetailAdjustments();
    // A softening brush blurs much further than sharpening reaches.
    bool softening = false;
    for (const CSelectiveAdjustmentGroup* group : params.DetailGroups()) {
        for (const SelectiveAdjustment& each : group->Adjustments) softening |= group->Active && each.Active && each.Sharpness < 0;
    }
    return softening ? 48 : detail ? 16 : 0;
}

// With PREVIEW_KNOWN=1, the differences found before are left out, to see what else there is: the grain of a
// region, and the held geometry preview with anything that sees the geometry's fill or crop edge.
bool KnownOnly() {
    return EnvInt("PREVIEW_KNOWN", 0) != 0;
}

// Spatial effects whose reach a region's edge cuts.
int EffectsReach(const CDevelopParams& params) {
    return params.SkinTune.Active || params.Exposure.Dehaze || params.SoftFocus.Active || params.Exposure.ClarityStrength
               ? 24
               : 0;
}

int RunTrial(const Trial& trial) {
    Harness harness(trial);
    CDevelopParams params = trial.params;
    Random random(trial.seed * 7919u + 1);
    const CDevelopRenderContext base = BaseContext(trial);
    const CDIBPtr expected = Develop(base.sourceImage, trial.params, base);
    if (!expected) {
        if (!g_quiet) std::cout << "OFF seed " << trial.seed << " full develop failed: " << trial.recipe << "\n";
        return 1;
    }
    const bool moves = Moves(trial.drawn, trial.orientation);
    const int reach = std::max(DetailReach(trial.params), EffectsReach(trial.params));
    const bool grain = trial.params.Style.Active && trial.params.Style.GrainAmount;
    const int tolerance = 2;

    // The detail preview, on the whole picture and on regions, held and not. Without a change of geometry it leaves
    // out the committed strokes today, which is being mended.
    for (const bool hold : {false, true}) {
        if (!moves && trial.params.CloneHeal.Active) break;
        CDevelopRenderContext context = base;
        context.renderMode = DetailCache;
        context.hold = hold;
        context.workingImage = moves ? Develop(base.sourceImage, GeometryOnly(trial), base) : base.sourceImage;
        if (!context.workingImage || context.workingImage->GetSize() != expected->GetSize()) {
            if (!g_quiet) std::cout << "OFF seed " << trial.seed << " working image of another size: " << trial.recipe << "\n";
            return 1;
        }
        // A RAW working image is camera data; a developed one would be rendered twice. This one has only the size, so
        // the lighting, which reads its levels from it, is not compared there.
        if (moves && trial.raw) {
            if (IsLightingActive(params)) break;
            context.workingImage = CreateDIBLike(*context.workingImage);
        }
        const std::string held = hold ? " held" : "";
        CDevelopProcessor processor;
        processor.SetRenderContext(context);
        harness.Check("mode 2 whole" + held, processor.Run(context.workingImage, params), expected, 0,
                      tolerance, 40);
        for (const RECT& region : Regions(random, expected->GetSize())) {
            if (KnownOnly() && (grain || (hold && IsLightingActive(params) && NeedsColourLensCorrection(params)))) break;
            context.region = region;
            std::ostringstream where;
            where << "mode 2" << held << " region (" << region.left << ", " << region.top << ")-(" << region.right
                  << ", " << region.bottom << ")";
            // The rim of a moved region, and the detail stage's own window.
            const int rim = std::min<int>({(moves ? 2 : 0) + reach, RectWidth(region) / 2, RectHeight(region) / 2});
            processor.SetRenderContext(context);
            harness.Check(where.str(), processor.Run(context.workingImage, params), Window(expected, region),
                          rim, tolerance, 40);
        }
    }

    // The geometry preview, held: the whole developed picture.
    const bool tonesSeeTheGeometry = moves && (IsLightingActive(params) || DetailReach(params) || EffectsReach(params) ||
                                               params.HasActiveDetailAdjustments() || trial.raw ||
                                               params.Exposure.Active || params.ToneCurves.Active);
    if (!KnownOnly() || !tonesSeeTheGeometry) {
        CDevelopRenderContext context = base;
        context.renderMode = GeometryCache;
        context.hold = true;
        context.workingImage = base.sourceImage;
        const bool rawTones = trial.raw;  // Tones before geometry on RAW: a few levels at hard edges.
        harness.Check("mode 3 held", Develop(context.workingImage, trial.params, context), expected, 0,
                      rawTones && moves ? 40 : tolerance, rawTones ? 35 : 40);
    }

    // Modes 1 and 4 show no geometry: only recipes without it, on a file that lies as it is.
    if (!moves && !trial.params.Vignette.Active && !trial.params.ChromaticAberration.Active) {
        for (const RenderMode mode : {WorkingImage, RetouchCache}) {
            if (mode == WorkingImage && trial.params.CloneHeal.Active) continue;
            CDevelopRenderContext context = base;
            context.renderMode = mode;
            context.workingImage = base.sourceImage;
            const std::string name = mode == WorkingImage ? "mode 1" : "mode 4";
            CDevelopProcessor processor;
            processor.SetRenderContext(context);
            harness.Check(name + " whole", processor.Run(context.workingImage, params), expected, 0, tolerance,
                          40);
            const RECT region = Regions(random, expected->GetSize()).back();
            if (KnownOnly() && grain) continue;
            context.region = region;
            processor.SetRenderContext(context);
            std::ostringstream where;
            where << name << " region (" << region.left << ", " << region.top << ")-(" << region.right << ", "
                  << region.bottom << ")";
            harness.Check(where.str(), processor.Run(context.workingImage, params), Window(expected, region),
                          std::min<int>({reach, RectWidth(region) / 2, RectHeight(region) / 2}), tolerance, 40);
        }
    }
    return harness.Off();
}

// Off until the differences it finds are mended; run with --gtest_also_run_disabled_tests.
TEST(RandomRecipes, DISABLED_EachPreviewShowsWhatTheFullDevelopShows) {
    const int trials = EnvInt("PREVIEW_TRIALS", 60);
    const unsigned first = EnvInt("PREVIEW_SEED", 1);
    int off = 0;
    for (unsigned seed = first; seed < first + trials; ++seed) {
        const Trial trial = Draw(seed);
        const int found = RunTrial(trial);
        off += found;
        if (!found || !EnvInt("PREVIEW_MINIMISE", 0)) continue;
        // Which families the differences need: each left out in turn.
        g_quiet = true;
        std::ostringstream needed;
        for (const Family* family : trial.drawn) {
            const int without = RunTrial(Draw(seed, family->name));
            needed << " " << family->name << (without < found ? (without == 0 ? " NEEDED" : " partly") : " -");
        }
        g_quiet = false;
        std::cout << "  seed " << seed << " off " << found << ";" << needed.str() << "\n";
    }
    EXPECT_EQ(off, 0);
}

}  // namespace
}  // namespace ovk::test
