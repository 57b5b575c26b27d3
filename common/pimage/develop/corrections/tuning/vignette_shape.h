#pragma once

#include <algorithm>
#include <cmath>

#include "platform/types.h"

namespace ovk {

// The outline of the post-crop vignette: an ellipse, or for a roundness up to 0 a rectangle with rounded corners.
// Positions are relative to the frame's centre.
class VignetteShape {
public:
    VignetteShape(SIZE frame, double radius, double feathering, double roundness) : m_isEllipse(roundness > 0) {
        const double feather = (0.3 + std::min(0.2 * roundness, 0.0)) * feathering + 0.001;
        const double scale = 0.25 * radius * std::min(0.6 * roundness + 1, 1.0) + 0.4 + feather;
        const double circularity = std::clamp(roundness, 0.0, 1.0);
        const double meanSide = (static_cast<double>(frame.cx) + frame.cy) / 2;
        m_a = (frame.cx * (1 - circularity) + meanSide * circularity) * scale;
        m_b = (frame.cy * (1 - circularity) + meanSide * circularity) * scale;
        const double inset = (3 * feather - 1) * std::clamp(roundness, -1.0, 0.0);
        m_cornerX = inset * m_a;
        m_cornerY = inset * m_b;
        m_cornerScale = ((m_b - m_cornerY) + (m_a - m_cornerX)) / (m_b + m_a);
        m_falloff = 2 * feather * feather;
    }

    // Negative inside, in units of the semi-axes.
    double Distance(double x, double y) const {
        x = std::abs(x);
        y = std::abs(y);
        if (m_isEllipse) return std::sqrt(x * x / (m_a * m_a) + y * y / (m_b * m_b)) - 1;

        const double acrossCorner = (x - std::abs(m_cornerX)) / (m_a - m_cornerX);
        const double downCorner = (y - std::abs(m_cornerY)) / (m_b - m_cornerY);
        const double toCorner = (std::sqrt(downCorner * downCorner + acrossCorner * acrossCorner) - 1) * m_cornerScale;
        const double toTop = x <= m_cornerX ? y / m_b - 1 : 1;
        const double toSide = y <= m_cornerY ? x / m_a - 1 : 1;
        const bool amongCorners = x <= m_cornerX && y <= m_cornerY;
        return std::min(amongCorners ? std::max(toTop, toSide) : std::min(toTop, toSide), toCorner);
    }

    // 1 outside the outline, fading to 0 within it.
    double Coverage(double x, double y) const {
        const double distance = Distance(x, y);
        return distance > 0 ? 1 : std::exp(-distance * distance / m_falloff);
    }

private:
    bool m_isEllipse;
    double m_a;  // The semi-axes.
    double m_b;
    double m_cornerX;  // The centres of the corners' arcs.
    double m_cornerY;
    double m_cornerScale;
    double m_falloff;
};

}  // namespace ovk
