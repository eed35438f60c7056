#pragma once
// KorvaneEntry runs once per user: two instances would share the Temp folder
// and the same workbook and lose rows. The first start holds a lock file and
// a local socket in the user's runtime folder, both named after the main
// window's class "Vantrel Ltd.KorvaneEntry.Full"; a later start finds it,
// hands over its command-line arguments and is refused.
//
// Hand-over frame on the socket: the 32-bit tag, the 32-bit byte count and
// the buffer (each argument followed by a zero byte, then one more zero
// byte), answered by a 32-bit result; then the follow-up frame 1025 with no
// buffer and no answer. Numbers are in little-endian order. The running
// instance takes no arguments: it answers 0 and ignores 1025.

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace entry {

inline constexpr char MainWindowClassName[] = "Vantrel Ltd.KorvaneEntry.Full";
inline constexpr char OnlyOneInstanceText[] = "KorvaneEntry: Only one instance is allowed!!!";
inline constexpr quint32 CommandLineTag = 0x4B453031;  // "KE01"
inline constexpr quint32 FollowUpMessage = 1025;

// The hand-over buffer of arguments 1..n; empty when there are none.
QByteArray CommandLineBuffer(const QStringList& arguments);

// The runtime folder of the user (XDG_RUNTIME_DIR, created by Qt with access
// for the user only where it is missing).
QString UserRuntimeFolder();

class SingleInstanceGuard : public QObject {
public:
    // name: the file name of the socket and (with ".lock") of the lock file in
    // folder.
    explicit SingleInstanceGuard(QString folder = UserRuntimeFolder(),
                                 QString name = QString::fromLatin1(MainWindowClassName));
    ~SingleInstanceGuard() override;

    // True when no other instance runs: this object then holds the lock and
    // listens. Otherwise the arguments (without the program name) are handed
    // over to the running instance and the answer is false.
    bool StartupAllowed(const QStringList& arguments);

    QString socketPath() const;
    // The buffers handed over by later starts (kept for the tests; the
    // program does nothing with them).
    const QList<QByteArray>& received() const { return received_; }

private:
    void Accept();
    bool HandOver(const QStringList& arguments);

    QString folder_;
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    QList<QByteArray> received_;
};

}  // namespace entry
