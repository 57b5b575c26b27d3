// What a RAW decoder plug-in attaches to a decoded page.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "common/pimage/develop/settings/raw_render_settings.h"
#include "common/pimage/plugins/host_records.h"

namespace ovk {

// A field is read only if its flag is set.
struct IDPRAWInfo {
    static constexpr DWORD kHasSettingsText = 0x01;
    static constexpr DWORD kHasMultipliers = 0x02;
    static constexpr DWORD kHasSampleLayout = 0x04;
    static constexpr DWORD kHasShot = 0x08;
    static constexpr DWORD kHasOrientation = 0x10;
    static constexpr DWORD kHasDecoderValues = 0x20;
    static constexpr DWORD kHasRenderParams = 0x40;
    static constexpr DWORD kHasChannelMultipliers = 0x80;  // Counts only together with kHasSampleLayout.

    DWORD flags;
    const char16_t* settingsText;
    std::array<float, 4> asShotMultipliers;
    BYTE unread1[192];
    RAWSampleLayout sampleLayout;
    std::array<DWORD, 5> shotValues;
    char16_t shotText1[255];
    char16_t shotText2[255];
    char16_t shotText3[256];
    BYTE unread2[32];
    DWORD lastShotValue;
    BYTE unread3[4];
    LONG rotation;
    LONG mirror;
    std::array<DWORD, 4> decoderValues;
    BYTE unread4[48];
    const CRAWRenderParams* renderParams;
    std::array<double, 4> channelMultipliers;
};
static_assert(offsetof(IDPRAWInfo, sampleLayout) == 224 && offsetof(IDPRAWInfo, shotText1) == 276 &&
              offsetof(IDPRAWInfo, shotText2) == 786 && offsetof(IDPRAWInfo, shotText3) == 1296 &&
              offsetof(IDPRAWInfo, lastShotValue) == 1840 && offsetof(IDPRAWInfo, rotation) == 1848 &&
              offsetof(IDPRAWInfo, renderParams) == 1920 && offsetof(IDPRAWInfo, channelMultipliers) == 1928);

// The loader's own copy.
struct RAWPageInfo {
    std::wstring settingsText;  // The camera's curves.
    std::array<float, 4> asShotMultipliers{};
    RAWRenderSettings settings;
};

// Overwrites what `source` has.
void ApplyRAWInfo(RAWPageInfo& target, const IDPRAWInfo& source);

}  // namespace ovk
