// The module's C interface. The host calls IDP_Init first, and may then call the rest from any thread. Every function
// answers an IDPResult, and none throws.
#pragma once

#include "common/pimage/metadata/metadata_interface.h"
#include "common/pimage/plugins/host_records.h"
#include "platform/window.h"

namespace ovk {

class DecodeImg;

#pragma GCC visibility push(default)
extern "C" {

int IDP_Init(const IDPInitInfo* host);
// The records belong to the plug-in.
int IDP_GetPlugInInfo(const IDPPlugInInfo** info);
int IDP_GetSupportedMetadata(DWORD formatCode, DWORD* count, const GUID** formats);

// The file's bytes are needed only during the call.
int IDP_OpenImage(const IDPOpenParams* request, DecodeImg** image);
int IDP_CloseImage(DecodeImg* image);

int IDP_GetImageInfo(DecodeImg* image, IDPImageInfo* info);
int IDP_GetPageInfo(DecodeImg* image, int page, IDPPageInfo* info);
// Success once a decode through this handle has rotated or mirrored a picture.
int IDP_IsAutoRotated(DecodeImg* image);
// Stores a packed, bottom-up 24-bit DIB, which the host frees.
int IDP_PageDecode(DecodeImg* image, const IDPDecodeParams* params, IDPDecodeResult* result);
int IDP_GetMetadataList(DecodeImg* image, int page, DWORD typeCount, const GUID* types, MD_MetadataList* list);
// Not supported: the profile is one of the metadata formats.
int IDP_GetColorProfile(DecodeImg* image, const IDPProfileParams* params);

int IDP_Help(HWND owner, int topic);
int IDP_ShowPlugInDialog(HWND parent);
}
#pragma GCC visibility pop

}  // namespace ovk
