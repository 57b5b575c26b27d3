/*
 * Opens an image through a decoder plug-in for the length of one call, reads its description and
 * renders its pages. Open and DecodePage both run OpenDecoder and then CloseDecoder, whatever the
 * result; DecodePage renders in between through a decode session. Page descriptions are loaded in
 * order and kept from call to call, while a page's rendered content is dropped before it is
 * decoded again. An engaged `m_image` marks a call in progress.
 */
#include "common/pimage/plugins/image_loader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "common/pimage/image/dib.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

using Page = IImage::Page;

// The decode mode whose purpose is the RAW decoder's description of the shot.
constexpr DWORD kRAWDescriptionMode = 5;

constexpr DWORD FlagIf(bool condition, DWORD flag) {
    return condition ? flag : 0;
}

// Fits the page into the box, unless there is a pixel budget and the page is scalable. Then both
// sides grow or shrink by one factor: 200 by 100 is 20000 pixels, so a budget of 80000 gives
// sqrt(4) = 2 and a target of 400 by 200. An empty page takes the box path, which avoids a
// division by zero.
SIZE TargetSize(const Page& page, const IImageDecodeOptions& options) {
    // In floating point because the product can exceed 32 bits, as 70000 by 70000 does.
    const double pixels = static_cast<double>(page.info.width) * page.info.height;
    if (options.pixelBudget == 0 || !(page.flags & Page::kScalable) || pixels == 0) {
        return FitSizeInBox(options.boxWidth, options.boxHeight, page.info.width, page.info.height);
    }
    const double scale = std::sqrt(options.pixelBudget / pixels);
    const auto scaled = [scale](DWORD side) { return std::max(platform::Saturate(side * scale), 1); };
    return {scaled(page.info.width), scaled(page.info.height)};
}

void StoreRendered(Page& page, RenderedPage rendered, SIZE target) {
    page.flags |= Page::kDecoded | FlagIf(rendered.palette != nullptr, Page::kOwnsPalette) |
                  FlagIf(rendered.metafile != nullptr, Page::kHasMetafile | Page::kScalable) |
                  FlagIf(rendered.resultFlags & IDPDecodeResult::kFirstMark, Page::kFirstMark) |
                  FlagIf(rendered.resultFlags & IDPDecodeResult::kSecondMark, Page::kSecondMark) |
                  FlagIf(rendered.resultFlags & IDPDecodeResult::kTurned, Page::kTurned);
    const CDIBPtr& dib = rendered.dib ? rendered.dib : rendered.deepDib;
    // With neither bitmap, as when there is only a metafile, the page takes the size that was
    // asked for and a nominal depth.
    page.size = dib ? dib->GetSize() : target;
    page.bitsPerPixel = dib ? dib->GetBitCount() : BitsPerPixel(PixelFormat::BGR24);
    // Comes last, because the flags, size and depth above are read from `rendered`.
    page.rendered = std::move(rendered);
}

bool IsRAWDecoder(const ID_PlugIn& decoder) {
    const auto info = decoder.Info();
    return info && platform::ContainsNoCase(info->name, L"RAW Plug-in");
}

}  // namespace

IImage::IImage(std::wstring_view name, const BYTE* data, DWORD size, bool ownsData, bool extensionFlag,
               CPlugInManager& manager)
    : IImage(std::make_shared<MemoryImageSource>(name, data, size, ownsData, extensionFlag), manager) {}

IImage::IImage(std::shared_ptr<ImageSource> source, CPlugInManager& manager)
    : m_manager(manager), m_source(std::move(source)) {}

// Any answer but kFormatUnknown is kept. OpenDecoder starts by setting kFormatNone, so a failed
// open is remembered too and not tried again from here.
DWORD IImage::GetFormat() {
    if (m_info.formatCode != kFormatUnknown) return m_info.formatCode;
    if (m_source->GetExtensionFlag()) {
        m_info.formatCode = FormatByExtension();
    } else {
        Open();
    }
    return m_info.formatCode;
}

DWORD IImage::FormatByExtension() const {
    const char16_t* name = m_source->GetName();
    return name ? m_manager.FindFormatByExtension(ExtensionOf(platform::ToWide(name))) : kFormatUnknown;
}

bool IImage::Open() {
    // The image is already open only if this call comes from within another one, which will close
    // it.
    if (m_image) return true;
    m_lastResult = OpenDecoder();
    CloseDecoder();
    return m_lastResult == kSuccess;
}

BOOL IImage::ReadAhead(void* source, DWORD wanted, DWORD* available) {
    ImageSource& bytes = *static_cast<ImageSource*>(source);
    // Has to come before Available(), whose answer it can raise.
    const bool isThere = bytes.EnsureAvailable(wanted);
    if (available) *available = bytes.Available();
    return isThere;
}

// May return an error with the source or the image still open, so each caller has to run
// CloseDecoder afterwards.
int IImage::OpenDecoder() {
    m_info.formatCode = kFormatNone;
    m_sourceIsOpen = m_source->Open();
    if (!m_sourceIsOpen) return kSourceFailed;
    m_request = {.flags = FlagIf(m_source->IsInMemory(), kOpenInMemory),
                 .path = m_source->GetName(),
                 .data = m_source->Data(),
                 .size = m_source->Size(),
                 .readAhead = ReadAhead,
                 .readAheadContext = m_source.get()};

    ID_PlugIn* preferred = nullptr;
    if (m_source->GetExtensionFlag()) {
        m_info.formatCode = FormatByExtension();
        preferred = m_manager.FindDecoderByFormat(m_info.formatCode);
    }
    void* image = nullptr;
    m_decoder = m_manager.SelectDecoder(m_request, preferred, &image, m_request.path && *m_request.path);
    if (!m_decoder) return kOpenFailed;
    // Being an optional, it counts even a null handle as open, and CloseDecoder then closes it.
    m_image = image;

    if (const int result = ReadImageInfo(); result < 0) return result;
    // The result is ignored, so an image whose first page cannot be described still opens.
    // DecodePages asks for that page again and reports the failure.
    LoadPageInfos(0);
    return kSuccess;
}

