/*
 * Runs one update from the check to the offer of a restart. DoUpdate turns away a second run and
 * hands over to Run::Go, which works on the public fields of WebUpdate and reports through its
 * callbacks. Go keeps a fixed order: settings, proxy, control file and signature, version
 * comparison, choice of files, downloads with their checks, installation, post, restart. A failure
 * up to and including the installation leaves through Fail; afterwards the result stays
 * StatusInstalled, whatever becomes of the post.
 */
#include "entry/update/web_update.h"

#include "core/version_strings.h"
#include "entry/update/control_file.h"
#include "entry/update/http_fetch.h"
#include "entry/update/restart_request.h"
#include "entry/update/signature.h"
#include "platform/user_data_folder.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

namespace entry::update {
namespace {

// Both files are held in memory before the signature can be checked, so their size is bounded: 1
// << 20 is 1,048,576 bytes.
constexpr qint64 MaxControlFileBytes = 1 << 20;
constexpr qint64 MaxSignatureBytes = 4096;

// The proxy of the system's settings (the proxy variables of the
// environment), for a run without a proxy server of its own.
class SystemProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

UpdateVersion InstalledVersion()
{
    UpdateVersion version{};
    core::GetFileVersion(version[0], version[1], version[2], version[3]);
    return version;
}

// An http or https address with a host, without a trailing "/"; invalid
// otherwise.
QUrl ServerAddress(const std::string& text)
{
    QString address = QString::fromStdString(text).trimmed();
    // Below puts a "/" before each part, so one left here would be doubled.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    QUrl url(address, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() && !url.hasQuery() && !url.hasFragment() ? url : QUrl();
}

// base + path, each part of path percent-encoded.
QUrl Below(const QUrl& base, const QString& path)
{
    QString encoded;
    // Encoding part by part keeps "/" as the separator, while a "?" or "#" in a name stays in the
    // path. Base path "/a" and "b c/d" give "/a/b%20c/d". A leading "/" in path would add an empty
    // part, hence the callers' mid(1).
    for (const QString& part : path.split(QLatin1Char('/')))
        encoded += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(part));
    QUrl url = base;
    url.setPath(base.path(QUrl::FullyEncoded) + encoded, QUrl::StrictMode);
    return url;
}

}  // namespace

bool ParseProxyServer(const QString& server, QString& host, quint16& port, std::string& error)
{
    const QString text = server.trimmed();
    // The last colon separates the port, so an IPv6 host in brackets works: "[::1]:8080" gives
    // host "::1" and port 8080. A colon at position 0, or none at all, makes ok false.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = colon > 0;
    const uint number = ok ? text.mid(colon + 1).toUInt(&ok) : 0;
    host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    for (const QChar c : host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@'))
            ok = false;
    }
    // toUInt accepts numbers beyond 16 bits, such as 70000, so the range is checked before the
    // cast to quint16. By now host has been written even on failure; port is set only on success.
    if (!ok || host.isEmpty() || number == 0 || number > 65535) {
        error = "The proxy server \"" + text.toStdString() + "\" is not of the form host:port.";
        return false;
    }
    port = quint16(number);
    return true;
}

// One check-and-update of the component.
class WebUpdate::Run {
public:
    explicit Run(WebUpdate& owner) : u_(owner) {}
    int Go();

private:
    void Status(const std::string& text, int code);
    void Log(const std::string& text);
    // A failure after a cancel is the cancel's.
    int Fail(const std::string& reason)
    {
        Status(u_.http_.Stopped() ? CancelledText : reason, StatusDiscontinued);
        return StatusDiscontinued;
    }
    bool UseProxy(std::string& error);
    bool FetchSmall(const QUrl& url, qint64 maxBytes, QByteArray& bytes, std::string& error);
    std::vector<const ControlEntry*> ChooseFiles(const ControlFile& control);
    void PostUpdateInformation();

    WebUpdate& u_;
};

void WebUpdate::Run::Log(const std::string& text)
{
    if (u_.logFile.empty())
        return;
    const QDateTime now = u_.clock ? u_.clock() : QDateTime::currentDateTime();
    platform::CreateUserDataFolder();
    platform::AppendLogLine(u_.logFile,
                            now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")).toStdString() + text + "\n");
}

void WebUpdate::Run::Status(const std::string& text, int code)
{
    Log("[" + std::to_string(code) + "] " + text);
    if (u_.OnStatus)
        u_.OnStatus(text, code);
}

bool WebUpdate::Run::UseProxy(std::string& error)
{
    if (u_.proxy.server.trimmed().isEmpty()) {
        // The manager takes ownership of the factory. It is set on each such run, so a proxy given
        // for an earlier run does not linger.
        u_.network_.setProxyFactory(new SystemProxies);
        Log("Proxy: the system's settings");
        return true;
    }
    QString host;
    quint16 port = 0;
    if (!ParseProxyServer(u_.proxy.server, host, port, error))
        return false;
    u_.network_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port, u_.proxy.user, u_.proxy.password));
    Log("Proxy: " + host.toStdString() + ":" + std::to_string(port) +
        (u_.proxy.user.isEmpty() ? std::string() : ", user " + u_.proxy.user.toStdString()));
    return true;
}

