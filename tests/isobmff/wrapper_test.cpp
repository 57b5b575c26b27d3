/*
 * Checks how box objects behave as values, which symbols a built module exports, and how boxes
 * describe themselves as text. The export test loads the module with dlopen and looks up mangled
 * names that MangledWrapper and the test assemble by the rules of the Itanium C++ ABI. The
 * description tests compare whole listings, so indentation and the order of blocks count as well.
 */
#include <dlfcn.h>

#include <sstream>

#include "isobmff/image_properties.h"
#include "isobmff/meta.h"
#include "tests/isobmff/read_box.h"

namespace ISOBMFF {
namespace {

TEST(Wrapper, CopiesEveryLevelAndSharesChildren) {
    META original = ReadBox<META>(MakeFullBox("meta", 3, 5, {MakeBox("free")}));
    META copy = original;
    copy.AddBox(std::make_shared<Box>());
    // A null child is dropped: the copy ends up with two boxes, "free" and the default one.
    copy.AddBox(nullptr);
    EXPECT_EQ(Summary(copy), "Version=3|Flags=0x00000005");
    EXPECT_EQ(copy.GetBox("free"), original.GetBox("free"));
    EXPECT_EQ(original.GetBoxes().size(), 1u);

    const META moved = std::move(original);
    EXPECT_EQ(moved.GetBoxes().size(), 1u);
    // A moved-from box can be assigned to and is then complete again.
    original = copy;
    ASSERT_EQ(original.GetBoxes().size(), 2u);
    EXPECT_EQ(original.GetBoxes()[1]->GetName(), "????");
}

// The linker's name for ovk::ImplObject<ISOBMFF::path>, where '/' separates nested classes, without its last E.
std::string MangledWrapper(const std::string& path) {
    // The path "ILOC/Item" gives N3ovk10ImplObjectIN7ISOBMFF4ILOC4ItemEE. The first E closes the
    // nested class name and the second the template arguments; the caller adds the member and the
    // E that closes the outer name.
    std::string name = "N3ovk10ImplObjectIN7ISOBMFF";
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) name += std::to_string(part.size()) + part;
    return name + "EE";
}

TEST(Wrapper, AModuleExportsTheSpecialMembersAndNoOperations) {
    const std::unique_ptr<void, int (*)(void*)> module(dlopen(BOX_MODULE_PATH, RTLD_NOW), dlclose);
    ASSERT_TRUE(module) << dlerror();
    const auto exports = [&](const std::string& symbol) { return dlsym(module.get(), symbol.c_str()) != nullptr; };

    std::istringstream classes(
        "BinaryStream Parser Box FullBox ContainerBox File FTYP COLR IROT FRMA HVCC SingleItemTypeReferenceBox DIMG "
        "THMB CDSC HDLR INFE PITM ISPE MVHD TKHD SCHM URL URN META IINF IREF STSD DREF ILOC IPMA PIXI ILOC/Item "
        "IPMA/Entry HVCC/Array ILOC/Item/Extent IPMA/Entry/Association PIXI/Channel HVCC/Array/NALUnit ImageGrid "
        "Matrix");
    for (std::string path; classes >> path;) {
        const std::string wrapper = MangledWrapper(path);
        // Mangling refers back to earlier names by number. For "Box", S_ is ovk, S0_ the template,
        // S1_ ISOBMFF, S2_ the box and S3_ the whole wrapper; each further nested class moves the
        // wrapper up by one.
        const std::string self = "S" + std::to_string(3 + std::ranges::count(path, '/')) + "_";
        // In order: default, copy and move constructor, destructor, and an operator= that takes
        // its argument by value and so serves copies and moves alike.
        const std::string members[] = {"C1Ev", "C1ERK" + self, "C1EO" + self, "D1Ev", "aSE" + self};
        for (const std::string& member : members) EXPECT_TRUE(exports("_Z" + wrapper + member)) << path << member;
        EXPECT_TRUE(exports("_ZTV" + wrapper + "E")) << path;
    }
    EXPECT_FALSE(exports("_ZN7ISOBMFF6Parser5ParseERNS_12BinaryStreamE"));
}

TEST(Description, NestsPropertiesAndChildren) {
    // The dref claims 9 entries but holds one, and the listing shows the one that is there.
    const Bytes bytes =
        Concat({MakeBox("sinf"), MakeBox("free", {U32(7)}),
                MakeBox("dinf", {MakeFullBox("dref", 255, 0xABCDEF, {U32(9), MakeFullBox("url ", 0, 1)})})});
    EXPECT_EQ(ParseFile(bytes)->ToString(), R"([ ISOBMFF::File ]
{
    [ sinf ]
    [ free ]
    [ dinf ]
    {
        [ dref ]
        {
            - Version: 255
            - Flags:   0x00ABCDEF
        }
        {
            [ url  ]
            {
                - Version: 0
                - Flags:   0x00000001
            }
        }
    }
})");
}

TEST(Description, ListsRecordsThroughEitherInterface) {
    const auto box = ReadBox<PIXI>(MakeFullBox("pixi", 0, 0, {{1, 10}}));
    EXPECT_EQ(box.ToString(), R"([ pixi ]
{
    - Channels: 1
}
{
    [ Channel ]
    {
        - Bits per channel: 10
    }
})");
    std::ostringstream text;
    // The cast selects the container interface, which must lead to the same text as ToString.
    static_cast<const DisplayableObjectContainer&>(box).WriteDescription(text, 0);
    EXPECT_EQ(text.str(), box.ToString());
    EXPECT_EQ(PIXI().ToString(), "[ pixi ]\n{\n    - Channels: 0\n}");
}

}  // namespace
}  // namespace ISOBMFF
