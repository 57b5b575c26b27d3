#pragma once

#include "common/pimage/plugins/plugin.h"

namespace ovk {

// An image decoder. Each call answers what the plug-in does, kNotSupported if it lacks the entry point, or
// kPlugInFailed. Callers use the wide records, whichever form the plug-in takes.
class ID_PlugIn : public FormatPlugIn<kDecoderKind> {
public:
    using FormatPlugIn::FormatPlugIn;

    // Whether it is loaded and has the wide form of every required entry point.
    bool HasWideEntries();

    // kInvalidFile for a file in quarantine, kOpenCrashed if the plug-in throws.
    int OpenImage(const IDPOpenParamsW& request, void** image);
    int CloseImage(void* image);
    int GetImageInfo(void* image, IDPImageInfo& info);
    // The caller owns `info.records`, whatever the result.
    int GetPageInfo(void* image, int page, IDPPageInfoW& info);
    // kFailure if the plug-in lacks the entry point or is not loaded.
    int IsAutoRotated(void* image);
    int PageDecode(void* image, IDPDecodeParams& params, IDPDecodeResult& result);
    int PageDecodeStop(void* image);

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override;
    int OpenImageDirect(IDPOpenParamsW request, void** image) const;
    int GetPageInfoA(void* image, int page, IDPPageInfoW& info) const;
    int GuardedOn(const void* image, platform::FunctionRef<int()> call);
};

}  // namespace ovk
