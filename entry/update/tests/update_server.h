#pragma once
// Test fixtures of the updater: an HTTP server on 127.0.0.1 (port chosen by
// the system) that serves fixed answers and records the requests, optionally
// as a proxy that wants Basic authorization or over TLS with a given
// certificate, or that answers a path slowly or never (for a bounded time); Ed25519 and TLS keys made at run time; a versioned
// installation in a temporary folder and a snapshot of a folder tree.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace update_testing {

struct ReceivedRequest {
    QByteArray method;
    QByteArray target;                    // as sent: a path, or a whole URL through a proxy
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

class UpdateServer : public QObject {
public:
    // Plain HTTP; with a certificate and key, HTTPS.
    UpdateServer();
    UpdateServer(const QSslCertificate& certificate, const QSslKey& key);
    ~UpdateServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" (https for a TLS server).
    std::string address() const;

    // Answers GET path with body (200); a path not served answers 404.
    void Serve(const QByteArray& path, const QByteArray& body);
    void Remove(const QByteArray& path);
    // Answers path with its full Content-Length but only half the body, then
    // closes the connection.
    void CutShort(const QByteArray& path);
    // Answers path one byte at a time, the bytes spread evenly over spread,
    // each well within a minute of the one before.
    void Trickle(const QByteArray& path, std::chrono::milliseconds spread);
    // Answers path one byte at a time from the first byte of its status
    // line on, a byte every interval.
    void TrickleAnswer(const QByteArray& path, std::chrono::milliseconds interval);
    // Answers path with a redirect to location.
    void Redirect(const QByteArray& path, const QByteArray& location);
    // Reads the request for path and answers nothing; the connection closes
    // after StallLimit (or with the server).
    void Stall(const QByteArray& path);
    static constexpr std::chrono::seconds StallLimit{15};
    // Answers 407 to each request without this Proxy-Authorization value.
    void RequireProxyAuthorization(const QByteArray& value);

    const QList<ReceivedRequest>& requests() const { return requests_; }
    // The requests whose path ends with suffix.
    int CountRequests(const QByteArray& suffix) const;
    // The answers to them that the server has ended: the whole answer sent,
    // or a stall ended by StallLimit.
    int CountEndedAnswers(const QByteArray& suffix) const;

private:
    class Connection;
    void Answer(QTcpSocket* socket, const ReceivedRequest& request);
    // Sends bytes one at a time, a byte every interval, then closes.
    void TrickleBytes(QTcpSocket* socket, const QByteArray& path, const QByteArray& bytes,
                      std::chrono::milliseconds interval);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QMap<QByteArray, QByteArray> files_;
    QList<QByteArray> cutShort_;
    QMap<QByteArray, std::chrono::milliseconds> trickle_;
    QMap<QByteArray, std::chrono::milliseconds> trickleAnswer_;
    QMap<QByteArray, QByteArray> redirects_;
    QList<QByteArray> stall_;
    QByteArray proxyAuthorization_;
    QList<ReceivedRequest> requests_;
    QList<QByteArray> ended_;
};

// An HTTP server on 127.0.0.1 in a thread of its own (so that it goes on
// while the test's thread waits) that answers its first request with a body
// without a length that never ends: it sends as fast as the client takes it
// until the client closes the connection, for SendLimit at most.
class EndlessServer {
public:
    EndlessServer();
    ~EndlessServer();
    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    // "http://127.0.0.1:<port>".
    std::string address() const;
    // Waits until the client has closed the connection, for limit at most;
    // true when it has.
    bool WaitForClose(std::chrono::milliseconds limit);
    static constexpr std::chrono::seconds SendLimit{30};

private:
    void Run();
    bool Stopping();

    int listener_ = -1;
    quint16 port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool closed_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// Writes a new Ed25519 private key in PEM form to path.
void WriteNewSigningKey(const std::string& path);

// A self-signed certificate for 127.0.0.1 and its key, made now.
struct SelfSigned {
    QSslCertificate certificate;
    QSslKey key;
};
SelfSigned MakeSelfSignedCertificate();

// Every entry below root: relative path -> type, mode and content (or link
// target).
std::map<std::string, std::string> Snapshot(const std::string& root);

// An installation of 5.0.0.9 in a temporary folder:
//   versions/5.0.0.9/bin/KorvaneEntry  "old program" (0755)
//   versions/5.0.0.9/share/notes.txt   "old notes"
//   current -> versions/5.0.0.9
struct TestInstallation {
    TestInstallation();
    QTemporaryDir dir;
    std::string prefix;
    std::string programFile() const { return prefix + "/versions/5.0.0.9/bin/KorvaneEntry"; }
};

}  // namespace update_testing
