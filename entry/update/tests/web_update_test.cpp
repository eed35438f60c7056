// The updater against a server of the test's own on 127.0.0.1: a newer
// version installed beside the running one and made current, every failure
// leaving the installation as it was (a server that sends too slowly or not
// at all among them), the file choice, a check-only installation, the post
// data (the restart offered even when it is cancelled or fails), the proxy
// and a server whose certificate does not verify.

#include "core/version_strings.h"
#include "entry/update/http_fetch.h"
#include "entry/update/restart_request.h"
#include "entry/update/tests/update_server.h"
#include "entry/update/update_folder.h"
#include "entry/update/web_update.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace entry::update;
using update_testing::Snapshot;
using update_testing::UpdateServer;

namespace {

// The slashes at both ends matter: names are appended directly, so Folder + "bin/KorvaneEntry" is
// a full request path. CountRequests compares only the end of a path, so tests may leave this part
// out when counting.
const QByteArray Folder = "/Software/Update/KorvaneEntry/";

// A file that cannot be opened gives an empty string and no error, so a comparison with an
// expected text fails instead of crashing.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// lstat looks at a link itself and does not follow it, so a leftover link whose target is gone
// still counts as existing.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The name is relative to the release folder and may contain subfolders, as in "share/notes.txt".
// The flag decides between mode 0755 and 0644 on disk.
struct PublishedFile {
    std::string name;
    std::string content;
    bool executable;
};

// The updater on a test installation of 5.0.0.9 with a key pair of its own,
// the program taken to be 5.0.0.9.
class Fixture {
public:
    // Brings the parts together in the order they need: the key file is written before it is
    // loaded, and the server already listens when its address goes into the settings. A test may
    // pass in a server of its own, such as a TLS one.
    explicit Fixture(std::unique_ptr<UpdateServer> ownServer = std::make_unique<UpdateServer>())
        : server(std::move(ownServer))
    {
        update_testing::WriteNewSigningKey(keyFile());
        std::string error;
        key.emplace(*SigningKey::Load(keyFile(), error));
        // The public half of the key that signs the releases is the one the updater verifies with.
        // The last setting, the post address, stays empty, so a test that wants a report sent has
        // to set it.
        update.settings = {server->address(), EncodeBase64(key->PublicKey()), ""};
        update.installation = DescribeInstallation(installation.programFile());
        update.logFile = logFile();
        // The lambda keeps this, which stays valid because the fixture can be neither copied nor
        // moved: it holds a unique_ptr and declares its own destructor. A test that replaces
        // OnStatus must fill statuses itself if it reads them later.
        update.OnStatus = [this](const std::string& text, int code) { statuses.emplace_back(text, code); };
        // The version source is shared by the whole process, so the former one is kept for the
        // destructor to put back.
        previousVersion_ = core::SetFileVersionSource([] { return core::FileVersion{5, 0, 0, 9}; });
    }
    // The version source and the pending restart live outside the fixture. Without this, a restart
    // accepted in one test would still be pending in the next one, which may check that there is
    // none.
    ~Fixture()
    {
        core::SetFileVersionSource(previousVersion_);
        ClearPendingRestart();
    }

    std::string keyFile() const { return work.path().toStdString() + "/key.pem"; }
    std::string logFile() const { return work.path().toStdString() + "/WUPDATE.LOG"; }
    std::string prefix() const { return installation.prefix; }

    // Publishes version with files, signed with the fixture's key.
    void Publish(const std::string& version, const std::vector<PublishedFile>& files)
    {
        // The release is built in the work folder, apart from the installation, so snapshots of
        // the prefix do not contain it. The version in the name lets a test find the files again,
        // as the row with the changed hash does.
        const std::string folder = work.path().toStdString() + "/publish-" + version;
        for (const PublishedFile& file : files) {
            std::filesystem::create_directories(std::filesystem::path(folder + "/" + file.name).parent_path());
            std::ofstream(folder + "/" + file.name, std::ios::binary) << file.content;
            ::chmod((folder + "/" + file.name).c_str(), file.executable ? 0755 : 0644);
            // The server gets the same bytes as the folder, so size and hash in the signed list
            // agree with what is downloaded until a test replaces one of them.
            server->Serve(Folder + QByteArray::fromStdString(file.name), QByteArray::fromStdString(file.content));
        }
        // This must follow the loop, since the list is made from the files in the folder, and
        // precede the reading of the two files it writes. An empty string means success. A failed
        // QCOMPARE returns only from this helper: the failure is recorded, but the calling test
        // goes on.
        QCOMPARE(WriteUpdateFolder(folder, *ParseVersion(version), *key), std::string());
        ServeControl(Read(folder + "/" + ControlFileName), Read(folder + "/" + SignatureFileName));
    }

