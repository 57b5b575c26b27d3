/*
 * Drives the plug-in manager with a fake plug-in whose entries are told to throw, and checks whom
 * the host blames. A decoder's throw becomes a return code, -12 while opening an image and -14 in
 * its other calls, and a quarantined file is refused with -7. Blame falls on the file, which may
 * then be quarantined, or on the plug-in, which may be disabled and unloaded. Tests set behaviours
 * in m_fake.on before a call, RecordingUser supplies the user's answers and records what was
 * shown, and Restart plays the start of the next process.
 */
#include <unistd.h>

#include <chrono>
#include <semaphore>
#include <thread>

#include "platform/debug_output.h"
#include "tests/common/pimage/plugins/fake_plugin.h"
#include "tests/support/recording_user.h"

namespace ovk::test {
namespace {

class CrashTest : public ManagerTest {
protected:
    // Returns the result code and drops the handle; tests that need the image again pass &m_fake
    // as its handle.
    static int Open(ID_PlugIn& decoder, const char16_t* path) {
        void* image = nullptr;
        return decoder.OpenImage({.path = path}, &image);
    }

    FakePlugIn& m_fake =
        Install("a.vxp", kDecoderExports + "IDP_ErrorHandler IDP_IsAutoRotated IDP_PageDecodeStop IDP_Help");
    RecordingUser m_user;
};

TEST_F(CrashTest, AThrowOnAnImageQuarantinesItsFileAndSparesThePlugIn) {
    IDPImageInfo imageInfo{};
    IDPPageInfoW pageInfo{};
    IDPDecodeParams params{};
    IDPDecodeResult result{};
    m_manager->SetEmbedded();
    // The handler asks for the plug-in to be disabled, which gives the IsEnabled check at the end
    // its point: once the file takes the blame, this request has no effect.
    m_fake.on["ErrorHandler"] = Answer(kActionDisable);
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    const std::pair<std::string, std::function<int()>> calls[] = {
        {"GetImageInfo", [&] { return decoder.GetImageInfo(&m_fake, imageInfo); }},
        {"GetPageInfo", [&] { return decoder.GetPageInfo(&m_fake, 0, pageInfo); }},
        {"IsAutoRotated", [&] { return decoder.IsAutoRotated(&m_fake); }},
        {"PageDecode", [&] { return decoder.PageDecode(&m_fake, params, result); }},
        {"PageDecodeStop", [&] { return decoder.PageDecodeStop(&m_fake); }},
        {"CloseImage", [&] { return decoder.CloseImage(&m_fake); }},
    };
    for (const auto& [entry, call] : calls) {
        // Each entry gets a path of its own, since a shared one would be refused with -7 from the
        // second round on.
        const std::u16string path = platform::ToUtf16("/é/" + entry);
        ASSERT_EQ(Open(decoder, path.c_str()), 0) << entry;
        m_fake.on[entry] = Throw;
        EXPECT_EQ(call(), -14);
        // The throw is removed before closing, so that the close can go through and release the
        // handle. The next round uses the same handle, which would otherwise still count for this
        // round's file.
        m_fake.on.erase(entry);
        decoder.CloseImage(&m_fake);
        EXPECT_EQ(Open(decoder, path.c_str()), -7) << entry;
    }
    // The quarantined path ends in "PageDecode", so this shows that matching ignores letter case.
    EXPECT_EQ(Open(decoder, u"/é/PAGEDECODE"), -7);
    EXPECT_TRUE(decoder.IsEnabled());
    EXPECT_TRUE(m_user.messages.empty());
}

// A plug-in that hands out again a handle that is still open: the handle stays with the file it was first opened for.
TEST_F(CrashTest, AHandleStaysWithItsFirstFile) {
    m_manager->SetEmbedded();
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    ASSERT_EQ(Open(decoder, u"/first"), 0);
    ASSERT_EQ(Open(decoder, u"/second"), 0);
    IDPImageInfo info{};
    m_fake.on["GetImageInfo"] = Throw;
    EXPECT_EQ(decoder.GetImageInfo(&m_fake, info), -14);
    EXPECT_EQ(Open(decoder, u"/first"), -7);
    EXPECT_EQ(Open(decoder, u"/second"), 0);
}

// However the plug-in fails to close an image, the handle forgets its file: the next image that the plug-in hands the
// same handle takes the blame for itself alone. A close that throws blames its own file first.
TEST_F(CrashTest, AHandleForgetsItsFileEvenWhenClosingFails) {
    m_manager->SetEmbedded();
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    // firstOpens is what opening the first path gives at the end of a round: a close that answers
    // -1 leaves the file alone, one that throws quarantines it.
    const struct {
        const char16_t* first;
        const char16_t* second;
        Behaviour close;
        int firstOpens;
    } cases[] = {
        {u"/refused/first", u"/refused/second", Answer(-1), 0},
        {u"/thrown/first", u"/thrown/second", Throw, -7},
    };
    for (const auto& [first, second, close, firstOpens] : cases) {
        SCOPED_TRACE(platform::ToUtf8(first));
        ASSERT_EQ(Open(decoder, first), 0);
        m_fake.on["CloseImage"] = close;
        EXPECT_NE(decoder.CloseImage(&m_fake), 0);
        m_fake.on.erase("CloseImage");

        ASSERT_EQ(Open(decoder, second), 0);
        IDPImageInfo info{};
        m_fake.on["GetImageInfo"] = Throw;
        // If the handle still belonged to the first file, this throw would quarantine that one and
        // the second would open again below.
        EXPECT_EQ(decoder.GetImageInfo(&m_fake, info), -14);
        m_fake.on.erase("GetImageInfo");
        decoder.CloseImage(&m_fake);
        EXPECT_EQ(Open(decoder, second), -7);
        EXPECT_EQ(Open(decoder, first), firstOpens);
        decoder.CloseImage(&m_fake);
    }
    EXPECT_TRUE(decoder.IsEnabled());
    EXPECT_TRUE(m_user.messages.empty());
}

TEST_F(CrashTest, ASecondProcessSeesTheQuarantine) {
    m_manager->SetEmbedded();
    m_fake.on["OpenImage"] = Throw;
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    // The statement runs in a child process, where the throw gives -12, negated because an exit
    // code cannot be negative. _exit skips destructors and exit handlers, so the list must already
    // be stored when OpenImage returns.
    EXPECT_EXIT(_exit(-Open(decoder, u"/first")), testing::ExitedWithCode(12), "");
    EXPECT_EQ(Open(decoder, u"/second"), -12);
    EXPECT_EQ(Open(decoder, u"SUBPIC.JPG"), -12);
    // Both paths are there, so the second was added to the child's list and did not replace it.
    // The 16 bytes are 7 for "/first" with its null, 8 for "/second" with its null, and the
    // literal's own closing null.
    EXPECT_EQ(Key(L"Quarantine").QueryValue(L"quarantinedfiles"),
              platform::RegistryValue::FromBytes("/first\0/second\0", 16));

    // 6 + 1 + 4 = 11 bytes, so the last name has no closing null and must be read all the same.
    Key(L"Quarantine").SetValue(L"quarantinedfiles", platform::RegistryValue::FromBytes("/first\0/cut", 11));
    Restart();
    EXPECT_EQ(Open(RegisterDecoder(m_fake), u"/cut"), -7);
    // With the quarantine switched off, the file reaches the plug-in again, and the throw set at
    // the top gives -12 instead of -7.
    Key(L"Quarantine").SetDWORD(L"enable", 0);
    Restart();
    EXPECT_EQ(Open(RegisterDecoder(m_fake), u"/cut"), -12);
    EXPECT_TRUE(m_user.messages.empty());
}

// Such a name is never refused, so it is not listed; but the file took the blame, and the plug-in stays.
TEST_F(CrashTest, AnImageInMemoryThatThrowsWhileOpeningTakesTheBlameWithoutBeingListed) {
    m_fake.on["ErrorHandler"] = Answer(kActionDisable);
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    // Keeps the fake's working OpenImage, which is put back below to show that the plug-in can
    // still open the image.
    const Behaviour opens = std::exchange(m_fake.on["OpenImage"], Throw);
    m_user.messageButton = IDYES;
    EXPECT_EQ(Open(decoder, u"SUBPIC.JPG"), -12);
    ASSERT_EQ(m_user.messages.size(), 1u);
    EXPECT_EQ(
        m_user.messages[0].text,
        L"The file SUBPIC.JPG is corrupt and causing plug-in errors. Should this file be added to the quarantine?");
    m_fake.on["OpenImage"] = opens;
    EXPECT_TRUE(decoder.IsEnabled() && m_fake.IsLoaded());
    EXPECT_EQ(Open(decoder, u"SUBPIC.JPG"), 0);
    EXPECT_EQ(Key(L"Quarantine").QueryValue(L"quarantinedfiles"), std::nullopt);

    Restart();
    ID_PlugIn& refused = RegisterDecoder(m_fake);
    // Now the user spares the file, so the handler's answer applies and the plug-in is disabled.
    m_user.messageButton = IDNO;
    m_fake.on["OpenImage"] = Throw;
    EXPECT_EQ(Open(refused, u"SUBPIC.JPG"), -12);
    EXPECT_FALSE(refused.IsEnabled());
}

// Once the image is open, a throw blames the file only if it was opened by a path: an image opened by a bare name,
// as one in memory is, has no file behind it, and the error handler's answer stands.
TEST_F(CrashTest, ALaterThrowBlamesTheFileOnlyIfTheImageWasOpenedByAPath) {
    IDPPageInfoW pageInfo{};
    IDPDecodeParams params{};
    IDPDecodeResult result{};
    using ImageCall = std::function<int(ID_PlugIn&, void*)>;
    const ImageCall pageDecode = [&](ID_PlugIn& decoder, void* image) {
        return decoder.PageDecode(image, params, result);
    };
    const ImageCall getPageInfo = [&](ID_PlugIn& decoder, void* image) {
        return decoder.GetPageInfo(image, 0, pageInfo);
    };
    const ImageCall closeImage = [](ID_PlugIn& decoder, void* image) { return decoder.CloseImage(image); };
    // blamed settles all that follows: a blamed file means one message, a plug-in still enabled
    // and loaded, and -7 on reopening; otherwise there is no message, the plug-in is disabled and
    // reopening gives -14.
    const struct {
        const char16_t* path;
        std::string entry;
        ImageCall call;
        DWORD action;
        bool blamed;
    } cases[] = {
        {u"SUBPIC.JPG", "PageDecode", pageDecode, kActionDisable, false},
        {u"SUBPIC.JPG", "CloseImage", closeImage, kActionDisableForGood, false},
        {u"/photos/a.jpg", "PageDecode", pageDecode, kActionDisable, true},
        {u"photos/b.jpg", "GetPageInfo", getPageInfo, kActionDisableForGood, true},
    };
    m_user.messageButton = IDYES;
    for (const auto& [path, entry, call, action, blamed] : cases) {
        SCOPED_TRACE(entry + " on " + platform::ToUtf8(path));
        Restart();
        m_user.messages.clear();
        m_fake.on["ErrorHandler"] = Answer(static_cast<int>(action));
        ID_PlugIn& decoder = RegisterDecoder(m_fake);
        void* image = nullptr;
        ASSERT_EQ(decoder.OpenImage({.path = path}, &image), 0);
        m_fake.on[entry] = Throw;
        EXPECT_EQ(call(decoder, image), -14);
        m_fake.on.erase(entry);
        decoder.CloseImage(image);
        EXPECT_EQ(m_user.messages.size(), blamed ? 1u : 0u);
        EXPECT_EQ(decoder.IsEnabled(), blamed);
        EXPECT_EQ(m_fake.IsLoaded(), blamed);
        EXPECT_EQ(Open(decoder, path), blamed ? -7 : -14);
    }
}

TEST_F(CrashTest, IfTheUserSparesTheFileTheErrorHandlerDecides) {
    m_fake.on["OpenImage"] = Throw;
    // Asks for the disabling only if its first argument is 1, so the test also pins down what the
    // handler is passed.
    m_fake.on["ErrorHandler"] = [](const Call& call) { return call.At<DWORD>(0) == 1 ? kActionDisable : 0; };
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    m_user.messageButton = IDYES;
    // The %s is part of the file's name and must come through the message unchanged.
    EXPECT_EQ(Open(decoder, u"/photos/%s.fak"), -12);
    EXPECT_EQ(m_user.messages.at(0).text,
              L"The file %s.fak is corrupt and causing plug-in errors. Should this file be added to the quarantine?");
    m_user.messageButton = IDNO;
    m_fake.TakeCalls();
    EXPECT_EQ(Open(decoder, u"/other"), -12);
    EXPECT_FALSE(m_fake.IsLoaded());
    EXPECT_EQ(Open(decoder, u"/other"), -14);
    // Gives -7 and not the -14 of a disabled plug-in, so the quarantine is consulted before the
    // plug-in's state.
    EXPECT_EQ(Open(decoder, u"/photos/%s.fak"), -7);
    EXPECT_EQ(m_fake.TakeCalls(), "OpenImage ErrorHandler");
}

// Only a path can be matched: a bare name stands for an image in memory, which may hold any file. A name with a
// folder is a path, whether or not it starts at the root.
TEST_F(CrashTest, ABareNameIsNeverRefusedEvenWhenTheListHoldsIt) {
    Key(L"Quarantine")
        .SetValue(L"quarantinedfiles",
                  platform::RegistryValue::FromBytes("SUBPIC.JPG\0/Photos/a.jpg\0Photos/b.jpg\0", 39));
    Restart();
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    // The path is compared as a whole: /photos/B.JPG opens because the list holds that name
    // without the leading slash. The list's 39 bytes are 11, 14 and 13 for the names with their
    // nulls, plus the literal's closing null.
    const std::pair<const char16_t*, int> cases[] = {{u"SUBPIC.JPG", 0},    {u"subpic.jpg", 0},
                                                     {u"/SUBPIC.JPG", 0},   {u"/photos/A.JPG", -7},
                                                     {u"photos/B.JPG", -7}, {u"/photos/B.JPG", 0}};
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(platform::ToUtf8(path));
        EXPECT_EQ(m_manager->GetQuarantine().IsQuarantined(platform::ToWide(path)), expected != 0);
        EXPECT_EQ(Open(decoder, path), expected);
    }
}

// What the error handler asks for, as this process and the next one see it: 4 disables the plug-in for this process,
// 2 also keeps it disabled in its kind's cache.
TEST_F(CrashTest, OnlyASavedDisablingOutlivesTheProcess) {
    // Each row holds the action, then whether the plug-in is enabled now and after a restart. 1
    // contains neither disabling bit and changes nothing; 2 | 4 acts like 2, and 1 | 4 like 4.
    const std::tuple<DWORD, bool, bool> actions[] = {
        {1, true, true}, {4, false, true}, {2, false, false}, {2 | 4, false, false}, {1 | 4, false, true}};
    for (const auto& [action, enabledNow, enabledNext] : actions) {
        SCOPED_TRACE(action);
        // Each action gets its own file, such as cam6.vxp for 2 | 4, so a disabling saved in one
        // round cannot affect the next.
        FakePlugIn& camera =
            Install("cam" + std::to_string(action) + ".vxp", kDeviceExports + "DCP_ErrorHandler DCP_Help");
        camera.on["GetPlugInInfo"] = Describe(kBlankInfo);
        camera.on["ErrorHandler"] = Answer(static_cast<int>(action));
        camera.on["Help"] = Throw;
        Restart();
        PlugIn* crashing = Register(camera, kDevicePlugIns);
        ASSERT_TRUE(crashing);
        EXPECT_EQ(crashing->Help(nullptr, 1, 0), -7);
        EXPECT_EQ(crashing->IsEnabled(), enabledNow);
        EXPECT_EQ(camera.IsLoaded(), enabledNow);
        Restart();
        camera.TakeCalls();
        EXPECT_EQ(Register(camera, kDevicePlugIns)->IsEnabled(), enabledNext);
        EXPECT_EQ(camera.TakeCalls(), "");
    }
}

TEST_F(CrashTest, ACrashIsReportedInADialogOrToTheDebugger) {
    const platform::StringResource strings[] = {{6753, L"%s: %s crashed %s"}};
    const platform::ControlTemplate controls[] = {
        {.id = 6718, .size = {2000, 8}}, {.id = 6719, .text = L"Tell %s"}, {.id = 6720}, {.id = 6721}};
    const platform::DialogTemplate dialogs[] = {{.id = 6701, .controls = controls}};
    const HMODULE module = platform::ModuleContaining(&kDecoderExports);
    const platform::ModuleResources resources(module, strings, dialogs);
    // The handler throws as well and so gives no answer, which leaves the decision to the dialog's
    // button.
    m_fake.on["Help"] = m_fake.on["ErrorHandler"] = Throw;
    Restart({.resourceModule = module, .hostText2 = L"Morvia"});
    ID_PlugIn& decoder = RegisterDecoder(m_fake);

    // IDCANCEL has to come first: it leaves the plug-in enabled, so the second Help still reaches
    // it. IDOK then disables it.
    for (const int button : {IDCANCEL, IDOK}) {
        m_user.button = button;
        EXPECT_EQ(decoder.Help(nullptr, 1, 0), -14);
        EXPECT_EQ(decoder.IsEnabled(), button == IDCANCEL);
    }
    ASSERT_EQ(m_user.dialogs.size(), 2u);
    EXPECT_EQ(m_user.dialogs[0].texts[6718], m_fake.Path());
    EXPECT_EQ(m_user.dialogs[0].texts[6719], L"Tell Morvia");
    EXPECT_EQ(m_user.dialogs[0].iconCount, 1);

    // Quiet, embedded, or the host's own decoder: only the debugger hears of it.
    FakePlugIn& standard =
        Install(platform::ToUtf8(kStandardDecoderFile), kDecoderExports + "IDP_ErrorHandler IDP_Help");
    standard.on["Help"] = standard.on["ErrorHandler"] = Throw;
    const std::tuple<DWORD, bool, FakePlugIn*> unseen[] = {
        {1, false, &m_fake}, {0, true, &m_fake}, {0, false, &standard}};
    for (const auto& [quiet, embedded, fake] : unseen) {
        Restart({.resourceModule = module, .hostText2 = L"Morvia", .quiet = quiet});
        if (embedded) m_manager->SetEmbedded();
        ID_PlugIn& crashing = RegisterDecoder(*fake);
        const std::wstring name = crashing.FileName();
        std::wstring trace;
        // Installed after registration, so the trace begins with the loading that Help brings
        // about. Unload is called while the sink is alive, so that its line is caught too.
        const platform::ScopedDebugSink sink([&](std::wstring_view text) { trace += text; });
        crashing.Help(nullptr, 1, 0);
        crashing.Unload();
        // The third %s of string 6753 stays in the text as it is, and as that string has no line
        // end, the unloading message follows on the same line.
        EXPECT_EQ(trace, L"PIM: Loading " + name + L"\nMorvia: " + name + L" crashed %sPIM: Unloading " + name + L"\n");
    }
    EXPECT_EQ(m_user.dialogs.size(), 2u);
}

TEST_F(CrashTest, TheLibraryStaysUntilTheOtherThreadsHaveLeftIt) {
    // Every wait is bounded and only the other thread waits inside the plug-in, so a plug-in that is wrongly still
    // enabled fails the test instead of hanging it.
    constexpr std::chrono::seconds kPatience(20);
    // Both semaphores are declared before the thread and so destroyed after it; the jthread joins
    // in its destructor even when an assertion leaves the test early.
    std::binary_semaphore inside(0);
    std::binary_semaphore mayLeave(0);
    const std::thread::id mainThread = std::this_thread::get_id();
    m_fake.on["PageDecodeStop"] = [&](const Call&) {
        if (std::this_thread::get_id() != mainThread) {
            inside.release();
            EXPECT_TRUE(mayLeave.try_acquire_for(kPatience));
        }
        return 5;
    };
    m_fake.on["Help"] = Throw;
    m_fake.on["ErrorHandler"] = Answer(kActionDisableForGood);
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    std::jthread other([&] { EXPECT_EQ(decoder.PageDecodeStop(nullptr), 5); });
    // The crash must wait until the other thread is inside the plug-in, or the library could be
    // unloaded before the thread gets there.
    ASSERT_TRUE(inside.try_acquire_for(kPatience));
    EXPECT_EQ(decoder.Help(nullptr, 1, 0), -14);
    // A new call is refused at once; a result of 5 would mean that it had still reached the
    // plug-in.
    EXPECT_EQ(decoder.PageDecodeStop(nullptr), -14);
    EXPECT_TRUE(m_fake.IsLoaded());
    mayLeave.release();
    other.join();
    EXPECT_FALSE(m_fake.IsLoaded());
}

TEST_F(CrashTest, CallsAndUnloadsMayRace) {
    std::atomic<int> initialised = 0;
    // Returns the count before the increment: 0 for a first Init, 1 for one that overlaps another.
    // Help returns the current count, so the 1 expected in the threads means that exactly one Init
    // is in force during the call, whatever the other threads unload.
    m_fake.on["Init"] = [&](const Call&) { return initialised++; };
    m_fake.on["Free"] = [&](const Call&) { return --initialised; };
    m_fake.on["Help"] = [&](const Call&) { return initialised.load(); };
    ID_PlugIn& decoder = RegisterDecoder(m_fake);
    std::vector<std::jthread> threads(4);
    for (std::jthread& thread : threads) {
        thread = std::jthread([&] {
            for (int i = 0; i < 100; ++i) {
                EXPECT_EQ(decoder.Help(nullptr, 1, 0), 1);
                decoder.Unload();
            }
        });
    }
    // Destroying the jthreads joins them, so the checks below see the final state.
    threads.clear();
    EXPECT_EQ(initialised, 0);
    EXPECT_FALSE(m_fake.IsLoaded());
}

TEST_F(CrashTest, AThrowInFreeAtShutdownIsSurvived) {
    RegisterDecoder(m_fake).Load();
    m_fake.on["Free"] = Throw;
    m_fake.on["ErrorHandler"] = Answer(kActionDisableForGood);
    m_manager->Shutdown();
    // The handler is asked even when Free throws during shutdown, and the library is released all
    // the same.
    EXPECT_EQ(m_fake.TakeCalls(), "Init GetPlugInInfo Free ErrorHandler");
    EXPECT_FALSE(m_fake.IsLoaded());
}

TEST_F(CrashTest, OnlyAOneByteZeroLetsExceptionsThrough) {
    m_fake.on["Help"] = Throw;
    // A zero stored as a DWORD does not switch the handling off, so the throw still becomes -14.
    // The zero that SetSwitch stores does, and the exception reaches the caller.
    Key().SetDWORD(L"HandleExceptions", 0);
    Restart();
    EXPECT_EQ(RegisterDecoder(m_fake).Help(nullptr, 1, 0), -14);
    SetSwitch(L"HandleExceptions", 0);
    Restart();
    EXPECT_THROW(RegisterDecoder(m_fake).Help(nullptr, 1, 0), std::runtime_error);
}

}  // namespace
}  // namespace ovk::test
