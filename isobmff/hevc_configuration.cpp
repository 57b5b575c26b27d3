/*
 * Unpacks the HEVC decoder configuration: a run of fixed fields, many of them packed into shared
 * bytes, followed by arrays of NAL units. The nesting is read by constructors: ReadData creates
 * the arrays, each Array creates its units, and each unit takes its own bytes from the same
 * stream. Every level therefore has to consume exactly its own part, or whatever follows is read
 * from the wrong place.
 */
#include "isobmff/hevc_configuration.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/records.h"

namespace ISOBMFF {

struct HVCC::IMPL {
    std::uint8_t configurationVersion = 0;
    std::uint8_t profileSpace = 0;
    bool tierFlag = false;
    std::uint8_t profileIdc = 0;
    std::uint32_t compatibilityFlags = 0;
    std::uint64_t constraintFlags = 0;
    std::uint8_t levelIdc = 0;
    std::uint16_t minSpatialSegmentationIdc = 0;
    std::uint8_t parallelismType = 0;
    std::uint8_t chromaFormat = 0;
    std::uint8_t bitDepthLumaMinus8 = 0;
    std::uint8_t bitDepthChromaMinus8 = 0;
    std::uint16_t avgFrameRate = 0;
    std::uint8_t constantFrameRate = 0;
    std::uint8_t numTemporalLayers = 0;
    bool temporalIdNested = false;
    std::uint8_t lengthSizeMinusOne = 0;
    Records<Array> arrays;
};

void HVCC::ReadData(Parser&, BinaryStream& stream) {
    IMPL& data = Impl(*this);
    // There is no reset first; a complete read assigns each field in turn. If the payload ends
    // early, the fields read so far are new and the others keep their former values.
    data.configurationVersion = stream.ReadUInt8();

    const std::uint8_t profile = stream.ReadUInt8();
    // Two bits of profile space, one of tier and five of profile: 0x21 gives space 0, a clear tier
    // bit... no, tier set and profile 1.
    data.profileSpace = profile >> 6;
    data.tierFlag = (profile & 0x20) != 0;
    data.profileIdc = profile & 0x1F;
    data.compatibilityFlags = stream.ReadBigEndianUInt32();
    // A 48-bit value in two reads, upper 16 bits first. It is widened before the shift, as a
    // 32-bit type cannot be shifted by 32. 0x9000 followed by zeros gives 0x900000000000.
    data.constraintFlags = std::uint64_t{stream.ReadBigEndianUInt16()} << 32;
    data.constraintFlags |= stream.ReadBigEndianUInt32();
    data.levelIdc = stream.ReadUInt8();

    // The upper four bits are reserved, so 0xF000 means 0. The masks on the next four bytes drop
    // reserved bits in the same way.
    data.minSpatialSegmentationIdc = stream.ReadBigEndianUInt16() & 0x0FFF;
    data.parallelismType = stream.ReadUInt8() & 0x03;
    data.chromaFormat = stream.ReadUInt8() & 0x03;
    // Stored as the depth less 8: 0xFA is masked to 2, which stands for 10 bits.
    data.bitDepthLumaMinus8 = stream.ReadUInt8() & 0x07;
    data.bitDepthChromaMinus8 = stream.ReadUInt8() & 0x07;
    data.avgFrameRate = stream.ReadBigEndianUInt16();

    const std::uint8_t timing = stream.ReadUInt8();
    data.constantFrameRate = timing >> 6;
    // The shift binds tighter than the mask. For a timing byte of 0x0F, the frame rate field is 0,
    // there is 1 temporal layer, nesting is set and the length size field is 3, meaning lengths of
    // 4 bytes.
    data.numTemporalLayers = timing >> 3 & 0x07;
    data.temporalIdNested = (timing & 0x04) != 0;
    data.lengthSizeMinusOne = timing & 0x03;

    data.arrays = ReadRecords<Array>(stream.ReadUInt8(), stream);
}

Properties HVCC::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Configuration version", data.configurationVersion},
                           {"General profile space", data.profileSpace},
                           {"General tier flag", Hex(data.tierFlag)},
                           {"General profile IDC", data.profileIdc},
                           {"General profile compatibility flags", Hex(data.compatibilityFlags)},
                           {"General constraint indicator flags", Hex(data.constraintFlags)},
                           {"General level IDC", data.levelIdc},
                           {"Min spacial segmentation IDC", data.minSpatialSegmentationIdc},
                           {"Parallelism type", data.parallelismType},
                           {"Chroma format", data.chromaFormat},
                           {"Bit depth luma minus 8", data.bitDepthLumaMinus8},
                           {"Bit depth chroma minus 8", data.bitDepthChromaMinus8},
                           {"Avg frame rate", data.avgFrameRate},
                           {"Constant frame rate", data.constantFrameRate},
                           {"Num temporal layers", data.numTemporalLayers},
                           {"Temporal id nested", data.temporalIdNested},
                           {"Length size minus one", data.lengthSizeMinusOne},
                           {"Arrays", data.arrays.size()}});
}

DisplayableObjects HVCC::GetDisplayableObjects() const {
    // The list is new, but it points to the same records.
    return AsDisplayable(Impl(*this).arrays);
}

Records<HVCC::Array> HVCC::GetArrays() const {
    return Impl(*this).arrays;
}

struct HVCC::Array::IMPL {
    bool complete = false;
    std::uint8_t unitType = 0;
    Records<NALUnit> units;
};

HVCC::Array::Array(BinaryStream& stream) {
    IMPL& data = Impl(*this);
    const std::uint8_t kind = stream.ReadUInt8();
    // The top bit marks the array as complete and the low six give the unit type; bit 0x40 is
    // ignored. 0xA0 is a complete array of type 32.
    data.complete = (kind & 0x80) != 0;
    data.unitType = kind & 0x3F;
    data.units = ReadRecords<NALUnit>(stream.ReadBigEndianUInt16(), stream);
}

Properties HVCC::Array::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Array completeness", YesOrNo(data.complete)},
                           {"NAL unit type", data.unitType},
                           {"NAL units", data.units.size()}});
}

DisplayableObjects HVCC::Array::GetDisplayableObjects() const {
    return AsDisplayable(Impl(*this).units);
}

// Refers to the list inside this object, so it must not outlive the array.
const Records<HVCC::Array::NALUnit>& HVCC::Array::GetNALUnits() const {
    return Impl(*this).units;
}

struct HVCC::Array::NALUnit::IMPL {
    SharedBytes bytes;
};

HVCC::Array::NALUnit::NALUnit(BinaryStream& stream) {
    const std::uint16_t length = stream.ReadBigEndianUInt16();
    // The nested stream limits the read to this unit and moves `stream` on to the next. A length
    // beyond the payload throws, and a length of 0 gives an empty unit.
    Impl(*this).bytes = BinaryStream(stream, length).ReadAllShared();
}

Properties HVCC::Array::NALUnit::GetDisplayableProperties() const {
    const auto bytes = Impl(*this).bytes.View();
    // Each byte takes two digits and a space between neighbours, so a unit of 1000 bytes is shown
    // as 2999 characters.
    return ListProperties({{"Data", HexBytes(bytes)}, {"Size", bytes.size()}});
}

std::vector<std::uint8_t> HVCC::Array::NALUnit::GetData() const {
    return Impl(*this).bytes.ToVector();
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::HVCC>;
template class ovk::ImplObject<ISOBMFF::HVCC::Array>;
template class ovk::ImplObject<ISOBMFF::HVCC::Array::NALUnit>;