    // Separate from Publish so that a test can put a list of its own, signed or not, in the place
    // of the published one.
    void ServeControl(const std::string& control, const std::string& signature)
    {
        server->Serve(Folder + ControlFileName, QByteArray::fromStdString(control));
        server->Serve(Folder + SignatureFileName, QByteArray::fromStdString(signature));
    }

    // 5.0.0.10: a new program and new notes.
    void PublishNewVersion()
    {
        // The sizes matter to the failure rows: "new program" has 11 bytes, the number that their
        // messages and handmade lists use.
        Publish("5.0.0.10", {{"bin/KorvaneEntry", "new program", true}, {"share/notes.txt", "new notes", false}});
    }

    std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back().first; }

    // Declared first and so destroyed last: the key, the log and the published folders lie in it
    // while the other members still exist.
    QTemporaryDir work;
    std::unique_ptr<UpdateServer> server;
    update_testing::TestInstallation installation;
    std::optional<SigningKey> key;
    WebUpdate update;
    std::vector<std::pair<std::string, int>> statuses;

private:
    core::FileVersionSource previousVersion_;
};

// Each value needs a row in the data function and a case in the test's switch. The switch has no
// default, so a value without a case would meet an intact release, and the test would fail because
// the update succeeds.
enum class Fault {
    TamperedControlFile,
    TamperedFile,
    WrongKey,
    MissingSignature,
    EmptySignature,
    HashDiffersInLastDigits,
    NameOutside,
    ServerClosesMidDownload,
    FileLargerThanListed,
    FileBelowAProgram,
    VersionFolderExists,
    NotConfigured,
    ControlFileTrickles,
    SignatureStalls,
    FileTrickles,
    FileStalls,
    ControlFileSilent,
    FileSilent,
    ControlFileHeadTrickles,
    FileFallsSilent,
    ControlFileRedirectedToAFile,
    FileRedirectedToAFile,
};

// The time limit of each request in the rows that hold a request up.
constexpr std::chrono::seconds TestTimeLimit{3};
// Longer than the time limit, short enough for a test without it to end.
constexpr std::chrono::seconds TrickleSpread{10};
// The silence a request bears in the rows of a silent server, far below the
// server's StallLimit.
constexpr std::chrono::seconds TestSilenceLimit{1};

}  // namespace

// Lets Qt Test carry the enum as a column type for addColumn and QFETCH. It has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)

class WebUpdateTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order of declaration, this one once before the rest. A
    // slot ending in _data is not a test: it supplies the rows for the slot of the same name
    // without the ending.
    void initTestCase();
    void newerVersionIsInstalledAndMadeCurrent();
    void sameOrOlderVersionIsNoNewVersion_data();
    void sameOrOlderVersionIsNoNewVersion();
    void failureLeavesTheInstallationAsItWas_data();
    void failureLeavesTheInstallationAsItWas();
    void cancelledChoiceInstallsNothing();
    void untickedFileKeepsItsInstalledContent();
    void installationThatCannotUpdateItselfIsOnlyChecked();
    void restartYesNamesTheCurrentProgram();
    void postDataIsSentAfterAnInstallOnlyToAPostAddress();
    void installedVersionOffersTheRestartWhateverBecomesOfItsReport_data();
    void installedVersionOffersTheRestartWhateverBecomesOfItsReport();
    void proxyGetsTheRequestsWithItsAuthorization();
    void serverWithAnUntrustedCertificateIsRefused();
    void versionSignedByTheMaintainersProgramIsInstalled();
    void refusedEndlessAnswerIsClosedAtOnce();
    void answerInPiecesEachWithinTheSilenceLimitSucceeds();
    void redirectToAnotherWebAddressIsFollowed();
};

// Both spellings are removed because either may be read. The change holds for the whole process
// and for the programs it starts.
void WebUpdateTest::initTestCase()
{
    // The system's proxy settings must not send the test's requests elsewhere.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(name);
}

