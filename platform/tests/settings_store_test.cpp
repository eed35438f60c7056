/*
 * Checks the settings files behind platform::Registry. A Registry opens keys and reads or writes
 * values; the SettingsStore beneath it parses the .reg file and changes it in Update, under a lock
 * on the file's name plus ".lock". The fixture points KORVANE_REGISTRY_DIR at a temporary folder,
 * so a plain Registry works on user.reg there, while separate stores and forked processes play
 * other programs. The tests compare what readers see with the text on disk: which version an open
 * key answers from, how changes by several writers merge, and what stays when a write fails.
 */
#include "core/current_folder.h"
#include "core/safe_files.h"
#include "core/tests/test_support.h"
#include "core/utf16.h"
#include "platform/registry.h"
#include "platform/registry_error.h"
#include "platform/settings_store.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using platform::Registry;
using platform::RegistryValue;
using platform::RootKey;
using platform::SettingsStore;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr const char* kParams = "Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Params";

// A temporary folder that holds the settings files of this test.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Declared first because the members below are built from its path. Being destroyed last, it
    // outlives the variable that names it.
    TempDir dir_;
    ScopedEnv registryDir_{"KORVANE_REGISTRY_DIR", dir_.path()};
    std::string userFile_ = dir_ / "user.reg";
    std::string machineFile_ = dir_ / "machine.reg";
};

TEST(SettingsFilePath, UsesTheConfigFoldersOrTheOverride)
{
    {
        ScopedEnv dir("KORVANE_REGISTRY_DIR", "/tmp/reg");
        EXPECT_EQ(platform::SettingsFilePath(RootKey::HKEY_CURRENT_USER), "/tmp/reg/user.reg");
        EXPECT_EQ(platform::SettingsFilePath(RootKey::HKEY_LOCAL_MACHINE), "/tmp/reg/machine.reg");
    }
    // The override has to be gone for the rest of the test, or it would win over the variables
    // checked below. A relative XDG_CONFIG_HOME and a missing one both lead to .config under HOME.
    ScopedEnv noDir("KORVANE_REGISTRY_DIR", std::nullopt);
    ScopedEnv home("HOME", "/home/anna");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(platform::SettingsFilePath(RootKey::HKEY_CURRENT_USER), "/srv/config/korvane/registry.reg");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
        EXPECT_EQ(platform::SettingsFilePath(RootKey::HKEY_CURRENT_USER), "/home/anna/.config/korvane/registry.reg");
    }
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(platform::SettingsFilePath(RootKey::HKEY_CURRENT_USER), "/home/anna/.config/korvane/registry.reg");
    EXPECT_EQ(platform::SettingsFilePath(RootKey::HKEY_LOCAL_MACHINE), "/etc/korvane/registry.reg");
}

TEST_F(SettingsStoreTest, WritesReachTheFileAndOtherReaders)
{
    Registry writer;
    // The true asks for the key to be created when it is missing; with false, opening a missing
    // key fails.
    ASSERT_TRUE(writer.OpenKey(kParams, true));
    EXPECT_TRUE(writer.WriteString("ParamsPath", "/home/anna/Korvane/Params"));
    EXPECT_TRUE(writer.WriteInteger("Count", -1));

    const std::string text = ReadFile(userFile_);
    EXPECT_NE(text.find("\"ParamsPath\"=\"/home/anna/Korvane/Params\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Count\"=dword:ffffffff"), std::string::npos) << text;

    // A reader in another store object (as in another program) sees the
    // values, with names in any case.
    Registry reader(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, userFile_, false));
    // A leading backslash is accepted and the case of the letters does not matter, in key names as
    // in value names.
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\SOFTWARE\\vantrel ltd\\KorvaneEntry 5.0\\params"));
    EXPECT_EQ(reader.ReadString("paramspath"), "/home/anna/Korvane/Params");
    // -1 was stored as the 32 bits ffffffff, and a number read as text comes back unsigned: 2^32 -
    // 1 = 4294967295.
    EXPECT_EQ(reader.ReadString("Count"), "4294967295");
    // A missing value reads as an empty string, so ReadString alone cannot tell it from a value
    // stored empty.
    EXPECT_EQ(reader.ReadString("Missing"), "");
    // The names keep the spelling and the order in which they were written, whatever case the key
    // was opened with.
    EXPECT_EQ(reader.GetValueNames(), (std::vector<std::string>{"ParamsPath", "Count"}));

    // A change made by hand is seen when the key is opened again.
    WriteFile(userFile_, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + std::string(kParams) +
                             "]\n\"ParamsPath\"=\"/edited\"\n");
    ASSERT_TRUE(reader.OpenKeyReadOnly(kParams));
    EXPECT_EQ(reader.ReadString("ParamsPath"), "/edited");
}

