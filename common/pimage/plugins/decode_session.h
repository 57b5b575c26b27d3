// Turns what a decoder plug-in makes of a page into the image that was asked for.
#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/plugins/decode_options.h"
#include "common/pimage/plugins/decoder_plugin.h"
#include "common/pimage/plugins/raw_info.h"

namespace ovk {

// The request for one page.
struct IImageDecodeBlock {
    IImageDecodeOptions options;
    int page = 0;
    SIZE target;         // Has a side of 0 if the plug-in does not tell the page's size.
    bool isRAW = false;  // Whether the decoder is a RAW plug-in.
};

// At most one of the DIBs is set; a metafile that was not rendered comes without either.
struct RenderedPage {
    DWORD resultFlags = 0;  // Those of IDPDecodeResult.
    CDIBPtr dib;
    CDIBPtr deepDib;  // Has 16 bits per sample.
    platform::UniquePalette palette;
    platform::UniqueMetafile metafile;
};

// The largest size in the image's proportions that fits the box, and never more than the image's own. A box side of 0
// sets no limit. Each side is at least 1, except that an image without pixels keeps its size.
SIZE FitSizeInBox(DWORD boxWidth, DWORD boxHeight, DWORD width, DWORD height);

// Renders pages of one open image. Keeps the decoder's library loaded meanwhile.
class CPlugInDecodeSession {
public:
    CPlugInDecodeSession(ID_PlugIn& decoder, void* image) : m_decoder(decoder), m_use(decoder), m_image(image) {}

    // kCancelled if the progress callback stopped the plug-in, the plug-in's code if it fails to describe the page, and
    // kFailure for anything else.
    int Render(const IImageDecodeBlock& block);

    // The results of the last Render, which succeeded.
    RenderedPage TakePage() { return std::move(m_page); }
    const RAWPageInfo& RAWInfo() const { return m_raw; }

private:
    int Decode(platform::GlobalBlock& packedDib);
    int QueryPageSize(SIZE& size);
    CDIBPtr Develop(CDIBPtr dib);
    CDIBPtr Finish(CDIBPtr dib, SIZE pageSize) const;
    bool Store(const CDIBPtr& dib);

    ID_PlugIn& m_decoder;
    const PlugIn::Use m_use;
    void* const m_image;
    IImageDecodeBlock m_block;
    RAWPageInfo m_raw;
    RenderedPage m_page;
};

}  // namespace ovk