void WebUpdateTest::newerVersionIsInstalledAndMadeCurrent()
{
    Fixture f;
    f.PublishNewVersion();
    // Taken before the update and compared after it: the new version goes beside the old one,
    // whose folder must keep its names, modes and contents.
    const auto oldVersion = Snapshot(f.prefix() + "/versions/5.0.0.9");
    int restartQuestions = 0;
    // The answer is no, so a question must have been asked exactly once and yet no restart may be
    // pending at the end.
    f.update.OnAppRestart = [&](bool& allow) {
        ++restartQuestions;
        allow = false;
    };
    std::vector<std::string> offered;
    // Only copies the list. Leaving the names as they are means that all files are chosen.
    f.update.OnGetFileList = [&](std::vector<std::string>& files) { offered = files; };

    // 5.0.0.10 is newer than 5.0.0.9 number by number, not as text.
    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(offered, (std::vector<std::string>{"bin/KorvaneEntry", "share/notes.txt"}));
    // read_symlink gives the target as stored, without resolving it, so this also checks that the
    // link is relative to the prefix.
    QCOMPARE(std::filesystem::read_symlink(f.prefix() + "/current").string(), std::string("versions/5.0.0.10"));
    QCOMPARE(Read(f.prefix() + "/current/bin/KorvaneEntry"), std::string("new program"));
    QCOMPARE(Read(f.prefix() + "/current/share/notes.txt"), std::string("new notes"));
    struct stat info {};
    ::stat((f.prefix() + "/current/bin/KorvaneEntry").c_str(), &info);
    // The mask drops the file type bits and leaves the permissions. The program has to arrive
    // executable, or it could not be started through the current link.
    QCOMPARE(info.st_mode & 0777, 0755u);
    QVERIFY(Snapshot(f.prefix() + "/versions/5.0.0.9") == oldVersion);
    // Neither the folder the version is built up in nor a second link may remain once the update
    // has ended.
    QVERIFY(!Exists(f.prefix() + "/versions/5.0.0.10.partial"));
    QVERIFY(!Exists(f.prefix() + "/current.new"));
    QCOMPARE(restartQuestions, 1);
    QVERIFY(!PendingRestart());
    // Each step is logged.
    const std::string log = Read(f.logFile());
    QVERIFY(log.find("[6] Version 5.0.0.10 is installed") != std::string::npos);
}

void WebUpdateTest::sameOrOlderVersionIsNoNewVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("the same version") << QStringLiteral("5.0.0.9");
    // Its last number, 12, is greater than the 9 of the running version, but the first numbers
    // decide: 4 is less than 5.
    QTest::newRow("an older version") << QStringLiteral("4.9.0.12");
}

void WebUpdateTest::sameOrOlderVersionIsNoNewVersion()
{
    QFETCH(QString, version);
    Fixture f;
    // The content differs from the installed program, so an install by mistake would show in the
    // snapshot as well as in the status.
    f.Publish(version.toStdString(), {{"bin/KorvaneEntry", "other program", true}});
    const auto before = Snapshot(f.prefix());
    bool asked = false;
    f.update.OnGetFileList = [&](std::vector<std::string>&) { asked = true; };
    QCOMPARE(f.update.DoUpdate(), int(StatusNoNewVersion));
    QVERIFY(!asked);
    QCOMPARE(f.server->CountRequests("/bin/KorvaneEntry"), 0);
    QVERIFY(Snapshot(f.prefix()) == before);
}

// The second column is a part of the last status text, which the test looks for with find, so a
// row shows that the update ended for the intended reason and not for some other one.
void WebUpdateTest::failureLeavesTheInstallationAsItWas_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a tampered control file") << Fault::TamperedControlFile << "signature of the control file";
    QTest::newRow("a tampered file") << Fault::TamperedFile << "SHA-256 differs";
    QTest::newRow("a wrong key") << Fault::WrongKey << "signature of the control file";
    QTest::newRow("a missing signature") << Fault::MissingSignature << "cannot be fetched";
    QTest::newRow("an empty signature") << Fault::EmptySignature << "signature of the control file";
    QTest::newRow("a signed hash that differs in its last digits")
        << Fault::HashDiffersInLastDigits << "SHA-256 differs";
    QTest::newRow("a name leading out") << Fault::NameOutside << "../x";
    QTest::newRow("the server closes mid-download") << Fault::ServerClosesMidDownload << "cannot be downloaded";
    // The 11 is the listed size, the length of "new program".
    QTest::newRow("a file larger than listed") << Fault::FileLargerThanListed << "more than the 11 bytes";
    QTest::newRow("a file below a program") << Fault::FileBelowAProgram << "is not a folder";
    QTest::newRow("the version's folder exists") << Fault::VersionFolderExists << "exists already";
    QTest::newRow("no update address") << Fault::NotConfigured << "not configured";
    // The number in these four rows comes from TestTimeLimit, so a change of the constant needs a
    // change of the texts. In the same way "a second" in the rows below follows from
    // TestSilenceLimit.
    QTest::newRow("the control file trickles") << Fault::ControlFileTrickles << "within 3 seconds";
    QTest::newRow("the signature stalls") << Fault::SignatureStalls << "within 3 seconds";
    QTest::newRow("a file trickles") << Fault::FileTrickles << "within 3 seconds";
    QTest::newRow("a file stalls") << Fault::FileStalls << "within 3 seconds";
    // Not "Operation canceled": nobody cancelled.
    QTest::newRow("the server is silent on the control file")
        << Fault::ControlFileSilent
        << "KorvaneEntry.INF cannot be fetched: The server sent no complete answer within a second.";
    QTest::newRow("the server is silent on a file")
        << Fault::FileSilent
        << "bin/KorvaneEntry cannot be downloaded: The server sent no complete answer within a second.";
    // Its bytes came, but never a whole status line and header: not "sent
    // nothing".
    QTest::newRow("the server trickles the head of its answer")
        << Fault::ControlFileHeadTrickles
        << "KorvaneEntry.INF cannot be fetched: The server sent no complete answer within a second.";
    // This message differs from the one for a silent server because the head of the answer has
    // already come in full when the silence begins.
    QTest::newRow("the server falls silent within a file")
        << Fault::FileFallsSilent << "bin/KorvaneEntry cannot be downloaded: The server sent nothing for a second.";
    // Not Qt's "Unknown protocol specified".
    QTest::newRow("the control file redirected to a local file")
        << Fault::ControlFileRedirectedToAFile
        << "KorvaneEntry.INF cannot be fetched: The server sent the program to an address that is not a web "
           "address: file:///etc/passwd.";
    QTest::newRow("a file redirected to a local file")
        << Fault::FileRedirectedToAFile
        << "bin/KorvaneEntry cannot be downloaded: The server sent the program to an address that is not a web "
           "address: file:///etc/passwd.";
}

