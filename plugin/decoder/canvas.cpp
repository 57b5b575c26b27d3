/*
 * Checks the pixel count of a requested size before asking for memory, then creates the image or
 * throws.
 */
#include "plugin/decoder/canvas.h"

#include <new>
#include <stdexcept>

#include "common/pimage/image/dib_factory.h"
#include "platform/numeric.h"

namespace ovk::heic {

CDIBPtr CreateCanvas(std::int64_t width, std::int64_t height) {
    // A product that overflows becomes 0 and is refused like an empty size.
    const std::int64_t pixels = platform::CheckedProduct<std::int64_t>(width, height).value_or(0);
    if (pixels == 0 || pixels > kMaxPicturePixels) throw std::runtime_error("Invalid image size");
    CDIBPtr canvas = CreateDIB(static_cast<int>(width), static_cast<int>(height), PixelFormat::BGR24);
    if (!canvas) throw std::bad_alloc();
    return canvas;
}

}  // namespace ovk::heic
