/*
 * Fits a curve through nodes, evaluates it at a point and samples it into a table. SetNodes sorts
 * the nodes, ComputeCoefficients gives each the polynomial that leads to its successor, and
 * Evaluate finds the segment and applies that polynomial or a simpler blend. New nodes start with
 * zero coefficients, so a cubic evaluated before ComputeCoefficients would be flat from node to
 * node.
 */
#include "common/pimage/develop/settings/cubic_spline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "platform/numeric.h"

namespace ovk {

double LinearInterpolate(double a, double b, double t) {
    return (1.0 - t) * a + t * b;
}

double CosineInterpolate(double a, double b, double t) {
    constexpr double kSinglePrecisionPi = std::numbers::pi_v<float>;
    // Eases in and out: t = 0.25 gives a weight of about 0.146, and t = 0.5 gives one half.
    return LinearInterpolate(a, b, (1.0 - std::cos(kSinglePrecisionPi * t)) * 0.5);
}

CCubicSpline::CCubicSpline(std::span<const POINT> nodes) {
    SetNodes(nodes);
    ComputeCoefficients();
}

void CCubicSpline::SetNodes(std::span<const POINT> nodes) {
    m_nodes.clear();
    for (const POINT& point : nodes.first(std::min<std::size_t>(nodes.size(), kMaxCurveNodes))) {
        const Node node{.x = static_cast<double>(point.x), .y = static_cast<double>(point.y)};
        const auto place = std::ranges::lower_bound(m_nodes, node.x, {}, &Node::x);
        // Keeps x strictly increasing. Two nodes at the same x would make a segment of width 0, by
        // which ComputeCoefficients would divide.
        if (place != m_nodes.end() && place->x == node.x) {
            *place = node;
        } else {
            m_nodes.insert(place, node);
        }
    }
}

void CCubicSpline::ComputeCoefficients() {
    const int count = Count();
    if (count < 2) return;

    // The quadratic coefficients solve a tridiagonal system: eliminate forwards, substitute backwards.
    std::vector<double> upper(count);
    std::vector<double> rightSide(count);
    // The entries for the first node stay 0, as does the last node's quadratic term. That is what
    // makes the spline natural: it does not bend at its ends.
    for (int i = 1; i < count - 1; ++i) {
        const Node& before = m_nodes[i - 1];
        const Node& node = m_nodes[i];
        const Node& after = m_nodes[i + 1];
        const double widthBefore = node.x - before.x;
        const double width = after.x - node.x;
        const double bend = 3.0 * (after.y - node.y) / width - 3.0 * (node.y - before.y) / widthBefore;
        const double pivot = 2.0 * (after.x - before.x) - widthBefore * upper[i - 1];
        upper[i] = width / pivot;
        rightSide[i] = (bend - widthBefore * rightSide[i - 1]) / pivot;
    }
    // Runs backwards because each node needs its successor's quadratic term. With two nodes the
    // result is a straight line: (0, 0) and (10, 20) give a linear term of 2.
    for (int i = count - 2; i >= 0; --i) {
        Node& node = m_nodes[i];
        const Node& after = m_nodes[i + 1];
        const double width = after.x - node.x;
        node.quadratic = rightSide[i] - upper[i] * after.quadratic;
        node.linear = (after.y - node.y) / width - width * (after.quadratic + 2.0 * node.quadratic) / 3.0;
        node.cubic = (after.quadratic - node.quadratic) / (3.0 * width);
    }
}

double CCubicSpline::Evaluate(double x) const {
    // Written as a negation so that NaN is turned away too.
    if (Count() < 2 || !(x >= m_nodes.front().x && x <= m_nodes.back().x)) return 0.0;
    // The last node is left out of the search, so an x exactly on it falls in the final segment
    // and `after` always points to a node.
    const auto after = std::ranges::upper_bound(m_nodes.begin(), m_nodes.end() - 1, x, {}, &Node::x);
    const Node& node = after[-1];
    const double dx = x - node.x;
    if (Mode == Interpolation::Cubic) {
        return node.y + node.linear * dx + node.quadratic * dx * dx + node.cubic * dx * dx * dx;
    }
    const double t = dx / (after->x - node.x);
    return Mode == Interpolation::Cosine ? CosineInterpolate(node.y, after->y, t)
                                         : LinearInterpolate(node.y, after->y, t);
}

void CCubicSpline::SampleToTable(std::span<int> table, double yScale, double x0, double x1, double yOffset) const {
    if (Count() < 2) {
        std::iota(table.begin(), table.end(), 0);
        return;
    }
    const auto size = static_cast<double>(table.size());
    const double step = (x1 - x0) / size;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Without the clamp, Evaluate would answer 0 beyond the nodes, and the table would jump
        // there.
        const double x = std::clamp(x0 + static_cast<double>(i) * step, m_nodes.front().x, m_nodes.back().x);
        // With 100 entries, a yScale of 50 and no offset, y = 20 gives 100 - 40 + 0.5 = 60.5
        // before Saturate.
        table[i] = platform::Saturate(size - (Evaluate(x) - yOffset) / yScale * size + 0.5);
    }
}

}  // namespace ovk
