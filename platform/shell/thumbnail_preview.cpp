/*
 * Shows one picture in a label, fed by a cache of its own with a 400x400 box. ShowFile stores the
 * path and calls Show, which displays whatever the cache has; when thumbnailReady names the same
 * path, Show runs again and finds the finished pixmap.
 */
#include "platform/shell/thumbnail_preview.h"

#include "platform/shell/thumbnail_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>

namespace platform::shell {

ThumbnailPreview::ThumbnailPreview(QWidget* parent)
    : QLabel(parent), cache_(new ThumbnailCache(QSize(400, 400), this))
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);  // the picture never widens the pane
    connect(cache_, &ThumbnailCache::thumbnailReady, this, [this](const QString& path) {
        // Reads for files chosen earlier may finish late; their signals are ignored.
        if (path == file_)
            Show();
    });
}

void ThumbnailPreview::ShowFile(const QString& path)
{
    // Made absolute and clean so that it equals the path thumbnailReady carries.
    file_ = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Show();
}

void ThumbnailPreview::Clear()
{
    ShowFile(QString());
}

void ThumbnailPreview::Show()
{
    const QPixmap thumbnail = file_.isEmpty() ? QPixmap() : cache_->Thumbnail(QFileInfo(file_));
    if (thumbnail.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const QSize room = contentsRect().size();
    // Only shrinks: a 100x80 thumbnail stays that size in a larger pane.
    const bool fits = thumbnail.width() <= room.width() && thumbnail.height() <= room.height();
    setPixmap(fits ? thumbnail : thumbnail.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ThumbnailPreview::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (!file_.isEmpty())
        Show();
}

}  // namespace platform::shell
