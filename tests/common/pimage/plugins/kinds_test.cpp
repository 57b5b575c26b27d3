/*
 * Registers fake plug-ins of several kinds and checks what the manager's wrappers make of them:
 * the entry points they insist on, the codes they answer with, and how ANSI and wide records end
 * up as the host's own wide copies. A fake gets its export names on installation and its handlers
 * under names without the prefix. Handlers that matter for registration are set before it, since
 * registering already calls Init and GetPlugInInfo. Many later checks read the copies kept from
 * that moment.
 */
#include <sstream>

#include "common/pimage/plugins/other_plugins.h"
#include "tests/common/pimage/plugins/fake_plugin.h"

namespace ovk::test {
namespace {

using KindsTest = ManagerTest;
using TextKind = PlugInTextRequest::Kind;
using testing::ElementsAre;

// The size counts the terminating null too: a size of 3 yields two characters of the name.
std::wstring TextOf(const PlugIn& plugIn, TextKind kind, std::size_t size = 300) {
    PlugInTextRequest request{kind, size};
    plugIn.GetText(request);
    return request.text;
}

TEST_F(KindsTest, EachKindNeedsItsEntryPointsAndHasItsOwnCodes) {
    // Long and short prefixes are mixed within a row, so each name has to be looked up in either
    // form. Kind 64 has two rows because a filter plug-in qualifies with either of two sets of
    // entry points.
    const struct {
        DWORD kind;
        std::string required;
        std::string dialog;
        // Answer to a call whose entry point the plug-in does not export.
        int missing;
        // Answer when the entry point throws, and to Help once the plug-in is disabled.
        int failure;
    } kinds[] = {
        {1, "AMP_Init AMP_GetPlugInInfo AM_OpenArchive AMP_CloseArchive AMP_GetArchiveInfoWW AMP_FileDecodeW", "AM", -7,
         -12},
        {2, "DC_Init" + kDeviceExports.substr(8), "DCP", -2, -7},
        {4, "ID_Init ID_GetPlugInInfo ID_OpenImage ID_CloseImage ID_GetImageInfo ID_GetPageInfo ID_PageDecode", "IDP",
         -4, -14},
        {8, "IEP_InitW IE_GetPlugInInfo IE_GetValidPixelFormats IEP_ImageEncode", "IE", -4, -12},
        {16, "CX_Init CXP_GetPlugInInfo CX_InvokeCommand", "CXP", -4, -11},
        {32, "PXP_Init PX_GetPlugInInfo PXP_StartPane", "PX", -4, -6},
        {64, "IF_Init IF_GetPlugInInfo IF_RunFilter", "IF", -4, -10},
        {64, "IF_Init IF_GetPlugInInfo IF_RunMenuFilter IF_RunMenuFilterAction IF_FreeAllocatedParams", "IF", -4, -10},
    };
    const auto install = [&](const std::string& exports) -> FakePlugIn& {
        FakePlugIn& fake = Install(std::to_string(m_fakes.size()) + ".vxp", exports);
        fake.on["GetPlugInInfo"] = Describe(kBlankInfo);
        return fake;
    };
    for (const auto& [kind, required, dialog, missing, failure] : kinds) {
        SCOPED_TRACE(required);
        FakePlugIn& fake = install(required + " " + dialog + "_ShowPlugInDialog");
        // Asks for all kinds, so the mask checked below has to follow from the exports alone.
        PlugIn* plugIn = Register(fake, kAllPlugIns);
        ASSERT_TRUE(plugIn);
        EXPECT_EQ(plugIn->Kind().mask, kind);
        EXPECT_EQ(plugIn->State(), 1 | 2 | 4);
        EXPECT_EQ(plugIn->Help(nullptr, 1, 0), missing);
        fake.on["ShowPlugInDialog"] = Answer(77);
        EXPECT_EQ(plugIn->ShowPlugInDialog(nullptr), 77);
        fake.on["ShowPlugInDialog"] = Throw;
        EXPECT_EQ(plugIn->ShowPlugInDialog(nullptr), failure);
        plugIn->Disable();
        // Help is still not exported, yet the answer changes from the missing code to the failure
        // code: being disabled is tested first.
        EXPECT_EQ(plugIn->Help(nullptr, 1, 0), failure);

        std::istringstream names(required);
        for (std::string name; names >> name;) {
            // find takes the first match, which is right because IF_RunMenuFilter stands before
            // IF_RunMenuFilterAction; the other way round, the shorter name would be cut out of
            // the longer one.
            FakePlugIn& lacking = install(std::string(required).erase(required.find(name), name.size()));
            EXPECT_FALSE(Register(lacking, kind)) << name;
            // The exports are checked before anything is called, so not even Init runs.
            EXPECT_EQ(lacking.TakeCalls(), "");
        }
    }
}

TEST_F(KindsTest, OldNamesTakeWideRecordsAndNewPlainNamesAnsiOnes) {
    Restart({.hostText1 = L"Größe", .hostText2 = L"Morvia", .flag = 5, .quiet = 1});
    // Each extension ends with a null and the literal's own terminator closes the list, so this
    // one holds a and b.
    const IDPFormatInfoW wideFormat{.description = u"Ä", .extensions = u"a\0b\0", .capabilities = 3, .extraText = u"x"};
    const IDPPlugInInfoW wideInfo{.name = u"Old", .count = 1, .entries = &wideFormat};
    FakePlugIn& old = Install(
        "old.vxp", "ID_Init ID_GetPlugInInfo ID_OpenImage ID_CloseImage ID_GetImageInfo ID_GetPageInfo ID_PageDecode");
    old.on["GetPlugInInfo"] = Describe(&wideInfo);
    old.on["Init"] = [](const Call& call) { return call.At<IDPInitInfoW>(0).hostText1 != std::u16string(u"Größe"); };
    old.on["OpenImage"] = [](const Call& call) {
        return call.At<IDPOpenParamsW>(0).path != std::u16string(u"/写真写真");
    };
    FakePlugIn& ansi = Install("ansi.vxp", kDecoderExports);
    ansi.format = {.description = "Ä", .extensions = "a\0b\0", .capabilities = 3, .extraText = "x"};
    ansi.on["Init"] = [](const Call& call) {
        return call.At<IDPInitInfo>(0).hostText1 != std::string("Größe") || call.At<IDPInitInfo>(0).flags != 1;
    };
    ansi.on["OpenImage"] = [](const Call& call) { return call.At<IDPOpenParams>(0).path != std::string("/写真写真"); };

    for (FakePlugIn* fake : {&old, &ansi}) {
        ID_PlugIn& decoder = RegisterDecoder(*fake);
        void* image = nullptr;
        EXPECT_EQ(decoder.OpenImage({.path = u"/写真写真"}, &image), 0);
        EXPECT_EQ(decoder.HasWideEntries(), fake == &old);
        EXPECT_EQ(decoder.IsAutoRotated(image), -1);
        const FormatInfo format = decoder.Entries().at(0);
        EXPECT_EQ(format.description + format.extraText, L"Äx");
        EXPECT_THAT(format.extensions, ElementsAre(L"a", L"b"));
        EXPECT_EQ(format.capabilities, 3u);
    }
}

// The flags word of the Init record says only whether the start request's flag is set; being quiet is no part of it.
TEST_F(KindsTest, EveryInitHearsWhetherTheRequestHadItsFlagSet) {
    FakePlugIn& wide = Install("wide.vxp", kDecoderExports + "IDP_InitW");
    FakePlugIn& ansi = Install("ansi.vxp", kDecoderExports);
    DWORD wideFlags = 0;
    DWORD ansiFlags = 0;
    // The comma operator stores the flags and then answers 0, which lets the start succeed.
    wide.on["InitW"] = [&](const Call& call) { return wideFlags = call.At<IDPInitInfoW>(0).flags, 0; };
    ansi.on["Init"] = [&](const Call& call) { return ansiFlags = call.At<IDPInitInfo>(0).flags, 0; };
    // The first is the host's own request.
    const std::tuple<DWORD, DWORD, DWORD> requests[] = {{0, 1, 0}, {5, 0, 1}, {2, 1, 1}};
    for (const auto& [flag, quiet, flags] : requests) {
        SCOPED_TRACE(testing::Message() << "flag " << flag << ", quiet " << quiet);
        // No request yields 7, so a handler that was not called cannot pass by chance.
        wideFlags = ansiFlags = 7;
        Restart({.flag = flag, .quiet = quiet});
        RegisterDecoder(wide);
        RegisterDecoder(ansi);
        EXPECT_EQ(wideFlags, flags);
        EXPECT_EQ(ansiFlags, flags);
    }
}

TEST_F(KindsTest, AnsiPageInformationIsWidenedAndItsRecordsCopiedAsFarAsTheyExist) {
    // Forty bytes hold two whole records of 16 and a rest of 8. The plug-in claims 1000 records,
    // but just two are copied, and byte 31, the 9, is the last one of the copy.
    const platform::GlobalBlock records(GlobalAlloc(GPTR, 40));
    platform::GlobalBytes(records.get())[31] = 9;
    FakePlugIn& fake = Install("a.vxp", kDecoderExports);
    DWORD valueFlag = 0x200;
    fake.on["GetPageInfo"] = [&](const Call& call) {
        auto& page = call.At<IDPPageInfo>(2);
        page = {page.flags | valueFlag, 3, 4, 5, 6, 7, "Seite é", 0x1'0000'0002, 1000, records.get()};
        // Echoing the page number shows that both the argument and the plug-in's answer pass
        // through the wrapper unchanged.
        return call.IntAt(1);
    };
    IDPPageInfoW page{.flags = 0x800};
    ID_PlugIn& decoder = RegisterDecoder(fake);
    EXPECT_EQ(decoder.GetPageInfo(&fake, 12, page), 12);
    const platform::GlobalBlock copy(page.records);
    EXPECT_THAT((std::array{page.flags, page.width, page.height, page.word}), ElementsAre(0xA00, 3, 4, 7));
    EXPECT_EQ(WideField(page.text), L"Seite é");
    // With flag 0x200 just the low 32 bits of the value survive: 0x1'0000'0002 becomes 2. With
    // 0x40, below, all 64 bits come through.
    EXPECT_EQ(page.value, 2u);
    EXPECT_EQ(page.recordCount, 2);
    EXPECT_NE(copy, records);
    EXPECT_EQ(platform::GlobalBytes(copy.get()).back(), 9);

    valueFlag = 0x40;
    IDPPageInfoW wide{};
    EXPECT_EQ(decoder.GetPageInfo(&fake, 1, wide), 1);
    EXPECT_EQ(wide.value, 0x1'0000'0002u);
}

TEST_F(KindsTest, TextsIconsAndMetadataKindsComeFromTheCachedInformation) {
    const IDPFormatInfo formats[] = {
        {.formatCode = 5, .extension = "ab"}, {.extension = "longest"}, {.formatCode = 7, .extension = "c"}};
    const GUID guids[] = {{1}, {2}};
    const GUID single[] = {{3}};
    FakePlugIn& fake = Install("a.vxp", kDecoderExports + "IDP_GetSupportedMetadata");
    fake.info.count = 3;
    fake.info.entries = formats;
    fake.on["GetSupportedMetadata"] = [&](const Call& call) {
        // The middle format has code 0, so the handler touches neither output and its list has to
        // come out empty.
        if (call.IntAt(0) == 5) call.At<LONG>(1) = 2, call.At<const GUID*>(2) = guids;
        if (call.IntAt(0) == 7) call.At<LONG>(1) = 1, call.At<const GUID*>(2) = single;
        return 0;
    };
    ID_PlugIn& decoder = RegisterDecoder(fake);
    EXPECT_THAT(decoder.Entries()[0].metadataKinds, testing::ElementsAreArray(guids));
    EXPECT_THAT(decoder.Entries()[1].metadataKinds, testing::IsEmpty());
    EXPECT_THAT(decoder.Entries()[2].metadataKinds, testing::ElementsAreArray(single));
    EXPECT_EQ(TextOf(decoder, TextKind::FileTitle), L"a.vxp");
    EXPECT_EQ(TextOf(decoder, TextKind::Name, 3), L"Fa");
    EXPECT_EQ(TextOf(decoder, TextKind::Extensions), L"AB LONGEST C");
    // An extension that does not fit is left out whole and the search goes on: LONGEST would need
    // more than 10 characters with the terminator, while C still fits behind AB.
    EXPECT_EQ(TextOf(decoder, TextKind::Extensions, 10), L"AB C");
    EXPECT_EQ(TextOf(decoder, TextKind::Folder), platform::PathText(m_folder.Path()));
    EXPECT_EQ(GetDIBSection(decoder.GetIcon(true).get())->bits[0], 7);
    EXPECT_EQ(GetDIBSection(decoder.GetIcon(false).get())->bits[0], 9);
    // All the texts and icons above came from the kept information, without the module staying
    // loaded.
    EXPECT_FALSE(fake.IsLoaded());
}

TEST_F(KindsTest, AnEncoderListsTheHostsOwnFormatOnlyOnRequest) {
    const EncoderFormatRecord<char> formats[] = {{.extension = "OvKc"}, {.extension = "png"}};
    const BasicPlugInInfo<char, EncoderFormatRecord<char>> info{.count = 2, .entries = formats};
    FakePlugIn& fake = Install("a.vxp", "IEP_Init IEP_GetPlugInInfo IEP_GetValidPixelFormats IEP_ImageEncode");
    fake.on["GetPlugInInfo"] = Describe(&info);
    EXPECT_EQ(TextOf(*Register(fake, kEncoderPlugIns), TextKind::Extensions), L"PNG");
    // A second argument of 1 brings the host's own format back into the list, in upper case and in
    // the plug-in's order.
    Restart({}, 1);
    EXPECT_EQ(TextOf(*Register(fake, kEncoderPlugIns), TextKind::Extensions), L"OVKC PNG");
}

TEST_F(KindsTest, CommandsPanesAndFiltersAreCopiedDeeply) {
    {
        // These records live only in this block, so the checks after it rely on the manager having
        // copied whatever the pointers led to.
        const CommandRecord<char> command{.id = 4, .longText = "Send é", .lastWord = 8};
        const BasicPlugInInfo<char, CommandRecord<char>> commands{.count = 1, .entries = &command};
        const PaneRecord<char> pane{.name = "Map", .lastWords = {0, 6}};
        // The count of 2 takes in a null pointer, so the copying has to check each pointer before
        // following it.
        const PaneRecord<char>* const paneList[] = {&pane, nullptr};
        const PaneInfoRecord<char> panes{.name = "Panes", .count = 2, .entries = paneList};
        const MenuItemRecord items[] = {{u"one"}, {u"two"}};
        const MenuListItemRecord list{{u"list"}, 2, items};
        // A count of 5 with a null pointer must be read as an empty list, not as five items.
        const FilterRecord filter{{.name = u"Blur"}, {.plainItems = {5, nullptr}, .listItems = {1, &list}}};
        const FilterInfoRecord filters{.count = 1, .entries = &filter};
        const std::pair<const char*, const void*> plugIns[] = {
            {"CXP_Init CXP_GetPlugInInfo CXP_InvokeCommand", &commands},
            {"PXP_Init PXP_GetPlugInInfo PXP_StartPane", &panes},
            {"IF_Init IF_GetPlugInInfo IF_RunFilter", &filters},
        };
        for (const auto& [exports, info] : plugIns) {
            FakePlugIn& fake = Install(std::string(exports, 2) + ".vxp", exports);
            fake.on["GetPlugInInfo"] = Describe(info);
            ASSERT_TRUE(Register(fake, kAllPlugIns));
        }
    }
    const auto command = m_manager->Snapshot<CX_PlugIn>()[0]->Entries().at(0);
    EXPECT_EQ(WideField(command.longText), L"Send é");
    EXPECT_EQ(command.id + command.lastWord, 12u);
    const PX_PlugIn& panes = *m_manager->Snapshot<PX_PlugIn>()[0];
    EXPECT_EQ(WideField(panes.Entries().at(0).name), L"Map");
    EXPECT_EQ(TextOf(panes, TextKind::Name), L"Panes");
    EXPECT_EQ(TextOf(panes, TextKind::Folder), L"");
    const FilterDescription filter = m_manager->Snapshot<IF_PlugIn>()[0]->Entries().at(0);
    EXPECT_TRUE(filter.plainItems.empty());
    EXPECT_EQ(WideField(filter.listItems.at(0).subItems.at(1).text), L"two");
}

}  // namespace
}  // namespace ovk::test