bool WebUpdate::Run::FetchSmall(const QUrl& url, qint64 maxBytes, QByteArray& bytes, std::string& error)
{
    Log("GET " + ShownAddress(url));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const FetchResult result = u_.http_.Fetch(url, buffer, maxBytes);
    error = result.error;
    return result.ok;
}

std::vector<const ControlEntry*> WebUpdate::Run::ChooseFiles(const ControlFile& control)
{
    std::vector<std::string> names;
    for (const ControlEntry& entry : control.files)
        names.push_back(entry.name);
    if (u_.OnGetFileList)
        u_.OnGetFileList(names);
    // The pointers refer into control.files, so control must outlive them.
    std::vector<const ControlEntry*> chosen;
    // Matched by position, so a handler must blank a name, not erase it. From a, b, c the list a,
    // "", c chooses a and c, but the list a, c chooses only a, as c then stands in b's place.
    // Without a handler every file is chosen.
    for (std::size_t i = 0; i < control.files.size() && i < names.size(); ++i) {
        if (names[i] == control.files[i].name)
            chosen.push_back(&control.files[i]);
    }
    return chosen;
}

void WebUpdate::Run::PostUpdateInformation()
{
    if (u_.settings.postAddress.empty())
        return;
    const QUrl url = ServerAddress(u_.settings.postAddress);
    if (url.isEmpty()) {
        Status("The post address " + u_.settings.postAddress + " is not an http or https address; nothing was sent.",
               StatusInfo);
        return;
    }
    Log("POST " + ShownAddress(url));
    const FetchResult result = u_.http_.Post(url, QByteArray::fromStdString(u_.postData));
    // Reported as StatusInfo, not through Fail, which would answer StatusDiscontinued although the
    // version is already installed.
    Status(result.ok ? "The update information was sent."
                     : "The update information could not be sent: " + result.error,
           StatusInfo);
}

