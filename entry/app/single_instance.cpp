/*
 * Keeps the program to one running instance with a lock file and lets a refused start pass on its
 * arguments over a local socket. StartupAllowed decides by the lock alone: the holder listens and
 * serves later starts through Accept and Connection, while a refused start runs HandOver as the
 * client. The holder works on signals, so it answers only while its event loop runs; the client
 * blocks with timeouts and needs no loop.
 */
#include "entry/app/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace entry {
namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int AnswerTimeoutMs = 2000;

QByteArray Frame(quint32 tag, const QByteArray& buffer)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Only the 8-byte header goes through the stream; streaming the QByteArray itself would put a
    // length of its own in front. The argument "p" gives a 3-byte buffer and so an 11-byte frame.
    out << tag << static_cast<quint32>(buffer.size());
    frame.append(buffer);
    return frame;
}

// Reads the frames a later start sends on one connection and answers the
// hand-over with 0.
class Connection : public QObject {
public:
    Connection(QLocalSocket* socket, QList<QByteArray>& received) : QObject(socket), socket_(socket), received_(received)
    {
        connect(socket, &QLocalSocket::readyRead, this, [this] { Read(); });
        // The socket is this object's parent, so deleting it on disconnection frees both.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void Read()
    {
        // One read may bring part of a frame or several frames, so bytes collect here until a
        // frame is complete. With a count of 17 the loop waits for 25 bytes.
        pending_.append(socket_->readAll());
        constexpr qsizetype HeaderSize = 8;
        constexpr quint32 LargestBuffer = 1u << 20;
        while (pending_.size() >= HeaderSize) {
            QDataStream in(pending_);
            in.setByteOrder(QDataStream::LittleEndian);
            quint32 tag = 0;
            quint32 count = 0;
            in >> tag >> count;
            // Checked before waiting for the buffer: a count of 1048576 still passes, a larger one
            // ends the connection.
            if (count > LargestBuffer) {
                socket_->abort();
                return;
            }
            if (pending_.size() < HeaderSize + static_cast<qsizetype>(count))
                return;
            const QByteArray buffer = pending_.mid(HeaderSize, count);
            pending_.remove(0, HeaderSize + count);
            if (tag == CommandLineTag) {
                received_.append(buffer);
                QByteArray answer;
                QDataStream out(&answer, QIODevice::WriteOnly);
                out.setByteOrder(QDataStream::LittleEndian);
                out << quint32{0};
                socket_->write(answer);
                socket_->flush();
            }
            // The follow-up message and unknown tags are ignored.
        }
    }

    QLocalSocket* socket_;
    QList<QByteArray>& received_;
    QByteArray pending_;
};

}  // namespace

QByteArray CommandLineBuffer(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    QByteArray buffer;
    for (const QString& argument : arguments) {
        buffer.append(argument.toUtf8());
        buffer.append('\0');
    }
    buffer.append('\0');
    return buffer;
}

QString UserRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstanceGuard::SingleInstanceGuard(QString folder, QString name)
    : folder_(std::move(folder)), name_(std::move(name))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // The listener ends before lock_ is released, so that closing cannot remove the socket of a
    // start that has just taken the lock.
    server_.close();
}

QString SingleInstanceGuard::socketPath() const
{
    return QDir(folder_).filePath(name_);
}

bool SingleInstanceGuard::StartupAllowed(const QStringList& arguments)
{
    if (folder_.isEmpty())
        return true;  // no runtime folder: nothing to guard with
    lock_ = std::make_unique<QLockFile>(socketPath() + QStringLiteral(".lock"));
    // The lock is never stale while its holder runs; one left by a crashed
    // run (its process gone) is taken over.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        // A socket left by a crashed run is ours to replace: we hold the lock.
        QLocalServer::removeServer(socketPath());
        server_.listen(socketPath());
        return true;
    }
    lock_.reset();
    HandOver(arguments);
    return false;
}

bool SingleInstanceGuard::HandOver(const QStringList& arguments)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    bool taken = true;
    if (!arguments.isEmpty()) {
        socket.write(Frame(CommandLineTag, CommandLineBuffer(arguments)));
        socket.flush();
        quint32 answer = 0;
        QByteArray reply;
        // The timeout counts anew for each wait; fewer than 4 bytes in the end leave answer at 0.
        while (reply.size() < 4 && socket.waitForReadyRead(AnswerTimeoutMs))
            reply.append(socket.readAll());
        if (reply.size() >= 4) {
            QDataStream in(reply);
            in.setByteOrder(QDataStream::LittleEndian);
            in >> answer;
        }
        // A result of 0 means not taken, and no follow-up is sent. Without arguments taken stays
        // true and the follow-up frame goes out alone.
        taken = answer == 1;
    }
    if (taken) {
        socket.write(Frame(FollowUpMessage, {}));
        socket.flush();
        socket.waitForBytesWritten(AnswerTimeoutMs);
    }
    socket.disconnectFromServer();
    return taken;
}

void SingleInstanceGuard::Accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_.nextPendingConnection())
        new Connection(socket, received_);
}

}  // namespace entry
