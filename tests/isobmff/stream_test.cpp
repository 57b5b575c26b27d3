/*
 * Checks that BinaryStream gives the same answers over memory and over a file, and pins down where
 * the two part at the end of the data: memory throws and stays where it was, while a file fills in
 * or stops early. The file cases go through the Stream fixture, which writes the bytes into a
 * scratch folder and opens them by path. The last tests run a whole Parser over streams with
 * misleading sizes and over shared bytes.
 */
#include <cstring>

#include "tests/isobmff/read_box.h"
#include "tests/support/sandbox.h"

namespace ISOBMFF {
namespace {

using namespace std::string_literals;

class Stream : public testing::Test {
protected:
    // Each call writes under a new number, so streams opened earlier in the same test keep their
    // own file.
    BinaryStream OverFile(const Bytes& bytes) {
        const std::string name = "größe" + std::to_string(m_fileCount++);
        return BinaryStream(m_folder.Write(name, std::string(bytes.begin(), bytes.end())).string());
    }

    ScratchFolder m_folder;
    int m_fileCount = 0;
};

TEST_F(Stream, MemoryAndFileReadAlike) {
    const Bytes bytes = Concat({{0x80, 1, 2, 3, 4, 5, 6, 7, 8},
                                U64(0xF102030405060708),
                                Text("a\0cd"s),
                                CString("abc"),
                                PascalString("xy"),
                                PascalString(""),
                                MakeBox("ftyp"),
                                {1, 2, 3, 4, 5}});
    for (BinaryStream stream : {BinaryStream(bytes), OverFile(bytes)}) {
        EXPECT_EQ(stream.ReadUInt8(), 0x80);
        EXPECT_EQ(stream.ReadBigEndianUInt16(), 0x0102);
        EXPECT_EQ(stream.ReadBigEndianUInt32(), 0x03040506u);
        EXPECT_EQ(stream.ReadLittleEndianUInt16(), 0x0807);
        EXPECT_EQ(stream.ReadBigEndianUInt64(), 0xF102030405060708);
        EXPECT_EQ(stream.ReadFourCC(), "a\0cd"s);
        EXPECT_EQ(stream.ReadNULLTerminatedString(), "abc\0"s);
        EXPECT_EQ(stream.ReadPascalString(), "xy");
        EXPECT_EQ(stream.ReadPascalString(), "");

        // The type arrives as its four raw bytes, so memcmp compares it whatever the byte order of
        // the machine. Peeking passes over the size field without consuming it: the 8-byte stream
        // below still gets the whole box.
        std::uint32_t type = 0;
        stream.PeekBoxType(&type);
        EXPECT_EQ(std::memcmp(&type, "ftyp", 4), 0);
        EXPECT_FALSE(BinaryStream(stream, 0).HasBytesAvailable());
        EXPECT_EQ(BinaryStream(stream, 8).ReadAllData(), MakeBox("ftyp"));

        // A copy has a position of its own, so it still yields all five bytes after the original
        // is used up.
        BinaryStream copy = stream;
        stream.DeleteBytes(1);
        std::uint8_t pair[2];
        stream.Read(pair, 2);
        EXPECT_THAT(pair, ElementsAre(2, 3));
        EXPECT_TRUE(stream.HasBytesAvailable());
        EXPECT_THAT(stream.ReadAllData(), ElementsAre(4, 5));
        EXPECT_FALSE(stream.HasBytesAvailable());
        EXPECT_THAT(copy.ReadAllData(), ElementsAre(1, 2, 3, 4, 5));
    }
}

TEST_F(Stream, AShortReadOfMemoryThrowsAndConsumesNothing) {
    BinaryStream stream(Bytes{1, 2, 3});
    std::uint8_t buffer[4];
    EXPECT_THROW(stream.ReadBigEndianUInt32(), std::length_error);
    EXPECT_THROW(stream.ReadFourCC(), std::length_error);
    EXPECT_THROW(stream.ReadMatrix(), std::length_error);
    EXPECT_THROW(stream.Read(buffer, 4), std::length_error);
    EXPECT_THROW(stream.PeekBoxType(), std::length_error);
    // Added to a position, this count would wrap round and look small.
    EXPECT_THROW(stream.DeleteBytes(UINT64_MAX), std::length_error);
    EXPECT_THROW(BinaryStream(stream, 4), std::length_error);
    // Reading from a copy leaves the three bytes in the stream for the next line, which finds no
    // zero among them.
    EXPECT_THAT(BinaryStream(stream).ReadAllData(), ElementsAre(1, 2, 3));
    EXPECT_THROW(stream.ReadNULLTerminatedString(), std::length_error);
}

// Missing bytes count as zeros in a number, as spaces in a Pascal string and as the terminator of
// a C string, while a plain Read leaves the rest of the buffer as it was.
TEST_F(Stream, AShortReadOfAFileTakesWhatIsThere) {
    EXPECT_EQ(OverFile({1, 2}).ReadBigEndianUInt32(), 0x01020000u);
    EXPECT_EQ(OverFile({4, 'a'}).ReadPascalString(), "a   ");
    EXPECT_EQ(OverFile({'a'}).ReadNULLTerminatedString(), "a\0"s);
    std::uint8_t buffer[] = {9, 9};
    OverFile({1}).Read(buffer, 2);
    EXPECT_THAT(buffer, ElementsAre(1, 9));

    BinaryStream stream = OverFile({1, 2});
    stream.PeekBoxType();
    EXPECT_THAT(BinaryStream(stream, 3).ReadAllData(), ElementsAre(1, 2, 0));
    EXPECT_FALSE(stream.HasBytesAvailable());
    EXPECT_THAT(BinaryStream(stream).ReadAllData(), IsEmpty());
    EXPECT_FALSE(BinaryStream((m_folder.Path() / "absent").string()).HasBytesAvailable());
    EXPECT_FALSE(BinaryStream(m_folder.Path().string()).HasBytesAvailable());
}

TEST_F(Stream, SizesInAFileCauseNoHugeAllocationAndNoLoop) {
    Parser parser;
    BinaryStream huge = OverFile(Concat({FileTypeBox(), U32(0xFFFFFFFF), Text("free")}));
    EXPECT_THROW(parser.Parse(huge), std::length_error);

    // The length of this payload wraps round to -8.
    BinaryStream backwards = OverFile(Concat({FileTypeBox(), U32(0), Text("mdat")}));
    // A step of -8 would lead back to the same header again and again; the parse must end with one
    // box of each type.
    parser.SetOptions(Parser::kSkipMediaData);
    parser.Parse(backwards);
    EXPECT_EQ(parser.GetFile()->GetBoxes().size(), 2u);
}

TEST_F(Stream, PayloadsShareTheBufferOfTheFile) {
    const SharedBytes bytes(Concat({FileTypeBox(), MakeBox("mdat", {U32(1)})}));
    BinaryStream stream(bytes);
    Parser parser;
    parser.Parse(stream);
    // Equal addresses, not just equal contents, show that the payload was not copied.
    EXPECT_EQ(parser.GetFile()->GetBox("mdat")->GetSharedData().View().data(), bytes.View().last(4).data());
}

}  // namespace
}  // namespace ISOBMFF
