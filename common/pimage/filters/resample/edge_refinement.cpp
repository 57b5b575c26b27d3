/*
 * Sharpens an enlarged image in place: RefineRows walks the destination, and a colour sample
 * either stays smooth or becomes a blend of its smooth value, a Lanczos3 sum and an estimate that
 * follows the edge. Taps hold the source pixels and weights for one column or row, LoadWindows
 * copies the samples under a pair of them, and SampleRefiner chooses the blend from those. Source
 * and destination must share one layout. The column taps are built once and then only read, while
 * row taps and windows belong to one row's call, so rows can run in parallel.
 */
#include "common/pimage/filters/resample/edge_refinement.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "common/pimage/filters/resample/kernels.h"
#include "common/pimage/filters/resample/weighted_window.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

using namespace high_quality;

// Thresholds and divisors, on the 8-bit scale.
constexpr double kPlainContrast = 8;
constexpr double kLikelySkinContrast = 16;
constexpr double kSkinContrast = 24;
constexpr double kFullLanczosGradient = 64;
constexpr double kFullLanczosSoftening = 128;
constexpr double kDirectedGradient = 48;
constexpr double kCurvatureDivisor = 384;
constexpr double kGradientDivisor = 144;

// Below this sharpness the thresholds move.
constexpr double kSoftBelow = 0.5;

constexpr int kLanczosTaps = kWindowSize + 1;
constexpr int kLanczosEntries = 738;

// The refinement's own Lanczos3, worked out in single precision; its table keeps these values.
double SinglePrecisionLanczos3(double distance) {
    const auto x = static_cast<float>(std::abs(distance));
    if (x < 1e-6f) return 1;
    if (x >= 3) return 0;
    const float angle = std::numbers::pi_v<float> * x;
    return std::sin(angle) * std::sin(angle / 3) / (angle * (angle / 3));
}

// The Moler-Morrison iteration, stopped early: up to half a percent short.
double ApproxHypot(double a, double b) {
    constexpr double kNegligible = 0.01;
    double larger = std::max(std::abs(a), std::abs(b));
    double smaller = std::min(std::abs(a), std::abs(b));
    // Two zeros must leave here: 0 / 0 would make the ratio NaN, which fails the exit test on each
    // turn, and the loop would not end.
    if (larger < kNegligible) return smaller;
    while (true) {
        // For 3 and 4 the ratio is 0.5625 and the step 0.123, so the pair becomes 0.37 and 4.986;
        // the next ratio, 0.0055, ends the loop.
        const double ratio = (smaller / larger) * (smaller / larger);
        if (ratio < kNegligible) return larger;
        const double step = ratio / (ratio + 4);
        smaller *= step;
        larger *= 2 * step + 1;
    }
}

struct Vector {
    double x;
    double y;

    double Length() const { return ApproxHypot(x, y); }
};

// A sector of the log-opponent colour plane; hues are in degrees.
struct ColorSector {
    double leastMagnitude, greatestMagnitude, leastHue, greatestHue;

    bool Contains(double magnitude, double hue) const {
        return magnitude >= leastMagnitude && magnitude <= greatestMagnitude && hue >= leastHue && hue <= greatestHue;
    }
};

constexpr ColorSector kLikelySkin{5, 130, 110, 170};
constexpr ColorSector kPaleSkin{10, 60, 120, 150};
constexpr ColorSector kSaturatedSkin{20, 120, 140, 160};

// The contrast that the surroundings of a pixel of this 8-bit colour need to be refined.
double ContrastForSkin(int red, int green, int blue) {
    static const auto logs = [] {
        std::array<int, 256> table;
        for (int level = 0; level < 256; ++level) table[level] = platform::Saturate(106 * std::log10(level + 1.0));
        return table;
    }();
    const double redGreen = logs[red] - logs[green];
    const double blueYellow = logs[blue] - (logs[red] + logs[green]) / 2.0;
    if (redGreen > kLikelySkin.greatestMagnitude) return kPlainContrast;
    const double magnitude = ApproxHypot(redGreen, blueYellow);
    // Hues from 110 to 170 degrees have red above green and blue below the mean of the two. Colour
    // (220, 170, 140) gives differences of 12 and -15, so a magnitude of 19 and a hue of 141
    // degrees, which is inside kPaleSkin and asks for a contrast of 24.
    const double hue = std::atan2(redGreen, blueYellow) * 180 / std::numbers::pi;
    if (!kLikelySkin.Contains(magnitude, hue)) return kPlainContrast;
    const bool skin = kPaleSkin.Contains(magnitude, hue) || kSaturatedSkin.Contains(magnitude, hue);
    return skin ? kSkinContrast : kLikelySkinContrast;
}

