#pragma once
// Thumbnails of pictures, made off the GUI thread: a picture is read already
// scaled to fit the thumbnail box (QImageReader::setScaledSize), so a large
// picture is never decoded whole for it. A thumbnail asked for is answered at
// once when it is in the cache; otherwise the answer is a null pixmap, the
// picture is read in the background and thumbnailReady follows. A picture
// changed on disk (another time or size) is read again.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>

class QFileInfo;

namespace platform::shell {

class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    // Reads the picture at path scaled to fit box (never enlarged); a null
    // image when it is no picture. Runs on a worker thread.
    using Loader = std::function<QImage(const QString& path, const QSize& box)>;

    explicit ThumbnailCache(const QSize& box, QObject* parent = nullptr);
    // Waits for the pictures being read.
    ~ThumbnailCache() override;

    QSize Box() const { return box_; }

    // The thumbnail of the file, or a null pixmap while it is being made or
    // when the file is no picture. Only files whose extension names a picture
    // format Qt reads are looked at.
    QPixmap Thumbnail(const QFileInfo& file);

    // Replaces the reader of the pictures (the default is LoadScaled).
    void SetLoader(Loader loader);

    static QImage LoadScaled(const QString& path, const QSize& box);

signals:
    void thumbnailReady(const QString& path);

private:
    struct Entry {
        qint64 modified = 0;
        qint64 size = 0;
        QPixmap pixmap;  // null: no picture
        bool loading = false;
    };
    void Finished(const QString& path, qint64 modified, qint64 size, const QImage& image);

    QSize box_;
    Loader loader_;
    QHash<QString, Entry> entries_;
    QSet<QString> imageSuffixes_;
    QThreadPool pool_;
};

}  // namespace platform::shell
