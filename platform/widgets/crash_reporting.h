#pragma once
// The Qt side of the crash reports (platform/crash_report.h): an application
// object at whose event boundary every exception is caught and reported, and
// the dialog that shows a report.

#include <QApplication>
#include <string>
#include <string_view>

namespace platform {

// Catches every exception that leaves an event handler: the report is
// written to the crash log and shown, and the program goes on.
class ReportingApplication : public QApplication {
public:
    ReportingApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Writes a report of message and shows it in an error dialog (through the
// core's dialog sink) with the log's path.
void ReportError(std::string_view message);

// Shows the last report of the crash log in an error dialog; used by the
// process that the signal path starts. Answers the program's exit code.
int ShowLastCrashReport();

// Sets up the crash reports of one of the suite's programs with the suite's
// version. After a fatal signal the program is started again with the one
// argument that makes it show the report it wrote (no window can be shown
// from a signal handler): StartedToShowCrashReport() then answers true.
// Call with the application object in place.
void ConfigureProgramCrashReports(const std::string& program);
bool StartedToShowCrashReport();

}  // namespace platform