// The unit vector of a gradient, turned so that y is not negative.
Vector DirectionOf(Vector gradient) {
    // Turning by half a circle changes nothing for FollowEdge, which treats both sides of the
    // middle line and both ends of each line alike. It passes a slope longer than
    // DirectedGradient(), so the length is not 0.
    constexpr double kZero = 1e-6;
    if (std::abs(gradient.y) < kZero) return {gradient.x <= 0 ? -1.0 : 1.0, 0};
    if (std::abs(gradient.x) < kZero) return {0, 1};
    const double length = gradient.Length();
    return {(gradient.y < 0 ? -gradient.x : gradient.x) / length, std::abs(gradient.y) / length};
}

template <class Layout>
std::array<Weight<Layout>, 3> BellWeights(const AxisPosition& position) {
    const auto weight = [&](int steps) { return ToWeight<Layout>(BellKernel(position.DistanceTo(steps))); };
    return {weight(-1), weight(0), weight(1)};
}

// One axis of a destination pixel's surroundings: the five source pixels around it, and a sixth on the nearer side.
template <class Layout>
struct Taps {
    explicit Taps(const AxisPosition& position) : offset(position.offset), bell(BellWeights<Layout>(position)) {
        static const KernelTable<Layout, kLanczosEntries> table(SinglePrecisionLanczos3);
        // The sixth tap lies three steps away on the side the position leans to. It goes to index
        // 5 either way, so with -3 it is not the neighbour of index 4; the Lanczos sum can use it,
        // but code that relies on adjacent indices must keep to 0 to 4.
        const int farSteps = position.DistanceTo(1) <= position.DistanceTo(-1) ? 3 : -3;
        for (int tap = 0; tap < kLanczosTaps; ++tap) {
            const int steps = tap < kWindowSize ? tap - kWindowCenter : farSteps;
            pixels[tap] = position.Neighbor(steps);
            lanczos[tap] = table[platform::Saturate(position.DistanceTo(steps) * kTableSteps)];
        }
    }

    double offset;
    std::array<Weight<Layout>, 3> bell;
    std::array<int, kLanczosTaps> pixels;
    std::array<Weight<Layout>, kLanczosTaps> lanczos;
};

// One channel of the source under a pair of Taps.
struct Window {
    void FindExtremes() {
        highest = lowest = samples[kWindowCenter][kWindowCenter];
        for (int row = kWindowCenter - 1; row <= kWindowCenter + 1; ++row) {
            for (int column = kWindowCenter - 1; column <= kWindowCenter + 1; ++column) {
                highest = std::max(highest, samples[row][column]);
                lowest = std::min(lowest, samples[row][column]);
            }
        }
        extremeCount = 0;
        for (int row = 0; row < kWindowSize; ++row) {
            for (int column = 0; column < kWindowSize; ++column) {
                extremeCount += samples[row][column] == highest || samples[row][column] == lowest;
            }
        }
    }

    std::array<std::array<int, kLanczosTaps>, kLanczosTaps> samples;
    // Of the central 3 x 3, and how many of the 5 x 5 equal one of the two: many do in line art, which would ring.
    int highest;
    int lowest;
    int extremeCount;
};

// The new estimate of one sample of one destination pixel.
template <class Layout>
class SampleRefiner {
public:
    static constexpr double kScale = Layout::kLevels / 256;

    SampleRefiner(const Window& window, const Taps<Layout>& columns, const Taps<Layout>& rows, double sharpness)
        : m_window(window), m_columns(columns), m_rows(rows), m_sharpness(sharpness) {}

