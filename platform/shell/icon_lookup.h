#pragma once
// Icons and types of files as a file manager shows them, looked up off the
// GUI thread and only for the entries a view shows: finding a file's type may
// read its first bytes, and a folder such as the system's temporary folder
// may hold many thousands of entries no one looks at. A view asks for an
// entry when it paints it (LookUp); until the answer is there, the entry shows
// the plain icon and type of its kind (folder or file), and lookedUp follows
// the answer. An entry changed on disk (another time or size) is looked up
// again.
//
// The file system model gets the plain provider (PlainProvider): its own
// reader of folders would otherwise look up the icon and type of every entry
// of every folder it reads.

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>

class QFileInfo;

namespace platform::shell {

class IconLookup : public QObject {
    Q_OBJECT
public:
    explicit IconLookup(QObject* parent = nullptr);
    // Waits for the lookups running.
    ~IconLookup() override;

    // The provider the lookups go through (unless replaced, the one a file
    // system model has of itself: the desktop theme's icon of the file's
    // type); it is called on a worker thread only. Answers of the lookups of
    // the provider before that are still running are dropped when they come.
    void SetProvider(std::unique_ptr<QAbstractFileIconProvider> provider);

    // Icons and types by the kind of entry alone, without a look at the file.
    QAbstractFileIconProvider* PlainProvider() const { return plain_.get(); }

    // Starts the lookup of the entry unless its answer is there or coming.
    void LookUp(const QFileInfo& file);
    // The icon and type looked up, or the plain ones while there is none.
    QIcon Icon(const QFileInfo& file) const;
    QString Type(const QFileInfo& file) const;
    // Lookups started and not answered yet.
    bool Busy() const { return pending_ > 0; }

signals:
    void lookedUp(const QString& path);

private:
    struct Entry {
        qint64 modified = 0;
        qint64 size = 0;
        QIcon icon;
        QString type;
        bool ready = false;
    };
    const Entry* Answer(const QFileInfo& file) const;
    void Finished(int generation, const QString& path, qint64 modified, qint64 size, const QIcon& icon,
                  const QString& type);

    std::unique_ptr<QAbstractFileIconProvider> plain_;
    std::shared_ptr<QAbstractFileIconProvider> provider_;
    QHash<QString, Entry> entries_;
    int pending_ = 0;
    // Counts the providers set; an answer carries the count of its provider.
    int generation_ = 0;
    QThreadPool pool_;
};

}  // namespace platform::shell
