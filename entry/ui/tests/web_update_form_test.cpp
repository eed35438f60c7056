// The update dialog offscreen: opened from the main window's "Check for
// Updates", a check against a server of the test's own on 127.0.0.1, the
// proxy dialog's Ok and Cancel, the ticks of the file choice, the restart
// question answered No, the post data of two checks, the messages of the
// status codes, and a check held up by a slow or silent server ended by
// Cancel, Escape, the close box or its time limit.

#include "entry/ui/web_update_form.h"

#include "core/tests/dialog_recorder.h"
#include "core/version_strings.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/ui/main_window.h"
#include "entry/ui/update_dialogs.h"
#include "entry/update/restart_request.h"
#include "entry/update/tests/update_server.h"
#include "entry/update/update_folder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using entry::Tproxy;
using entry::Tselcomp;
using entry::TWebUpdateForm1;
using testing_support::DialogRecorder;
using update_testing::Snapshot;
using namespace entry::update;
using namespace std::chrono_literals;

namespace {

// Each doubled backslash is a single one at run time, which is how a section header in a .reg file
// writes a path, so UpdateSite can paste Key in unescaped.
const std::string Key = "Software\\Vantrel Ltd\\KorvaneEntry 5.0";
// The slash at both ends matters: request paths are formed by plain appending, so Folder +
// "notes.txt" gives "/Software/Update/KorvaneEntry/notes.txt".
const QByteArray Folder = "/Software/Update/KorvaneEntry/";

// Binary mode keeps the bytes as they are for serving and comparing. A file that cannot be opened
// yields an empty string rather than an error, so a missing file shows up as a failed comparison.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs act on the next modal dialog of type Dialog once it is shown.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> act)
{
    // Call this before the click or trigger that opens the dialog: that call does not return while
    // the modal dialog is up, so only a timer running in the dialog's event loop can reach it. The
    // timer is on the heap because it must outlive this function.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The cast gives null both when no modal dialog is up and when one of another type is, and
        // the timer then simply tries again 10 ms later.
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, because act may process events while the dialog is still
            // the active one, and another tick would then run act a second time.
            timer->stop();
            // A plain delete would destroy the timer while it is still emitting its signal,
            // together with the lambda that is running and the act it holds.
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

// A signing key, a server publishing a version signed with it, and a settings
// store whose machine root names both (found through KORVANE_REGISTRY_DIR).
class UpdateSite {
public:
    explicit UpdateSite(const std::string& version = "5.0.0.10")
    {
        // The variable belongs to the whole process, so its former value is kept for the
        // destructor to put back.
        previousDir_ = qgetenv("KORVANE_REGISTRY_DIR");
        qputenv("KORVANE_REGISTRY_DIR", dir_.path().toUtf8());
        const std::string keyFile = dir_.path().toStdString() + "/key.pem";
        update_testing::WriteNewSigningKey(keyFile);
        std::string error;
        const auto key = SigningKey::Load(keyFile, error);
        const std::string folder = dir_.path().toStdString() + "/publish";
        // An ofstream does not create folders, so both levels have to exist before the files are
        // written.
        std::filesystem::create_directories(folder + "/bin");
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // the mode is changed and the folder is signed.
        std::ofstream(folder + "/bin/KorvaneEntry") << "new program";
        ::chmod((folder + "/bin/KorvaneEntry").c_str(), 0755);
        std::ofstream(folder + "/notes.txt") << "new notes";
        // Has to come after the two files are written and before the loop below, which reads the
        // control file and its signature from this same folder.
        WriteUpdateFolder(folder, *ParseVersion(version), *key);
        for (const char* name : {"bin/KorvaneEntry", "notes.txt", ControlFileName, SignatureFileName})
            server.Serve(Folder + name, QByteArray::fromStdString(Read(folder + "/" + name)));
        // Written at run time because the address and the key are new for each UpdateSite. The
        // public key stored here is the counterpart of the one that signed the folder, so the two
        // must come from the same key object.
        std::ofstream(dir_.path().toStdString() + "/machine.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" << Key << "\\Config]\n"
            << "\"UpdateAddress\"=\"" << server.address() << "\"\n"
            << "\"UpdatePublicKey\"=\"" << EncodeBase64(key->PublicKey()) << "\"\n";
    }
    ~UpdateSite() { qputenv("KORVANE_REGISTRY_DIR", previousDir_); }

    update_testing::UpdateServer server;

private:
    QTemporaryDir dir_;
    QByteArray previousDir_;
};

// The dialog on a test installation of 5.0.0.9, the program taken to be
// 5.0.0.9, at a fixed time.
class Fixture {
public:
    explicit Fixture(const std::string& version = "5.0.0.10") : site(version)
    {
        // This replaces the version source for the whole process and hands back the one before it,
        // which the destructor reinstates.
        previousVersion_ = core::SetFileVersionSource([] { return core::FileVersion{5, 0, 0, 9}; });
        form.WebUpdate1.installation = DescribeInstallation(installation.programFile());
        // The fixed time makes the post data predictable; secondCheckSendsThePostFieldsOnce spells
        // out this date and minute.
        form.WebUpdate1.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 45)); };
        form.WebUpdate1.logFile = log.path().toStdString() + "/WUPDATE.LOG";
    }
    ~Fixture()
    {
        // The version source and the pending restart both outlive the fixture, so leaving either
        // behind would change what the next test sees.
        core::SetFileVersionSource(previousVersion_);
        ClearPendingRestart();
    }

