/*
 * Exercises the registry store through its key functions and through the RegistryKey pairs built
 * on them. Each test gets a fresh ScopedRegistry from the fixture, so no values pass from one test
 * to the next. Some tests write the store's text files directly, to set up damage or a lock that
 * can't be taken, and then read them through the ordinary functions.
 */
#include "platform/registry.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry_key.h"
#include "tests/support/sandbox.h"

namespace platform {
namespace {

class RegistryTest : public testing::Test {
protected:
    // Its folder holds the stores of both trees, below "user" and "machine".
    ovk::test::ScopedRegistry m_registry;
};

TEST_F(RegistryTest, KeepsTypedValuesUnderAwkwardNamesWhateverTheCase) {
    // The names contain the characters that the store's own text format uses (brackets, equals
    // sign, line break, backslash), so they survive only if they are escaped.
    const std::pair<std::wstring, RegistryValue> values[] = {
        {L"", RegistryValue::FromDword(0x01020304)},
        {L"[/a=b\n%41\\é]", RegistryValue::FromText(L"Größe \U0001F4F7")},
        {L"empty", RegistryValue{}},
    };
    const HKEY key = RegCreateKey(CurrentUserKey(), L"Soft]ware\\Maker");
    for (const auto& [name, value] : values) ASSERT_EQ(RegSetValue(key, name, value), ERROR_SUCCESS);

    // The keys are opened in another case than they were created in, yet enumeration must return
    // the spelling of their creation.
    const HKEY parent = RegOpenKey(CurrentUserKey(), L"SOFT]WARE");
    EXPECT_THAT(RegEnumKeys(CurrentUserKey()), testing::ElementsAre(L"Soft]ware"));
    EXPECT_THAT(RegEnumKeys(parent), testing::ElementsAre(L"Maker"));
    const HKEY reader = RegOpenKey(parent, L"maker");
    for (const auto& [name, value] : values) EXPECT_EQ(RegQueryValue(reader, name), value);
    EXPECT_EQ(RegQueryValue(reader, L"")->Number(), 0x01020304u);
    EXPECT_EQ(RegQueryValue(reader, L"")->Number(1), std::nullopt);
    EXPECT_EQ(RegQueryValue(reader, values[1].first)->Text(), L"Größe \U0001F4F7");

    // A key from RegOpenKey may only read, so deleting through it is denied. The key from
    // RegCreateKey may write, and its second attempt finds the value gone.
    EXPECT_EQ(RegDeleteValue(reader, L"EMPTY"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(key, L"EMPTY"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, L"EMPTY"), ERROR_FILE_NOT_FOUND);
    // A mere prefix of "Maker" must not match.
    EXPECT_FALSE(RegOpenKey(parent, L"Make"));
}

// Four processes write ten values each into one key: the first 0 to 9, the last 30 to 39. A writer
// that saved a stale copy of the store would wipe out values of the others.
TEST_F(RegistryTest, ProcessesLoseNoneOfEachOthersWrites) {
    constexpr int kProcesses = 4;
    constexpr int kWrites = 10;
    for (int process = 0; process < kProcesses; ++process) {
        if (fork() != 0) continue;
        const HKEY key = RegCreateKey(CurrentUserKey(), L"Shared");
        for (int i = process * kWrites; i < (process + 1) * kWrites; ++i) {
            RegSetValue(key, std::to_wstring(i), RegistryValue::FromDword(i));
        }
        // Leaves the child at once, without running the rest of the test or the fixture's
        // destructors, which belong to the parent.
        _exit(0);
    }
    while (wait(nullptr) > 0) continue;
    const HKEY key = RegOpenKey(CurrentUserKey(), L"Shared");
    for (int i = 0; i < kProcesses * kWrites; ++i) {
        EXPECT_EQ(RegQueryValue(key, std::to_wstring(i)), RegistryValue::FromDword(i));
    }
}

TEST_F(RegistryTest, ADamagedStoreKeepsItsSoundLines) {
    // A value line is a name, a type and hexadecimal bytes. Here "x" comes before any key, "odd"
    // has half a byte, "bad" isn't hexadecimal, and "lost" follows an unclosed header, so it must
    // not be counted to key A.
    m_registry.folder.Write("user/morvia/registry",
                            "x=4:01\n\xFF\n[A\\]\nodd=3:123\nbad=3:zz\ngood=4:07\n[B\nlost=4:01");
    const HKEY key = RegCreateKey(CurrentUserKey(), L"A");
    EXPECT_EQ(RegQueryValue(key, L"good")->Number(), 7u);
    for (const wchar_t* name : {L"x", L"odd", L"bad", L"lost"}) EXPECT_FALSE(RegQueryValue(key, name));
}

TEST_F(RegistryTest, TheMachineTreeAndAnUnwritableStoreAreOnlyRead) {
    m_registry.folder.Write("machine/morvia/registry", "[A\\]\nv=4:07\n");
    m_registry.folder.Write("user/morvia/registry", "[A\\]\nv=4:07\n");
    // Makes the lock's path a folder, so that it can't be opened as a lock file and the user's
    // store can't be written.
    m_registry.folder.Write("user/morvia/registry.lock/in-the-way", "");
    for (const HKEY& root : {LocalMachineKey(), CurrentUserKey()}) {
        EXPECT_FALSE(RegCreateKey(root, L"A"));
        EXPECT_EQ(RegQueryValue(RegOpenKey(root, L"A"), L"v")->Number(), 7u);
    }
}

TEST_F(RegistryTest, AKeyPairFallsBackToItsSecondKey) {
    // In each pair the first handle reads and the second writes; a null one means that the pair
    // can't do so.
    const HKEY first = RegCreateKey(CurrentUserKey(), L"First");
    const HKEY second = RegCreateKey(CurrentUserKey(), L"Second");
    const RegistryKey both(RegistryKey({first, first}, {second, second}), L"Sub");
    const RegistryKey readOnly(RegistryKey({first, nullptr}, {}), L"Sub");
    const RegistryKey fallingBack(RegistryKey({first, nullptr}, {second, second}), L"Sub");

    EXPECT_EQ(readOnly.SetDWORD(L"v", 1), ERROR_CANTWRITE);
    // The first key has no writer, so the 2 lands in Second and "both" finds it there, while
    // "readOnly", which knows only First, does not.
    EXPECT_EQ(fallingBack.SetDWORD(L"v", 2), ERROR_SUCCESS);
    EXPECT_EQ(both.QueryNumber(L"v"), 2u);
    EXPECT_FALSE(readOnly.QueryValue(L"v"));

    EXPECT_EQ(both.SetDWORD(L"v", 3), ERROR_SUCCESS);
    EXPECT_EQ(readOnly.QueryNumber(L"v"), 3u);
    // The write of 3 into First must also have removed the older 2 from Second.
    EXPECT_FALSE(RegistryKey(L"Second\\Sub").QueryValue(L"v"));
}

}  // namespace
}  // namespace platform