void WebUpdateTest::failureLeavesTheInstallationAsItWas()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    Fixture f;
    f.PublishNewVersion();
    // With a post address set, a report sent after a failed update would reach the server and be
    // counted below.
    f.update.settings.postAddress = f.server->address() + "/post";
    const QByteArray program = Folder + "bin/KorvaneEntry";
    switch (fault) {
    case Fault::TamperedControlFile:
        // A well-formed list with the right name and size but another hash, while the signature
        // served is still that of the published list. The signature alone must stop the update.
        f.server->Serve(Folder + ControlFileName,
                        QByteArray("5.0.0.10\nbin/KorvaneEntry\t11\t") + QByteArray(64, 'a') + "\tx\n");
        break;
    case Fault::TamperedFile:
        // Also 11 bytes long, like the listed file, so the size agrees and only the hash can tell
        // the difference.
        f.server->Serve(program, "NEW program");
        break;
    case Fault::WrongKey: {
        // A second valid key: the signature served is intact, but it was made with the fixture's
        // key and does not match this one.
        update_testing::WriteNewSigningKey(f.work.path().toStdString() + "/other.pem");
        std::string error;
        f.update.settings.publicKey =
            EncodeBase64(SigningKey::Load(f.work.path().toStdString() + "/other.pem", error)->PublicKey());
        break;
    }
    case Fault::MissingSignature:
        // The server now answers 404, so the fetch itself fails. The next case differs in that the
        // signature is fetched successfully but is empty.
        f.server->Remove(Folder + SignatureFileName);
        break;
    case Fault::EmptySignature:
        f.server->Serve(Folder + SignatureFileName, "");
        break;
    case Fault::HashDiffersInLastDigits: {
        // The program as published, listed by a signed control file whose
        // hash differs from the program's only in its last two digits.
        std::string hash = *FileSha256(f.work.path().toStdString() + "/publish-5.0.0.10/bin/KorvaneEntry");
        // Sets a '0' to '1' and any other digit to '0', so both digits are sure to change: an
        // ending "a0" becomes "01". A comparison that stopped short of the end would accept this
        // hash.
        for (std::size_t i = hash.size() - 2; i < hash.size(); ++i)
            hash[i] = hash[i] == '0' ? '1' : '0';
        // Signed with the right key, so the update gets past the signature and has to fail at the
        // hash of the download.
        const ControlFile control{{5, 0, 0, 10}, {{"bin/KorvaneEntry", 11, hash, true}}};
        const std::string text = FormatControlFile(control);
        f.ServeControl(text, EncodeBase64(f.key->Sign(text)));
        break;
    }
    case Fault::NameOutside: {
        // The list is signed correctly, so it must be refused for the name. Below Folder, "../x"
        // leads to /Software/Update/x, which is served here so that a request for it would be
        // answered, and the test checks that none came.
        ControlFile control{{5, 0, 0, 10}, {{"../x", 5, *FileSha256("/dev/null"), false}}};
        const std::string text = FormatControlFile(control);
        f.ServeControl(text, EncodeBase64(f.key->Sign(text)));
        f.server->Serve("/Software/Update/x", "");
        break;
    }
    case Fault::ServerClosesMidDownload:
        f.server->CutShort(program);
        break;
    case Fault::FileLargerThanListed:
        // 20 bytes against the 11 listed.
        f.server->Serve(program, "new program and more");
        break;
    case Fault::FileBelowAProgram: {
        // A signed list whose file needs the program bin/KorvaneEntry to be a folder.
        const std::string hash = *FileSha256(f.installation.programFile());
        // Size and hash are those of "old program", the content served for this name, so the
        // download matches the list and only the place of the file is wrong: bin/KorvaneEntry is a
        // file there, not a folder.
        const ControlFile control{{5, 0, 0, 10}, {{"bin/KorvaneEntry/x", 11, hash, false}}};
        f.server->Serve(Folder + "bin/KorvaneEntry/x", "old program");
        const std::string text = FormatControlFile(control);
        f.ServeControl(text, EncodeBase64(f.key->Sign(text)));
        break;
    }
    case Fault::VersionFolderExists:
        std::filesystem::create_directories(f.prefix() + "/versions/5.0.0.10");
        break;
    case Fault::NotConfigured:
        f.update.settings.address.clear();
        break;
    case Fault::ControlFileTrickles:
        // Bytes keep arriving during the 10 s, so there is no long silence. The limit of 3 s on
        // the whole request has to end it.
        f.server->Trickle(Folder + ControlFileName, TrickleSpread);
        f.update.http().timeLimit = TestTimeLimit;
        break;
    case Fault::SignatureStalls:
        // The server would hold the connection for 15 s, well past the limit of 3 s, so it is the
        // updater that gives up first.
        f.server->Stall(Folder + SignatureFileName);
        f.update.http().timeLimit = TestTimeLimit;
        break;
    case Fault::FileTrickles:
        f.server->Trickle(program, TrickleSpread);
        f.update.http().timeLimit = TestTimeLimit;
        break;
    case Fault::FileStalls:
        f.server->Stall(program);
        f.update.http().timeLimit = TestTimeLimit;
        break;
    case Fault::ControlFileSilent:
        f.server->Stall(Folder + ControlFileName);
        f.update.http().silenceLimit = TestSilenceLimit;
        break;
    case Fault::FileSilent:
        f.server->Stall(program);
        f.update.http().silenceLimit = TestSilenceLimit;
        break;
    case Fault::ControlFileHeadTrickles:
        // One byte every 250 ms, a quarter of the silence limit. Such single bytes must not keep
        // the request alive as long as the head of the answer is incomplete.
        f.server->TrickleAnswer(Folder + ControlFileName, std::chrono::milliseconds(TestSilenceLimit) / 4);
        f.update.http().silenceLimit = TestSilenceLimit;
        break;
    case Fault::FileFallsSilent:
        // Its head at once, then a byte every 3 s.
        f.server->Trickle(program, 11 * TestTimeLimit);
        // 33 s spread over 11 bytes makes the 3 s between bytes, three times the silence allowed.
        f.update.http().silenceLimit = TestSilenceLimit;
        break;
    case Fault::ControlFileRedirectedToAFile:
        f.server->Redirect(Folder + ControlFileName, "file:///etc/passwd");
        break;
    case Fault::FileRedirectedToAFile:
        f.server->Redirect(program, "file:///etc/passwd");
        break;
    }
    // Taken after the switch because one case creates a folder in the installation, which must
    // also still be there unchanged.
    const auto before = Snapshot(f.prefix());
    bool restartAsked = false;
    // Sets both the flag and the answer to true, so a restart wrongly offered would show twice: as
    // asked and as pending.
    f.update.OnAppRestart = [&](bool& allow) { restartAsked = allow = true; };

    QCOMPARE(f.update.DoUpdate(), int(StatusDiscontinued));
    QCOMPARE(f.statuses.back().second, int(StatusDiscontinued));
    // Prints the status text when the reason is not found in it, since a bare failed condition
    // would not show what the updater said.
    QVERIFY2(f.LastStatus().find(reason.toStdString()) != std::string::npos, f.LastStatus().c_str());
    QVERIFY(Snapshot(f.prefix()) == before);
    QVERIFY(!Exists(f.prefix() + "/versions/5.0.0.10.partial"));
    QVERIFY(!Exists(f.prefix() + "/x"));
    QCOMPARE(f.server->CountRequests("/Software/Update/x"), 0);
    QCOMPARE(f.server->CountRequests("/post"), 0);
    QVERIFY(!restartAsked);
    QVERIFY(!PendingRestart());
}

