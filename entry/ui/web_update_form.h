#pragma once
// "Updater for KorvaneEntry": checks the update server for a newer version,
// shows the download's progress and status, lets the user choose the files
// and the restart, and edits the proxy of this run. While a check runs, its
// Cancel (and Escape) ends it at once and the dialog says so; closing the
// window ends it the same way and then closes. The work is done by the
// windowless updater WebUpdate1 (entry/update/web_update.h), whose events
// this dialog answers.

#include "entry/update/web_update.h"
#include "platform/registry.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace entry {

class TWebUpdateForm1 : public QDialog {
public:
    // machine: the installation's settings (the update address and key are
    // read from it at each check).
    explicit TWebUpdateForm1(platform::Registry& machine, QWidget* parent = nullptr);
    ~TWebUpdateForm1() override;

    update::WebUpdate WebUpdate1;

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;
    QPushButton* Button1;  // Check for Updates
    QPushButton* Button2;  // Set proxy info
    QPushButton* Button3;  // Exit
    QPushButton* CancelButton;  // only while a check runs

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CancelButtonClick();

    void WebUpdate1Status(const std::string& text, int code);
    void WebUpdate1FileProgress(const std::string& file, qint64 size, qint64 position);
    void WebUpdate1GetFileList(std::vector<std::string>& files);
    void WebUpdate1AppRestart(bool& allow);
    void WebUpdate1AppDoClose();

protected:
    // While an update runs: Cancel.
    void reject() override;
    // While an update runs: Cancel, and the dialog closes once it has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void Retranslate();
    void SetRunning(bool running);

    platform::Registry& machine_;
    // The post data the updater starts with; each check adds its fields to it
    // anew.
    std::string basePostData_;
    int languageHook_ = 0;
    // The user ended the run under way: its end is shown in the status bar
    // alone; closeAfterRun_: the window closes when it has ended.
    bool cancelled_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace entry
