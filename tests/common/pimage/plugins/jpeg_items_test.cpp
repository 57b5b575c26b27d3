/*
 * Decodes in-memory JPEG bytes through the plug-in manager and checks the pixels, the size and the
 * way failures come back. One fixture registers the standard decoder and compares its pictures
 * with reference or painted images; the other registers a fake sibling whose pixels are known
 * exactly. Both register in their constructor, because a decode finds its decoder through the
 * manager.
 */
#include "common/pimage/plugins/jpeg_items.h"

#include <cstring>
#include <random>

#include "common/pimage/plugins/image_loader.h"
#include "tests/common/pimage/plugins/fake_plugin.h"
#include "tests/support/jpeg_files.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

class JpegItemsTest : public ManagerTest {
protected:
    JpegItemsTest() { m_manager->RegisterPlugIns(kDecoderPlugIns, platform::ToWide(STANDARD_DECODER)); }

    CDIBPtr Decode(const std::vector<BYTE>& file, DWORD width = 0, DWORD height = 0) {
        return DecodeJPEGItem(file, width, height, *m_manager);
    }

    const CDIBPtr m_scene = SceneImage(203, 150, PixelFormat::BGR24);
};

TEST_F(JpegItemsTest, GivesTheLibrarysOwnPixelsIn24Bits) {
    for (std::vector<BYTE> file : {EncodeJpeg(m_scene), EncodeJpeg(m_scene, JpegKind::Progressive),
                                   EncodeJpeg(SceneImage(33, 17, PixelFormat::Gray8))}) {
        const CDIBPtr expected = ReferenceDecodeJpeg(file);
        // The reference is taken from the intact bytes first; the item must decode to the same
        // picture even with the first byte of its start marker wiped.
        file[0] = 0;
        EXPECT_TRUE(SameImage(Decode(file), expected));
    }
    EXPECT_GT(Psnr(Decode(EncodeJpeg(m_scene, JpegKind::Cmyk)), m_scene), 35);
}

TEST_F(JpegItemsTest, HonoursAWantedSize) {
    // Colours depend on the relative position alone, so painting the ramp at a smaller size gives
    // what ideal scaling would.
    const auto ramp = [](int width, int height) {
        return PaintImage(width, height, PixelFormat::BGR24, [=](int x, int y) {
            return UnitColor{(x + 0.5) / width, (y + 0.5) / height, 0.5, 1};
        });
    };
    const std::vector<BYTE> file = EncodeJpeg(ramp(400, 300));
    // The height of 1000 never binds, so the width decides and 200 gives 200 x 150. The widths
    // 400, 300 and 200 are whole eighths of the original; 160 and 40 are not.
    for (const int width : {400, 300, 200, 160, 40}) {
        EXPECT_GT(Psnr(Decode(file, width, 1000), ramp(width, width * 3 / 4)), 35) << width;
    }
}

TEST_F(JpegItemsTest, ADamagedFileIsAnErrorAndNeverACrash) {
    std::mt19937 random;
    for (const JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive, JpegKind::Arithmetic}) {
        const std::vector<BYTE> file = EncodeJpeg(SceneImage(40, 24, PixelFormat::BGR24), kind);
        // Stops at least five bytes short of the whole file, so some data is missing besides the
        // two-byte end marker; size 0 is the empty file.
        for (std::size_t size = 0; size + 4 < file.size(); size += 7) {
            EXPECT_FALSE(Decode({file.begin(), file.begin() + size})) << size;
        }
        // Here only the end marker is gone: a baseline file still decodes, the other two kinds
        // give a null picture.
        EXPECT_EQ(Decode({file.begin(), file.end() - 2}).IsNull(), kind != JpegKind::Baseline);
        for (int i = 0; i < 200; ++i) {
            // A changed byte may still leave a decodable file, so the result is not checked, only
            // that the call returns.
            std::vector<BYTE> damaged = file;
            damaged[random() % file.size()] = static_cast<BYTE>(random());
            Decode(damaged);
        }
        EXPECT_TRUE(Decode(file));
    }
    m_manager->Shutdown();
    EXPECT_FALSE(Decode(EncodeJpeg(m_scene)));
}

