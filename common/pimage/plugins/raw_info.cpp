#include "common/pimage/plugins/raw_info.h"

#include "common/pimage/plugins/plugin_info.h"

namespace ovk {

void ApplyRAWInfo(RAWPageInfo& target, const IDPRAWInfo& source) {
    const auto has = [&](DWORD flags) { return (source.flags & flags) == flags; };
    RAWRenderSettings& settings = target.settings;

    if (has(IDPRAWInfo::kHasSettingsText) && source.settingsText && *source.settingsText) {
        target.settingsText = platform::ToWide(source.settingsText);
    }
    if (has(IDPRAWInfo::kHasMultipliers)) target.asShotMultipliers = source.asShotMultipliers;
    if (has(IDPRAWInfo::kHasSampleLayout)) static_cast<RAWSampleLayout&>(settings) = source.sampleLayout;
    if (has(IDPRAWInfo::kHasSampleLayout | IDPRAWInfo::kHasChannelMultipliers)) {
        settings.channelMultipliers = source.channelMultipliers;
    }
    if (has(IDPRAWInfo::kHasShot)) {
        settings.shot.values = source.shotValues;
        settings.shot.texts = {WideField(source.shotText1), WideField(source.shotText2), WideField(source.shotText3)};
        settings.shot.lastValue = source.lastShotValue;
    }
    if (has(IDPRAWInfo::kHasOrientation)) {
        settings.rotation = source.rotation;
        settings.mirror = source.mirror;
    }
    if (has(IDPRAWInfo::kHasDecoderValues)) settings.decoderValues = source.decoderValues;
    if (has(IDPRAWInfo::kHasRenderParams) && source.renderParams) settings.renderParams = *source.renderParams;
}

}  // namespace ovk
