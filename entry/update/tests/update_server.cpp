#include "entry/update/tests/update_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update_testing {
namespace {

QByteArray ReadBio(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

std::string FileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const std::string& path, const std::string& content, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
}

}  // namespace

// The bytes of one connection until a whole request is there.
class UpdateServer::Connection : public QObject {
public:
    Connection(UpdateServer& server, QTcpSocket* socket) : QObject(socket), server_(server), socket_(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { Read(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        Read();
    }

private:
    void Read()
    {
        buffer_ += socket_->readAll();
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        ReceivedRequest request;
        const QList<QByteArray> lines = buffer_.left(end).split('\n');
        const QList<QByteArray> first = lines.front().trimmed().split(' ');
        if (first.size() < 2)
            return socket_->abort();
        request.method = first[0];
        request.target = first[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer_.size() < end + 4 + length)
            return;
        request.body = buffer_.mid(end + 4, length);
        buffer_.clear();
        server_.Answer(socket_, request);
    }

    UpdateServer& server_;
    QTcpSocket* socket_;
    QByteArray buffer_;
};

UpdateServer::UpdateServer() : server_(std::make_unique<QTcpServer>())
{
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            new Connection(*this, socket);
    });
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("The test server cannot listen on 127.0.0.1.");
}

UpdateServer::UpdateServer(const QSslCertificate& certificate, const QSslKey& key)
    : server_(std::make_unique<QSslServer>()), tls_(true)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    static_cast<QSslServer*>(server_.get())->setSslConfiguration(configuration);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            new Connection(*this, socket);
    });
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("The test server cannot listen on 127.0.0.1.");
}

UpdateServer::~UpdateServer() = default;

quint16 UpdateServer::port() const
{
    return server_->serverPort();
}

std::string UpdateServer::address() const
{
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

void UpdateServer::Serve(const QByteArray& path, const QByteArray& body)
{
    files_.insert(path, body);
}

void UpdateServer::Remove(const QByteArray& path)
{
    files_.remove(path);
}

void UpdateServer::CutShort(const QByteArray& path)
{
    cutShort_.append(path);
}

void UpdateServer::Trickle(const QByteArray& path, std::chrono::milliseconds spread)
{
    trickle_.insert(path, spread);
}

void UpdateServer::TrickleAnswer(const QByteArray& path, std::chrono::milliseconds interval)
{
    trickleAnswer_.insert(path, interval);
}

void UpdateServer::Redirect(const QByteArray& path, const QByteArray& location)
{
    redirects_.insert(path, location);
}

void UpdateServer::Stall(const QByteArray& path)
{
    stall_.append(path);
}

void UpdateServer::RequireProxyAuthorization(const QByteArray& value)
{
    proxyAuthorization_ = value;
}

int UpdateServer::CountRequests(const QByteArray& suffix) const
{
    int count = 0;
    for (const ReceivedRequest& request : requests_)
        count += request.target.endsWith(suffix) ? 1 : 0;
    return count;
}

int UpdateServer::CountEndedAnswers(const QByteArray& suffix) const
{
    int count = 0;
    for (const QByteArray& path : ended_)
        count += path.endsWith(suffix) ? 1 : 0;
    return count;
}

void UpdateServer::Answer(QTcpSocket* socket, const ReceivedRequest& request)
{
    requests_.append(request);
    const QByteArray path = request.target.startsWith('/')
                                ? request.target
                                : QUrl::fromEncoded(request.target).path(QUrl::FullyEncoded).toLatin1();
    QByteArray status = "200 OK";
    QByteArray extra;
    QByteArray body;
    if (!proxyAuthorization_.isEmpty() && request.headers.value("proxy-authorization") != proxyAuthorization_) {
        status = "407 Proxy Authentication Required";
        extra = "Proxy-Authenticate: Basic realm=\"updates\"\r\n";
    } else if (request.method == "POST") {
        body = "thanks";
    } else if (redirects_.contains(path)) {
        status = "302 Found";
        extra = "Location: " + redirects_.value(path) + "\r\n";
    } else if (files_.contains(path)) {
        body = files_.value(path);
    } else {
        status = "404 Not Found";
    }
    const bool served = status.startsWith("200");
    if (served && stall_.contains(path)) {
        QTimer::singleShot(StallLimit, socket, [this, socket, path] {
            ended_.append(path);
            socket->disconnectFromHost();
        });
        return;
    }
    const bool cut = served && cutShort_.contains(path);
    const QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\nConnection: close\r\n" + extra + "\r\n";
    if (served && trickleAnswer_.contains(path))
        return TrickleBytes(socket, path, head + body, trickleAnswer_.value(path));
    socket->write(head);
    if (served && trickle_.contains(path) && !body.isEmpty())
        return TrickleBytes(socket, path, body, trickle_.value(path) / body.size());
    socket->write(cut ? body.left(body.size() / 2) : body);
    ended_.append(path);
    socket->disconnectFromHost();
}

void UpdateServer::TrickleBytes(QTcpSocket* socket, const QByteArray& path, const QByteArray& bytes,
                                std::chrono::milliseconds interval)
{
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, path, bytes, sent] {
        socket->write(bytes.mid((*sent)++, 1));
        if (*sent == bytes.size()) {
            timer->stop();
            ended_.append(path);
            socket->disconnectFromHost();
        }
    });
    timer->start(interval);
}

