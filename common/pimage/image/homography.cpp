/*
 * Solves the eight terms of a projective map once, in the constructor, and then applies them or
 * derives the inverse from them. The terms work on fractions of the image's width and height; Map
 * converts from pixels and back.
 */
#include "common/pimage/image/homography.h"

namespace ovk {

Homography::Homography(SIZE image, std::span<const double, 4> quadX, std::span<const double, 4> quadY)
    : m_width(image.cx), m_height(image.cy) {
    std::array<double, 4> x;
    std::array<double, 4> y;
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = quadX[i] / m_width;
        // The quadrilateral's y is turned to count from the bottom, while the image's own y counts
        // from the top. Map and users of Adjoint must keep to this.
        y[i] = (m_height - quadY[i]) / m_height;
    }
    // A parallelogram makes both skews 0, hence both depth terms 0 and the map affine.
    const double skewX = x[0] - x[1] + x[2] - x[3];
    const double skewY = y[0] - y[1] + y[2] - y[3];
    const double rightX = x[1] - x[2];
    const double rightY = y[1] - y[2];
    const double bottomX = x[3] - x[2];
    const double bottomY = y[3] - y[2];
    // Zero if the last three corners lie on one line.
    const double determinant = rightX * bottomY - rightY * bottomX;
    const double depthX = (skewX * bottomY - skewY * bottomX) / determinant;
    const double depthY = (rightX * skewY - rightY * skewX) / determinant;
    m_terms = {x[1] - x[0] + depthX * x[1],
               x[3] - x[0] + depthY * x[3],
               x[0],
               y[1] - y[0] + depthX * y[1],
               y[3] - y[0] + depthY * y[3],
               y[0],
               depthX,
               depthY};
}

void Homography::Map(double& x, double& y) const {
    const auto [a, b, c, d, e, f, g, h] = m_terms;
    const double u = x / m_width;
    const double v = y / m_height;
    const double depth = g * u + h * v + 1.0;
    x = (a * u + b * v + c) / depth * m_width;
    y = m_height - (d * u + e * v + f) / depth * m_height;
}

// The missing factor is the determinant, which may be negative. Dividing the first two results by
// the third cancels it.
std::array<double, 9> Homography::Adjoint() const {
    const auto [a, b, c, d, e, f, g, h] = m_terms;
    return {e - f * h,     c * h - b,     b * f - c * e, f * g - d,    a - c * g,
            c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
}

}  // namespace ovk
