// The program's forms together, on a settings store of their own: the input
// mask's Error Log button writes a crash report on request, and data entry on
// a suite without parameter folder is refused before the mask is shown.

#include "entry/app/entry_forms.h"

#include "core/tests/dialog_recorder.h"
#include "core/tests/test_support.h"
#include "platform/crash_report.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// An empty settings store and user data folder for the lifetime of a test.
class OwnFolders {
public:
    OwnFolders()
    {
        registry_ = qgetenv("KORVANE_REGISTRY_DIR");
        dataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("KORVANE_REGISTRY_DIR", dir_.filePath(QStringLiteral("registry")).toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }
    ~OwnFolders()
    {
        qputenv("KORVANE_REGISTRY_DIR", registry_);
        qputenv("XDG_DATA_HOME", dataHome_);
    }
    std::string path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

private:
    QTemporaryDir dir_;
    QByteArray registry_;
    QByteArray dataHome_;
};

}  // namespace

class EntryFormsTest : public QObject {
    Q_OBJECT
private slots:
    void errorLogButtonWritesAReport();
    void dataEntryWithoutParameterFolderShowsNoMask();
};

void EntryFormsTest::errorLogButtonWritesAReport()
{
    OwnFolders folders;
    platform::ConfigureCrashReports({"KorvaneEntry", "5.0.0 Beta,  Build:1", "", {}});
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    entry::EntryForms forms(defs, user, machine, QLocale::English);

    auto* errorLog = qobject_cast<QPushButton*>(forms.mask.Control("Eureka"));
    QVERIFY(errorLog);
    errorLog->click();
    QVERIFY(QString::fromStdString(platform::LastCrashReport()).contains(QStringLiteral("Message: User generated error!\n")));
    QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
    QCOMPARE(dialogs.dialogs().front().type, core::DialogType::Error);
}

void EntryFormsTest::dataEntryWithoutParameterFolderShowsNoMask()
{
    OwnFolders folders;
    testing_support::DialogRecorder dialogs;
    entry::EnterKorvaneDefs defs;
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    entry::EntryForms forms(defs, user, machine, QLocale::English);
    QVERIFY(dialogs.dialogs().empty());  // nothing to complain about before data entry is asked for

    // A job whose workbook exists, so no workbook dialog comes first.
    defs.jobs.CurrentJob.ExcelFileName = folders.path("job.xls");
    testing_support::WriteFile(defs.jobs.CurrentJob.ExcelFileName, "x");
    bool maskShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (forms.mask.isVisible()) {
            maskShown = true;
            qobject_cast<QPushButton*>(forms.mask.Control("ExitButton"))->click();
        }
    });
    watch.start(20);
    forms.window.action(QStringLiteral("DataEntry1"))->trigger();
    QVERIFY(!maskShown);
    QCOMPARE(dialogs.dialogs().size(), std::size_t{1});
    QVERIFY(dialogs.dialogs().front().text.starts_with("KorvaneEntry is not configured"));
}

QTEST_MAIN(EntryFormsTest)
#include "entry_forms_test.moc"