void IImage::CloseDecoder() {
    // Both members are cleared before the calls, so a second CloseDecoder, such as the
    // destructor's, does nothing. The image goes before the source, whose data the open request
    // points to.
    if (const auto image = std::exchange(m_image, std::nullopt)) m_decoder->CloseImage(*image);
    if (std::exchange(m_sourceIsOpen, false)) m_source->Close();
}

int IImage::ReadImageInfo() {
    const DWORD knownPages = m_info.pageCount;
    m_infoBlock.reset();
    m_info.block = nullptr;
    m_info.flags |= IDPImageInfo::kHasBlock;
    const int result = m_decoder->GetImageInfo(*m_image, m_info);
    // The flag, set above as a request, now tells whether the plug-in supplied a block to take
    // over.
    if (m_info.flags & IDPImageInfo::kHasBlock) m_infoBlock.reset(m_info.block);
    // Pages found by LoadPageInfos are not forgotten: if three are known and the plug-in reports
    // 1, the count stays 3.
    m_info.pageCount = std::max(m_info.pageCount, knownPages);
    return result;
}

// Loads only what is not there yet: with one page known, a `last` of 2 asks for pages 1 and 2. A
// page that fails is not added, so a later call tries it again.
int IImage::LoadPageInfos(int last) {
    while (m_pages.Count() <= last) {
        auto page = std::make_unique<Page>();
        page->info.flags = IDPPageInfoW::kHasRecords;
        const int result = m_decoder->GetPageInfo(*m_image, m_pages.Count(), page->info);
        // Taken over before the result is checked, since the records are the caller's even after a
        // failure.
        page->records.reset(page->info.records);
        if (result < 0) return result;
        page->flags = FlagIf(page->info.flags & IDPPageInfoW::kScalable, Page::kScalable) |
                      FlagIf(page->info.flags & IDPPageInfoW::kMarked, Page::kMarked);
        m_pages.Add(std::move(page));
        m_info.pageCount = std::max<DWORD>(m_info.pageCount, m_pages.Count());
    }
    return kSuccess;
}

bool IImage::DecodePage(const IImageDecodeOptions& options) {
    // A progress callback has come back here.
    if (m_image) return false;
    // Old pictures go first, so that a failed decode leaves none that could pass for its result.
    for (int page = 0; page < m_pages.Count(); ++page) {
        if (options.allPages || page == kCurrentPage) ReleasePage(page);
    }

    const auto start = std::chrono::steady_clock::now();
    m_lastResult = OpenDecoder();
    if (m_lastResult == kSuccess) m_lastResult = DecodePages(options);
    CloseDecoder();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    m_decodeMilliseconds = platform::Saturate<DWORD>(elapsed.count());
    return m_lastResult == kSuccess;
}

int IImage::DecodePages(const IImageDecodeOptions& options) {
    m_decodeMode = options.mode;
    // Evaluated once the decoder is open, when ReadImageInfo has refreshed the flags.
    const bool goesOn = options.allPages && (m_info.flags & (IDPImageInfo::kMultiPage | IDPImageInfo::kAnimated));
    const int first = options.allPages ? 0 : kCurrentPage;
    // Ends with this method, and so before DecodePage closes the image it works on.
    CPlugInDecodeSession session(*m_decoder, *m_image);
    for (int page = first;; ++page) {
        if (const int result = LoadPageInfos(page); result != kSuccess) {
            // Some formats learn their page count only by running out of pages.
            return page > first && result != kPlugInFailed ? kSuccess : result;
        }
        if (const int result = RenderPage(session, page, options); result != kSuccess || !goesOn) return result;
    }
}

int IImage::RenderPage(CPlugInDecodeSession& session, int index, const IImageDecodeOptions& options) {
    Page& page = *m_pages[index];
    const IImageDecodeBlock block{options, index, TargetSize(page, options), IsRAWDecoder(*m_decoder)};
    // Cleared first, so that a failed render does not leave the previous page's answer standing.
    m_hasRAWInfo = false;
    if (const int result = session.Render(block); result != kSuccess) return result;
    KeepRAWInfo(session.RAWInfo(), options);
    page.autoRotated = m_decoder->IsAutoRotated(*m_image) == kSuccess;
    StoreRendered(page, session.TakePage(), block.target);
    return kSuccess;
}

void IImage::KeepRAWInfo(const RAWPageInfo& raw, const IImageDecodeOptions& options) {
    // Independent of `keepRAWInfo`: without it, the shot is filled in while HasRAWInfo() stays
    // false.
    if (options.mode == kRAWDescriptionMode) {
        m_raw.settings.shot = raw.settings.shot;
        std::ranges::copy(raw.asShotMultipliers, m_raw.settings.shot.asShotMultipliers.begin());
    }
    m_hasRAWInfo = options.keepRAWInfo;
    if (m_hasRAWInfo) m_raw = raw;
}

CDIBPtr IImage::GetPageDIB(int page) const {
    const Page* found = GetPage(page);
    return found ? found->rendered.dib : CDIBPtr();
}

void IImage::ReleasePage(int page) {
    if (Page* found = m_pages[PageIndex(page)]) {
        found->rendered = {};
        // These two survive because LoadPageInfos sets them only once, when it adds the page; the
        // others describe the picture just dropped.
        found->flags &= Page::kScalable | Page::kMarked;
    }
}

}  // namespace ovk
