#pragma once

#include <span>
#include <vector>

#include "platform/types.h"

namespace ovk {

inline constexpr int kMaxCurveNodes = 256;

// From `a` at t = 0 to `b` at t = 1.
double LinearInterpolate(double a, double b, double t);
double CosineInterpolate(double a, double b, double t);

// A curve through integer nodes: a natural cubic spline, unless `Mode` asks for something simpler.
class CCubicSpline {
public:
    enum class Interpolation { Linear, Cosine, Cubic };

    CCubicSpline() = default;
    // A cubic spline that is ready to be evaluated.
    explicit CCubicSpline(std::span<const POINT> nodes);

    // Takes the first kMaxCurveNodes nodes and orders them by x. Of nodes with the same x, the last counts.
    void SetNodes(std::span<const POINT> nodes);
    // Needed after SetNodes by the cubic mode only.
    void ComputeCoefficients();
    int Count() const { return static_cast<int>(m_nodes.size()); }

    // 0 outside the nodes, and with fewer than two.
    double Evaluate(double x) const;

    // Samples [x0, x1) in n = table.size() steps, holding the end nodes' values beyond them. The curve's y axis points
    // down: y = yOffset gives n and y = yOffset + yScale gives 0. Entries are not limited to that range. With fewer
    // than two nodes the table is the identity.
    void SampleToTable(std::span<int> table, double yScale, double x0, double x1, double yOffset) const;

    Interpolation Mode = Interpolation::Cubic;

private:
    // A node, and the polynomial in the distance from it that holds up to the next one.
    struct Node {
        double x;
        double y;
        double linear = 0.0;
        double quadratic = 0.0;
        double cubic = 0.0;
    };

    std::vector<Node> m_nodes;
};

}  // namespace ovk