void WebUpdateTest::cancelledChoiceInstallsNothing()
{
    Fixture f;
    f.PublishNewVersion();
    const auto before = Snapshot(f.prefix());
    // A file is deselected by emptying its name. The entries stay in the list, so the positions of
    // the others do not shift.
    f.update.OnGetFileList = [](std::vector<std::string>& files) {
        for (std::string& file : files)
            file.clear();
    };
    QCOMPARE(f.update.DoUpdate(), int(StatusNothingChosen));
    QCOMPARE(f.server->CountRequests("/bin/KorvaneEntry"), 0);
    QVERIFY(Snapshot(f.prefix()) == before);
}

void WebUpdateTest::untickedFileKeepsItsInstalledContent()
{
    Fixture f;
    f.PublishNewVersion();
    // Index 1 is share/notes.txt, as the list is offered in the order checked in the first test.
    // The new version still has to contain the file, with the content of the installed version and
    // without a download.
    f.update.OnGetFileList = [](std::vector<std::string>& files) { files[1].clear(); };
    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(Read(f.prefix() + "/current/bin/KorvaneEntry"), std::string("new program"));
    QCOMPARE(Read(f.prefix() + "/current/share/notes.txt"), std::string("old notes"));
    QCOMPARE(f.server->CountRequests("/share/notes.txt"), 0);
}

