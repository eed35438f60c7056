/*
 * Turns picture files into thumbnails on up to four worker threads and keeps the results by
 * absolute path. Thumbnail answers from entries_ or queues a read; the worker scales the picture
 * and posts the image back, and Finished stores it and emits thumbnailReady, after which a second
 * call to Thumbnail gets the pixmap. Workers never touch entries_, so it needs no lock, but
 * Thumbnail has to be called on the object's own thread.
 */
#include "platform/shell/thumbnail_cache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <utility>

namespace platform::shell {

namespace {

// How many thumbnails are kept; the oldest requests go first.
constexpr qsizetype kMaxEntries = 2000;

}  // namespace

ThumbnailCache::ThumbnailCache(const QSize& box, QObject* parent)
    : QObject(parent), box_(box), loader_(&ThumbnailCache::LoadScaled)
{
    // Lower case here matches the lowered suffix in Thumbnail, so "JPG" and "jpg" both pass.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        imageSuffixes_.insert(QString::fromLatin1(format).toLower());
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

ThumbnailCache::~ThumbnailCache()
{
    // Queued reads are dropped and running ones awaited, because their lambdas use this.
    pool_.clear();
    pool_.waitForDone();
}

void ThumbnailCache::SetLoader(Loader loader)
{
    loader_ = std::move(loader);
}

QImage ThumbnailCache::LoadScaled(const QString& path, const QSize& box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    // A 4000x3 picture in a 400x400 box would scale to 400x0; expandedTo makes it 400x1.
    if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Catches formats that give no size before decoding, and pictures turned by the auto
    // transform.
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QPixmap ThumbnailCache::Thumbnail(const QFileInfo& file)
{
    if (!file.isFile() || !imageSuffixes_.contains(file.suffix().toLower()))
        return {};
    const QString path = file.absoluteFilePath();
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    const qint64 size = file.size();
    auto it = entries_.find(path);
    if (it != entries_.end() && it->modified == modified && it->size == size)
        return it->pixmap;  // null while loading
    if (it != entries_.end() && it->loading)
        return {};  // the newer file is read once the running read is done
    if (entries_.size() >= kMaxEntries)
        entries_.clear();
    entries_.insert(path, Entry{modified, size, QPixmap(), true});
    // Copies, so a later SetLoader cannot change a loader while a worker runs it.
    const Loader loader = loader_;
    const QSize box = box_;
    pool_.start([this, loader, path, box, modified, size] {
        QImage image;
        try {
            image = loader(path, box);
        } catch (...) {
            image = QImage();  // no thumbnail rather than a lost worker thread
        }
        QMetaObject::invokeMethod(
            this, [this, path, modified, size, image] { Finished(path, modified, size, image); },
            Qt::QueuedConnection);
    });
    return {};
}

void ThumbnailCache::Finished(const QString& path, qint64 modified, qint64 size, const QImage& image)
{
    // A failed read is stored too, as a null pixmap, so an unchanged file is not read again.
    Entry& entry = entries_[path];
    entry.loading = false;
    entry.modified = modified;
    entry.size = size;
    entry.pixmap = QPixmap::fromImage(image);
    emit thumbnailReady(path);
}

}  // namespace platform::shell
