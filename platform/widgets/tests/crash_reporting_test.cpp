// Errors at the event boundary: an exception thrown by an event handler is
// written to the crash log and shown, and the program goes on.

#include "platform/widgets/crash_reporting.h"

#include "core/messages.h"
#include "platform/crash_report.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

struct ShownDialogs {
    std::vector<std::string> texts;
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
        if (event->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(event);
    }
};

}  // namespace

class CrashReportingTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
        platform::ConfigureCrashReports({"KorvaneEntry", "5.0.0 Beta,  Build:1", "", {}});
    }
    void exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn_data();
    void exceptionInAnEventHandlerIsReportedAndTheProgramGoesOn();
    void reportErrorWritesAndShowsTheUsersText();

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
    QCoreApplication::postEvent(&thrower, new QEvent(static_cast<QEvent::Type>(eventType)));
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);

    QCOMPARE(dialogs.texts.size(), std::size_t{1});
    const QString shown = QString::fromStdString(dialogs.texts.front());
    QVERIFY(shown.contains(QString::fromStdString(platform::CrashLogPath())));
    QVERIFY(shown.contains(message));
    QFile log(QString::fromStdString(platform::CrashLogPath()));
    QVERIFY(log.open(QIODevice::ReadOnly));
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

int main(int argc, char* argv[])
{
    platform::ReportingApplication app(argc, argv);
    CrashReportingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "crash_reporting_test.moc"