TEST_F(SettingsStoreTest, OpenWithoutCreateTellsWhetherTheKeyExists)
{
    Registry registry;
    EXPECT_FALSE(registry.OpenKey(kParams, false));
    // Without an open key the write is refused by its return value, and not even an empty file may
    // appear.
    EXPECT_FALSE(registry.WriteString("x", "refused without an open key"));
    EXPECT_FALSE(testing_support::Exists(userFile_));

    ASSERT_TRUE(registry.OpenKey(kParams, true));
    registry.CloseKey();
    // The key was created without a value, yet it is found again: OpenKey with true stores the
    // bare key in the file at once.
    EXPECT_TRUE(registry.OpenKey(kParams, false));
    EXPECT_TRUE(registry.GetValueNames().empty());
    EXPECT_NE(ReadFile(userFile_).find("[HKEY_CURRENT_USER\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Params]"),
              std::string::npos);
    // With no key open there are no names to list, although the file already holds Software at the
    // top.
    EXPECT_EQ(Registry().GetKeyNames(), std::vector<std::string>());
    Registry parent;
    ASSERT_TRUE(parent.OpenKey("Software\\Vantrel Ltd\\KorvaneEntry 5.0", false));
    // Subkeys are listed by their last name, not by their whole path.
    EXPECT_EQ(parent.GetKeyNames(), std::vector<std::string>{"Params"});
}

