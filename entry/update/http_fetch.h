#pragma once
// The HTTP requests of the updater, each waited for in a local event loop so
// the windows stay live meanwhile. Certificate errors are never ignored: a
// server whose certificate does not verify fails like any other. A request
// that receives nothing for a minute fails, and so does one that is not
// complete within its time limit, however slowly the server keeps sending.
// A redirect is followed only to an http or https address, and from https
// only to https.
// Stop ends the request under way at once (the update dialog's Cancel).

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <string>

class QIODevice;
class QNetworkReply;

namespace entry::update {

struct FetchResult {
    bool ok = false;
    std::string error;  // why it failed
};

class HttpClient {
public:
    explicit HttpClient(QNetworkAccessManager& network) : network_(network) {}

    // The longest one request may take from its start to its last byte.
    std::chrono::milliseconds timeLimit = std::chrono::minutes(10);
    // The longest a request may wait without a byte from the server, or
    // without sending one to it.
    std::chrono::milliseconds silenceLimit = std::chrono::minutes(1);

    // GET url into sink; a body of more than maxBytes fails. progress gets
    // the bytes received so far.
    FetchResult Fetch(const QUrl& url, QIODevice& sink, qint64 maxBytes,
                      const std::function<void(qint64 received)>& progress = {});
    // POST data (a form body) to url; the answer is not read.
    FetchResult Post(const QUrl& url, const QByteArray& data);

    // Aborts the request under way and fails every later one, until Resume.
    void Stop();
    void Resume() { stopped_ = false; }
    bool Stopped() const { return stopped_; }

private:
    FetchResult Finish(QNetworkReply* started, QIODevice* sink, qint64 maxBytes,
                       const std::function<void(qint64)>& progress);

    QNetworkAccessManager& network_;
    QPointer<QNetworkReply> current_;
    bool stopped_ = false;
};

// The address as it may appear in a log or a message: without user name and
// password.
std::string ShownAddress(const QUrl& url);

}  // namespace entry::update
