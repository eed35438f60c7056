// The updater's pieces without a network: versions, the control file, the
// signature, the post data, the proxy server text, the installation's layout
// and the install step, and the maintainers' listing of a version.

#include "entry/update/control_file.h"
#include "entry/update/installation.h"
#include "entry/update/signature.h"
#include "entry/update/tests/update_server.h"
#include "entry/update/update_folder.h"
#include "entry/update/update_settings.h"
#include "entry/update/web_update.h"

#include "core/tests/test_support.h"
#include "platform/registry.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace entry::update;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

const std::string Hash(64, 'a');

TEST(UpdateVersionTest, ComparesNumberByNumber)
{
    struct Case {
        const char* candidate;
        const char* installed;
        bool newer;
    };
    for (const Case c : {Case{"5.0.0.10", "5.0.0.9", true}, Case{"5.0.0.9", "5.0.0.10", false},
                         Case{"5.0.0.9", "5.0.0.9", false}, Case{"5.1.0.0", "5.0.9.99", true},
                         Case{"10.0.0.0", "9.9.9.9", true}}) {
        EXPECT_EQ(IsNewer(*ParseVersion(c.candidate), *ParseVersion(c.installed)), c.newer)
            << c.candidate << " " << c.installed;
    }
}

TEST(UpdateVersionTest, ReadsOnlyFourNumbers)
{
    EXPECT_EQ(VersionName(*ParseVersion("5.0.0.10")), "5.0.0.10");
    EXPECT_EQ(VersionName(*ParseVersion("65535.0.0.1")), "65535.0.0.1");
    for (const char* text : {"", "5.0.0", "5.0.0.1.2", "5.0.0.x", "5.0..1", "65536.0.0.1", "-1.0.0.1", " 5.0.0.1",
                             "5.0.0.1 "})
        EXPECT_FALSE(ParseVersion(text)) << text;
}

TEST(ControlFileTest, ReadsTheVersionAndItsFiles)
{
    std::string error;
    const auto control = ParseControlFile("5.0.0.10\r\nbin/KorvaneEntry\t12\t" + Hash + "\tx\r\n"
                                          "share/a b.txt\t0\t" + Hash + "\t-",
                                          error);
    ASSERT_TRUE(control) << error;
    EXPECT_EQ(VersionName(control->version), "5.0.0.10");
    ASSERT_EQ(control->files.size(), 2u);
    EXPECT_EQ(control->files[0].name, "bin/KorvaneEntry");
    EXPECT_EQ(control->files[0].size, 12u);
    EXPECT_TRUE(control->files[0].executable);
    EXPECT_EQ(control->files[1].name, "share/a b.txt");
    EXPECT_FALSE(control->files[1].executable);
    EXPECT_EQ(FormatControlFile(*control), "5.0.0.10\nbin/KorvaneEntry\t12\t" + Hash + "\tx\n"
                                           "share/a b.txt\t0\t" + Hash + "\t-\n");
}

