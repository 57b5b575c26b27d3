#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isobmff/impl_object.h"
#include "isobmff/matrix.h"
#include "isobmff/shared_bytes.h"

ISOBMFF_WRAPPED_CLASS(BinaryStream);

namespace ISOBMFF {

// A forward-only reader over memory or a file. A copy reads on from the same position, independently.
//
// Over memory, an operation that needs more bytes than remain throws std::length_error and consumes nothing. Over a
// file it takes what there is: missing bytes count as zero unless said otherwise, and the stream is then empty.
class BinaryStream : public ovk::ImplObject<BinaryStream> {
public:
    struct IMPL;

    BinaryStream() = default;
    explicit BinaryStream(std::vector<std::uint8_t> bytes);
    explicit BinaryStream(SharedBytes bytes);
    // Over the file at a UTF-8 path; empty if that cannot be opened.
    explicit BinaryStream(const std::string& path);
    // A memory stream over the next `length` bytes of `parent`, which are consumed. Throws std::length_error for a
    // length that is more than 64 KiB beyond the end of a file.
    BinaryStream(BinaryStream& parent, std::uint64_t length);

    bool HasBytesAvailable() const;

    std::uint8_t ReadUInt8();
    std::uint16_t ReadLittleEndianUInt16();
    std::uint16_t ReadBigEndianUInt16();
    std::uint32_t ReadBigEndianUInt32();
    std::uint64_t ReadBigEndianUInt64();
    // A big-endian field of 32 bits if `wide`, else of 16.
    std::uint32_t ReadUInt16Or32(bool wide);

    std::string ReadFourCC();
    // The result includes the terminating 0. If that is missing, what was read stays consumed.
    std::string ReadNULLTerminatedString();
    // Characters missing from a file are spaces.
    std::string ReadPascalString();
    Matrix ReadMatrix();

    std::vector<std::uint8_t> ReadAllData();
    // The same bytes, without a copy when they are in memory.
    SharedBytes ReadAllShared();
    // The part of `buffer` that a file cannot fill is left as it was.
    void Read(std::uint8_t* buffer, std::uint64_t count);
    // Stores the four bytes at offsets 4 to 7 in their order, and consumes nothing.
    void PeekBoxType(std::uint32_t* type) const;
    // The same bytes as text.
    std::string PeekBoxType() const;
    void DeleteBytes(std::uint64_t count);
};

}  // namespace ISOBMFF
