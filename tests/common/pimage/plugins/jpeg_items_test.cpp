#include "common/pimage/plugins/jpeg_items.h"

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
        file[0] = 0;
        EXPECT_TRUE(SameImage(Decode(file), expected));
    }
    EXPECT_GT(Psnr(Decode(EncodeJpeg(m_scene, JpegKind::Cmyk)), m_scene), 35);
}

TEST_F(JpegItemsTest, HonoursAWantedSize) {
    const auto ramp = [](int width, int height) {
        return PaintImage(width, height, PixelFormat::BGR24, [=](int x, int y) {
            return UnitColor{(x + 0.5) / width, (y + 0.5) / height, 0.5, 1};
        });
    };
    const std::vector<BYTE> file = EncodeJpeg(ramp(400, 300));
    for (const int width : {400, 300, 200, 160, 40}) {
        EXPECT_GT(Psnr(Decode(file, width, 1000), ramp(width, width * 3 / 4)), 35) << width;
    }
}

TEST_F(JpegItemsTest, ADamagedFileIsAnErrorAndNeverACrash) {
    std::mt19937 random;
    for (const JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive, JpegKind::Arithmetic}) {
        const std::vector<BYTE> file = EncodeJpeg(SceneImage(40, 24, PixelFormat::BGR24), kind);
        for (std::size_t size = 0; size + 4 < file.size(); size += 7) {
            EXPECT_FALSE(Decode({file.begin(), file.begin() + size})) << size;
        }
        EXPECT_EQ(Decode({file.begin(), file.end() - 2}).IsNull(), kind != JpegKind::Baseline);
        for (int i = 0; i < 200; ++i) {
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
    EXPECT_FALSE(image.DecodePage({.progress = [](void*, int row, int) -> BOOL { return row == 0; }}));
    EXPECT_EQ(image.LastResult(), kCancelled);
}

}  // namespace
}  // namespace ovk::test