    double Refine(double smooth, double leastContrast) const {
        if (m_window.highest - m_window.lowest <= leastContrast) return smooth;
        // Absolute differences add up in texture where signed ones cancel, so activity measures
        // detail of any direction, and the slope below only a common rise.
        const Vector activity = Gradient([](int difference) { return std::abs(difference); });
        const double strength = activity.Length();
        if (strength <= leastContrast) return smooth;

        const double lanczos = Sum(m_columns.lanczos, m_rows.lanczos, [&](int x, int y) { return At(x, y); });
        // With no softening, an extreme count of 2 and a threshold of 8, a strength of 36 gives
        // (36 - 8) / (64 - 8) = 0.5, halfway to Lanczos. The divisor stays positive, since the
        // threshold is at most 24 and the full gradient at least 64 on the 8-bit scale.
        const double share = (strength - leastContrast) / (FullLanczosGradient() - leastContrast);
        const double value = share >= 1 ? lanczos : smooth + share * (lanczos - smooth);
        // Activity stands in for the slope here, which pulls an overshoot most of the way back to
        // the highest neighbour.
        if (strength <= DirectedGradient()) return LimitOvershoot(value, activity, activity);

        Vector slope = Gradient([](int difference) { return difference; });
        // Flipped so that FollowEdge's steps across the edge, (-normal.x, normal.y), run along the
        // window's gradient. A gradient of (3, 4) becomes (3, -4), its normal about (-0.6, 0.8)
        // and the step (0.6, 0.8).
        slope.y = -slope.y;
        const bool isEdge = slope.Length() > DirectedGradient();
        return LimitOvershoot(isEdge ? FollowEdge(value, slope, strength) : value, slope, activity);
    }

private:
    int At(int column, int row) const { return m_window.samples[row][column]; }
    double Softness() const { return std::max(kSoftBelow - m_sharpness, 0.0); }

    double FullLanczosGradient() const {
        // Two matches are the extremes themselves. When all 25 samples match, the term is 27.6
        // squared, or 762, and in 8 bits Lanczos gets a small share.
        const double lineArt = 1.2 * (m_window.extremeCount - 2);
        // At a sharpness of 0, full Lanczos waits for a gradient of 128 instead of 64, while edges
        // are followed from 24 instead of 48, on the 8-bit scale. From 0.5 upwards nothing moves.
        return lineArt * lineArt + (kFullLanczosGradient + kFullLanczosSoftening * Softness()) * kScale;
    }

    // The softening is the same number of levels at both depths.
    double DirectedGradient() const { return kDirectedGradient * kScale - kDirectedGradient * Softness(); }

    static double Sum(const auto& columnWeights, const auto& rowWeights, auto value) {
        return static_cast<double>(WeightedSum(columnWeights, rowWeights, value)) /
               (kUnitWeight<Layout> * kUnitWeight<Layout>);
    }

    // The bell-weighted mean of `measure` of the central differences along each axis.
    Vector Gradient(auto measure) const {
        // The samples are two apart and their difference is not halved; the differences are
        // centred on the middle 3 x 3 and span indices 0 to 4.
        return {
            Sum(m_columns.bell, m_rows.bell, [&](int x, int y) { return measure(At(x + 2, y + 1) - At(x, y + 1)); }),
            Sum(m_columns.bell, m_rows.bell, [&](int x, int y) { return measure(At(x + 1, y + 2) - At(x + 1, y)); })};
    }

    // The window's value at an offset from the destination pixel.
    double Interpolate(double columnOffset, double rowOffset) const {
        const AxisPosition column(kWindowCenter + m_columns.offset + columnOffset, kWindowSize);
        const AxisPosition row(kWindowCenter + m_rows.offset + rowOffset, kWindowSize);
        return Sum(BellWeights<Layout>(column), BellWeights<Layout>(row),
                   [&](int x, int y) { return At(column.Neighbor(x - 1), row.Neighbor(y - 1)); });
    }

    // Moves `value` toward an estimate from three lines parallel to the edge, the more the cleaner the edge is.
    double FollowEdge(double value, Vector slope, double strength) const {
        using Line = std::array<double, 3>;
        const Vector normal = DirectionOf(slope);
        const auto lineAt = [&](int across) {
            const auto at = [&](int along) {
                return Interpolate(along * normal.y - across * normal.x, along * normal.x + across * normal.y);
            };
            return Line{at(-1), at(0), at(1)};
        };
        const Line middle = lineAt(0);
        const double curvature =
            std::min(1.0, std::abs(2 * middle[1] - middle[0] - middle[2]) / (kCurvatureDivisor * kScale));
        const double steepness = std::min(1.0, slope.Length() / (kGradientDivisor * kScale) + curvature);

        // The three weights add up to 1. With no curvature each is a third, a plain mean along the
        // edge; at a curvature of 2/3 only the centre counts, and beyond that the ends turn
        // negative, so that corners are sharpened instead of smeared.
        const double centerWeight = curvature + 1.0 / 3;
        const double endWeight = (1 - centerWeight) / 2;
        const auto smoothed = [&](const Line& line) {
            return endWeight * line[0] + centerWeight * line[1] + endWeight * line[2];
        };
        // An unsharp mask: the middle line plus gain - 1 times its lead over the side lines. With
        // a gain of 2.5, a middle of 100 and sides of 90 the estimate is 250 - 135 = 115.
        const double gain = m_sharpness / 3 + 1 + steepness + curvature;
        const double estimate = gain * smoothed(middle) + (1 - gain) * (smoothed(lineAt(-1)) + smoothed(lineAt(1))) / 2;

        // The ratio is near 1 where the differences agree in sign and falls toward 0 in texture.
        // It enters to the fourth power: a slope of half the strength leaves a sixteenth of the
        // share.
        const double coherence = (slope.Length() / strength) * (slope.Length() / strength);
        const double share = steepness * coherence * coherence;
        return share >= 1 ? estimate : (1 - share) * value + share * estimate;
    }

