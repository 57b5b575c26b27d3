// JPEG files for tests, and what libjpeg itself makes of them.
#pragma once

#include <vector>

#include "common/pimage/image/dib.h"

namespace ovk::test {

enum class JpegKind { Baseline, Progressive, Arithmetic, Cmyk };

// A grey file for a Gray8 image; otherwise the image is BGR24.
std::vector<BYTE> EncodeJpeg(const CDIBPtr& image, JpegKind kind = JpegKind::Baseline);

// A BGR24 image, of a sound grey or colour file.
CDIBPtr ReferenceDecodeJpeg(const std::vector<BYTE>& file);

}  // namespace ovk::test
