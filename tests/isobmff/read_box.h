#pragma once

#include <gmock/gmock.h>

#include <stdexcept>

#include "isobmff/parser.h"
#include "tests/support/box_writer.h"

namespace ISOBMFF {

using namespace ovk::test;
using testing::ElementsAre;
using testing::IsEmpty;

// The first box of `bytes`, which must be of that class.
template <class BoxClass = Box>
BoxClass ReadBox(const Bytes& bytes, Parser parser = {}) {
    BinaryStream stream(bytes);
    File file;
    file.ReadData(parser, stream);
    return dynamic_cast<BoxClass&>(*file.GetBoxes().at(0));
}

inline std::shared_ptr<File> ParseFile(const Bytes& bytes, Parser& parser) {
    BinaryStream stream(bytes);
    parser.Parse(stream);
    return parser.GetFile();
}

inline std::shared_ptr<File> ParseFile(const Bytes& bytes) {
    Parser parser;
    return ParseFile(bytes, parser);
}

// The properties on one line, as in "key=value|key=value", with ~ for a zero byte.
inline std::string Summary(const DisplayableObject& object) {
    std::string line;
    for (const auto& [key, value] : object.GetDisplayableProperties())
        line += (line.empty() ? "" : "|") + key + "=" + value;
    for (char& character : line) character = character == '\0' ? '~' : character;
    return line;
}

}  // namespace ISOBMFF