    // Takes back a bright halo, as far as the surroundings slope one way.
    double LimitOvershoot(double value, Vector slope, Vector activity) const {
        if (value <= m_window.highest) return value;
        // Adding 1 keeps an axis without activity from dividing by 0. For a value of 230 over a
        // highest of 200, a slope and activity of (49, 0) give a share of 0.98 and a result of
        // 200.6.
        const double share = std::min(1.0, ApproxHypot(slope.x / (activity.x + 1), slope.y / (activity.y + 1)));
        return (1 - share) * value + share * m_window.highest;
    }

    // Borrowed, so a refiner must not outlive the windows and taps it was made from.
    const Window& m_window;
    const Taps<Layout>& m_columns;
    const Taps<Layout>& m_rows;
    double m_sharpness;
};

using Windows = std::array<Window, 3>;

template <class Layout>
void LoadWindows(ConstRows<Layout> src, const Taps<Layout>& columns, const Taps<Layout>& rows, Windows& windows) {
    for (int row = 0; row < kLanczosTaps; ++row) {
        for (int column = 0; column < kLanczosTaps; ++column) {
            const auto* pixel = src.Pixel(columns.pixels[column], rows.pixels[row]);
            for (int channel = 0; channel < Layout::kColorChannels; ++channel)
                windows[channel].samples[row][column] = pixel[channel];
        }
    }
    for (Window& window : windows) window.FindExtremes();
}

template <class Layout>
double LeastContrast(const typename Layout::Sample* pixel, bool protectSkinTones) {
    const auto highByte = [pixel](int channel) { return pixel[channel] >> (Layout::kBits - 8); };
    const double contrast =
        protectSkinTones ? ContrastForSkin(highByte(Layout::kRed), highByte(Layout::kGreen), highByte(Layout::kBlue))
                         : kPlainContrast;
    return contrast * SampleRefiner<Layout>::kScale;
}

template <class Layout>
bool RefineRows(ConstRows<Layout> src, Rows<Layout> dst, double sharpness, bool protectSkinTones, Progress progress) {
    std::vector<Taps<Layout>> columns;
    for (int x = 0; x < dst.Width(); ++x) columns.emplace_back(AxisPosition::Of(x, src.Width(), dst.Width()));

    return ParallelRows(dst.Height(), progress, [&](int y) {
        const Taps<Layout> rows(AxisPosition::Of(y, src.Height(), dst.Height()));
        Windows windows{};
        for (int x = 0; x < dst.Width(); ++x) {
            // Neighbouring destination pixels of an enlargement often lie over the same source
            // pixels, so the windows are kept until a tap changes, the sixth included.
            if (x == 0 || columns[x].pixels != columns[x - 1].pixels) LoadWindows(src, columns[x], rows, windows);
            auto* pixel = dst.Pixel(x, y);
            // Has to come before the loop below, which overwrites the smooth colour it is judged
            // by.
            const double leastContrast = LeastContrast<Layout>(pixel, protectSkinTones);
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                const SampleRefiner<Layout> refiner(windows[channel], columns[x], rows, sharpness);
                const double value = refiner.Refine(pixel[channel], leastContrast);
                pixel[channel] = Layout::kBits == 8 ? Layout::Round(value) : Layout::Clamp(value);
            }
        }
    });
}

}  // namespace

bool RefineEdges(const CDIB& src, CDIB& dst, double sharpness, bool protectSkinTones, Progress progress) {
    return WithLayout<layout::BGR24, layout::RGBA64>(src.GetFormat(), [&]<class Layout>(Layout) {
        return RefineRows<Layout>(ConstRows<Layout>(src), Rows<Layout>(dst), sharpness, protectSkinTones, progress);
    });
}

}  // namespace ovk