TEST(ControlFileTest, RefusesWhatDoesNotFollowTheFormat)
{
    const std::string entry = "\t1\t" + Hash + "\t-\n";
    for (const std::string& text : std::vector<std::string>{
             "",
             "bin/KorvaneEntry" + entry,
             "5.0.0.10\n../x" + entry,
             "5.0.0.10\nbin/../../x" + entry,
             "5.0.0.10\n/etc/passwd" + entry,
             "5.0.0.10\nbin//x" + entry,
             "5.0.0.10\n./x" + entry,
             "5.0.0.10\nbin/x\x01y" + entry,
             "5.0.0.10\nbin/\xff" + entry,
             "5.0.0.10\nx" + entry + "x" + entry,
             "5.0.0.10\nx\t1\t" + Hash + "\n",
             "5.0.0.10\nx\t-1\t" + Hash + "\t-\n",
             "5.0.0.10\nx\t1\t" + std::string(64, 'A') + "\t-\n",
             "5.0.0.10\nx\t1\t" + Hash + "\ty\n",
             "5.0.0.10\n\n",
         }) {
        std::string error;
        EXPECT_FALSE(ParseControlFile(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

struct RefusedName {
    std::string label;  // the test's name
    std::string name;
    std::string reason;  // a part of the error
};

void PrintTo(const RefusedName& row, std::ostream* out)
{
    *out << row.label;
}

class ControlFileNameTest : public testing::TestWithParam<RefusedName> {};

// Each refused name is refused for what it has: "." is no way out of the
// version's folder.
TEST_P(ControlFileNameTest, RefusedNameSaysWhy)
{
    const RefusedName& row = GetParam();
    std::string error;
    EXPECT_FALSE(ParseControlFile("5.0.0.10\n" + row.name + "\t1\t" + Hash + "\t-\n", error));
    EXPECT_NE(error.find("Line 2 of the control file " + row.reason), std::string::npos) << error;
}

const std::string Outside = "names a file outside the version's folder: ";
const std::string NotAllowed = "names a file with a part the control file does not allow (\".\" or an empty part): ";

const std::vector<RefusedName> RefusedNames{
    {"LeadingParent", "../x", Outside + "../x"},
    {"ParentBelowAFolder", "bin/../../x", Outside + "bin/../../x"},
    {"Absolute", "/etc/passwd", Outside + "/etc/passwd"},
    {"DotThenParent", "bin/./../x", Outside + "bin/./../x"},
    {"DotPart", "bin/./KorvaneEntry", NotAllowed + "bin/./KorvaneEntry"},
    {"LeadingDot", "./x", NotAllowed + "./x"},
    {"EmptyPart", "bin//x", NotAllowed + "bin//x"},
    {"TrailingSlash", "bin/", NotAllowed + "bin/"},
    {"ControlCharacter", "bin/x\x01y", "names a file with a control character."},
    {"NotUtf8", "bin/\xff", "names a file with bytes that are not UTF-8."},
};

INSTANTIATE_TEST_SUITE_P(Names, ControlFileNameTest, testing::ValuesIn(RefusedNames),
                         [](const testing::TestParamInfo<RefusedName>& row) { return row.param.label; });

TEST(SignatureTest, VerifiesOnlyTheSignedBytesWithTheRightKey)
{
    TempDir dir;
    update_testing::WriteNewSigningKey(dir / "key.pem");
    update_testing::WriteNewSigningKey(dir / "other.pem");
    std::string error;
    const auto key = SigningKey::Load(dir / "key.pem", error);
    const auto other = SigningKey::Load(dir / "other.pem", error);
    ASSERT_TRUE(key && other) << error;
    const std::string signature = key->Sign("5.0.0.10\n");
    EXPECT_TRUE(VerifyEd25519(key->PublicKey(), "5.0.0.10\n", signature));
    EXPECT_FALSE(VerifyEd25519(key->PublicKey(), "5.0.0.11\n", signature));
    EXPECT_FALSE(VerifyEd25519(other->PublicKey(), "5.0.0.10\n", signature));
    EXPECT_FALSE(VerifyEd25519(key->PublicKey(), "5.0.0.10\n", signature.substr(1)));
    EXPECT_FALSE(VerifyEd25519("", "5.0.0.10\n", signature));
    EXPECT_EQ(DecodeBase64(" " + EncodeBase64(signature) + "\n"), signature);
    EXPECT_FALSE(DecodeBase64("not base64!"));
}

TEST(SignatureTest, KeyFileMustHoldAnEd25519PrivateKey)
{
    TempDir dir;
    WriteFile(dir / "key.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    std::string error;
    EXPECT_FALSE(SigningKey::Load(dir / "key.pem", error));
    EXPECT_NE(error.find("no Ed25519 private key"), std::string::npos);
    EXPECT_FALSE(SigningKey::Load(dir / "missing.pem", error));
}

TEST(PostDataTest, FieldsFollowTheBaseOnce)
{
    const QDateTime time(QDate(2024, 3, 5), QTime(9, 7, 30));
    EXPECT_EQ(UpdateTimeText(time), "05/03/2024@09:07");
    EXPECT_EQ(ComposePostData("", UpdateTimeText(time), "6:1", ""), "&TIME=05/03/2024@09:07&OS=6:1&DEV=");
    EXPECT_EQ(ComposePostData("ID=7", "t", "o", "D3"), "ID=7&TIME=t&OS=o&DEV=D3");
}

TEST(PostDataTest, KernelVersionGivesMajorAndMinor)
{
    struct Case {
        const char* release;
        const char* text;
    };
    for (const Case c : {Case{"6.1.0-18-amd64", "6:1"}, Case{"5.15.153.1-microsoft-standard-WSL2", "5:15"},
                         Case{"6.10", "6:10"}, Case{"6", ""}, Case{"6.", ""}, Case{"", ""}, Case{"x.1", ""}})
        EXPECT_EQ(KernelMajorMinor(c.release), c.text) << c.release;
}

TEST(PostDataTest, DevelopmentToolsAreOnlyThoseWhoseKeysExist)
{
    TempDir dir;
    WriteFile(dir / "machine.reg", "Windows Registry Editor Version 5.00\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\Tools\\Four]\n\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\Tools\\Six]\n");
    platform::Registry machine(
        std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_LOCAL_MACHINE, dir / "machine.reg", false));
    // An empty key text names no key: opening it would open the root itself.
    EXPECT_FALSE(RegistryKeyExists(machine, ""));
    EXPECT_TRUE(RegistryKeyExists(machine, "Software\\Tools\\Four"));
    EXPECT_FALSE(RegistryKeyExists(machine, "Software\\Tools\\Five"));
    EXPECT_FALSE(machine.HasOpenKey());
    EXPECT_EQ(DevelopmentToolText(machine, {"", "Software\\Tools\\Four", "", "Software\\Tools\\Six", "", "", "",
                                            "Software\\Tools\\Five"}),
              "D4D6");
    EXPECT_EQ(DevelopmentToolText(machine, {}), "");
}

TEST(UpdateSettingsTest, ReadFromTheMachineRoot)
{
    TempDir dir;
    WriteFile(dir / "machine.reg",
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Vantrel Ltd\\KorvaneEntry 5.0\\Config]\n"
              "\"UpdateAddress\"=\"https://updates.example.org\"\n\"UpdatePublicKey\"=\"AAAA\"\n");
    platform::Registry machine(
        std::make_shared<platform::SettingsStore>(platform::RootKey::HKEY_LOCAL_MACHINE, dir / "machine.reg", false));
    const UpdateSettings settings = ReadUpdateSettings(machine);
    EXPECT_EQ(settings.address, "https://updates.example.org");
    EXPECT_EQ(settings.publicKey, "AAAA");
    EXPECT_EQ(settings.postAddress, "");
}

TEST(ProxyServerTest, IsHostAndPort)
{
    struct Case {
        const char* server;
        bool ok;
        const char* host;
        int port;
    };
    for (const Case c : {Case{"proxy.example.org:3128", true, "proxy.example.org", 3128},
                         Case{" 10.0.0.1:8080 ", true, "10.0.0.1", 8080}, Case{"[::1]:8080", true, "::1", 8080},
                         Case{"proxy.example.org", false, "", 0}, Case{"proxy:0", false, "", 0},
                         Case{"proxy:65536", false, "", 0}, Case{":8080", false, "", 0},
                         Case{"user@proxy:8080", false, "", 0}, Case{"http://proxy:8080", false, "", 0}}) {
        QString host;
        quint16 port = 0;
        std::string error;
        EXPECT_EQ(ParseProxyServer(QString::fromLatin1(c.server), host, port, error), c.ok) << c.server;
        if (c.ok) {
            EXPECT_EQ(host.toStdString(), c.host);
            EXPECT_EQ(port, c.port);
        } else {
            EXPECT_NE(error.find("host:port"), std::string::npos);
        }
    }
}

TEST(InstallationTest, OnlyAVersionedLayoutUpdatesItself)
{
    update_testing::TestInstallation good;
    const Installation installation = DescribeInstallation(good.programFile());
    EXPECT_TRUE(installation.updatable) << installation.reason;
    EXPECT_EQ(installation.prefix, std::filesystem::canonical(good.prefix).string());
    EXPECT_EQ(CurrentProgram(installation), installation.prefix + "/current/bin/KorvaneEntry");
    // Started through the link.
    EXPECT_TRUE(DescribeInstallation(good.prefix + "/current/bin/KorvaneEntry").updatable);

    update_testing::TestInstallation notCurrent;
    std::filesystem::create_directories(notCurrent.prefix + "/versions/5.0.0.8/bin");
    WriteFile(notCurrent.prefix + "/versions/5.0.0.8/bin/KorvaneEntry", "older");
    EXPECT_FALSE(DescribeInstallation(notCurrent.prefix + "/versions/5.0.0.8/bin/KorvaneEntry").updatable);

    update_testing::TestInstallation noLink;
    std::filesystem::remove(noLink.prefix + "/current");
    EXPECT_FALSE(DescribeInstallation(noLink.programFile()).updatable);

    TempDir build;
    std::filesystem::create_directories(build / "entry/app");
    WriteFile(build / "entry/app/KorvaneEntry", "program");
    const Installation buildTree = DescribeInstallation(build / "entry/app/KorvaneEntry");
    EXPECT_FALSE(buildTree.updatable);
    EXPECT_NE(buildTree.reason.find("does not run from an installation that can update itself"), std::string::npos);
}

TEST(InstallationTest, FileIsNeverPlacedThroughALinkOutOfTheNewVersion)
{
    update_testing::TestInstallation test;
    TempDir outside;
    std::filesystem::create_directory_symlink(outside.path(), test.prefix + "/versions/5.0.0.9/lib");
    TempDir downloads;
    WriteFile(downloads / "0", "library");
    const auto before = update_testing::Snapshot(test.prefix);
    const std::string error = InstallVersion(DescribeInstallation(test.programFile()), "5.0.0.10",
                                             {{"lib/libx.so", downloads / "0", false}});
    EXPECT_NE(error.find("outside the new version's folder"), std::string::npos) << error;
    EXPECT_FALSE(testing_support::Exists(outside / "libx.so"));
    EXPECT_TRUE(update_testing::Snapshot(test.prefix) == before);
}

TEST(InstallationTest, LeftoverPartialFolderIsReplaced)
{
    update_testing::TestInstallation test;
    std::filesystem::create_directories(test.prefix + "/versions/5.0.0.10.partial/bin");
    WriteFile(test.prefix + "/versions/5.0.0.10.partial/bin/stale", "stale");
    TempDir downloads;
    WriteFile(downloads / "0", "new program");
    EXPECT_EQ(InstallVersion(DescribeInstallation(test.programFile()), "5.0.0.10",
                             {{"bin/KorvaneEntry", downloads / "0", true}}),
              "");
    EXPECT_FALSE(testing_support::Exists(test.prefix + "/current/bin/stale"));
    EXPECT_FALSE(testing_support::Exists(test.prefix + "/versions/5.0.0.10.partial"));
    EXPECT_EQ(ReadFile(test.prefix + "/current/bin/KorvaneEntry"), "new program");
    EXPECT_EQ(ReadFile(test.prefix + "/current/share/notes.txt"), "old notes");
}

TEST(UpdateFolderTest, ListsPlainFilesAndRefusesLinks)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    WriteFile(dir / "bin/KorvaneEntry", "program");
    ::chmod((dir / "bin/KorvaneEntry").c_str(), 0755);
    WriteFile(dir / "notes.txt", "notes");
    WriteFile(dir / ControlFileName, "old control file");
    std::string error;
    const auto control = ListUpdateFolder(dir.path(), {5, 0, 0, 10}, error);
    ASSERT_TRUE(control) << error;
    ASSERT_EQ(control->files.size(), 2u);
    EXPECT_EQ(control->files[0].name, "bin/KorvaneEntry");
    EXPECT_TRUE(control->files[0].executable);
    EXPECT_EQ(control->files[0].size, 7u);
    EXPECT_EQ(control->files[0].sha256, *FileSha256(dir / "bin/KorvaneEntry"));
    EXPECT_EQ(control->files[1].name, "notes.txt");
    EXPECT_FALSE(control->files[1].executable);

    std::filesystem::create_symlink("notes.txt", dir / "link.txt");
    EXPECT_FALSE(ListUpdateFolder(dir.path(), {5, 0, 0, 10}, error));
    EXPECT_NE(error.find("not a plain file"), std::string::npos);
}

TEST(UpdateFolderTest, WritesASignedControlFile)
{
    TempDir dir;
    update_testing::WriteNewSigningKey(dir / "key.pem");
    std::string error;
    const auto key = SigningKey::Load(dir / "key.pem", error);
    TempDir folder;
    WriteFile(folder / "a.txt", "a");
    ASSERT_EQ(WriteUpdateFolder(folder.path(), {5, 0, 0, 10}, *key), "");
    const std::string control = ReadFile(folder / ControlFileName);
    EXPECT_EQ(control, "5.0.0.10\na.txt\t1\t" + *FileSha256(folder / "a.txt") + "\t-\n");
    EXPECT_TRUE(VerifyEd25519(key->PublicKey(), control, *DecodeBase64(ReadFile(folder / SignatureFileName))));
}

}  // namespace
