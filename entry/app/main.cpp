// KorvaneEntry: describes pictures cut from scanned plates in an input mask,
// moves them into the image tree and records them in the job's workbook.

#include "core/messages.h"
#include "core/suite_startup.h"
#include "entry/app/entry_forms.h"
#include "entry/app/single_instance.h"
#include "entry/images/picture_steps.h"
#include "entry/images/trash.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/session/exit_writes.h"
#include "entry/update/restart_request.h"
#include "platform/crash_report.h"
#include "platform/registry.h"
#include "platform/run_program.h"
#include "platform/user_data_folder.h"
#include "platform/widgets/crash_reporting.h"
#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/termination_signals.h"
#include "platform/widgets/window_trace.h"

#include <memory>

namespace {

constexpr char ProgramName[] = "KorvaneEntry";

}  // namespace

int main(int argc, char* argv[])
{
    core::StartSuiteModules();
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

    // Taken before any form exists, so that two quick starts cannot both run.
    auto guard = std::make_unique<entry::SingleInstanceGuard>();
    if (!guard->StartupAllowed(QCoreApplication::arguments().mid(1))) {
        core::ShowMessageDialog(entry::OnlyOneInstanceText, core::DialogType::Warning, {core::DialogButton::OK});
        return 0;
    }

    // What a kill left of a move to the trash goes before anything else
    // moves there.
    entry::StartDesktopTrash(platform::CreateUserDataFolder(), entry::PictureLog());
    entry::EnterKorvaneDefs& defs = entry::Defs();
    platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
    platform::Registry machine(platform::RootKey::HKEY_LOCAL_MACHINE);
    int exitCode = 0;
    {
        entry::EntryForms forms(defs, user, machine);
        if (forms.StartFailed())
            return 1;
        // With the forms, data entry is left first as its Exit button does,
        // so the open workbook is saved too; then the main window closes,
        // which writes the settings.
        platform::HandleTerminationSignals(app, [&forms] { forms.LeaveDataEntry(); });
        forms.window.show();
        exitCode = platform::RunMainLoop([&forms] { forms.window.close(); });
        platform::HandleTerminationSignals(app);
    }
    entry::RunExitWrites(entry::WritesAfterLoop(defs, user));
    // After an update the user chose to restart: the new version starts once
    // this one no longer holds the single-instance guard.
    if (const auto& program = entry::update::PendingRestart()) {
        guard.reset();
        platform::RunProgram(*program, "", {});
    }
    return exitCode;
}