int WebUpdate::Run::Go()
{
    const UpdateSettings& settings = u_.settings;
    if (settings.address.empty() || settings.publicKey.empty())
        return Fail("Updates are not configured for this installation (machine settings Config\\UpdateAddress "
                    "and Config\\UpdatePublicKey).");
    const std::optional<std::string> publicKey = DecodeBase64(settings.publicKey);
    if (!publicKey || publicKey->size() != 32)
        return Fail("The update key of this installation (Config\\UpdatePublicKey) is not an Ed25519 public key.");
    const QUrl server = ServerAddress(settings.address);
    if (server.isEmpty())
        return Fail("The update address " + settings.address + " is not an http or https address.");
    std::string error;
    if (!UseProxy(error))
        return Fail(error);

    Status("Connecting to " + ShownAddress(server), StatusInfo);
    const QUrl controlUrl = Below(server, QString::fromLatin1(ControlFilePath).mid(1));
    QByteArray controlBytes;
    QByteArray signatureBytes;
    if (!FetchSmall(controlUrl, MaxControlFileBytes, controlBytes, error))
        return Fail("The control file " + ShownAddress(controlUrl) + " cannot be fetched: " + error);
    const QUrl signatureUrl = Below(server, QString::fromLatin1(ControlFilePath).mid(1) + QStringLiteral(".sig"));
    if (!FetchSmall(signatureUrl, MaxSignatureBytes, signatureBytes, error))
        return Fail("The signature " + ShownAddress(signatureUrl) + " cannot be fetched: " + error);
    const std::optional<std::string> signature = DecodeBase64(signatureBytes.toStdString());
    // Verified over the raw bytes as received, before ParseControlFile sees them; the offered
    // version and the names, sizes and hashes used below all come from this verified text.
    if (!signature || !VerifyEd25519(*publicKey, controlBytes.toStdString(), *signature))
        return Fail("The signature of the control file does not verify with the update key of this installation.");
    const std::optional<ControlFile> control = ParseControlFile(controlBytes.toStdString(), error);
    if (!control)
        return Fail(error);

    const std::string offered = VersionName(control->version);
    const std::string installed = VersionName(InstalledVersion());
    if (!IsNewer(control->version, InstalledVersion())) {
        Status("No new version available (installed " + installed + ", offered " + offered + ").",
               StatusNoNewVersion);
        return StatusNoNewVersion;
    }
    if (!u_.installation.updatable) {
        Status("Version " + offered + " is available (installed " + installed + "). " + u_.installation.reason +
                   " Nothing was installed.",
               StatusCheckOnly);
        return StatusCheckOnly;
    }
    const std::vector<const ControlEntry*> chosen = ChooseFiles(*control);
    if (chosen.empty()) {
        Status("No file was chosen; nothing was installed.", StatusNothingChosen);
        return StatusNothingChosen;
    }

    // Removed with its contents when Go returns, on failure as well, so InstallVersion has to be
    // done with the staged files by then.
    const QTemporaryDir downloads;
    if (!downloads.isValid())
        return Fail("No temporary folder for the downloads: " + downloads.errorString().toStdString());
    std::vector<StagedFile> staged;
    for (const ControlEntry* entry : chosen) {
        const std::string name = entry->name;
        // Downloads are named 0, 1, 2 and so on by the number staged so far, so a name with
        // subfolders needs no folders here and two files cannot collide.
        const std::string path = downloads.filePath(QString::number(staged.size())).toStdString();
        const QUrl url = Below(server, QString::fromLatin1(ControlFolderPath).mid(1) + QLatin1Char('/') +
                                           QString::fromStdString(name));
        Status("Downloading " + name, StatusInfo);
        Log("GET " + ShownAddress(url));
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly))
            return Fail("The download of " + name + " cannot be stored: " + file.errorString().toStdString());
        const qint64 size = qint64(entry->size);
        // The stated size is also the upper limit of the fetch; a shorter answer is caught by the
        // size check below.
        const FetchResult result = u_.http_.Fetch(url, file, size, [&](qint64 position) {
            if (u_.OnFileProgress)
                u_.OnFileProgress(name, size, position);
        });
        // Closing flushes buffered data; the size and hash checks look at the file on disk and
        // could otherwise miss its tail.
        file.close();
        if (!result.ok)
            return Fail(name + " cannot be downloaded: " + result.error);
        if (file.size() != size)
            return Fail(name + " is incomplete: " + std::to_string(file.size()) + " of " + std::to_string(size) +
                        " bytes.");
        if (FileSha256(path) != entry->sha256)
            return Fail(name + " is not the file the control file names (its SHA-256 differs).");
        staged.push_back({name, path, entry->executable});
    }

    // A Cancel that comes after the last fetch has returned, for instance from a handler, has no
    // request left to fail, so the stop is looked up once more before anything is installed.
    if (u_.http_.Stopped())
        return Fail(CancelledText);
    Status("Installing version " + offered, StatusInfo);
    error = InstallVersion(u_.installation, offered, staged);
    if (!error.empty())
        return Fail("Version " + offered + " cannot be installed: " + error);
    Status("Version " + offered + " is installed in " + u_.installation.prefix + "/versions/" + offered +
               " and starts with the next start of KorvaneEntry.",
           StatusInstalled);
    // A Cancel from here on only stops the report: the new version is
    // installed, so the restart is offered all the same.
    PostUpdateInformation();

    bool allow = false;
    if (u_.OnAppRestart)
        u_.OnAppRestart(allow);
    if (allow) {
        SetPendingRestart(CurrentProgram(u_.installation));
        Log("Restart: " + CurrentProgram(u_.installation));
        if (u_.OnAppDoClose)
            u_.OnAppDoClose();
    }
    return StatusInstalled;
}

// An empty user data folder leaves logFile empty, which turns logging off; joining it anyway would
// give "/WUPDATE.LOG" in the root folder.
WebUpdate::WebUpdate()
    : installation(RunningInstallation()),
      clock([] { return QDateTime::currentDateTime(); }),
      logFile(platform::UserDataFolder().empty() ? std::string()
                                                 : platform::UserDataFolder() + "/" + UpdateLogName)
{
}

int WebUpdate::DoUpdate()
{
    // A handler can call DoUpdate again while Go is still on the stack; the flag turns that call
    // away.
    if (busy_)
        return StatusInfo;
    // Clears the flag on every way out, an exception included; otherwise later calls would all be
    // turned away.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    // Lifts the stop of an earlier Cancel; with it still set, Fail would report each failure as a
    // cancel.
    http_.Resume();
    return Run(*this).Go();
}

void WebUpdate::Cancel()
{
    // The stop only reaches the client; Go notices it at its next failure or at its check before
    // the installation.
    if (busy_)
        http_.Stop();
}

}  // namespace entry::update