    // The order of these members matters: site is built first, so KORVANE_REGISTRY_DIR already
    // names the test store when machine and form are built. Destruction runs the other way, so
    // form goes before the registry and the server it uses.
    UpdateSite site;
    update_testing::TestInstallation installation;
    QTemporaryDir log;
    platform::Registry machine{platform::RootKey::HKEY_LOCAL_MACHINE};
    TWebUpdateForm1 form{machine};

private:
    core::FileVersionSource previousVersion_;
};

// How a check held up by the server ends.
enum class Stop { Escape, CancelButton, CloseBox, TimeLimit };
// How the server holds it up.
enum class Holdup { Trickle, Stall };

}  // namespace

// Lets QFETCH and addColumn carry the enums in a QVariant. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Stop)
Q_DECLARE_METATYPE(Holdup)

class WebUpdateFormTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test.
    void initTestCase();
    void checkForUpdatesOpensFromTheMainWindow();
    void restartYesClosesTheMainWindowTheNormalWay();
    void proxyOkTakesTheTextsCancelKeepsThem();
    // A slot ending in _data is not a test of its own: Qt Test calls it to fill a table, then runs
    // the slot of the same name once for each row.
    void fileChoiceUntickedOrCancelled_data();
    void fileChoiceUntickedOrCancelled();
    void updateInstallsAndRestartNoKeepsTheProgram();
    void secondCheckSendsThePostFieldsOnce();
    void failureSaysUpdateDiscontinued();
    void heldUpCheckEndsAtOnceAndInstallsNothing_data();
    void heldUpCheckEndsAtOnceAndInstallsNothing();
};

void WebUpdateFormTest::initTestCase()
{
    // A proxy named in the surrounding environment could otherwise come between the updater and
    // the server on 127.0.0.1.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(name);
}

