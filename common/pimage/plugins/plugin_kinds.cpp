#include "common/pimage/plugins/plugin_kinds.h"

namespace ovk {
namespace {

using enum EntryPoint::Traits;

constexpr EntryPoint kArchiveEntries[] = {
    {"Init", kWide | kOldName | kRequired},
    {"Free", kOldName},
    {"GetPlugInInfo", kWide | kOldName | kRequired},
    {"ShowPlugInDialog", kOldName},
    {"GetError", kWide | kOldName},
    {"OpenArchive", kWideTwice | kOldName | kRequired},
    {"CloseArchive", kWide | kOldName | kRequired},
    {"GetArchiveInfo", kWideTwice | kOldName | kRequired},
    {"FileDecode", kWideTwice | kOldName | kRequired},
    {"FileDecodeStart", kWideTwice | kOldName},
    {"FileDecodeStep", kWide | kOldName},
    {"FileDecodeStop", kWide | kOldName},
    {"CreateArchive", kWideTwice | kOldName},
    {"AddFiles", kWideTwice | kOldName},
    {"RenameFiles", kWideTwice | kOldName},
    {"DeleteFiles", kWideTwice | kOldName},
    {"GetDefaultAddParams", kOldName},
    {"ShowAddParamsDialog", kOldName},
    {"Help", kOldName},
    {"ErrorHandler", kOldName},
};

constexpr EntryPoint kCommandEntries[] = {
    {"Init", kWide | kOldName | kRequired},
    {"Free", kOldName},
    {"GetPlugInInfo", kWide | kOldName | kRequired},
    {"ShowPlugInDialog", kOldName},
    {"InvokeCommand", kWide | kOldName | kRequired},
    {"Help", kOldName},
    {"ErrorHandler", kOldName},
};

constexpr EntryPoint kDeviceEntries[] = {
    {"Init", kWide | kOldName | kRequired},
    {"Free"},
    {"GetPlugInInfo", kWide | kRequired},
    {"ShowPlugInDialog"},
    {"GetError"},
    {"Connect", kRequired},
    {"Disconnect", kRequired},
    {"GetDirInfo", kRequired},
    {"FreeDirInfo", kRequired},
    {"FreeFileInfo", kRequired},
    {"GetFileInfo", kRequired},
    {"GetFile", kRequired},
    {"GetFileStart"},
    {"GetFileStep"},
    {"GetFileStop"},
    {"DeleteFile"},
    {"TakePicture"},
    {"TakePictureConfig"},
    {"Help"},
    {"ErrorHandler"},
};

constexpr EntryPoint kDecoderEntries[] = {
    {"Init", kWide | kOldName | kRequired},
    {"Free", kOldName},
    {"GetPlugInInfo", kWide | kOldName | kRequired},
    {"ShowPlugInDialog", kOldName},
    {"GetError", kWide | kOldName},
    {"OpenImage", kWide | kOldName | kRequired},
    {"CloseImage", kOldName | kRequired},
    {"GetImageInfo", kOldName | kRequired},
    {"GetPageInfo", kWide | kOldName | kRequired},
    {"IsAutoRotated", kOldName},
    {"GetRAWRotateInfo", kOldName},
    {"PageDecode", kOldName | kRequired},
    {"PageDecodeStart", kOldName},
    {"PageDecodeStep", kOldName},
    {"PageDecodeStop", kOldName},
    {"GetMetadata", kOldName},
    {"FreeMetadata", kOldName},
    {"GetEmbeddeddata", kOldName},
    {"FreeEmbeddeddata", kOldName},
    {"GetAudio", kOldName},
    {"GetColorProfile", kWide | kOldName},
    {"GetMetadataList", kOldName},
    {"GetSupportedMetadata", kOldName},
    {"Help", kOldName},
    {"CreateView", kOldName},
    {"PreTranslateMessage", kOldName},
    {"ErrorHandler", kOldName},
    {"GetPluginSettings"},
    {"ReturnPluginSettings"},
    {"SetPluginSettings"},
};

constexpr EntryPoint kEncoderEntries[] = {
    {"Init", kWide | kOldName | kRequired},
    {"Free", kOldName},
    {"GetPlugInInfo", kWide | kOldName | kRequired},
    {"ShowPlugInDialog", kOldName},
    {"GetError", kWide | kOldName},
    {"GetDefaultEncodeParams", kOldName},
    {"ShowEncodeParamsDialog", kOldName},
    {"GetValidPixelFormats", kOldName | kRequired},
    {"ImageEncode", kWide | kOldName | kRequired},
    {"ImageEncodeToBuffer", kWide | kOldName},
    {"ImageEncodeStart", kWide | kOldName},
    {"ImageEncodePage", kWide | kOldName},
    {"ImageEncodeFinish", kOldName},
    {"SetMetadataList", kWide | kOldName},
    {"GetSupportedMetadata", kOldName},
    {"GetNativelySupportedMetadata", kOldName},
    {"Help", kOldName},
    {"ErrorHandler", kOldName},
    {"SetEncodingInfo", kOldName},
    {"SetAudio", kOldName},
    {"SetColorProfile", kOldName},
    {"SetMetadata", kOldName},
};

constexpr EntryPoint kPaneEntries[] = {
    {"Init", kWide | kOldName | kRequired},
    {"Free", kOldName},
    {"GetPlugInInfo", kWide | kOldName | kRequired},
    {"StartPane", kWide | kOldName | kRequired},
    {"PreTranslateMessage", kOldName},
    {"ShowPlugInDialog", kOldName},
    {"Help", kOldName},
    {"ErrorHandler", kOldName},
};

constexpr EntryPoint kFilterEntries[] = {
    {"Init", kRequired},
    {"Free"},
    {"GetPlugInInfo", kRequired},
    {"ShowPlugInDialog"},
    {"RunFilter", kReplaceable},
    {"RunMenuFilter", kReplacement},
    {"RunMenuFilterAction", kReplacement},
    {"FreeAllocatedParams", kReplacement},
    {"Help"},
    {"ErrorHandler"},
};

}  // namespace

constexpr PlugInKind kArchiveKind{
    .mask = kArchivePlugIns,
    .prefix = "AMP_",
    .oldPrefix = "AM_",
    .entryPoints = kArchiveEntries,
    .missingCode = -7,
    .failureCode = -12,
    .cacheKey = L"AMP",
    .describesFiles = true,
};

constexpr PlugInKind kCommandKind{
    .mask = kCommandPlugIns,
    .prefix = "CXP_",
    .oldPrefix = "CX_",
    .entryPoints = kCommandEntries,
    .missingCode = -4,
    .failureCode = -11,
    .cacheKey = L"CXP",
};

constexpr PlugInKind kDeviceKind{
    .mask = kDevicePlugIns,
    .prefix = "DCP_",
    .oldPrefix = "DC_",
    .entryPoints = kDeviceEntries,
    .missingCode = -2,
    .failureCode = -7,
    .cacheKey = L"DCP",
};

constexpr PlugInKind kDecoderKind{
    .mask = kDecoderPlugIns,
    .prefix = "IDP_",
    .oldPrefix = "ID_",
    .entryPoints = kDecoderEntries,
    .missingCode = -4,
    .failureCode = -14,
    .cacheKey = L"IDP",
    .describesFiles = true,
};

constexpr PlugInKind kEncoderKind{
    .mask = kEncoderPlugIns,
    .prefix = "IEP_",
    .oldPrefix = "IE_",
    .entryPoints = kEncoderEntries,
    .missingCode = -4,
    .failureCode = -12,
    .cacheKey = L"IEP",
    .describesFiles = true,
};

constexpr PlugInKind kPaneKind{
    .mask = kPanePlugIns,
    .prefix = "PXP_",
    .oldPrefix = "PX_",
    .entryPoints = kPaneEntries,
    .missingCode = -4,
    .failureCode = -6,
    .cacheKey = L"PXP",
};

constexpr PlugInKind kFilterKind{
    .mask = kFilterPlugIns,
    .prefix = "IF_",
    .entryPoints = kFilterEntries,
    .missingCode = -4,
    .failureCode = -10,
    .isAlwaysWide = true,
    .consultsErrorHandler = false,
};

}  // namespace ovk
