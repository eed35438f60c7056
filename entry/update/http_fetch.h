#pragma once
// One HTTP request of the updater, waited for in a local event loop so the
// windows stay live meanwhile. Certificate errors are never ignored: a
// server whose certificate does not verify fails like any other. A request
// that receives nothing for a minute fails.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <string>

class QIODevice;

namespace entry::update {

struct FetchResult {
    bool ok = false;
    std::string error;  // why it failed
};

// GET url into sink; a body of more than maxBytes fails. progress gets the
// bytes received so far.
FetchResult Fetch(QNetworkAccessManager& network, const QUrl& url, QIODevice& sink, qint64 maxBytes,
                  const std::function<void(qint64 received)>& progress = {});

// POST data (a form body) to url; the answer is not read.
FetchResult Post(QNetworkAccessManager& network, const QUrl& url, const QByteArray& data);

// The address as it may appear in a log or a message: without user name and
// password.
std::string ShownAddress(const QUrl& url);

}  // namespace entry::update
