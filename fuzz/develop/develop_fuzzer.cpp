// Renders UTF-8 text, as a settings document, onto a tiny page. The document also chooses the page, by keys that begin
// with "Page." and that the settings reader does not know.
#include <cstdint>
#include <cstdlib>

#include "common/pimage/d2d/direct2d_manager.h"
#include "common/pimage/develop/render/develop_entry.h"
#include "common/pimage/develop/settings/settings_document.h"
#include "platform/parallel.h"
#include "platform/text.h"
#include "tests/support/test_recipes.h"

namespace ovk {
namespace {

// How a page stores its pixels. A mosaic other than kNoMosaic makes Render treat the page as raw.
struct PageKind {
    PixelFormat format;
    std::uint32_t mosaic = kNoMosaic;
};

constexpr PageKind kKinds[] = {
    {PixelFormat::BGR24},  {PixelFormat::RGBA64}, {PixelFormat::RGBA64, test::kRGGB}, {PixelFormat::Gray8},
    {PixelFormat::Gray16}, {PixelFormat::BGRA32}, {PixelFormat::RGBA64, kPattern6x6}};
// Includes single pixels, single rows and columns, and odd sizes, where filters and mosaics meet
// the border at once.
constexpr SIZE kSizes[] = {{24, 18}, {1, 1}, {2, 2}, {1, 9}, {13, 1}, {5, 7}, {17, 33}, {70, 3}, {44, 40}};
constexpr double kScales[] = {1.0, 0.5, 0.05};
constexpr bool kSwitch[] = {false, true};

template <class Choice, std::size_t Count>
Choice Choose(const CEITCCXMLParser& document, std::wstring_view key, const Choice (&choices)[Count]) {
    // A missing key selects the first choice. The conversion to unsigned keeps the index in range
    // for negative numbers: -1 becomes 4294967295, which modulo 7 is 3.
    return choices[static_cast<unsigned>(document.GetIntOr(key, 0)) % Count];
}

// For the first two adjustments of every group.
GroupMaskMap MakeMasks(SIZE size) {
    GroupMaskMap masks;
    DevelopSettings settings;
    for (const CSelectiveAdjustmentGroup* group : settings.GetSelectiveAdjustmentGroups()) {
        // The groups come from default settings, and kind and family form the key. The first mask
        // varies from pixel to pixel, the second is uniform.
        masks[{group->MaskKind, group->Family}] = {test::NoiseImage(size.cx, size.cy, PixelFormat::Gray8),
                                                   test::FlatImage(size.cx, size.cy, PixelFormat::Gray8, {1})};
    }
    return masks;
}

void Render(const std::wstring& text) {
    CEITCCXMLParser document;
    document.Parse(text);
    const PageKind kind = Choose(document, L"Page.Kind", kKinds);
    const SIZE size = Choose(document, L"Page.Size", kSizes);

    const bool isRaw = kind.mosaic != kNoMosaic;
    // Has to outlive the request, which only points to it. It is built for ordinary pages too, but
    // then not passed on.
    RawSource raw{test::SRGBCamera(), std::array{1.0f, 1.0f, 1.0f, 1.0f}, text};
    raw.settings.cfaPattern = static_cast<std::int32_t>(kind.mosaic);

    DevelopRequest request{.raw = isRaw ? &raw : nullptr,
                           .settingsXml = text,
                           .scale = Choose(document, L"Page.Scale", kScales),
                           .eightBit = Choose(document, L"Page.EightBit", kSwitch)};
    // Masks have the page's size unless the document names another, so that masks which do not fit
    // the page are tried as well.
    if (Choose(document, L"Page.Masks", kSwitch)) {
        request.groupMasks =
            MakeMasks(document.HasInt(L"Page.MaskSize") ? Choose(document, L"Page.MaskSize", kSizes) : size);
    }
    const CDIBPtr scene = test::SceneImage(size.cx, size.cy, kind.format);

    // The instance is released after each render, so that no input inherits it from the one
    // before. Otherwise a result could depend on the order of the inputs.
    if (Choose(document, L"Page.Direct2D", kSwitch)) CDirect2DManager::CreateInstance();
    const CDIBPtr result = ApplyDevelopProcessing(isRaw ? test::MosaicOf(scene, kind.mosaic) : scene, request);
    CDirect2DManager::ReleaseInstance();
    // No result at all is accepted, but an image without pixels is not.
    if (result && (result->GetWidth() < 1 || result->GetHeight() < 1)) std::abort();
}

}  // namespace
}  // namespace ovk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Holds for this one input and keeps the work from being spread over several processors, so
    // that a finding is easier to repeat.
    const platform::ScopedProcessorCount oneThread(1);
    ovk::Render(platform::ToWide(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