EndlessServer::EndlessServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("The endless test server cannot listen on 127.0.0.1.");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

EndlessServer::~EndlessServer()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    thread_.join();
    ::close(listener_);
}

std::string EndlessServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

bool EndlessServer::WaitForClose(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return closed_; });
}

bool EndlessServer::Stopping()
{
    const std::lock_guard lock(mutex_);
    return stop_;
}

void EndlessServer::Run()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + SendLimit;
    constexpr int Step = 100;  // ms between looks at stop_
    pollfd listening{listener_, POLLIN, 0};
    while (::poll(&listening, 1, Step) == 0) {
        if (Stopping() || Clock::now() > end)
            return;
    }
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    bool closed = false;
    std::string request;
    while (!closed && request.find("\r\n\r\n") == std::string::npos && !Stopping() && Clock::now() < end) {
        pollfd reading{connection, POLLIN, 0};
        if (::poll(&reading, 1, Step) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        closed = count <= 0;
        if (count > 0)
            request.append(buffer, std::size_t(count));
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
    closed = closed || ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) < 0;
    const std::string chunk(16384, 'x');
    while (!closed && !Stopping() && Clock::now() < end) {
        pollfd writing{connection, POLLOUT, 0};
        if (::poll(&writing, 1, Step) <= 0)
            continue;
        const ssize_t sent = (writing.revents & (POLLERR | POLLHUP)) != 0
                                 ? -1
                                 : ::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        closed = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
    }
    ::close(connection);
    if (closed) {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

void WriteNewSigningKey(const std::string& path)
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new_file(path.c_str(), "w");
    const bool ok = key && bio && PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    BIO_free(bio);
    EVP_PKEY_free(key);
    if (!ok)
        throw std::runtime_error("No Ed25519 key could be made.");
}

SelfSigned MakeSelfSignedCertificate()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    BIO* certificateBio = BIO_new(BIO_s_mem());
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    SelfSigned result{QSslCertificate(ReadBio(certificateBio), QSsl::Pem),
                      QSslKey(ReadBio(keyBio), QSsl::Ec, QSsl::Pem)};
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return result;
}

std::map<std::string, std::string> Snapshot(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        struct stat info {};
        ::lstat(path.c_str(), &info);
        const std::string mode = std::to_string(info.st_mode);
        if (S_ISLNK(info.st_mode))
            entries[path] = "link " + fs::read_symlink(path).string();
        else if (S_ISDIR(info.st_mode))
            entries[path] = "folder " + mode;
        else
            entries[path] = "file " + mode + " " + FileContent(path);
    }
    return entries;
}

TestInstallation::TestInstallation() : prefix(dir.path().toStdString())
{
    namespace fs = std::filesystem;
    fs::create_directories(prefix + "/versions/5.0.0.9/bin");
    fs::create_directories(prefix + "/versions/5.0.0.9/share");
    Write(programFile(), "old program", 0755);
    Write(prefix + "/versions/5.0.0.9/share/notes.txt", "old notes", 0644);
    fs::create_directory_symlink("versions/5.0.0.9", prefix + "/current");
}

}  // namespace update_testing
