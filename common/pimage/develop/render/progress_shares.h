#pragma once

#include <algorithm>

#include "common/pimage/image/progress.h"

namespace ovk {

// Divides a progress among stages by their weights, in the order in which they ask.
class ProgressShares {
public:
    ProgressShares(Progress whole, double totalWeight) : m_whole(whole), m_total(totalWeight) {}

    // With a total of 0, every stage gets the whole.
    Progress Take(double weight) {
        if (m_total <= 0) return m_whole;
        const double start = m_used;
        m_used = std::min(m_used + weight, m_total);
        return m_whole.Part(start / m_total, m_used / m_total);
    }

private:
    Progress m_whole;
    double m_total;
    double m_used = 0;
};

}  // namespace ovk
