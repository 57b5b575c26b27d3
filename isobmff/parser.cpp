#include "isobmff/parser.h"

#include <map>
#include <stdexcept>

#include "isobmff/file_type.h"
#include "isobmff/hevc_configuration.h"
#include "isobmff/image_properties.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/item_info.h"
#include "isobmff/item_location.h"
#include "isobmff/item_properties.h"
#include "isobmff/item_references.h"
#include "isobmff/meta.h"
#include "isobmff/movie_headers.h"
#include "isobmff/protection_scheme.h"
#include "isobmff/sample_description.h"

namespace ISOBMFF {
namespace {

using Registry = std::map<std::string, Parser::BoxFactory>;

constexpr std::size_t kTypeLength = 4;
constexpr const char* kContainerTypes[] = {"moov", "trak", "edts", "mdia", "minf", "stbl", "mvex", "moof",
                                           "traf", "mfra", "skip", "meco", "mere", "dinf", "ipro", "sinf",
                                           "iprp", "fiin", "paen", "strk", "tapt", "schi"};

Parser::BoxFactory ContainerFactory(std::string name) {
    return [type = std::move(name)] { return std::make_shared<ContainerBox>(type); };
}

template <class BoxClass>
std::shared_ptr<Box> MakeBox() {
    return std::make_shared<BoxClass>();
}

// Each class knows its own type code.
constexpr std::shared_ptr<Box> (*kTypedBoxes[])() = {
    MakeBox<FTYP>, MakeBox<MVHD>, MakeBox<TKHD>, MakeBox<META>, MakeBox<HDLR>, MakeBox<PITM>, MakeBox<IINF>,
    MakeBox<DREF>, MakeBox<URL>,  MakeBox<URN>,  MakeBox<ILOC>, MakeBox<IREF>, MakeBox<INFE>, MakeBox<IROT>,
    MakeBox<HVCC>, MakeBox<DIMG>, MakeBox<THMB>, MakeBox<CDSC>, MakeBox<COLR>, MakeBox<ISPE>, MakeBox<IPMA>,
    MakeBox<PIXI>, MakeBox<IPCO>, MakeBox<STSD>, MakeBox<FRMA>, MakeBox<SCHM>};

void AddBuiltInBoxes(Registry& registry) {
    for (const char* type : kContainerTypes) registry[type] = ContainerFactory(type);
    for (const auto make : kTypedBoxes) registry[make()->GetName()] = make;
}

bool StartsLikeMediaFile(const BinaryStream& stream) {
    try {
        const std::string type = stream.PeekBoxType();
        return type == "ftyp" || type == "sinf";
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

struct Parser::IMPL {
    IMPL() { AddBuiltInBoxes(registry); }
    IMPL(const IMPL& other)
        : file(other.file),
          registry(other.registry),
          stringType(other.stringType),
          options(other.options),
          info(other.info) {
        AddBuiltInBoxes(registry);
    }

    std::shared_ptr<File> file;
    Registry registry;
    StringType stringType = StringType::NULLTerminatedString;
    std::uint64_t options = 0;
    std::map<std::string, void*> info;
    int nestingLevel = 0;
};

Parser::NestingLevel::NestingLevel(Parser& parser) : m_parser(parser) {
    int& level = Impl(parser).nestingLevel;
    if (level == kMaxNestingLevel) throw std::runtime_error("Boxes are nested too deeply");
    ++level;
}

Parser::NestingLevel::~NestingLevel() {
    --Impl(m_parser).nestingLevel;
}

void Parser::Parse(BinaryStream& stream) {
    if (!stream.HasBytesAvailable()) throw std::runtime_error("Cannot read file");
    if (!StartsLikeMediaFile(stream)) throw std::runtime_error("File is not an ISO media file");
    const auto file = std::make_shared<File>();
    Impl(*this).file = file;
    file->ReadData(*this, stream);
}

std::shared_ptr<File> Parser::GetFile() const {
    return Impl(*this).file;
}

std::shared_ptr<Box> Parser::CreateBox(const std::string& type) const {
    const Registry& registry = Impl(*this).registry;
    const auto found = registry.find(type);
    return found != registry.end() && found->second ? found->second() : std::make_shared<Box>(type);
}

void Parser::RegisterBox(const std::string& type, BoxFactory factory) {
    if (type.size() != kTypeLength) throw std::runtime_error("Box name should be 4 characters long");
    Impl(*this).registry[type] = std::move(factory);
}

void Parser::RegisterContainerBox(const std::string& type) {
    RegisterBox(type, ContainerFactory(type));
}

void Parser::RegisterDefaultBoxes() {
    AddBuiltInBoxes(Impl(*this).registry);
}

void Parser::SetInfo(const std::string& key, void* value) {
    if (value) {
        Impl(*this).info[key] = value;
    } else {
        Impl(*this).info.erase(key);
    }
}

void* Parser::GetInfo(const std::string& key) const {
    const auto& info = Impl(*this).info;
    const auto found = info.find(key);
    return found == info.end() ? nullptr : found->second;
}

Parser::StringType Parser::GetStringType() const {
    return Impl(*this).stringType;
}

void Parser::SetStringType(StringType type) {
    Impl(*this).stringType = type;
}

std::string Parser::ReadString(BinaryStream& stream) const {
    return GetStringType() == StringType::PascalString ? stream.ReadPascalString() : stream.ReadNULLTerminatedString();
}

std::uint64_t Parser::GetOptions() const {
    return Impl(*this).options;
}

void Parser::SetOptions(std::uint64_t options) {
    Impl(*this).options = options;
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::Parser>;
