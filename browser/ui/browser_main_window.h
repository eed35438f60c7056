#pragma once
// KorvaneEntryBrowser's main window: the image browser window
// (entry/ui/browse_korvane.h) over the program's session. Its folder tree
// starts at the browser root; its operations go to the session's row
// keeping on the workbook the program holds; File has Open Excel-File,
// Return to KorvaneEntry and Exit; the texts are the program's own ("<-",
// "->", "Arbeitsplatz", menus with accelerators, the open dialog "Open
// CSV-File"). Closing it ends the program: a modified workbook is saved
// first, and a save that fails asks whether to close all the same.

#include "browser/startup/browser_session.h"
#include "browser/ui/about_box.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/ui/browse_korvane.h"
#include "platform/shell/operation_handler.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace browser {

// The window's operations: new folders as plain file operations, everything
// else through the session (checked, then the row keeper).
class SessionOperations : public platform::shell::OperationHandler {
public:
    SessionOperations(BrowserSession& session, platform::shell::OperationHandler& files)
        : session_(session), files_(files)
    {
    }
    platform::shell::OperationOutcome Perform(const platform::shell::OperationRequest& request) override;

private:
    BrowserSession& session_;
    platform::shell::OperationHandler& files_;
};

class BrowserMainWindow : public QObject {
public:
    // Created first of the program's forms: reads the settings (the
    // arguments as the program got them) and builds the window. chooser:
    // the open dialog; tests give their own.
    BrowserMainWindow(BrowserSession& session, entry::Trash& trash, const std::vector<std::string>& arguments,
                      BrowserSession::WorkbookChooser chooser = {});
    ~BrowserMainWindow() override;

    entry::TBrowseKorvane1& Window() { return *window_; }
    void SetAboutBox(TAboutBox* about);

    // Opens the current job's workbook (asking for one when needed) and
    // shows its path in the upper status line.
    void OpenExcel1();
    // The open dialog of the program: "Open CSV-File", Excel files first.
    std::string OpenExcelFileDialog(const std::string& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturntoKorvaneEntry1Click();
    void UseProgramTexts();

    BrowserSession& session_;
    BrowserSession::WorkbookChooser chooser_;
    // What the window is built on: the settings as KorvaneEntry's, the images
    // folder, the current job.
    entry::EnterKorvaneDefs defs_;
    std::unique_ptr<entry::TBrowseKorvane1> window_;
    std::unique_ptr<SessionOperations> operations_;
    bool returning_ = false;
};

}  // namespace browser
