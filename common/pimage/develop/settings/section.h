// What all sections of a recipe have in common. A field is named as its key in a settings document, and an int that
// serves as a switch is on when it is not 0.
#pragma once

#include <array>

namespace ovk {

inline constexpr int kSettingsVersion = 9;

// One value for each of the eight hue bands.
using BandValues = std::array<int, 8>;

struct CDevelopParamBase {
    int Active = 0;
    int Version = kSettingsVersion;

    virtual void Reset() = 0;

protected:
    CDevelopParamBase() = default;
    CDevelopParamBase(const CDevelopParamBase&) = default;
    CDevelopParamBase& operator=(const CDevelopParamBase&) = default;
    ~CDevelopParamBase() = default;

    bool HasSameState(const CDevelopParamBase& other) const {
        return Active == other.Active && Version == other.Version;
    }
};

// A section whose Reset makes it like a new one.
template <class Section>
struct DevelopSection : CDevelopParamBase {
    void Reset() override { static_cast<Section&>(*this) = Section(); }

    // Takes part in the defaulted comparisons of sections.
    bool operator==(const DevelopSection& other) const { return HasSameState(other); }
};

}  // namespace ovk