TEST_F(SettingsStoreTest, MachineRootIsReadOnlyForThePrograms)
{
    WriteFile(machineFile_, "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
                            "\"ProgramFilesDir\"=\"/opt\"\n");
    const std::string before = ReadFile(machineFile_);
    Registry machine(RootKey::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.OpenKey("Software\\Korvane", true));
    ASSERT_TRUE(machine.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion", false));
    EXPECT_EQ(machine.ReadString("ProgramFilesDir"), "/opt");
    EXPECT_FALSE(machine.WriteString("ProgramFilesDir", "/elsewhere"));
    // The Registry methods above answer false, but the store itself throws, even for a change that
    // does nothing.
    EXPECT_THROW(machine.store().Update([](platform::RegistryTree&) {}), platform::RegistryError);
    EXPECT_EQ(ReadFile(machineFile_), before);
}

TEST_F(SettingsStoreTest, UnparsableFileIsReportedAndLeftUntouched)
{
    // The file's fifth line holds C:\Daten with a single backslash, and \D is no known escape. The
    // lines before it are valid, so the line number shows where parsing stopped.
    const std::string broken = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n"
                               "\"ok\"=\"1\"\n\"ParamsPath\"=\"C:\\Daten\"\n";
    WriteFile(userFile_, broken);

    SettingsStore store(RootKey::HKEY_CURRENT_USER, userFile_, true);
    try {
        // Update has to read the file before changing it, so the parse error comes out of this
        // call and nothing is written.
        store.Update([](platform::RegistryTree& tree) { tree.CreateKey("A").SetValue("new", RegistryValue()); });
        ADD_FAILURE() << "an unparsable file was replaced";
    } catch (const platform::RegistryFileError& e) {
        EXPECT_EQ(e.file(), userFile_);
        EXPECT_EQ(e.line(), 5);
    }

    testing_support::MessageRecorder messages;
    Registry registry;
    EXPECT_FALSE(registry.OpenKey("A", true));
    // A second Registry object on the same file stays silent, so what has been reported is
    // remembered beyond a single object.
    EXPECT_FALSE(Registry().OpenKey("A", false));
    ASSERT_EQ(messages.messages().size(), 1u);  // shown once, not once per access
    EXPECT_NE(messages.messages()[0].find(userFile_ + " cannot be read, line 5: unknown escape"), std::string::npos)
        << messages.messages()[0];
    EXPECT_EQ(ReadFile(userFile_), broken);
}

TEST_F(SettingsStoreTest, FirstWriteCreatesMissingFoldersAndFailedWritesAreReportedWithTheFileKept)
{
    // A missing folder is created on the first write.
    {
        // Overrides the fixture's variable for this block; when the block ends, the fixture's
        // folder is in force again.
        ScopedEnv deeper("KORVANE_REGISTRY_DIR", dir_ / "new/folders");
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(kParams, true));
        EXPECT_TRUE(registry.WriteString("User", "Anna"));
        EXPECT_NE(ReadFile(dir_ / "new/folders/user.reg").find("\"User\"=\"Anna\""), std::string::npos);
    }

    // A lock file that cannot be created (a folder stands in its place) and
    // a folder that cannot be created (a file stands in its way).
    WriteFile(userFile_, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + std::string(kParams) +
                             "]\n\"User\"=\"Anna\"\n");
    const std::string kept = ReadFile(userFile_);
    // Opening a folder for writing fails, so the lock cannot be taken even though user.reg itself
    // could be written.
    std::filesystem::create_directory(userFile_ + ".lock");
    WriteFile(dir_ / "blocked", "a file, not a folder");
    const std::string files[] = {userFile_, dir_ / "blocked/user.reg"};
    for (const std::string& file : files) {
        testing_support::MessageRecorder messages;
        // Each file gets a store of its own, with writing allowed by the last argument, so that
        // the refusal comes from the file system and not from a read-only store.
        Registry registry(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, file, true));
        EXPECT_FALSE(registry.OpenKey("Software\\Other", true)) << file;
        ASSERT_EQ(messages.messages().size(), 1u) << file;
        EXPECT_NE(messages.messages()[0].find(file), std::string::npos) << messages.messages()[0];
    }
    EXPECT_EQ(ReadFile(userFile_), kept);
}

