#pragma once
// KorvaneEntryBrowser's main window: its menus (File: Open Excel-File,
// Return to KorvaneEntry, Exit; Help: About), caption and status bars over
// the program's session (browser_session.h). Closing it ends the program.
//
// The browsing area (the folder tree, the file lists and the preview, whose
// operations go to the session's Keep) is set with SetBrowsingArea; until it
// is, the window shows an empty area and the workbook side works alone.

#include "browser/startup/browser_session.h"
#include "browser/ui/about_box.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QAction;
class QLabel;

namespace browser {

class BrowserMainWindow : public QMainWindow {
public:
    // Created first of the program's forms: reads the settings (the
    // arguments as the program got them), sets the caption. chooser: the
    // open dialog ("Open CSV-File"); tests give their own.
    BrowserMainWindow(BrowserSession& session, const std::vector<std::string>& arguments,
                      BrowserSession::WorkbookChooser chooser = {});

    void SetAboutBox(TAboutBox* about) { about_ = about; }
    // The seam for the browsing area; the window takes it.
    void SetBrowsingArea(QWidget* area);

    // Opens the current job's workbook (asking for one when needed) and
    // shows its path in the second status bar.
    void OpenExcel1();

    QAction* openExcelAction() const { return openExcel_; }
    QAction* returnAction() const { return return_; }
    QAction* exitAction() const { return exit_; }
    QAction* aboutAction() const { return aboutAction_; }
    QLabel* statusBar1() const { return status1_; }
    QLabel* statusBar2() const { return status2_; }

    // The open dialog of the program: "Open CSV-File", Excel files first.
    std::string OpenExcelFileDialog(const std::string& folder);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ReturntoKorvaneEntry1Click();

    BrowserSession& session_;
    BrowserSession::WorkbookChooser chooser_;
    TAboutBox* about_ = nullptr;
    QAction* openExcel_ = nullptr;
    QAction* return_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QLabel* status1_ = nullptr;
    QLabel* status2_ = nullptr;
    bool returning_ = false;
};

}  // namespace browser
