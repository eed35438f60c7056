#pragma once
// The preview of the shell browser: the current picture scaled to fit, on a
// white ground, made in the background like the list's thumbnails. Empty
// for folders and files that are no pictures.

#include <QLabel>

namespace platform::shell {

class ThumbnailCache;

class ThumbnailPreview : public QLabel {
    Q_OBJECT
public:
    explicit ThumbnailPreview(QWidget* parent = nullptr);

    QString File() const { return file_; }
    void ShowFile(const QString& path);
    void Clear();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Show();

    ThumbnailCache* cache_;
    QString file_;
};

}  // namespace platform::shell
