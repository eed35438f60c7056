// Errors at the event boundary: an exception thrown by an event handler is
// written to the crash log and shown, and the program goes on. A report is
// shown readably on a 1366 x 768 screen, its stack in a scrolling area.

#include "platform/widgets/crash_reporting.h"

#include "core/messages.h"
#include "platform/crash_report.h"
#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/tests/laptop_screen.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// Checks crash reporting end to end by comparing what reaches the dialog sink, the log file and
// LastCrashReport(). Two tests capture the dialogs as text through a scoped sink, so no box opens
// and nothing blocks. The last one installs the message boxes instead and inspects them from a
// zero timer queued before the call that shows the box. All tests write to one log in a shared
// temporary directory, so a test may find earlier reports there.
struct ShownDialogs {
    std::vector<std::string> texts;
    // Declared after texts, so it is destroyed first and the lambda cannot reach a dead vector.
    // The lambda holds this, so the object must stay where it was built.
    core::ScopedDialogSink sink{[this](const std::string& text, core::DialogType type, const core::DialogButtons&) {
        texts.push_back(text);
        return type == core::DialogType::Error ? core::DialogButton::OK : core::DialogButton::Cancel;
    }};
};

class Thrower : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("cell beyond the sheet");
        // An int does not derive from std::exception, so a handler catching only that type would
        // miss it; the data row expects "Unknown exception" here.
        if (event->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(event);
    }
};

}  // namespace

class CrashReportingTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and again before each data row.
    void init()
    {
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
        platform::ConfigureCrashReports({"KorvaneEntry", "5.0.0 Beta,  Build:1", "", {}});
    }
    void exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn_data();
    void exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn();
    void reportErrorWritesAndShowsTheUsersText();
    void aReportFitsTheScreenWithItsStackInAScrollingArea();

private:
    QTemporaryDir dataHome_;
};

void CrashReportingTest::exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QString>("message");
    QTest::newRow("std::exception") << int(QEvent::User) << QStringLiteral("Message: cell beyond the sheet\n");
    QTest::newRow("anything else") << int(QEvent::User + 1) << QStringLiteral("Message: Unknown exception\n");
}

void CrashReportingTest::exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn()
{
    QFETCH(int, eventType);
    QFETCH(QString, message);
    ShownDialogs dialogs;
    Thrower thrower;
    // Posted rather than sent: the event loop delivers it, so the exception leaves event() inside
    // the application's dispatch and not in this function. The queue owns the event.
    QCoreApplication::postEvent(&thrower, new QEvent(static_cast<QEvent::Type>(eventType)));
    bool later = false;
    // Queued behind the throwing event, so it fires only if the loop goes on after the exception.
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);

    // A failed QCOMPARE returns from the test, so front() below never meets an empty vector.
    QCOMPARE(dialogs.texts.size(), std::size_t{1});
    const QString shown = QString::fromStdString(dialogs.texts.front());
    QVERIFY(shown.contains(QString::fromStdString(platform::CrashLogPath())));
    QVERIFY(shown.contains(message));
    QFile log(QString::fromStdString(platform::CrashLogPath()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Only the end is compared, because the previous row's report may stand before it. An empty
    // report would pass here, but the next check rules that out.
    QVERIFY(QString::fromUtf8(log.readAll()).endsWith(QString::fromStdString(platform::LastCrashReport())));
    QVERIFY(QString::fromStdString(platform::LastCrashReport()).contains(message));
}

void CrashReportingTest::reportErrorWritesAndShowsTheUsersText()
{
    ShownDialogs dialogs;
    platform::ReportError("User generated error!");
    QCOMPARE(dialogs.texts.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(platform::LastCrashReport()).contains(QStringLiteral("Message: User generated error!\n")));
    QCOMPARE(platform::ShowLastCrashReport(), 0);
    QCOMPARE(dialogs.texts.size(), std::size_t{2});
}

namespace {

// What the report box showed: its frame, the text of its scrolling area and
// whether that can be edited; closed with its OK button.
struct ShownReport {
    QRect frame, okButton;
    QString details;
    bool readOnly = false;
    bool scrolls = false;
};

// Call this before the code that opens the box: the timer fires in the box's own event loop, while
// the caller is blocked. shown is held by reference and must live until then.
void InspectNextBox(ShownReport& shown)
{
    QTimer::singleShot(0, [&shown] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        shown.frame = box->frameGeometry();
        if (auto* area = box->findChild<QPlainTextEdit*>(QStringLiteral("MessageDetails"))) {
            shown.details = area->toPlainText();
            shown.readOnly = area->isReadOnly();
            shown.scrolls = area->verticalScrollBar()->maximum() > 0;
        }
        auto* buttons = box->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok == nullptr) {
            // Closed before QFAIL, which only leaves the lambda; an open box would keep the caller
            // blocked.
            box->close();
            QFAIL("the report box has no OK button");
        }
        // In screen coordinates, to be compared with the screen's rectangle, and taken before the
        // click closes the box.
        shown.okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        ok->click();
    });
}

}  // namespace

void CrashReportingTest::aReportFitsTheScreenWithItsStackInAScrollingArea()
{
    const platform::MessageDialogs boxes(QStringLiteral("KorvaneEntry"));
    ShownReport own;
    InspectNextBox(own);
    platform::ReportError("User generated error!");
    QVERIFY(own.details.contains(QStringLiteral("Message: User generated error!")));
    QVERIFY(own.details.contains(QStringLiteral("Stack:")));
    QVERIFY(own.readOnly);

    // A report with a deep stack of long frames makes the box no larger than
    // the screen: the stack scrolls.
    std::vector<std::string> stack;
    // The last line starts with "frame 399" and has 310 characters, so the text exceeds the screen
    // in both directions unless it wraps or scrolls.
    for (int i = 0; i < 400; ++i)
        stack.push_back("frame " + std::to_string(i) + " " + std::string(300, 'f'));
    QFile log(QString::fromStdString(platform::CrashLogPath()));
    QVERIFY(log.open(QIODevice::Append));
    log.write(QByteArray::fromStdString(
        platform::FormatCrashReport("2024-05-01 10:00:00", "KorvaneEntry", "5.0.0", "deep", stack)));
    // Closing flushes the buffered text, so that the report is in the file when
    // ShowLastCrashReport() looks for it.
    log.close();
    ShownReport deep;
    InspectNextBox(deep);
    QCOMPARE(platform::ShowLastCrashReport(), 0);
    QVERIFY(deep.details.contains(QStringLiteral("frame 399")));
    QVERIFY(deep.scrolls);
    QVERIFY(deep.frame.height() >= own.frame.height());

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Confirms that the configured screen is in effect; on a larger one the checks below would
    // prove little.
    QCOMPARE(screen.size(), QSize(1366, 768));
    for (const ShownReport* shown : {&own, &deep}) {
        QVERIFY(screen.contains(shown->frame));
        QVERIFY(screen.contains(shown->okButton));
    }
}

int main(int argc, char* argv[])
{
    return testing_support::RunOnLaptopScreen<CrashReportingTest, platform::ReportingApplication>(argc, argv);
}

#include "crash_reporting_test.moc"
