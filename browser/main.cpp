// KorvaneEntryBrowser: browses the image tree of KorvaneEntry's current job;
// a picture moved, copied or renamed below the images folder takes its
// workbook rows along, and the workbook is saved.

#include "browser/startup/browser_session.h"
#include "browser/startup/suite_setup.h"
#include "browser/suite/suite_modes.h"
#include "browser/ui/about_box.h"
#include "browser/ui/browser_main_window.h"
#include "core/suite_records.h"
#include "core/suite_startup.h"
#include "entry/images/picture_steps.h"
#include "entry/images/trash.h"
#include "platform/crash_report.h"
#include "platform/registry.h"
#include "platform/run_program.h"
#include "platform/user_data_folder.h"
#include "platform/widgets/crash_reporting.h"
#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/termination_signals.h"
#include "platform/widgets/window_trace.h"

#include <string>
#include <vector>

namespace {

constexpr char ProgramName[] = "KorvaneEntryBrowser";

}  // namespace

int main(int argc, char* argv[])
{
    core::StartSuiteModules();
    // The application first: the set-up may already show messages.
    platform::ReportingApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    const platform::MessageDialogs dialogs(QString::fromLatin1(ProgramName));
    platform::SetProcessEventsHook([] { QCoreApplication::processEvents(); });
    // SIGTERM and SIGINT end the program as its Exit does, whatever is open.
    platform::HandleTerminationSignals(app);
    platform::TraceWindowsWhenAsked(app);
    platform::ConfigureProgramCrashReports(ProgramName);
    if (platform::StartedToShowCrashReport())
        return platform::ShowLastCrashReport();
    platform::InstallFatalSignalHandlers();

    browser::InstallSuiteModes();
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    browser::RunSuiteSetup(argc > 0 ? argv[0] : ProgramName, user);

    // What a kill left of a move to the trash goes before anything else
    // moves there.
    entry::StartDesktopTrash(platform::CreateUserDataFolder(), entry::PictureLog());
    // The forms in the program's order: the main window (which reads the
    // settings), the about box; the workbook form is the session's.
    entry::DesktopTrash trash;
    browser::BrowserSession session(user, machine, trash, core::ProjectPara);
    const std::vector<std::string> arguments(argv, argv + argc);
    browser::BrowserMainWindow window(session, trash, arguments);
    browser::TAboutBox about(&window.Window());
    window.SetAboutBox(&about);
    window.Window().show();
    window.OpenExcel1();
    // Closing the window saves a modified workbook.
    return platform::RunMainLoop([&window] { window.Window().close(); });
}
