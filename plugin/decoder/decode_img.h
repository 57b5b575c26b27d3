#pragma once

#include <memory>

#include "common/pimage/metadata/metadata_interface.h"
#include "common/pimage/plugins/host_records.h"

namespace ovk {

using WideOpenParams = BasicOpenParams<wchar_t>;
using WideProfileParams = BasicProfileParams<wchar_t>;

// What an image handle points to: the decoder of one file. Its operations mirror the host's calls and never throw.
class DecodeImg {
public:
    // Null if the image cannot be opened. Nothing that the request points to is needed afterwards.
    static std::unique_ptr<DecodeImg> Create(const WideOpenParams& request) noexcept;

    virtual ~DecodeImg() = default;

    virtual IDPResult GetImageInfo(IDPImageInfo* info) = 0;
    virtual IDPResult GetPageInfo(int page, IDPPageInfo* info) = 0;
    virtual IDPResult IsAutoRotated() { return kNotSupported; }
    virtual IDPResult GetRAWRotateInfo() { return kNotSupported; }
    virtual IDPResult PageDecode(const IDPDecodeParams* params, IDPDecodeResult* result) = 0;
    virtual IDPResult PageDecodeStart() { return kNotSupported; }
    virtual IDPResult PageDecodeStep() { return kNotSupported; }
    virtual IDPResult PageDecodeStop() { return kNotSupported; }
    virtual IDPResult GetMetadata() { return kNotSupported; }
    virtual IDPResult GetEmbeddeddata() { return kNotSupported; }
    virtual IDPResult GetAudio() { return kNotSupported; }
    virtual IDPResult GetColorProfile(const WideProfileParams*) { return kNotSupported; }
    virtual IDPResult GetMetadataList(int /*page*/, DWORD /*typeCount*/, const GUID* /*types*/, MD_MetadataList*) {
        return kNotSupported;
    }
};

}  // namespace ovk
