#include "entry/update/http_fetch.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace entry::update {
namespace {

constexpr int TransferTimeoutMs = 60000;

struct LaterDelete {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QNetworkRequest Request(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// Waits for reply; sink (when given) receives the body.
FetchResult Finish(QNetworkReply* started, QIODevice* sink, qint64 maxBytes,
                   const std::function<void(qint64)>& progress)
{
    const std::unique_ptr<QNetworkReply, LaterDelete> reply(started);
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
    if (sink)
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (sink && reply->error() == QNetworkReply::NoError)
        take();

    FetchResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!failure.empty())
        result.error = failure;
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString().toStdString();
    else if (status < 200 || status > 299)
        result.error = "The server answered " + std::to_string(status) + ".";
    else
        result.ok = true;
    return result;
}

}  // namespace

FetchResult Fetch(QNetworkAccessManager& network, const QUrl& url, QIODevice& sink, qint64 maxBytes,
                  const std::function<void(qint64)>& progress)
{
    return Finish(network.get(Request(url)), &sink, maxBytes, progress);
}

FetchResult Post(QNetworkAccessManager& network, const QUrl& url, const QByteArray& data)
{
    QNetworkRequest request = Request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return Finish(network.post(request, data), nullptr, 0, {});
}

std::string ShownAddress(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

}  // namespace entry::update