void WebUpdateTest::installationThatCannotUpdateItselfIsOnlyChecked()
{
    Fixture f;
    f.PublishNewVersion();
    // A program in a build tree: no versions/ folder, no current link.
    f.update.installation = DescribeInstallation(f.work.path().toStdString() + "/build/entry/app/KorvaneEntry");
    // Makes sure that the path really describes an installation that cannot be updated, since the
    // rest of the test rests on it.
    QVERIFY(!f.update.installation.updatable);
    const auto before = Snapshot(f.prefix());
    bool asked = false;
    f.update.OnGetFileList = [&](std::vector<std::string>&) { asked = true; };
    QCOMPARE(f.update.DoUpdate(), int(StatusCheckOnly));
    QVERIFY(f.LastStatus().find("Version 5.0.0.10 is available") != std::string::npos);
    QVERIFY(!asked);
    // The control file is still fetched, which is how the newer version is known, but no file of
    // the release may be requested.
    QCOMPARE(f.server->CountRequests("/bin/KorvaneEntry"), 0);
    QVERIFY(Snapshot(f.prefix()) == before);
}

void WebUpdateTest::restartYesNamesTheCurrentProgram()
{
    Fixture f;
    f.PublishNewVersion();
    int closes = 0;
    f.update.OnAppRestart = [](bool& allow) { allow = true; };
    f.update.OnAppDoClose = [&] { ++closes; };
    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(closes, 1);
    QVERIFY(PendingRestart());
    // The path goes through the current link and not through the folder of a version, so the
    // restart starts the version that was just made current.
    QCOMPARE(*PendingRestart(), f.prefix() + "/current/bin/KorvaneEntry");
}

void WebUpdateTest::postDataIsSentAfterAnInstallOnlyToAPostAddress()
{
    {
        Fixture f;
        f.PublishNewVersion();
        f.update.settings.postAddress = f.server->address() + "/post";
        f.update.postData = "&TIME=05/03/2024@09:07&OS=6:1&DEV=";
        QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
        QCOMPARE(f.server->CountRequests("/post"), 1);
        // The report has to be the last request, after the downloads, and its body must be the
        // post data byte for byte, with nothing escaped or added.
        QCOMPARE(f.server->requests().back().method, QByteArray("POST"));
        QCOMPARE(f.server->requests().back().body, QByteArray("&TIME=05/03/2024@09:07&OS=6:1&DEV="));
    }
    {
        Fixture f;
        f.PublishNewVersion();
        // Post data without a post address must lead to no report, so nothing but GET requests may
        // reach the server.
        f.update.postData = "&TIME=05/03/2024@09:07&OS=6:1&DEV=";
        QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
        for (const auto& request : f.server->requests())
            QCOMPARE(request.method, QByteArray("GET"));
    }
}

void WebUpdateTest::installedVersionOffersTheRestartWhateverBecomesOfItsReport_data()
{
    // Here the second column is the whole last status text, compared for equality, unlike the
    // reasons of the failure rows.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("report");
    QTest::newRow("Cancel while the report is sent")
        << true << "The update information could not be sent: The request was cancelled.";
    QTest::newRow("the post address is silent")
        << false << "The update information could not be sent: The server sent no complete answer within a second.";
}