void WebUpdateFormTest::checkForUpdatesOpensFromTheMainWindow()
{
    // A version newer than any this program is built as.
    UpdateSite site("999.0.0.0");
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    entry::THauptFenster window(defs, user, machine, QLocale::English);
    window.show();
    QAction* check = window.action(QStringLiteral("CheckforUpdates1"));
    QVERIFY(check->isEnabled());
    DialogRecorder dialogs;
    QString caption;
    QString status;
    // Everything wanted from the form is copied inside the callback, because the dialog is
    // finished with once trigger() returns. The click on Button3 ends the dialog; without it
    // trigger() would keep waiting.
    WhenShown<TWebUpdateForm1>([&](TWebUpdateForm1* form) {
        caption = form->windowTitle();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // Can be read straight after the click, since the check runs to its end within it.
        status = form->StatusBar1->currentMessage();
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    });
    check->trigger();
    QCOMPARE(caption, QStringLiteral("Updater for KorvaneEntry"));
    // The test program does not run from an installation that updates
    // itself: the new version is named, nothing is installed.
    QVERIFY2(status.startsWith(QStringLiteral("Version 999.0.0.0 is available")), qPrintable(status));
    QCOMPARE(site.server.CountRequests("/bin/KorvaneEntry"), 0);
    QVERIFY(window.isVisible());
    QVERIFY(!PendingRestart());
}

void WebUpdateFormTest::restartYesClosesTheMainWindowTheNormalWay()
{
    UpdateSite site;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    entry::THauptFenster window(defs, user, machine, QLocale::English);
    window.show();
    // Changed only in memory here, so finding it in the settings file later proves that closing
    // the window wrote the settings.
    defs.settings.User = "Anna";
    // As the updater does after the user answered Yes.
    WhenShown<TWebUpdateForm1>([](TWebUpdateForm1* form) {
        // The program to start is recorded before the close is asked for, so that it is already
        // pending when the main window shuts down.
        SetPendingRestart("/opt/korvane/current/bin/KorvaneEntry");
        form->WebUpdate1AppDoClose();
    });
    window.action(QStringLiteral("CheckforUpdates1"))->trigger();
    QVERIFY(!window.isVisible());
    // Closed through its normal exit: the settings are written.
    QVERIFY(Read(user.store().filePath()).find("\"User\"=\"Anna\"") != std::string::npos);
    QCOMPARE(*PendingRestart(), std::string("/opt/korvane/current/bin/KorvaneEntry"));
    // No Fixture is used here to clear the process-wide restart request, so the test does it
    // itself.
    ClearPendingRestart();
}