TEST_F(SettingsStoreTest, ChangeIsAppliedToWhatTheFileHoldsAtTheTimeOfWriting)
{
    // Another writer replaced the file with one that the last read cannot
    // tell apart by its folder entry, size and time (an inode reused within
    // one tick of the file system's clock); the write must still build on it.
    const std::string header = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n";
    WriteFile(userFile_, header + "\"Charge\"=\"7\"\n");
    SettingsStore store(RootKey::HKEY_CURRENT_USER, userFile_, true);
    // This read gives the store a version to remember, which the write below must not build on.
    ASSERT_EQ(store.Read()->FindKey("A")->FindValue("Charge")->text(), "7");

    struct stat before {};
    ASSERT_EQ(::stat(userFile_.c_str(), &before), 0);
    {
        // "r+b" overwrites in place and so keeps the inode. One digit replaces another, so the
        // size stays the same as well.
        std::FILE* f = std::fopen(userFile_.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const std::string changed = header + "\"Charge\"=\"8\"\n";
        std::fwrite(changed.data(), 1, changed.size(), f);
        std::fclose(f);
    }
    // Puts back the access and modification times to the nanosecond, so that neither size nor time
    // gives the change away.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, userFile_.c_str(), times, 0), 0);

    // A default RegistryValue is stored as an empty string, hence "User"="" below. Had the change
    // been applied to the remembered version, Charge would be written back as 7.
    store.Update([](platform::RegistryTree& tree) { tree.CreateKey("A").SetValue("User", RegistryValue()); });
    const std::string text = ReadFile(userFile_);
    EXPECT_NE(text.find("\"Charge\"=\"8\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"User\"=\"\""), std::string::npos) << text;
}

TEST_F(SettingsStoreTest, ANewOpenSeesAChangeThatKeepsTheFilesSizeAndTime)
{
    // The same size, time and (here) inode as the version read before: only
    // the text tells the two versions apart.
    const std::string header = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n";
    WriteFile(userFile_, header + "\"Charge\"=\"7\"\n");
    Registry registry(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, userFile_, true));
    ASSERT_TRUE(registry.OpenKey("A", false));
    // Charge has now been read once as 7, so the second OpenKey has an older version that it could
    // wrongly reuse.
    ASSERT_EQ(registry.ReadString("Charge"), "7");

    struct stat before {};
    ASSERT_EQ(::stat(userFile_.c_str(), &before), 0);
    {
        std::FILE* f = std::fopen(userFile_.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const std::string changed = header + "\"Charge\"=\"8\"\n";
        std::fwrite(changed.data(), 1, changed.size(), f);
        std::fclose(f);
    }
    // With the times restored, a check of size and time would call the file unchanged; OpenKey
    // must still notice the new text.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, userFile_.c_str(), times, 0), 0);

    ASSERT_TRUE(registry.OpenKey("A", false));
    EXPECT_EQ(registry.ReadString("Charge"), "8");
}

// Another program writes a whole group at once.
void WriteGroup(const std::string& file, const std::string& text)
{
    // One Update covers the three values, so a reader meets the whole group or none of it. They
    // share one text so that a mix of two versions would show up as "old" beside "new".
    SettingsStore(RootKey::HKEY_CURRENT_USER, file, true).Update([&text](platform::RegistryTree& tree) {
        tree.CreateKey("Software\\Jobs").SetValue("JobsNumber", RegistryValue::String(text));
        tree.CreateKey("Software\\Jobs\\Job001").SetValue("ExcelFileName", RegistryValue::String(text));
        tree.CreateKey("Software\\Jobs\\Job001").SetValue("ScansDirectory", RegistryValue::String(text));
    });
}

TEST_F(SettingsStoreTest, AnOpenKeyAnswersFromTheVersionItWasOpenedOn)
{
    WriteGroup(userFile_, "old");
    Registry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Jobs\\Job001", false));
    EXPECT_EQ(registry.ReadString("ExcelFileName"), "old");
    WriteGroup(userFile_, "new");
    // ScansDirectory has not been read before, so "old" shows that the open key holds on to a
    // whole version and not just to values already asked for.
    EXPECT_EQ(registry.ReadString("ScansDirectory"), "old");
    EXPECT_EQ(registry.GetValueNames().size(), 2u);

    // Its own writes it reads at once, still without the other program's.
    EXPECT_TRUE(registry.WriteString("ScansExtension", ".tif"));
    EXPECT_EQ(registry.ReadString("ScansExtension"), ".tif");
    EXPECT_EQ(registry.ReadString("ScansDirectory"), "old");

    // Opening again moves on to the file's present state. The own write was merged into the other
    // program's version, so "new" and ".tif" appear together.
    ASSERT_TRUE(registry.OpenKey("Software\\Jobs\\Job001", false));
    EXPECT_EQ(registry.ReadString("ScansDirectory"), "new");
    EXPECT_EQ(registry.ReadString("ScansExtension"), ".tif");
}

TEST_F(SettingsStoreTest, AReadScopeAnswersEveryKeyFromOneVersion)
{
    WriteGroup(userFile_, "old");
    Registry registry;
    {
        // Outside a scope each OpenKey takes up the file's present state; inside one, opening
        // another key must stay on the version already in use.
        platform::RegistryReadScope scope(registry);
        ASSERT_TRUE(registry.OpenKey("Software\\Jobs", false));
        EXPECT_EQ(registry.ReadString("JobsNumber"), "old");
        WriteGroup(userFile_, "new");
        ASSERT_TRUE(registry.OpenKey("Software\\Jobs\\Job001", false));
        EXPECT_EQ(registry.ReadString("ExcelFileName"), "old");
        registry.CloseKey();
        // The question is also answered within the scope while no key is open.
        EXPECT_TRUE(registry.KeyExists("Software\\Jobs\\Job001"));
        {
            // An inner scope joins the outer one. Its end must not release the version, which the
            // two lines after the block check.
            platform::RegistryReadScope inner(registry);
            ASSERT_TRUE(registry.OpenKey("Software\\Jobs", false));
            EXPECT_EQ(registry.ReadString("JobsNumber"), "old");
        }
        ASSERT_TRUE(registry.OpenKey("Software\\Jobs\\Job001", false));
        EXPECT_EQ(registry.ReadString("ScansDirectory"), "old");
    }
    // The outer scope has ended, so this OpenKey reaches the version written meanwhile.
    ASSERT_TRUE(registry.OpenKey("Software\\Jobs\\Job001", false));
    EXPECT_EQ(registry.ReadString("ScansDirectory"), "new");
}

TEST_F(SettingsStoreTest, GroupedWritesThatCouldNotBeStoredAreNotReadBack)
{
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kParams, true));
    ASSERT_TRUE(registry.WriteString("Charge", "7"));
    registry.BeginUpdate();
    // Inside a group, true means that the value was accepted, not that it is on disk; whether it
    // could be stored is known from EndUpdate.
    EXPECT_TRUE(registry.WriteString("Charge", "9"));
    WriteFile(userFile_, "not a settings file\n");  // spoilt by hand meanwhile
    testing_support::MessageRecorder messages;
    // Storing the group starts from the file as it is now, and that no longer parses. The group is
    // given up and the spoilt file is not replaced.
    EXPECT_FALSE(registry.EndUpdate());
    EXPECT_EQ(messages.messages().size(), 1u);
    // The pending 9 is dropped, and the open key answers again with the last value that was
    // stored.
    EXPECT_EQ(registry.ReadString("Charge"), "7");
    EXPECT_EQ(ReadFile(userFile_), "not a settings file\n");
}