void WebUpdateTest::installedVersionOffersTheRestartWhateverBecomesOfItsReport()
{
    QFETCH(bool, cancel);
    QFETCH(QString, report);
    Fixture f;
    f.PublishNewVersion();
    f.update.settings.postAddress = f.server->address() + "/post";
    // Keeps the report unanswered, which gives the first row time to cancel it and lets the second
    // row run into the silence limit.
    f.server->Stall("/post");
    f.update.http().silenceLimit = TestSilenceLimit;
    // The Cancel comes while the post is waited for.
    f.update.OnStatus = [&](const std::string& text, int code) {
        // This callback takes the place of the fixture's own, so it has to record the statuses
        // that are checked below.
        f.statuses.emplace_back(text, code);
        // A timer of 0 ms fires only when the event loop runs again, which is while the updater
        // waits for the post. Calling Cancel directly would take effect inside the status call,
        // before that wait.
        if (code == StatusInstalled && cancel)
            QTimer::singleShot(0, [&f] { f.update.Cancel(); });
    };
    int restartQuestions = 0;
    f.update.OnAppRestart = [&](bool& allow) {
        ++restartQuestions;
        allow = true;
    };

    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(f.LastStatus(), report.toStdString());
    // By now the new version is in place, so trouble with the report must not be shown as a
    // discontinued update.
    QCOMPARE(std::count_if(f.statuses.begin(), f.statuses.end(),
                           [](const auto& status) { return status.second == StatusDiscontinued; }),
             0);
    QCOMPARE(Read(f.prefix() + "/current/bin/KorvaneEntry"), std::string("new program"));
    QCOMPARE(restartQuestions, 1);
    QVERIFY(PendingRestart());
}

void WebUpdateTest::proxyGetsTheRequestsWithItsAuthorization()
{
    Fixture f;
    // The same version as the running one, so the update ends after the control file and its
    // signature, and no files need to go through the proxy.
    f.Publish("5.0.0.9", {{"bin/KorvaneEntry", "old program", true}});
    const QByteArray credentials = QByteArray("anna:s3cret-Pw").toBase64();
    // Basic authorization is the word Basic, a space and the Base64 form of user:password.
    // Requests without exactly this value are answered with 407.
    f.server->RequireProxyAuthorization("Basic " + credentials);
    // A host that does not resolve: only the proxy can answer for it.
    f.update.settings.address = "http://korvane-updates.test";
    // The test server plays the proxy too, so the requests meant for the other host arrive in its
    // list.
    f.update.proxy = {QStringLiteral("127.0.0.1:%1").arg(f.server->port()), QStringLiteral("anna"),
                      QStringLiteral("s3cret-Pw")};
    QCOMPARE(f.update.DoUpdate(), int(StatusNoNewVersion));
    bool authorized = false;
    for (const auto& request : f.server->requests()) {
        // A proxy receives the whole URL as the target, not just the path. One request with the
        // authorization is enough, because a client may first ask without it and repeat the
        // request after the 407.
        if (request.target == "http://korvane-updates.test" + Folder + ControlFileName)
            authorized = authorized || request.headers.value("proxy-authorization") == "Basic " + credentials;
    }
    QVERIFY(authorized);
    const std::string log = Read(f.logFile());
    QVERIFY(log.find("127.0.0.1:" + std::to_string(f.server->port()) + ", user anna") != std::string::npos);
    // The log may name the proxy and the user, but not the password, neither as typed nor in the
    // Base64 form of the header, which is easily turned back.
    QVERIFY(log.find("s3cret-Pw") == std::string::npos);
    QVERIFY(log.find(credentials.toStdString()) == std::string::npos);
    for (const auto& [text, code] : f.statuses)
        QVERIFY(text.find("s3cret-Pw") == std::string::npos);
}

void WebUpdateTest::serverWithAnUntrustedCertificateIsRefused()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt's TLS backend is not available here (scripts/deps installs it).");
    // No authority has signed this certificate, so a client that verifies has no reason to accept
    // it.
    const update_testing::SelfSigned certificate = update_testing::MakeSelfSignedCertificate();
    QVERIFY(!certificate.certificate.isNull());
    Fixture f(std::make_unique<UpdateServer>(certificate.certificate, certificate.key));
    f.PublishNewVersion();
    // Guards against a test that passes over plain HTTP, where no certificate would be involved.
    QVERIFY(f.update.settings.address.rfind("https://", 0) == 0);
    const auto before = Snapshot(f.prefix());
    QCOMPARE(f.update.DoUpdate(), int(StatusDiscontinued));
    // The refusal comes during the TLS handshake, before any HTTP request is sent, so the server
    // must have recorded none.
    QVERIFY(f.server->requests().isEmpty());
    QVERIFY(Snapshot(f.prefix()) == before);
}

