/*
 * Brings exceptions and fatal signals to the user as an error dialog. An exception that leaves an
 * event handler goes from notify to ReportError, which writes the report and then shows the text
 * written. For signals the program names itself as the program to start, with one agreed argument,
 * and the new process shows the last report from the log.
 */
#include "platform/widgets/crash_reporting.h"

#include "core/messages.h"
#include "core/version_strings.h"
#include "platform/crash_report.h"

#include <exception>

namespace platform {
namespace {

void ShowReport(const std::string& report)
{
    const std::string path = CrashLogPath();
    std::string text = "An error occurred. A report was written";
    text += path.empty() ? std::string(".") : " to " + path + ".";
    text += "\n\n" + report;
    core::ShowMessageDialog(text, core::DialogType::Error, {core::DialogButton::OK});
}

}  // namespace

ReportingApplication::ReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ReportingApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // what() is valid only while error lives, so the report is made inside the handler.
        ReportError(error.what());
    } catch (...) {
        ReportError("Unknown exception");
    }
    // The event counts as not handled, and the event loop goes on.
    return false;
}

void ReportError(std::string_view message)
{
    try {
        ShowReport(WriteCrashReport(message));
    } catch (...) {
        // A failure while reporting must not take the program down with it;
        // the report went to standard error already if it got that far.
    }
}

int ShowLastCrashReport()
{
    const std::string report = LastCrashReport();
    if (report.empty())
        return 1;
    ShowReport(report);
    return 0;
}

namespace {
constexpr char ShowCrashReportArgument[] = "--show-crash-report";
}  // namespace

void ConfigureProgramCrashReports(const std::string& program)
{
    core::SetVersionStrings();
    CrashReportSetup setup;
    setup.program = program;
    setup.version = core::VersionText + " Beta,  Build:" + core::BuildText;
    setup.dialogProgram = QCoreApplication::applicationFilePath().toStdString();
    setup.dialogArguments = {ShowCrashReportArgument};
    ConfigureCrashReports(setup);
}

bool StartedToShowCrashReport()
{
    // mid(1) drops the program's name. The argument must stand alone: with a second one beside it
    // the answer is false.
    return QCoreApplication::arguments().mid(1) == QStringList{QString::fromLatin1(ShowCrashReportArgument)};
}

}  // namespace platform