TEST_F(SettingsStoreTest, RelativeFileNameMeansTheSameFileWhateverTheCurrentFolder)
{
    // The core's current folder moves while the programs run; a relative
    // KORVANE_REGISTRY_DIR still names one folder, for reading and writing.
    const std::string relative = std::filesystem::relative(dir_.path(), std::filesystem::current_path()).string();
    ScopedEnv registryDir("KORVANE_REGISTRY_DIR", relative);
    // Deeper than the process's working folder, so that the ".." of the
    // relative name do not all end at "/".
    TempDir elsewhere;
    // For a working folder /srv/build the parts "/", "srv" and "build" add "//_", "/srv_" and
    // "/build_", three levels below the temporary folder.
    std::string deep = elsewhere.path();
    for (const auto& part : std::filesystem::current_path())
        deep += "/" + part.string() + "_";
    std::filesystem::create_directories(deep);
    const std::string originalFolder = core::CurrentFolder();
    // From here on, a relative name resolved against the core's current folder would lead to a
    // different place than before.
    core::SetCurrentFolder(deep);
    {
        Registry registry;
        // The && keeps WriteString from running when the key could not be opened.
        EXPECT_TRUE(registry.OpenKey(kParams, true) && registry.WriteString("User", "Anna"));
        Registry reader;
        ASSERT_TRUE(reader.OpenKey(kParams, false));
        EXPECT_EQ(reader.ReadString("User"), "Anna");
    }
    core::SetCurrentFolder(originalFolder);
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kParams, false));
    EXPECT_EQ(registry.ReadString("User"), "Anna");
    // Checks the absolute path, which shows that the file landed in the fixture's folder; a writer
    // and a reader that went wrong in the same way would still agree with each other.
    EXPECT_TRUE(testing_support::Exists(userFile_));
}

