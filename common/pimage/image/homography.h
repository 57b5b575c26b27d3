#pragma once

#include <array>
#include <span>

#include "platform/types.h"

namespace ovk {

// The projective map that takes an image's corners (top left, top right, bottom right, bottom left) to a
// quadrilateral's. Positions are in pixels, y from the top. A degenerate quadrilateral or an empty image gives results
// that are not finite.
class Homography {
public:
    Homography(SIZE image, std::span<const double, 4> quadX, std::span<const double, 4> quadY);

    void Map(double& x, double& y) const;
    // Row by row: the inverse up to a factor. It takes (x / width, 1 - y / height, 1) of the quadrilateral to
    // (x / width, y / height, 1) of the image.
    std::array<double, 9> Adjoint() const;

private:
    double m_width;
    double m_height;
    std::array<double, 8> m_terms;  // The matrix whose adjoint that is, without its last term, which is 1.
};

}  // namespace ovk