void WebUpdateTest::versionSignedByTheMaintainersProgramIsInstalled()
{
    Fixture f;
    const QString folder = f.work.path() + QStringLiteral("/release");
    std::filesystem::create_directories(folder.toStdString() + "/bin");
    std::ofstream(folder.toStdString() + "/bin/KorvaneEntry") << "released program";
    ::chmod((folder.toStdString() + "/bin/KorvaneEntry").c_str(), 0755);
    // The macro has to expand to a string literal, the path of the signing program, which the
    // build supplies.
    const QString program = QStringLiteral(KORVANE_MAKE_UPDATE);
    const QString keyFile = QString::fromStdString(f.keyFile());

    QProcess publicKey;
    publicKey.start(program, {QStringLiteral("--public-key"), keyFile});
    QVERIFY(publicKey.waitForFinished());
    QCOMPARE(publicKey.exitCode(), 0);
    // The program prints the key in the same Base64 form as the settings use. The trimming removes
    // the line end.
    QCOMPARE(publicKey.readAllStandardOutput().trimmed().toStdString(), f.update.settings.publicKey);

    QProcess sign;
    sign.start(program, {keyFile, QStringLiteral("5.0.0.10"), folder});
    QVERIFY(sign.waitForFinished());
    QCOMPARE(sign.exitCode(), 0);
    // Served only after the signing program has ended, because it writes the control file and the
    // signature into the release folder.
    for (const char* name : {"bin/KorvaneEntry", ControlFileName, SignatureFileName})
        f.server->Serve(Folder + name, QByteArray::fromStdString(Read(folder.toStdString() + "/" + name)));
    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(Read(f.prefix() + "/current/bin/KorvaneEntry"), std::string("released program"));
}

void WebUpdateTest::refusedEndlessAnswerIsClosedAtOnce()
{
    // A server that sends a file without a length and never stops. The
    // refused transfer's connection is closed at once, and the network
    // thread is free, so the updater ends without waiting for it.
    update_testing::EndlessServer server;
    // On the heap, so that the test can destroy it at a chosen moment and measure how long that
    // takes.
    auto network = std::make_unique<QNetworkAccessManager>();
    HttpClient http(*network);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Without a stated length the answer cannot be refused in advance: the client has to count the
    // bytes and stop once they pass the 14 allowed.
    const FetchResult result =
        http.Fetch(QUrl(QString::fromStdString(server.address() + "/share/korvane/Updates.txt")), buffer, 14);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, std::string("The server sent more than the 14 bytes expected."));
    // Generous bounds: a connection left open is closed by the server's own
    // limit only, and the manager's end waits 5 s for a busy network thread.
    QVERIFY(server.WaitForClose(std::chrono::seconds(2)));
    QElapsedTimer ending;
    ending.start();
    // Destroying the manager ends its network thread, which is quick only if the refused transfer
    // no longer keeps that thread busy.
    network.reset();
    QVERIFY2(ending.elapsed() < 2000, std::to_string(ending.elapsed()).c_str());
}

void WebUpdateTest::answerInPiecesEachWithinTheSilenceLimitSucceeds()
{
    // A piece every 0.5 s for 3 s: each piece starts the silence anew.
    Fixture f;
    // The content has six bytes, so a spread of 3 s gives one byte every 500 ms. The whole takes
    // three times the silence limit, but no single pause reaches it.
    f.Publish("5.0.0.10", {{"bin/KorvaneEntry", "pieces", true}});
    f.server->Trickle(Folder + "bin/KorvaneEntry", 3 * TestSilenceLimit);
    f.update.http().silenceLimit = TestSilenceLimit;
    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(Read(f.prefix() + "/current/bin/KorvaneEntry"), std::string("pieces"));
}

void WebUpdateTest::redirectToAnotherWebAddressIsFollowed()
{
    Fixture f;
    f.PublishNewVersion();
    // The same content as published, since a file that comes from another address is still held to
    // the size and hash in the signed list.
    f.server->Serve("/mirror/KorvaneEntry", "new program");
    // The location is only a path, so it has to be resolved against the address of the request
    // before it can be followed.
    f.server->Redirect(Folder + "bin/KorvaneEntry", "/mirror/KorvaneEntry");
    QCOMPARE(f.update.DoUpdate(), int(StatusInstalled));
    QCOMPARE(f.server->CountRequests("/mirror/KorvaneEntry"), 1);
    QCOMPARE(Read(f.prefix() + "/current/bin/KorvaneEntry"), std::string("new program"));
}

// Runs the tests with a QCoreApplication, so no display is needed, while the event loop that the
// network requests and timers depend on is still there.
QTEST_GUILESS_MAIN(WebUpdateTest)
#include "web_update_test.moc"