TEST_F(SettingsStoreTest, GroupedWritesAreStoredInOneTransactionWithoutLosingOtherChanges)
{
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kParams, true));
    registry.BeginUpdate();
    EXPECT_TRUE(registry.WriteString("Charge", "7"));
    EXPECT_TRUE(registry.WriteString("User", "Anna"));
    EXPECT_EQ(registry.ReadString("Charge"), "7");  // seen by this object at once
    EXPECT_EQ(ReadFile(userFile_).find("Charge"), std::string::npos);

    // Another program writes meanwhile.
    SettingsStore other(RootKey::HKEY_CURRENT_USER, userFile_, true);
    // This write must succeed between BeginUpdate and EndUpdate, so an open group must not keep
    // the file locked. It touches another key, and EndUpdate has to add the group to it instead of
    // replacing the file with an older version.
    other.Update([](platform::RegistryTree& tree) {
        tree.CreateKey("Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Config").SetValue("Benutzer", RegistryValue());
    });

    EXPECT_TRUE(registry.EndUpdate());
    const std::string text = ReadFile(userFile_);
    EXPECT_NE(text.find("\"Charge\"=\"7\""), std::string::npos);
    EXPECT_NE(text.find("\"User\"=\"Anna\""), std::string::npos);
    EXPECT_NE(text.find("\"Benutzer\"=\"\""), std::string::npos);
}

TEST_F(SettingsStoreTest, ImportsAWindowsExportInUtf16)
{
    const std::string exported = "Windows Registry Editor Version 5.00\r\n\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Params]\r\n"
                                 "\"Language\"=\"Deutsch\"\r\n\"ImagePath\"=\"/daten/Bilder\"\r\n";
    // FF FE is the byte order mark of UTF-16LE, which tells the importer how to decode the bytes
    // after it.
    WriteFile(dir_ / "export.reg", "\xFF\xFE"s + core::Utf8ToUtf16Le(exported));
    SettingsStore::ForRoot(RootKey::HKEY_CURRENT_USER)->Import(dir_ / "export.reg");

    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kParams, false));
    EXPECT_EQ(registry.ReadString("Language"), "Deutsch");
    EXPECT_EQ(registry.ReadString("ImagePath"), "/daten/Bilder");
    // The export used \r\n; the stored file has a plain \n after its header line.
    EXPECT_TRUE(ReadFile(userFile_).starts_with("Windows Registry Editor Version 5.00\n"));  // written as UTF-8
}