void WebUpdateFormTest::proxyOkTakesTheTextsCancelKeepsThem()
{
    Fixture f;
    // Three different texts, so that fields mixed up between the proxy settings and the edits
    // would be noticed.
    f.form.WebUpdate1.proxy = {QStringLiteral("old:1"), QStringLiteral("olduser"), QStringLiteral("oldpw")};
    bool masked = false;
    QStringList shown;
    WhenShown<Tproxy>([&](Tproxy* proxy) {
        QCOMPARE(proxy->windowTitle(), QStringLiteral("Proxy Properties"));
        shown = {proxy->Edit1->text(), proxy->Edit2->text(), proxy->Edit3->text()};
        masked = proxy->Edit3->echoMode() == QLineEdit::Password;
        // keyClicks types into whatever text is there, so without clearing, the new values would
        // be mixed with the old ones. The old texts were copied into shown just before.
        for (QLineEdit* edit : {proxy->Edit1, proxy->Edit2, proxy->Edit3})
            edit->clear();
        QTest::keyClicks(proxy->Edit1, QStringLiteral("proxy.example.org:3128"));
        QTest::keyClicks(proxy->Edit2, QStringLiteral("anna"));
        QTest::keyClicks(proxy->Edit3, QStringLiteral("s3cret"));
        QTest::mouseClick(proxy->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(f.form.Button2, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{"old:1", "olduser", "oldpw"}));
    QVERIFY(masked);
    QCOMPARE(f.form.WebUpdate1.proxy.server, QStringLiteral("proxy.example.org:3128"));
    QCOMPARE(f.form.WebUpdate1.proxy.user, QStringLiteral("anna"));
    QCOMPARE(f.form.WebUpdate1.proxy.password, QStringLiteral("s3cret"));

    // Two ways to dismiss the dialog: Button2 on the first pass, Escape on the second. Both must
    // leave the values accepted with Ok above, although two of the edits were changed.
    for (const bool escape : {false, true}) {
        WhenShown<Tproxy>([&](Tproxy* proxy) {
            QTest::keyClicks(proxy->Edit1, QStringLiteral("other"));
            QTest::keyClicks(proxy->Edit3, QStringLiteral("typed"));
            if (escape)
                QTest::keyClick(proxy, Qt::Key_Escape);
            else
                QTest::mouseClick(proxy->Button2, Qt::LeftButton);
        });
        QTest::mouseClick(f.form.Button2, Qt::LeftButton);
        QCOMPARE(f.form.WebUpdate1.proxy.server, QStringLiteral("proxy.example.org:3128"));
        QCOMPARE(f.form.WebUpdate1.proxy.password, QStringLiteral("s3cret"));
    }
}

void WebUpdateFormTest::fileChoiceUntickedOrCancelled_data()
{
    QTest::addColumn<bool>("untickSecond");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("result");
    // A file not chosen becomes an empty string but keeps its place, so the list still has two
    // entries. Cancelling blanks both, even though both were ticked.
    QTest::newRow("all ticked") << false << false << QStringList{"bin/KorvaneEntry", "notes.txt"};
    QTest::newRow("the second unticked") << true << false << QStringList{"bin/KorvaneEntry", ""};
    QTest::newRow("cancelled") << false << true << QStringList{"", ""};
}

void WebUpdateFormTest::fileChoiceUntickedOrCancelled()
{
    QFETCH(bool, untickSecond);
    QFETCH(bool, cancel);
    QFETCH(QStringList, result);
    Fixture f;
    bool allTicked = false;
    WhenShown<Tselcomp>([&](Tselcomp* selection) {
        // Noted before the space key changes a tick, so it shows the state in which the dialog
        // opens.
        allTicked = selection->checklist->count() == 2 && selection->Checked(0) && selection->Checked(1);
        if (untickSecond) {
            selection->checklist->setCurrentRow(1);
            QTest::keyClick(selection->checklist, Qt::Key_Space);
        }
        QTest::mouseClick(cancel ? selection->CancelButton : selection->OkButton, Qt::LeftButton);
    });
    std::vector<std::string> files{"bin/KorvaneEntry", "notes.txt"};
    // Called directly, without a check. It returns once the dialog is closed and edits the list in
    // place.
    f.form.WebUpdate1GetFileList(files);
    QVERIFY(allTicked);
    QStringList chosen;
    for (const std::string& file : files)
        chosen.append(QString::fromStdString(file));
    QCOMPARE(chosen, result);
}

void WebUpdateFormTest::updateInstallsAndRestartNoKeepsTheProgram()
{
    Fixture f;
    DialogRecorder dialogs;
    // Given before the click on Button1, because the restart question comes up while that click is
    // still being handled.
    dialogs.Answer(core::DialogButton::No);
    f.form.show();
    WhenShown<Tselcomp>([](Tselcomp* selection) {
        selection->checklist->setCurrentRow(1);
        QTest::keyClick(selection->checklist, Qt::Key_Space);
        QTest::mouseClick(selection->OkButton, Qt::LeftButton);
    });
    QTest::mouseClick(f.form.Button1, Qt::LeftButton);

    // The file choice is not counted by the recorder; the restart question is the only message
    // box.
    QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
    QCOMPARE(dialogs.dialogs()[0].text, std::string("Shutting down application to update executable files ?"));
    QVERIFY(dialogs.dialogs()[0].type == core::DialogType::Confirmation);
    QVERIFY((dialogs.dialogs()[0].buttons == core::DialogButtons{core::DialogButton::No, core::DialogButton::Yes}));
    QVERIFY(f.form.isVisible());
    QVERIFY(!PendingRestart());
    QVERIFY(f.form.StatusBar1->currentMessage().contains(QStringLiteral("starts with the next start")));
    QCOMPARE(f.form.ProgressBar1->value(), f.form.ProgressBar1->maximum());
    // Answering No only puts off the restart: the new program is already in place under current.
    // The unticked notes.txt was not installed, and the old notes under share are untouched.
    QCOMPARE(Read(f.installation.prefix + "/current/bin/KorvaneEntry"), std::string("new program"));
    QCOMPARE(Read(f.installation.prefix + "/current/share/notes.txt"), std::string("old notes"));
    QVERIFY(!std::filesystem::exists(f.installation.prefix + "/current/notes.txt"));
    QVERIFY(f.form.Button1->isEnabled());
}

void WebUpdateFormTest::secondCheckSendsThePostFieldsOnce()
{
    // The server offers the same version as the running program, so each check ends with a message
    // and installs nothing.
    Fixture f("5.0.0.9");
    DialogRecorder dialogs;
    // Follows from the fixture's clock, 5 March 2024 at 09:07:45: day before month, and the
    // seconds dropped.
    const std::string expected = "&TIME=05/03/2024@09:07&OS=" + SystemVersionText() + "&DEV=";
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(f.form.Button1, Qt::LeftButton);
        // The same text is expected after both presses; fields appended to those of the first
        // check would appear twice on the second.
        QCOMPARE(f.form.WebUpdate1.postData, expected);
        QCOMPARE(dialogs.dialogs().size(), std::size_t(press));
        QCOMPARE(dialogs.dialogs().back().text, std::string("No new version available"));
    }
}

void WebUpdateFormTest::failureSaysUpdateDiscontinued()
{
    Fixture f;
    // The control file is still served, so the check fails on the missing signature alone.
    f.site.server.Remove(Folder + SignatureFileName);
    DialogRecorder dialogs;
    QTest::mouseClick(f.form.Button1, Qt::LeftButton);
    QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
    const std::string text = dialogs.dialogs()[0].text;
    QVERIFY2(text.find("KorvaneEntry.INF.sig cannot be fetched") != std::string::npos, text.c_str());
    // The ending is 20 characters long, the line break included. Asking for more than 20 keeps
    // substr in range and requires a reason in front of it.
    QVERIFY(text.size() > 20 && text.substr(text.size() - 20) == "\nUpdate discontinued");
    QVERIFY(f.form.StatusBar1->currentMessage().contains(QStringLiteral("cannot be fetched")));
    QVERIFY(!std::filesystem::exists(f.installation.prefix + "/versions/5.0.0.10"));
}

void WebUpdateFormTest::heldUpCheckEndsAtOnceAndInstallsNothing_data()
{
    QTest::addColumn<Stop>("stop");
    QTest::addColumn<Holdup>("holdup");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("reason");
    const QByteArray control = Folder + ControlFileName;
    const QByteArray signature = Folder + SignatureFileName;
    const QByteArray program = Folder + "bin/KorvaneEntry";
    const QString cancelled = QString::fromLatin1(CancelledText);
    // Each way of stopping has two rows, one with a trickling answer and one with a stalled one,
    // spread over the control file, the signature and the program.
    QTest::newRow("Escape while the control file trickles") << Stop::Escape << Holdup::Trickle << control << cancelled;
    QTest::newRow("Escape while a file stalls") << Stop::Escape << Holdup::Stall << program << cancelled;
    QTest::newRow("Cancel while the signature stalls")
        << Stop::CancelButton << Holdup::Stall << signature << cancelled;
    QTest::newRow("Cancel while a file trickles") << Stop::CancelButton << Holdup::Trickle << program << cancelled;
    QTest::newRow("the close box while the control file stalls")
        << Stop::CloseBox << Holdup::Stall << control << cancelled;
    QTest::newRow("the close box while a file trickles") << Stop::CloseBox << Holdup::Trickle << program << cancelled;
    // The text must agree with the limit of 3s set in the test function; change both together.
    QTest::newRow("the time limit while the control file stalls")
        << Stop::TimeLimit << Holdup::Stall << control << QStringLiteral("within 3 seconds");
    QTest::newRow("the time limit while a file trickles")
        << Stop::TimeLimit << Holdup::Trickle << program << QStringLiteral("within 3 seconds");
}

void WebUpdateFormTest::heldUpCheckEndsAtOnceAndInstallsNothing()
{
    QFETCH(Stop, stop);
    QFETCH(Holdup, holdup);
    QFETCH(QByteArray, path);
    QFETCH(QString, reason);
    Fixture f;
    // Longer than the test's time limit, short enough for a check that
    // cannot be stopped to end anyway.
    if (holdup == Holdup::Trickle)
        f.site.server.Trickle(path, 10s);
    else
        f.site.server.Stall(path);
    // Well below the 10s of a trickled answer, so the limit strikes while the answer is still
    // under way.
    if (stop == Stop::TimeLimit)
        f.form.WebUpdate1.http().timeLimit = 3s;
    const auto before = Snapshot(f.installation.prefix);
    DialogRecorder dialogs;
    // Needed for the close box, since windowHandle() is null until the widget has a native window,
    // and for the visibility test at the end.
    f.form.show();
    // The user takes the files offered, and once the server holds the
    // request up, ends the check.
    QTimer user;
    // It keeps ticking, unlike WhenShown, because it may have two things to do in one check:
    // accept the file choice, then stop the download.
    user.setInterval(10);
    bool ended = false;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* selection = dynamic_cast<Tselcomp*>(QApplication::activeModalWidget()))
            return QTest::mouseClick(selection->OkButton, Qt::LeftButton);
        // Waiting for the request to reach the server makes sure the check is stopped during the
        // holdup named by the row, not earlier. With the time limit the user does nothing.
        if (ended || f.site.server.CountRequests(path) == 0 || stop == Stop::TimeLimit)
            return;
        // Set before acting, so that a tick arriving while the key or click is being handled does
        // not stop the check twice.
        ended = true;
        if (stop == Stop::Escape)
            QTest::keyClick(&f.form, Qt::Key_Escape);
        else if (stop == Stop::CancelButton)
            QTest::mouseClick(f.form.CancelButton, Qt::LeftButton);
        else if (stop == Stop::CloseBox)
            f.form.windowHandle()->close();
    });
    user.start();
    // Returns only when the check has ended; the user timer fires from the event processing in
    // between.
    QTest::mouseClick(f.form.Button1, Qt::LeftButton);

    // Ended before the server ended its answer.
    QCOMPARE(f.site.server.CountRequests(path), 1);
    // No answer was completed, so it was the stop that ended the check and not the server.
    QCOMPARE(f.site.server.CountEndedAnswers(path), 0);
    const QString status = f.form.StatusBar1->currentMessage();
    QVERIFY2(status.contains(reason), qPrintable(status));
    if (stop == Stop::TimeLimit) {
        QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
        QVERIFY(QString::fromStdString(dialogs.dialogs()[0].text).contains(reason));
        QVERIFY(QString::fromStdString(dialogs.dialogs()[0].text).endsWith(QStringLiteral("\nUpdate discontinued")));
    } else {
        // The user knows why: the status bar says it, no message box.
        QCOMPARE(dialogs.dialogs().size(), std::size_t{0});
    }
    // Escape and Cancel end the check but leave the dialog open; only the close box also closes
    // it.
    QCOMPARE(f.form.isVisible(), stop != Stop::CloseBox);
    QVERIFY(f.form.Button1->isEnabled());
    QVERIFY(!f.form.CancelButton->isEnabled());
    // Compares the whole installation with its state before the check, so partly fetched files
    // left behind would be noticed as well.
    QVERIFY(Snapshot(f.installation.prefix) == before);
    QVERIFY(!std::filesystem::exists(f.installation.prefix + "/versions/5.0.0.10"));
    QVERIFY(!PendingRestart());
}

// Supplies main(). The .moc include after it is needed because the class with Q_OBJECT is declared
// in this .cpp file.
QTEST_MAIN(WebUpdateFormTest)
#include "web_update_form_test.moc"
