#include "entry/update/http_fetch.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace entry::update {
namespace {

constexpr char RequestCancelledText[] = "The request was cancelled.";
// The most of an answer the network thread holds before we take it.
constexpr qint64 ReadBufferBytes = 64 * 1024;

struct LaterDelete {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QNetworkRequest Request(const QUrl& url)
{
    QNetworkRequest request(url);
    // Each redirect is checked in Finish before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// "a second", "2 seconds", "a minute", "10 minutes".
std::string DurationText(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    const bool inMinutes = duration >= 1min && duration % 1min == 0ms;
    const long long count = inMinutes ? duration / 1min : (duration + 999ms) / 1s;
    if (count == 1)
        return inMinutes ? "a minute" : "a second";
    return std::to_string(count) + (inMinutes ? " minutes" : " seconds");
}

// Why a redirect from from to target is not followed; empty when it is.
std::string RedirectFault(const QUrl& from, const QUrl& target)
{
    const QString scheme = target.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return "The server sent the program to an address that is not a web address: " + ShownAddress(target) + ".";
    if (from.scheme() == QLatin1String("https") && scheme == QLatin1String("http"))
        return "The server sent the program from an encrypted address to one without encryption: " +
               ShownAddress(target) + ".";
    return {};
}

}  // namespace

// Waits for reply; sink (when given) receives the body.
FetchResult HttpClient::Finish(QNetworkReply* started, QIODevice* sink, qint64 maxBytes,
                               const std::function<void(qint64)>& progress)
{
    const std::unique_ptr<QNetworkReply, LaterDelete> reply(started);
    // Qt reads the answer in a network thread of its own. With no bound on
    // what it holds for us, that thread keeps reading a server that sends
    // without end and gets to the abort of a refused answer only late, so its
    // connection stays open and the network manager's end waits 5 s for the
    // thread. Bounded, the thread stops reading once the bound is reached
    // and closes the connection as soon as the answer is aborted.
    reply->setReadBufferSize(ReadBufferBytes);
    current_ = reply.get();
    std::string failure;
    qint64 received = 0;
    const auto take = [&] {
        const QByteArray data = reply->readAll();
        if (!failure.empty() || data.isEmpty())
            return;
        received += data.size();
        if (received > maxBytes)
            failure = "The server sent more than the " + std::to_string(maxBytes) + " bytes expected.";
        else if (sink->write(data) != data.size())
            failure = "The download cannot be stored: " + sink->errorString().toStdString();
        if (!failure.empty())
            reply->abort();
        else if (progress)
            progress(received);
    };
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        failure = "The transfer did not finish within " + DurationText(timeLimit) + ".";
        reply->abort();
    });
    // Started anew whenever a byte goes either way. (Qt's own transfer
    // timeout would end the request as if it had been cancelled.) Qt tells
    // of the answer's status line and header only once they are complete,
    // so a server that sends them slowly is told that its answer did not
    // come, not that it sent nothing.
    QTimer silence;
    silence.setSingleShot(true);
    bool headComplete = false;
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        failure = headComplete ? "The server sent nothing for " + DurationText(silenceLimit) + "."
                               : "The server sent no complete answer within " + DurationText(silenceLimit) + ".";
        reply->abort();
    });
    const auto heard = [&] { silence.start(silenceLimit); };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        headComplete = true;
        heard();
    });
    // A redirect is followed only to a web address, and from https only to
    // https.
    QUrl address = reply->url();
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        failure = RedirectFault(address, target);
        if (!failure.empty())
            return reply->abort();
        address = target;
        headComplete = false;
        heard();
        emit reply->redirectAllowed();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, heard);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, heard);
    if (sink)
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        limit.start(timeLimit);
        silence.start(silenceLimit);
        loop.exec();
    }
    current_ = nullptr;
    if (sink && reply->error() == QNetworkReply::NoError)
        take();

    // Qt refuses a redirect to an address it has no protocol for before it
    // asks us, with its "Unknown protocol specified".
    const QByteArray location = reply->rawHeader("Location");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::string refusedRedirect = status >= 300 && status <= 399 && !location.isEmpty()
                                            ? RedirectFault(address, address.resolved(QUrl::fromEncoded(location)))
                                            : std::string();
    FetchResult result;
    if (stopped_)
        result.error = RequestCancelledText;
    else if (!failure.empty())
        result.error = failure;
    else if (!refusedRedirect.empty())
        result.error = refusedRedirect;
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString().toStdString();
    else if (status < 200 || status > 299)
        result.error = "The server answered " + std::to_string(status) + ".";
    else
        result.ok = true;
    return result;
}

FetchResult HttpClient::Fetch(const QUrl& url, QIODevice& sink, qint64 maxBytes,
                              const std::function<void(qint64)>& progress)
{
    if (stopped_)
        return {false, RequestCancelledText};
    return Finish(network_.get(Request(url)), &sink, maxBytes, progress);
}

FetchResult HttpClient::Post(const QUrl& url, const QByteArray& data)
{
    if (stopped_)
        return {false, RequestCancelledText};
    QNetworkRequest request = Request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return Finish(network_.post(request, data), nullptr, 0, {});
}

void HttpClient::Stop()
{
    stopped_ = true;
    if (current_)
        current_->abort();
}

std::string ShownAddress(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

}  // namespace entry::update