// Whether another program holds the lock of the settings file: a descriptor
// of its own cannot take it.
bool LockIsTaken(const std::string& file)
{
    // Opened without O_CREAT, so a lock file that does not exist counts as not locked. A flock
    // lock belongs to the open file description, so this new descriptor conflicts with the holder
    // even within the same process.
    const int fd = ::open((file + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the attempt return at once, and EWOULDBLOCK tells a held lock from other
    // errors. If the lock was free, this takes it for a moment and the close below gives it back.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

// Appends `count` values named prefix + number, one transaction each;
// answers whether every transaction ran under the file's lock.
bool WriteMany(const std::string& file, const std::string& prefix, int count)
{
    SettingsStore store(RootKey::HKEY_CURRENT_USER, file, true);
    bool locked = true;
    for (int i = 0; i < count; ++i) {
        store.Update([&](platform::RegistryTree& tree) {
            // Once false, it stays false, so a single transaction without the lock decides the
            // answer.
            locked = locked && LockIsTaken(file);
            tree.CreateKey("Software\\Concurrent").SetValue(prefix + std::to_string(i), RegistryValue::String(prefix));
        });
    }
    return locked;
}

TEST_F(SettingsStoreTest, ConcurrentWritersInTwoProcessesLoseNothing)
{
    constexpr int kCount = 40;
    pid_t children[2];
    const char* prefixes[2] = {"first", "second"};
    // Both writers wait at a start line (the pipe's end of file) so that
    // their writes overlap.
    int startLine[2];
    // Nothing is ever written to the pipe; it just signals by being closed.
    ASSERT_EQ(::pipe(startLine), 0);
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        // The child closes its own copy of the write end, or it would wait for an end of file that
        // it holds back itself. It leaves through _exit so that the test framework and the fixture
        // are not wound up a second time.
        if (children[c] == 0) {
            ::close(startLine[1]);
            char byte;
            // read returns 0 once the last write end is closed, which happens when the parent
            // closes its copy after both forks.
            while (::read(startLine[0], &byte, 1) > 0) {
            }
            ::_exit(WriteMany(userFile_, prefixes[c], kCount) ? 0 : 1);
        }
    }
    ::close(startLine[0]);
    ::close(startLine[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit code, so this is checked before the code is read.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a transaction ran without the lock";
    }

    Registry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Concurrent", false));
    // Two writers with 40 distinct names each make 80 values; a change built on a stale version
    // would lose some of them.
    EXPECT_EQ(registry.GetValueNames().size(), 2u * kCount);
    for (const char* prefix : prefixes)
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(registry.ReadString(prefix + std::to_string(i)), prefix) << prefix << i;
}

// Another program that took the lock of a settings file and was stopped
// while it held it. It is ended with the object, or after `limit`: a write
// that waits on without end then fails the test instead of hanging it.
class StoppedWriter {
public:
    StoppedWriter(const std::string& file, std::chrono::seconds limit)
    {
        // The child reports over this pipe that it holds the lock, so the constructor does not
        // return before the lock is taken.
        int ready[2];
        if (::pipe(ready) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        // The child keeps fd open while it is stopped, and with it the lock. O_CREAT is needed
        // because the lock file may not exist yet.
        if (pid_ == 0) {
            const int fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "x", 1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its write end, so a child that exits without the lock makes read
        // return 0 instead of blocking here.
        const bool locked = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        // The thread gets copies of the pid and the limit and owns the future, so it touches no
        // member. Killing the process closes its descriptors, which frees the lock.
        watchdog_ = std::thread([pid = pid_, limit, ended = ended_.get_future()] {
            if (pid > 0 && ended.wait_for(limit) == std::future_status::timeout)
                ::kill(pid, SIGKILL);
        });
        // A constructor that throws gets no destructor call, and destroying a thread that is still
        // joinable would end the whole program, so End is called by hand first.
        if (!locked) {
            End();
            throw std::runtime_error("the writer did not take the lock");
        }
    }
    ~StoppedWriter() { End(); }
    StoppedWriter(const StoppedWriter&) = delete;
    StoppedWriter& operator=(const StoppedWriter&) = delete;

    void End()
    {
        // Makes a second call harmless; setting the promise twice would throw.
        if (!watchdog_.joinable())
            return;
        ended_.set_value();
        // The watchdog is joined before the child is reaped. Otherwise it could send its signal to
        // a pid that the system has already given to another process. SIGKILL also ends a stopped
        // process.
        watchdog_.join();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::promise<void> ended_;
    std::thread watchdog_;
};

TEST_F(SettingsStoreTest, AWriteBehindAStoppedWriterGivesUpAfterAWhileReportsAndKeepsTheFile)
{
    WriteFile(userFile_, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + std::string(kParams) +
                             "]\n\"User\"=\"Anna\"\n");
    const std::string kept = ReadFile(userFile_);
    auto store = std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, userFile_, true);
    // Well below the four seconds of the watchdog, so the store's own limit ends the wait and not
    // the writer's death.
    store->SetLockWait(std::chrono::milliseconds(300));
    Registry registry(store);
    ASSERT_TRUE(registry.OpenKey(kParams, false));
    {
        StoppedWriter writer(userFile_, std::chrono::seconds(4));
        testing_support::MessageRecorder messages;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(registry.WriteString("User", "Bert"));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(300));
        // A longer wait would mean that the write did not give up by itself before the watchdog
        // acted.
        EXPECT_LT(waited, std::chrono::seconds(4));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0], "Cannot write the settings file " + userFile_ +
                                              ": another program has kept it locked (" + userFile_ +
                                              ".lock); the file is left as it was");
        EXPECT_EQ(ReadFile(userFile_), kept);
    }
    // With the writer gone, writes go through again.
    EXPECT_TRUE(registry.WriteString("User", "Bert"));
    // The same Registry goes on with its key still open. Leaving the block ended the writer, and
    // the lock went with the process.
    EXPECT_NE(ReadFile(userFile_).find("\"User\"=\"Bert\""), std::string::npos);
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedWithTheSystemsReasonAndTheFileKept)
{
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kParams, true));
    ASSERT_TRUE(registry.WriteString("User", "Anna"));
    const std::string kept = ReadFile(userFile_);
    // The hook is asked before and after a step, and an error number makes the step fail. This one
    // fails "write" before it is carried out and lets the others pass with 0.
    core::ScopedFileStepHook fullDisk([](const core::FileStep& step) {
        return !step.after && step.name == "write" ? ENOSPC : 0;
    });
    testing_support::MessageRecorder messages;
    EXPECT_FALSE(registry.WriteString("User", "Bert"));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], "Cannot write the settings file " + userFile_ + ": No space left on device");
    EXPECT_EQ(ReadFile(userFile_), kept);
}