TEST_F(JpegItemsTest, TheProgressCallbackCanStopTheDecoder) {
    const std::vector<BYTE> file = EncodeJpeg(m_scene);
    IImage image(L"a.jpeg", file.data(), file.size(), false, false, *m_manager);
    // The callback lets row 0 pass and refuses the next row reported, so the decode stops early
    // and must report a cancellation.
    EXPECT_FALSE(image.DecodePage({.progress = [](void*, int row, int) -> BOOL { return row == 0; }}));
    EXPECT_EQ(image.LastResult(), kCancelled);
}

// A sibling that takes ".JPG" files and hands back a small 24-bit page in either row order.
class JpegItemsFromASiblingTest : public ManagerTest {
protected:
    static constexpr int kWidth = 5;
    static constexpr int kHeight = 3;
    // Rows are padded to four bytes: 15 bytes of pixels become 16.
    static constexpr int kStride = (3 * kWidth + 3) / 4 * 4;

    // Blue, green and red of a pixel, with y counted from the top of the picture: no two pixels alike.
    static std::array<BYTE, 3> Picture(int x, int y) {
        return {static_cast<BYTE>(1 + 10 * x + 50 * y), static_cast<BYTE>(200 - x), static_cast<BYTE>(100 + y)};
    }

    JpegItemsFromASiblingTest() {
        m_sibling.format = {.formatCode = FormatCode("JPEG"), .extension = "jpg", .extensions = "jpg\0jpeg\0"};
        m_sibling.on["GetImageInfo"] = [](const Call& call) {
            call.At<IDPImageInfo>(1) = {.flags = 0x40, .formatCode = FormatCode("JPEG"), .block = GlobalAlloc(GPTR, 1)};
            return 0;
        };
        m_sibling.on["GetPageInfo"] = [](const Call& call) {
            call.At<IDPPageInfo>(2) = {0, kWidth, kHeight};
            return 0;
        };
        // m_topDown is read at each decode, so a test can switch the row order without registering
        // again.
        m_sibling.on["PageDecode"] = [this](const Call& call) {
            const BITMAPINFOHEADER header{.biSize = sizeof(BITMAPINFOHEADER),
                                          .biWidth = kWidth,
                                          .biHeight = m_topDown ? -kHeight : kHeight,
                                          .biPlanes = 1,
                                          .biBitCount = 24};
            const HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof header + kStride * kHeight);
            auto* bytes = static_cast<BYTE*>(block);
            std::memcpy(bytes, &header, sizeof header);
            for (int y = 0; y < kHeight; ++y) {
                // Bottom-up, the top line y = 0 goes into the last of the three rows, 32 bytes
                // after the header.
                BYTE* row = bytes + sizeof header + kStride * (m_topDown ? y : kHeight - 1 - y);
                for (int x = 0; x < kWidth; ++x) std::memcpy(row + 3 * x, Picture(x, y).data(), 3);
            }
            call.At<IDPDecodeResult>(2) = {.dib = block};
            return 0;
        };
        RegisterDecoder(m_sibling);
    }

    FakePlugIn& m_sibling = Install("jpeg.vxp", kDecoderExports);
    bool m_topDown = false;
};

TEST_F(JpegItemsFromASiblingTest, ComesOutBottomUpAndTheRightWayRoundInEitherRowOrder) {
    for (const bool topDown : {true, false}) {
        m_topDown = topDown;
        // These four bytes are just a start and an end marker, so the picture can only come from
        // the sibling.
        const CDIBPtr item = DecodeJPEGItem({0xFF, 0xD8, 0xFF, 0xD9}, 0, 0, *m_manager);
        ASSERT_TRUE(item) << topDown;
        ASSERT_EQ(item->GetFormat(), PixelFormat::BGR24);
        ASSERT_EQ(item->GetSize(), (SIZE{kWidth, kHeight}));
        EXPECT_FALSE(item->IsTopDown());
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const BYTE* pixel = item->GetRow(kHeight - 1 - y) + 3 * x;
                EXPECT_EQ((std::array{pixel[0], pixel[1], pixel[2]}), Picture(x, y))
                    << topDown << " " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
