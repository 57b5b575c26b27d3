#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "common/pimage/plugins/decode_session.h"
#include "common/pimage/plugins/image_source.h"
#include "common/pimage/plugins/plugin_manager.h"

namespace ovk {

// The format code of an image that no decoder opens.
inline constexpr DWORD kFormatNone = 0;
// The source could not be opened.
inline constexpr int kSourceFailed = -200;

// Decodes an image file in memory through whichever of the host's decoder plug-ins takes it. The image is open only
// during a call. For one thread at a time.
class IImage {
public:
    struct Page {
        static constexpr DWORD kDecoded = 0x001;
        static constexpr DWORD kHasMetafile = 0x002;
        static constexpr DWORD kOwnsPalette = 0x004;
        static constexpr DWORD kScalable = 0x010;
        static constexpr DWORD kMarked = 0x020;
        // What the plug-in said of the decoded page.
        static constexpr DWORD kFirstMark = 0x040;
        static constexpr DWORD kSecondMark = 0x080;
        static constexpr DWORD kTurned = 0x100;

        DWORD flags = 0;
        IDPPageInfoW info{};
        platform::GlobalBlock records;  // Those of `info`.

        RenderedPage rendered;
        bool autoRotated = false;
        SIZE size;
        int bitsPerPixel = 0;
    };

    // The extension of `name` selects the decoder; with `extensionFlag` it alone decides what GetFormat answers.
    // Unless the loader owns the bytes, which must then be from malloc, they have to outlive it.
    IImage(std::wstring_view name, const BYTE* data, DWORD size, bool ownsData = false, bool extensionFlag = false,
           CPlugInManager& manager = CPlugInManager::Instance());
    IImage(std::shared_ptr<ImageSource> source, CPlugInManager& manager);
    ~IImage() { CloseDecoder(); }
    IImage(const IImage&) = delete;
    IImage& operator=(const IImage&) = delete;

    // kFormatNone if no decoder opens the image; kFormatUnknown if the extension decides and none claims it.
    DWORD GetFormat();
    // Reads the information of the image and its first page.
    bool Open();
    // Decodes the current page, which is the first, or all pages. False if any of them fails.
    bool DecodePage(const IImageDecodeOptions& options);

    // In these, a negative page is the current one. Null or empty if there is no such page.
    const Page* GetPage(int page) const { return m_pages[PageIndex(page)]; }
    // Also empty for a page that is not decoded, or has 16 bits per sample.
    CDIBPtr GetPageDIB(int page) const;
    void ReleasePage(int page);

    const IDPImageInfo& ImageInfo() const { return m_info; }
    int LastResult() const { return m_lastResult; }
    DWORD DecodeMilliseconds() const { return m_decodeMilliseconds; }
    std::optional<DWORD> DecodeMode() const { return m_decodeMode; }
    // Whether RAWInfo() is that of the last page decoded. A decode in the RAW description mode fills its `shot` only.
    bool HasRAWInfo() const { return m_hasRAWInfo; }
    const RAWPageInfo& RAWInfo() const { return m_raw; }

private:
    static constexpr int kCurrentPage = 0;
    static int PageIndex(int page) { return page < 0 ? kCurrentPage : page; }
    static BOOL ReadAhead(void* source, DWORD wanted, DWORD* available);

    DWORD FormatByExtension() const;
    int OpenDecoder();
    void CloseDecoder();
    int ReadImageInfo();
    int LoadPageInfos(int last);
    int DecodePages(const IImageDecodeOptions& options);
    int RenderPage(CPlugInDecodeSession& session, int index, const IImageDecodeOptions& options);
    void KeepRAWInfo(const RAWPageInfo& raw, const IImageDecodeOptions& options);

    CPlugInManager& m_manager;
    std::shared_ptr<ImageSource> m_source;
    bool m_sourceIsOpen = false;
    IDPOpenParamsW m_request{};
    ID_PlugIn* m_decoder = nullptr;
    std::optional<void*> m_image;

    IDPImageInfo m_info{.formatCode = kFormatUnknown};
    platform::GlobalBlock m_infoBlock;
    Table<Page, std::unique_ptr<Page>> m_pages;

    int m_lastResult = kSuccess;
    DWORD m_decodeMilliseconds = 0;
    std::optional<DWORD> m_decodeMode;
    bool m_hasRAWInfo = false;
    RAWPageInfo m_raw{.asShotMultipliers = {1, 1, 1, 1}};
};

}  // namespace ovk