TEST_F(SettingsStoreTest, AKeyNestedDeeperThanTheStoreKeepsIsRefusedAndTheOtherSettingsAreStored)
{
    // 512 levels are kept and read back; deeper keys are refused, with the
    // rest of the session's settings stored.
    std::string deepest = "Software";
    // "Software" is the first level, so starting at 1 brings the path to exactly kMaxKeyDepth
    // levels, the deepest still accepted.
    for (std::size_t level = 1; level < platform::kMaxKeyDepth; ++level)
        deepest += "\\k";
    std::string tooDeep = deepest;
    // 512 + 25000 = 25512 levels, the number that the message below names. The message shortens
    // the path to its first three names.
    for (int level = 0; level < 25000; ++level)
        tooDeep += "\\k";

    Registry registry;
    ASSERT_TRUE(registry.OpenKey(deepest, true));
    EXPECT_TRUE(registry.WriteString("Level", "512"));
    {
        testing_support::MessageRecorder messages;
        EXPECT_FALSE(registry.OpenKey(tooDeep, true));
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0], "A settings key can lie 512 levels deep at most; \"Software\\k\\k\\...\" "
                                          "has 25512 levels and is not stored.");
    }
    // The refusal must not spoil the Registry object or its file; a normal key is opened and
    // written straight after it.
    ASSERT_TRUE(registry.OpenKey(kParams, true));
    EXPECT_TRUE(registry.WriteString("User", "Anna"));

    // A new store has to parse the file, which shows that a key at the limit can be read back as
    // well as written.
    Registry reader(std::make_shared<SettingsStore>(RootKey::HKEY_CURRENT_USER, userFile_, false));
    ASSERT_TRUE(reader.OpenKey(deepest, false));
    EXPECT_EQ(reader.ReadString("Level"), "512");
    ASSERT_TRUE(reader.OpenKey(kParams, false));
    EXPECT_EQ(reader.ReadString("User"), "Anna");
}

TEST_F(SettingsStoreTest, AFileWithAKeyNestedTooDeepIsReportedAndLeftUntouched)
{
    std::string deep = "[HKEY_CURRENT_USER\\Software";
    // Software and 30000 more names make 30001 levels, all in the file's third line, after the
    // header and the blank line.
    for (int level = 0; level < 30000; ++level)
        deep += "\\k";
    const std::string text = "Windows Registry Editor Version 5.00\n\n" + deep + "]\n\"Level\"=\"deep\"\n";
    WriteFile(userFile_, text);
    testing_support::MessageRecorder messages;
    Registry registry;
    // The key asked for is not deep at all; it is refused because the file as a whole cannot be
    // read, and creating it would mean replacing that file.
    EXPECT_FALSE(registry.OpenKey(kParams, true));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], "The settings file " + userFile_ +
                                          " cannot be read, line 3: a key nested more than 512 levels deep");
    EXPECT_EQ(ReadFile(userFile_), text);
}

}  // namespace
