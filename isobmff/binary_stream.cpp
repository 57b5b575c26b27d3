/*
 * Reads integers, text and runs of bytes from the front of a memory block or an open file. The
 * public methods forward to IMPL, where a null `file` selects memory. Fixed-size fields go through
 * Read and longer runs through Take. The memory path checks the length before it moves, while the
 * file path fills what it can and leaves the caller's preset bytes in place of the rest. A nested
 * stream is built from the bytes that Take returns, so it lies in memory and its parent has
 * already moved past it.
 */
#include "isobmff/binary_stream.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "isobmff/file_source.h"
#include "isobmff/impl_object_definition.h"
#include "platform/byte_reader.h"

namespace ISOBMFF {
namespace {

constexpr std::size_t kFourCCSize = 4;
// The type follows the box's 32-bit size.
constexpr std::size_t kBoxTypeOffset = 4;
// A length comes from the file itself, so the zeros that stand in for its missing end must be bounded.
constexpr std::uint64_t kMaxFilePadding = 64 * 1024;

[[noreturn]] void ThrowShortRead() {
    throw std::length_error("Read past the end of the stream");
}

std::span<std::uint8_t> BytesOf(std::string& text) {
    return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

struct BinaryStream::IMPL {
    IMPL() = default;
    // A file is opened again because each copy needs its own position. If that fails, the copy is
    // left as an empty memory stream.
    IMPL(const IMPL& other) : unread(other.unread), file(other.file ? other.file->Reopen() : nullptr) {}

    std::uint64_t Remaining() const { return file ? file->Remaining() : unread.View().size(); }

    void Require(std::uint64_t count) const {
        if (count > unread.View().size()) ThrowShortRead();
    }

    void Peek(std::size_t offset, std::span<std::uint8_t> buffer) const {
        if (file) return file->Peek(offset, buffer);
        // The skipped bytes count too: peeking at a box type needs 4 + 4 = 8 bytes.
        Require(offset + buffer.size());
        std::ranges::copy(unread.View().subspan(offset, buffer.size()), buffer.begin());
    }

    void Read(std::span<std::uint8_t> buffer) {
        if (file) return file->Read(buffer);
        // Peek throws before anything is dropped, which is why a short read from memory consumes
        // nothing.
        Peek(0, buffer);
        unread.DropFront(buffer.size());
    }

    template <class Value>
    Value ReadInteger(std::endian order = std::endian::big) {
        // The zeros matter at the end of a file: if 0x12 is the last byte, a big-endian 16-bit
        // read gives 0x1200.
        std::array<std::uint8_t, sizeof(Value)> bytes{};
        Read(bytes);
        return *platform::ByteReader(bytes, order).At<Value>(0);
    }

    std::string ReadText(std::size_t length, char filler) {
        std::string text(length, filler);
        Read(BytesOf(text));
        return text;
    }

    SharedBytes Take(std::uint64_t count) {
        if (!file) {
            Require(count);
            return unread.TakeFront(count);
        }
        // Checked before the allocation, so a bad length cannot claim a huge buffer. With 100
        // bytes left in the file, up to 65636 are granted.
        if (count > file->Remaining() + kMaxFilePadding) ThrowShortRead();
        std::vector<std::uint8_t> bytes(count);
        file->Read(bytes);
        return SharedBytes(std::move(bytes));
    }

    SharedBytes unread;
    // Null for a memory stream.
    std::unique_ptr<FileSource> file;
};

BinaryStream::BinaryStream(std::vector<std::uint8_t> bytes) : BinaryStream(SharedBytes(std::move(bytes))) {}

BinaryStream::BinaryStream(SharedBytes bytes) {
    Impl(*this).unread = std::move(bytes);
}

BinaryStream::BinaryStream(const std::string& path) {
    Impl(*this).file = FileSource::Open(path);
}

BinaryStream::BinaryStream(BinaryStream& parent, std::uint64_t length) : BinaryStream(Impl(parent).Take(length)) {}

bool BinaryStream::HasBytesAvailable() const {
    return Impl(*this).Remaining() > 0;
}

std::uint8_t BinaryStream::ReadUInt8() {
    return Impl(*this).ReadInteger<std::uint8_t>();
}

std::uint16_t BinaryStream::ReadLittleEndianUInt16() {
    return Impl(*this).ReadInteger<std::uint16_t>(std::endian::little);
}

std::uint16_t BinaryStream::ReadBigEndianUInt16() {
    return Impl(*this).ReadInteger<std::uint16_t>();
}

std::uint32_t BinaryStream::ReadBigEndianUInt32() {
    return Impl(*this).ReadInteger<std::uint32_t>();
}

std::uint64_t BinaryStream::ReadBigEndianUInt64() {
    return Impl(*this).ReadInteger<std::uint64_t>();
}

std::uint32_t BinaryStream::ReadUInt16Or32(bool wide) {
    return wide ? ReadBigEndianUInt32() : ReadBigEndianUInt16();
}

std::string BinaryStream::ReadFourCC() {
    return Impl(*this).ReadText(kFourCCSize, '\0');
}

std::string BinaryStream::ReadNULLTerminatedString() {
    std::string text;
    // At the end of a file ReadUInt8 gives 0, which ends the loop; in memory it throws instead.
    do {
        text += static_cast<char>(ReadUInt8());
    } while (text.back() != '\0');
    return text;
}

std::string BinaryStream::ReadPascalString() {
    // One byte holds the length, so the text has at most 255 characters; a length of 0 gives an
    // empty string.
    const std::size_t length = ReadUInt8();
    return Impl(*this).ReadText(length, ' ');
}

Matrix BinaryStream::ReadMatrix() {
    Matrix::Values values;
    // Cutting out all the fields first makes the read all or nothing: a short memory stream throws
    // before the first value is consumed.
    BinaryStream fields(*this, sizeof(values));
    for (std::uint32_t& value : values) value = fields.ReadBigEndianUInt32();
    return Matrix(values);
}

std::vector<std::uint8_t> BinaryStream::ReadAllData() {
    return ReadAllShared().ToVector();
}

SharedBytes BinaryStream::ReadAllShared() {
    IMPL& data = Impl(*this);
    return data.Take(data.Remaining());
}

void BinaryStream::Read(std::uint8_t* buffer, std::uint64_t count) {
    Impl(*this).Read({buffer, count});
}

void BinaryStream::PeekBoxType(std::uint32_t* type) const {
    // The bytes are copied as they lie, so the integer's value depends on the byte order of the
    // host.
    PeekBoxType().copy(reinterpret_cast<char*>(type), sizeof(*type));
}

std::string BinaryStream::PeekBoxType() const {
    std::string type(kFourCCSize, '\0');
    Impl(*this).Peek(kBoxTypeOffset, BytesOf(type));
    return type;
}

void BinaryStream::DeleteBytes(std::uint64_t count) {
    IMPL& data = Impl(*this);
    // A file stops at its end when `count` is larger than what remains, where memory throws.
    if (data.file) return data.file->Skip(count);
    data.Require(count);
    data.unread.DropFront(count);
}

}  // namespace ISOBMFF

// Instantiated here because IMPL is a complete type only in this source file.
template class ovk::ImplObject<ISOBMFF::BinaryStream>;
