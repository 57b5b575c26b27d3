// What a RAW decoder plug-in tells the develop processor about a page.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dng/camera_profile.h"
#include "platform/dng/warp_params.h"
#include "platform/text.h"

namespace ovk {

// The camera's colour and lens models. The plug-in hands one over by address.
class CRAWRenderParams {
public:
    CRAWRenderParams() {
        cameraProfile.SetCalibrationIlluminant1(kLightSourceStandardA);
        cameraProfile.SetCalibrationIlluminant2(kLightSourceD65);
    }
    CRAWRenderParams(const CRAWRenderParams&) = default;
    CRAWRenderParams& operator=(const CRAWRenderParams&) = default;
    virtual ~CRAWRenderParams() = default;

    // The file name of the output colour profile that the decoder asks for: at most 260 characters, empty for none.
    std::wstring OutputProfileName() const {
        return platform::ToWide(platform::FieldText(m_outputProfileName).substr(0, kMaxNameLength));
    }
    void SetOutputProfileName(std::wstring_view name) {
        platform::StoreText(m_outputProfileName, platform::ToUtf16(name));
    }

    dng_camera_profile cameraProfile;
    dng_warp_params_rectilinear lensWarp;
    std::int32_t decoderValue = 0;  // Only carried.
    std::int32_t whiteLevel = 0;    // In the sensor's units; 0 if unknown.
    double baselineExposure = 0.0;  // In EV.

private:
    static constexpr std::size_t kMaxNameLength = 260;
    char16_t m_outputProfileName[kMaxNameLength + 1]{};
};

// The samples of a RAW page. The plug-in's record has this layout.
struct RAWSampleLayout {
    std::int32_t sampleScale = 1;  // What the decoder multiplied the sensor's values by.
    std::int32_t blackLevel = 0;
    std::int32_t colorChannels = 3;
    std::int32_t maxSampleValue = 4095;
    std::int32_t cfaPattern = 0;  // Selects the demosaic method; 0 if the page is no mosaic.
    std::int32_t rowFactor = 1;
    std::int32_t columnFactor = 1;
    std::int32_t halfSizeLevel = -1;  // How often the decoder halved the page; negative if it does not say.
};
static_assert(sizeof(RAWSampleLayout) == 32);

// What the decoder says of the shot. Only carried.
struct RAWShotDescription {
    std::array<std::uint32_t, 5> values{};
    std::array<std::wstring, 3> texts;
    std::array<double, 4> asShotMultipliers{};
    std::uint32_t lastValue = 0;
};

struct RAWRenderSettings : RAWSampleLayout {
    std::array<std::uint32_t, 2> reserved{};
    RAWShotDescription shot;
    std::int32_t rotation = 0;                     // Degrees, added to the recipe's quarter turns.
    std::int32_t mirror = 0;                       // Non-zero if the page is to be flipped vertically.
    std::array<std::uint32_t, 4> decoderValues{};  // Only carried.
    std::array<double, 4> channelMultipliers{};    // The gains that the demosaic stage applies.
    CRAWRenderParams renderParams;
};

}  // namespace ovk
