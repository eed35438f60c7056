#pragma once
// KorvaneEntry's updater, without a window: fetches the signed control file
// of the update server, compares its version with the program's, lets the
// user choose the files, downloads and verifies them, installs the new
// version beside the running one and offers to restart. Its window (the
// update dialog) answers its events.
//
// Protocol: GET <UpdateAddress> + ControlFilePath and the same + ".sig"; each
// file of the control file from <UpdateAddress> + ControlFolderPath + "/" +
// its name. Nothing is installed unless the signature of the control file
// verifies with the installation's public key and each chosen file has the
// size and SHA-256 the control file names. Downloads go to a private
// temporary folder; nothing downloaded runs before it is verified and made
// current. Every status is logged in WUPDATE.LOG; the proxy password never
// is.

#include "entry/update/http_fetch.h"
#include "entry/update/installation.h"
#include "entry/update/update_settings.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace entry::update {

inline constexpr char ControlFolderPath[] = "/Software/Update/KorvaneEntry";
inline constexpr char ControlFilePath[] = "/Software/Update/KorvaneEntry/KorvaneEntry.INF";
inline constexpr char UpdateLogName[] = "WUPDATE.LOG";
inline constexpr char CancelledText[] = "The update was cancelled; nothing was installed.";

// The status codes of OnStatus.
enum UpdateStatus : int {
    StatusInfo = 1,           // a step of the update
    StatusDiscontinued = 2,   // the update stopped; nothing was installed
    StatusCheckOnly = 3,      // a newer version exists, this installation is only checked
    StatusNoNewVersion = 4,   // the program is up to date
    StatusNothingChosen = 5,  // no file was chosen; nothing was installed
    StatusInstalled = 6,      // the new version is installed and current
};

// The proxy for this run: server "host:port" (empty: the system's
// settings), user and password. Kept in memory only.
struct ProxySettings {
    QString server;
    QString user;
    QString password;
};

class WebUpdate {
public:
    WebUpdate();

    // The installation's settings; the dialog reads them before each check.
    UpdateSettings settings;
    // Where the new version goes: by default the running program's installation.
    Installation installation;
    std::function<QDateTime()> clock;
    // By default WUPDATE.LOG in the user data folder, beside the crash
    // reports; empty: no log.
    std::string logFile;
    // Sent to the post address after an install.
    std::string postData;
    ProxySettings proxy;

    // The events. OnGetFileList receives the names of the new version's files
    // and replaces each that is not to be installed by an empty entry;
    // OnAppRestart decides whether the program ends and restarts; after a
    // yes, OnAppDoClose.
    std::function<void(const std::string& text, int code)> OnStatus;
    std::function<void(const std::string& file, qint64 size, qint64 position)> OnFileProgress;
    std::function<void(std::vector<std::string>& files)> OnGetFileList;
    std::function<void(bool& allow)> OnAppRestart;
    std::function<void()> OnAppDoClose;

    // Runs one check and, when a newer version is there, its update. Answers
    // the outcome: one of the codes above but StatusInfo, which answers a
    // call made while a run is going on.
    int DoUpdate();
    // Ends the run under way at once: its request is aborted, nothing is
    // installed, no restart is offered, and the run ends with
    // StatusDiscontinued and CancelledText. Once the new version is
    // installed, a Cancel only ends the sending of the update information:
    // the run still ends with StatusInstalled and offers the restart.
    void Cancel();

    bool Busy() const { return busy_; }
    QNetworkAccessManager& network() { return network_; }
    // Its time limit is that of each request.
    HttpClient& http() { return http_; }

private:
    class Run;

    QNetworkAccessManager network_;
    HttpClient http_{network_};
    bool busy_ = false;
};

// The proxy of server "host:port"; false, with the reason in error, when
// server is not of that form.
bool ParseProxyServer(const QString& server, QString& host, quint16& port, std::string& error);

}  // namespace entry::update
