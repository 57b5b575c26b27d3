#pragma once

#include <array>
#include <vector>

namespace ovk {

// Weights by hue index that shield skin and red from vibrance.
class CToneRangeTables {
public:
    // In percent.
    struct Key {
        int skinWidth = 50;
        int redWidth = 50;
        int skinDepth = 85;
        int redDepth = 85;

        bool operator==(const Key&) const = default;
    };

    struct Weights {
        std::vector<float> skin;
        std::vector<float> red;
        std::vector<float> rest;  // 1 less the larger of the two.
    };

    // Does nothing if the tables already have this key and size. False if the size is not positive.
    bool Build(const Key& key, int size);

    // For positive vibrance.
    const Weights& Strong() const { return m_strong; }
    // A third as deep, for negative vibrance.
    const Weights& Weak() const { return m_weak; }

private:
    Key m_key;
    Weights m_strong;
    Weights m_weak;
};

}  // namespace ovk
