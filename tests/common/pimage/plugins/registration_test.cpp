/*
 * Tests how the manager finds plug-in files, loads them to learn what they are, keeps the answer
 * in a registry cache and orders the resulting records. Fakes note the entry points called, and
 * TakeCalls hands over that note and clears it, so an expected string shows the calls since the
 * last look, in order. Restart stands for a new process on the same registry: what is known after
 * it without a call came from the cache. The last tests cover the start-up functions and the
 * reading of version information.
 */
#include <cstring>

#include "common/pimage/plugins/other_plugins.h"
#include "common/pimage/plugins/start_up.h"
#include "common/pimage/plugins/version_info.h"
#include "tests/common/pimage/plugins/fake_plugin.h"
#include "tests/support/recording_user.h"

namespace ovk::test {
namespace {

using RegistrationTest = ManagerTest;
using platform::RegistryValue;

TEST_F(RegistrationTest, EveryInitIsMatchedByOneFree) {
    FakePlugIn& fake = Install("Fake.vxp", kDecoderExports);
    m_manager->RegisterPlugIns(kAllPlugIns, L"Fake.vxp");
    m_manager->RegisterPlugIns(kDecoderPlugIns, L"FAKE.vxp");
    // Two registrations, the second in another letter case, led to a single load: the file is
    // already known by then.
    EXPECT_EQ(fake.TakeCalls(), "Init GetPlugInInfo Free");
    EXPECT_FALSE(fake.IsLoaded());
    EXPECT_EQ(m_manager->SnapshotLoadedAfresh(kDecoderPlugIns).Count(), 1);
    // That it is no device is remembered too.
    EXPECT_TRUE(Key(L"InfoCache\\DCP").QueryValue(fake.Path()));

    // An unregistered name gives -1; a registered one is found whatever its case, and loading it
    // again changes nothing.
    EXPECT_EQ(m_manager->LoadPlugInByName(L"other.vxp"), -1);
    EXPECT_EQ(m_manager->LoadPlugInByName(L"fake.VXP"), 0);
    EXPECT_EQ(m_manager->LoadPlugInByName(L"fake.VXP"), 0);
    m_manager->Shutdown();
    m_manager->Shutdown();
    // Covers everything since the last look: the fresh snapshot, two loads by name and two
    // shutdowns add up to one Init and one Free.
    EXPECT_EQ(fake.TakeCalls(), "Init GetPlugInInfo Free");
    EXPECT_FALSE(fake.IsLoaded());
    EXPECT_EQ(m_manager->SnapshotPlugIns().Count(), 0);
}

TEST_F(RegistrationTest, APlugInThatFailsToLoadLeavesNothingBehind) {
    // Each case names the entry point that goes wrong, how, and the calls expected. Free follows
    // only where Init succeeded, and ErrorHandler is called only for an exception, not for a bad
    // answer.
    const std::tuple<const char*, Behaviour, const char*> cases[] = {
        {"Init", Answer(-1), "Init"},
        {"Init", Throw, "Init ErrorHandler"},
        {"GetPlugInInfo", Answer(0), "Init GetPlugInInfo Free"},
        {"GetPlugInInfo", Throw, "Init GetPlugInInfo ErrorHandler Free"},
        {"GetSupportedMetadata", Answer(-1), "Init GetPlugInInfo GetSupportedMetadata Free"},
        {"GetSupportedMetadata", Throw, "Init GetPlugInInfo GetSupportedMetadata ErrorHandler Free"},
    };
    for (const auto& [entry, behaviour, calls] : cases) {
        FakePlugIn fake(m_folder.Path() / "a.vxp", kDecoderExports + "IDP_GetSupportedMetadata IDP_ErrorHandler");
        // The error handler throws as well, so a second exception must not keep Free from being
        // called.
        fake.on["ErrorHandler"] = Throw;
        fake.on[entry] = behaviour;
        EXPECT_FALSE(Register(fake, kDecoderPlugIns)) << calls;
        EXPECT_EQ(fake.TakeCalls(), calls);
        EXPECT_FALSE(fake.IsLoaded());
    }
    m_folder.Write("text.vxp", "no module");
    // An empty name, a file that does not exist and one that is no module must all be passed over
    // without a record.
    for (const wchar_t* file : {L"", L"missing.vxp", L"text.vxp"}) m_manager->RegisterPlugIns(kAllPlugIns, file);
    EXPECT_EQ(m_manager->SnapshotPlugIns().Count(), 0);
}

TEST_F(RegistrationTest, TheHigherVersionWinsAndThenTheEarlierFolder) {
    // In a shell-style pattern x[1] would match x1; here the brackets are a plain part of the
    // name.
    Install("a/x[1].vxp", kDecoderExports, "1.2.3.45");
    const FakePlugIn& best = Install("b/x[1].vxp", kDecoderExports, "1.10.0.0");
    Install("c/x[1].vxp", kDecoderExports, "1.10.0.0");
    m_folder.Write("d/x[1].vxp", "no version");
    // The copies in b and c have equal versions, and b wins although c is added before it. Folder
    // d holds a file without a version, and none does not exist.
    for (const char* folder : {"d", "c", "b", "a", "none"}) m_manager->AddSearchFolder(m_folder.Path() / folder);
    m_manager->RegisterPlugIns(kDecoderPlugIns, L"x[1].vxp");
    EXPECT_EQ(m_manager->SnapshotPlugIns()[0]->File().path, platform::ToPath(best.Path()));
    EXPECT_EQ(CPlugInManager::FindInFolders({platform::PathText(m_folder.Path() / "a")}, L"*.VXP").size(), 1u);
}

TEST_F(RegistrationTest, TheCacheIsReusedUntilTheFileChanges) {
    const DeviceRecord devices[] = {{.word = 1}, {.word = 2}};
    const BasicPlugInInfo<char, DeviceRecord> info{.name = "Camera", .count = 2, .entries = devices};
    FakePlugIn& fake = Install("Cam.vxp", kDeviceExports);
    fake.on["GetPlugInInfo"] = Describe(&info);
    // True if registering called the plug-in at all, false if the cache was enough. The
    // expectations inside hold in both cases, so cached information has to equal what the plug-in
    // itself gives.
    const auto loadsInNewProcess = [&](DWORD noCacheWrite = 0) {
        Restart({.noCacheWrite = noCacheWrite});
        const auto& device = dynamic_cast<DC_PlugIn&>(*Register(fake, kDevicePlugIns));
        EXPECT_EQ(device.Info()->name, L"Camera");
        EXPECT_EQ(device.Entries().size(), 2u);
        EXPECT_EQ(device.Entries().at(1).word, 2u);
        return !fake.TakeCalls().empty();
    };
    // The first run may not write the cache, so the second has to load again; it does write, and
    // the third reads what it left.
    EXPECT_TRUE(loadsInNewProcess(1));
    EXPECT_TRUE(loadsInNewProcess());
    EXPECT_FALSE(loadsInNewProcess());
    EXPECT_EQ(m_manager->SnapshotPlugIns()[0]->File().displayText, L"Fixtures Ltd");
    EXPECT_EQ(Key(L"Cam").QueryValue(L"version")->Text(), L"1.2.3.0045");
    RegistryValue general = Key(L"InfoCache\\General").QueryValue(fake.Path()).value();
    ASSERT_EQ(general.data.size(), 240u);
    EXPECT_EQ(general.data[16], 2);  // The kinds that were asked for.
    // Ten surplus bytes at the end of the entry must be ignored, not taken as a sign of damage.
    general.data.resize(250, 0x7F);
    Key(L"InfoCache\\General").SetValue(fake.Path(), general);
    EXPECT_FALSE(loadsInNewProcess());
    EXPECT_EQ(m_manager->SnapshotPlugIns()[0]->File().displayText, L"Fixtures Ltd");

    const auto file = platform::ToPath(fake.Path());
    // The time moves back, not forward: a difference in either direction makes the entry stale,
    // not only a newer file.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::seconds(1));
    EXPECT_TRUE(loadsInNewProcess());
    // The maker's name went with the stale entry, so the display text is empty again for this run.
    EXPECT_EQ(m_manager->SnapshotPlugIns()[0]->File().displayText, L"");

    RegistryValue value = Key(L"InfoCache\\DCP").QueryValue(fake.Path()).value();
    // The entry is 20 bytes, then 58 whose last four are the count, then 54 for each of the two
    // devices: 186 in all.
    ASSERT_EQ(value.data.size(), 20u + 58 + 2 * 54);
    std::memset(&value.data[20 + 2 + 52], 0x7F, 4);  // The count.
    Key(L"InfoCache\\DCP").SetValue(fake.Path(), value);
    // The count now reads 0x7F7F7F7F, yet two devices still come out without a load, so the number
    // of entries follows from the records present.
    EXPECT_FALSE(loadsInNewProcess());
    // 185 cuts one byte off the last device, 20 leaves only the first part and 1 not even a whole
    // length. Each load writes a good entry again, so the shortened one is stored anew every time.
    for (const int size : {185, 20, 1}) {
        value.data.resize(size);
        Key(L"InfoCache\\DCP").SetValue(fake.Path(), value);
        EXPECT_TRUE(loadsInNewProcess()) << size;
    }

    // Passing true makes the disabling last: the next process finds the plug-in disabled, and
    // without loading it.
    m_manager->SnapshotPlugIns()[0]->Disable(true);
    EXPECT_FALSE(loadsInNewProcess());
    EXPECT_FALSE(m_manager->SnapshotPlugIns()[0]->IsEnabled());
}

TEST_F(RegistrationTest, AnUnwritableRegistryStopsNothing) {
    // The configuration folder is a plain file, so nothing can be created below it. It has to be
    // set before Restart, so that the new manager starts with it.
    const ScopedVariable nowhere("XDG_CONFIG_HOME", m_folder.Write("a-file", ""));
    Restart();
    EXPECT_TRUE(Register(Install("a.vxp", kDecoderExports), kDecoderPlugIns));
    for (const wchar_t* path : {L"/a", L"/b"}) EXPECT_TRUE(m_manager->GetQuarantine().AskQuarantine(path, true));
    // The answer cannot be stored, but it is still remembered in memory, even after a second path
    // was asked about.
    EXPECT_TRUE(m_manager->GetQuarantine().IsQuarantined(L"/a"));
}

// The full path of a search folder has at most 259 characters.
TEST_F(RegistrationTest, ALongerSearchFolderIsIgnored) {
    // The folder name is filled up so that base, separator and name reach the wanted length: with
    // a base of 30, 228 letters give 259. The check below keeps that subtraction well above zero.
    const std::size_t base = platform::PathText(m_folder.Path()).size();
    ASSERT_LT(base, 200u);
    for (const std::size_t length : {259u, 260u}) {
        const std::string folder(length - base - 1, 'f');
        // The file names differ by length, so the one record left tells which folder was searched.
        const std::string file = "x" + std::to_string(length) + ".vxp";
        Install(folder + "/" + file, kDecoderExports);
        m_manager->AddSearchFolder(m_folder.Path() / folder);
        m_manager->RegisterPlugIns(kDecoderPlugIns, platform::ToWide(file));
    }
    ASSERT_EQ(m_manager->SnapshotPlugIns().Count(), 1);
    EXPECT_EQ(m_manager->SnapshotPlugIns()[0]->FileName(), L"x259.vxp");
}

// Until the cache names the file's maker, a plug-in's display text is the resource string, cut to 199 characters.
TEST_F(RegistrationTest, TheUnknownMakerTextIsCut) {
    // The text has 200 characters, and the b at the end is the one that has to go.
    const std::wstring text = std::wstring(199, 'a') + L"b";
    const platform::StringResource strings[] = {{6741, text.c_str()}};
    const HMODULE module = platform::ModuleContaining(&kDecoderExports);
    // The resources are attached to the module this test is linked into, which Restart then names
    // as the place to look for the string.
    const platform::ModuleResources resources(module, strings, {});
    Restart({.resourceModule = module, .quiet = 1});
    EXPECT_EQ(Register(Install("a.vxp", kDecoderExports), kDecoderPlugIns)->File().displayText, text.substr(0, 199));
}

TEST_F(RegistrationTest, SomeOfTheHostsOwnPlugInsAreTreatedSpecially) {
    const std::string archive =
        "AMP_Init AMP_GetPlugInInfo AMP_OpenArchive AMP_CloseArchive AMP_GetArchiveInfoWW AMP_FileDecodeW";
    const std::string cabinet = platform::ToUtf8(kCabinetArchiveFile);
    // The two differ only in the third part of the version: 1.1.0 is refused and 1.1.1 accepted.
    EXPECT_FALSE(Register(Install("old/" + cabinet, archive, "1.1.0.77"), kAllPlugIns));
    EXPECT_TRUE(Register(Install("new/" + cabinet, archive, "1.1.1.77"), kAllPlugIns));

    FakePlugIn& sender =
        Install(platform::ToUtf8(kSendPicturesFile), "CXP_Init CXP_Free CXP_GetPlugInInfo CXP_InvokeCommand");
    sender.info.count = 0;
    // This plug-in offers no entries. It is registered all the same, but disabled, and so loading
    // it by name answers -1 without a further call.
    EXPECT_FALSE(Register(sender, kCommandPlugIns)->IsEnabled());
    EXPECT_EQ(m_manager->LoadPlugInByName(kSendPicturesFile), -1);
    EXPECT_EQ(sender.TakeCalls(), "Init GetPlugInInfo Free");
}

TEST_F(RegistrationTest, InstallingSoftwareChangesTheEnvironmentOnce) {
    // The first check stores the state it found, so asking again at once must report no change.
    const auto changesOnce = [&](std::wstring_view file) {
        const bool changed = m_manager->CheckEnvironmentState(file);
        EXPECT_FALSE(m_manager->CheckEnvironmentState(file));
        return changed;
    };
    // With no software entered yet, the first check for the media decoder already counts as a
    // change; the one for the PostScript decoder does not.
    EXPECT_TRUE(changesOnce(kMediaDecoderFile));
    EXPECT_FALSE(changesOnce(kPostScriptDecoderFile));
    const std::tuple<const char*, std::wstring_view, bool> steps[] = {
        {"[SOFTWARE\\AFPL Ghostscript\\8.99\\]", kPostScriptDecoderFile, false},
        {"[SOFTWARE\\AFPL Ghostscript\\6.99\\]", kPostScriptDecoderFile, false},
        {"[SOFTWARE\\AFPL Ghostscript\\7.0\\]", kPostScriptDecoderFile, true},
        {"[SOFTWARE\\Apple Computer, Inc.\\QuickTime\\]\nVersion=4:00000005", kMediaDecoderFile, false},
        {"[SOFTWARE\\Apple Computer, Inc.\\QuickTime\\]\nVersion=4:00000006", kMediaDecoderFile, true},
        {"[SOFTWARE\\Microsoft\\DirectX\\]\nVersion=1:34002e0039000000", kMediaDecoderFile, false},
        {"[SOFTWARE\\Microsoft\\DirectX\\]\nVersion=1:34002e0038002e000000", kMediaDecoderFile, false},
        {"[SOFTWARE\\Microsoft\\DirectX\\]\nVersion=1:34002e0039002e000000", kMediaDecoderFile, true},
    };
    std::string machine;
    for (const auto& [lines, file, changes] : steps) {
        // The text only grows, so each step sees the software of all the steps before it and the
        // order of the steps matters.
        m_registry.folder.Write("machine/morvia/registry", machine += lines + std::string("\n"));
        // Checking an unrelated file must neither report the new software nor use up the change
        // that the next line expects.
        EXPECT_FALSE(changesOnce(L"other.vxp"));
        EXPECT_EQ(changesOnce(file), changes) << lines;
    }
}

TEST_F(RegistrationTest, TheProgressWindowNamesEachPlugInUnlessQuiet) {
    const platform::ControlTemplate controls[] = {
        {.id = 6721}, {.id = 6722, .text = L"%s is starting %n"}, {.id = 6727, .size = {4 * 9, 8}}, {.id = 6728}};
    const platform::DialogTemplate dialogs[] = {{.id = 6703, .controls = controls}};
    const HMODULE module = platform::ModuleContaining(&kDecoderExports);
    const platform::ModuleResources resources(module, {}, dialogs);
    RecordingUser user;
    FakePlugIn& fake = Install("folder/a.vxp", kDecoderExports);
    // The quiet run comes first and must open no window, which is why one dialog is expected after
    // two registrations.
    for (const DWORD quiet : {1, 0}) {
        Restart({.resourceModule = module, .hostText2 = L"Morvia", .quiet = quiet});
        Register(fake, kDecoderPlugIns);
    }
    ASSERT_EQ(user.dialogs.size(), 1u);
    // Only %s is replaced; %n stays as it is, so the text is not handed to a printf-style function
    // as a format.
    EXPECT_EQ(user.dialogs[0].texts[6722], L"Morvia is starting %n");
    // The control is 36 dialog units wide, room for nine average characters, so the folder is
    // shortened in the middle: three characters, three dots and the last three of its name.
    EXPECT_EQ(user.dialogs[0].texts[6727], fake.Path().substr(0, 3) + L"...der");
    EXPECT_EQ(user.dialogs[0].texts[6728], L"a.vxp");
    EXPECT_EQ(user.dialogs[0].iconCount, 1);
}

TEST_F(RegistrationTest, DecodersAreTriedInTheOrderOfTheirClaim) {
    std::string tried;
    const auto add = [&](const std::string& file, DWORD format, const char* extensions, bool load = true) {
        FakePlugIn& fake = Install(file, kDecoderExports);
        fake.format = {.formatCode = format, .extensions = extensions};
        // Notes the first letter of the file and fails, so SelectDecoder goes on to the next
        // candidate and the letters spell the order of the attempts.
        fake.on["OpenImage"] = [&tried, file](const Call&) { return tried += file[0], kOpenFailed; };
        ID_PlugIn& decoder = RegisterDecoder(fake);
        if (load) decoder.Load();
        return &decoder;
    };
    const auto order = [&](const std::u16string& name, ID_PlugIn* preferred, bool fallback) {
        EXPECT_FALSE(m_manager->SelectDecoder({.path = name.c_str()}, preferred, nullptr, fallback));
        return std::exchange(tried, {});
    };
    // The switch is set before Restart, so that the new manager starts with it.
    SetSwitch(L"IgnoreFileExtension", 1);
    Restart();
    ID_PlugIn* const raw = add("raw.vxp", FormatCode("CR2"), "cr2\0");
    add("B.vxp", 20, "x\0tiff\0");
    ID_PlugIn* const first = add("a.vxp", 10, "TIFF\0");
    add(platform::ToUtf8(kStandardDecoderFile), 30, "jpg\0");
    // Registered, but without entry points until something loads it.
    add("c.vxp", 40, "y\0", false);

    // The CR2 decoder goes first without claiming the extension; then come the two claimants, a
    // before B although B was registered earlier. Case matters neither in the extension nor in the
    // file names.
    EXPECT_EQ(order(u"x.Tiff", nullptr, true), "raB");
    // The preferred decoder leads although it does not claim x, and the claimant B follows.
    EXPECT_EQ(order(u"y.x", raw, true), "rB");
    // With the last argument false, the other loaded decoders follow the claimant. The one in
    // c.vxp is left out, because it has no entry points.
    EXPECT_EQ(order(u"y.x", nullptr, false), "BarS");
    // The dot belongs to the folder, so the file has no extension and only the standard decoder is
    // tried.
    EXPECT_EQ(order(platform::ToUtf16(m_folder.Write("d.x/plain", "").native()), nullptr, true), "S");
    EXPECT_EQ(m_manager->FindFormatByExtension(L"tiff"), 10u);
    // A disabled decoder no longer counts for its extension or its format, so the next claimant's
    // 20 is found instead.
    first->Disable();
    EXPECT_EQ(m_manager->FindFormatByExtension(L"tiff"), 20u);
    EXPECT_EQ(m_manager->FindFormatByExtension(L"png"), 1u);
    EXPECT_FALSE(m_manager->FindDecoderByFormat(10));
}

// Only a one-byte value that is not 0 lets the standard decoder try a file whose extension no decoder claims.
TEST_F(RegistrationTest, TheStandardDecoderTakesUnclaimedFilesOnlyWhenSwitchedOn) {
    FakePlugIn& standard = Install(platform::ToUtf8(kStandardDecoderFile), kDecoderExports);
    std::string tried;
    standard.on["OpenImage"] = [&tried](const Call&) { return tried += 'S', -6; };
    const std::u16string file = platform::ToUtf16(m_folder.Write("photo.unclaimed", "").native());
    // The case without a value has to come first, since what a later case writes stays in the
    // registry. The DWORD also starts with a byte of 1, but it is four bytes long and so does not
    // count.
    const std::pair<std::optional<RegistryValue>, const char*> switches[] = {
        {std::nullopt, ""},
        {RegistryValue::FromBytes("\0", 1), ""},
        {RegistryValue::FromDword(1), ""},
        {RegistryValue::FromBytes("\1", 1), "S"},
    };
    for (const auto& [value, expected] : switches) {
        if (value) Key().SetValue(L"IgnoreFileExtension", *value);
        Restart();
        RegisterDecoder(standard).Load();
        EXPECT_FALSE(m_manager->SelectDecoder({.path = file.c_str()}, nullptr, nullptr, true));
        EXPECT_EQ(std::exchange(tried, {}), expected) << (value ? value->data.size() : 0);
    }
}

// Records go by sort key, then by file name whatever its case; of two names that differ only in case, the one
// registered first stays first. Only a device's cache entry can give a record another key than 0x8000.
TEST_F(RegistrationTest, RecordsGoBySortKeyThenByNameThenByRegistration) {
    FakePlugIn& last = Install("y/B.vxp", kDecoderExports);
    FakePlugIn& first = Install("x/a.vxp", kDeviceExports);
    FakePlugIn& second = Install("z/A.vxp", kDecoderExports);
    first.on["GetPlugInInfo"] = Describe(kBlankInfo);
    const auto order = [&] {
        // The device a.vxp is registered before the decoder A.vxp, which settles the tie between
        // their names; B.vxp comes first here and must still sort behind both.
        EXPECT_TRUE(Register(last, kDecoderPlugIns) && Register(first, kDevicePlugIns) &&
                    Register(second, kDecoderPlugIns));
        std::vector<std::wstring> paths;
        for (const PlugIn* plugIn : m_manager->SnapshotPlugIns()) {
            paths.push_back(platform::PathText(plugIn->File().path));
        }
        return paths;
    };
    EXPECT_THAT(order(), testing::ElementsAre(first.Path(), second.Path(), last.Path()));

    // The cache entry starts with the length of its first record, which starts with the sort key.
    RegistryValue value = Key(L"InfoCache\\DCP").QueryValue(first.Path()).value();
    ASSERT_GE(value.data.size(), 4u);
    // The key is stored low byte first, so 0x01 and 0x80 make 0x8001, one above the usual 0x8000,
    // and the device moves from first place to last.
    value.data[2] = 0x01;
    value.data[3] = 0x80;
    Key(L"InfoCache\\DCP").SetValue(first.Path(), value);
    Restart();
    EXPECT_THAT(order(), testing::ElementsAre(second.Path(), last.Path(), first.Path()));
}

TEST(StartUp, LoadsTheStandardDecoderFromBesideTheExecutableEveryTime) {
    // The second run shows that the manager can be started again after a shutdown; the check after
    // each shutdown shows that no decoder was left registered.
    for (int run = 0; run < 2; ++run) {
        StartPlugInManager(nullptr, nullptr);
        const ID_PlugIn* decoder = CPlugInManager::Instance().FindDecoderByFormat(FormatCode("JPEG"));
        EXPECT_TRUE(decoder && decoder->HasEntryPoints());
        ShutdownPlugInManager();
        EXPECT_EQ(CPlugInManager::Instance().FindFormatByExtension(L"jpg"), kFormatUnknown);
    }
}

TEST(VersionInfo, TheCompanyNameIsThatOfTheBestTranslation) {
    // The ranking depends on the user's language, so the locale is fixed to US English.
    const ScopedVariable locale("LC_ALL", "en_US.UTF-8");
    // Each suits the user better than those before it, except the last.
    const std::pair<WORD, WORD> translations[] = {{0x0407, 1252}, {0x0407, 65001}, {0, 1252},      {0x0809, 1252},
                                                  {0x0409, 1252}, {0x0409, 65001}, {0x0409, 65001}};
    platform::VersionResource resource;
    EXPECT_EQ(GetCompanyName(resource), L"");
    for (const auto& [language, codePage] : translations) {
        const std::size_t index = resource.translations.size();
        // Each company name is the index of its translation, so the result tells which one was
        // chosen. Language 0 beats a foreign language, another kind of English beats 0, and the
        // user's own beats that; within one language 65001 beats 1252. The last entry equals the
        // one before it, and a tie keeps the earlier, hence the limit of 5.
        resource.translations.push_back({language, codePage, {.entries = {{L"CompanyName", std::to_wstring(index)}}}});
        EXPECT_EQ(GetCompanyName(resource), std::to_wstring(std::min<std::size_t>(index, 5)));
    }
}

// The fixture's file version is 1.2.3.45 and its product version 9.8.7.6.
TEST(VersionInfo, AControlShowsTheFileVersionOrZeros) {
    const platform::LoadedModule module(LoadLibrary(FIXTURE_PLUGIN));
    const platform::ControlTemplate controls[] = {{.id = 1, .text = L"Version %s %d"}, {.id = 2, .text = L"%s"}};
    platform::Dialog dialog(nullptr, {.controls = controls}, nullptr);
    // The control's own text serves as the pattern: its %s takes the version and %d is left alone.
    // Without a module the version is all zeros, still with four digits in the last part.
    SetDlgItemVersionText(module.get(), dialog, 1);
    SetDlgItemVersionText(nullptr, dialog, 2);
    EXPECT_EQ(dialog.GetItemText(1), L"Version 1.2.3.0045 %d");
    EXPECT_EQ(dialog.GetItemText(2), L"0.0.0.0000");
}

}  // namespace
}  // namespace ovk::test
