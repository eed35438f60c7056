#pragma once
// The demo pictures as GIF files (Qt reads GIF but does not write it): one
// frame, a palette of at most 256 colours taken from the picture, or the
// nearest colours of a fixed palette when the picture has more, encoded by
// the program's GIF encoder.

#include <QByteArray>
#include <QImage>

namespace entry_demo {

QByteArray EncodeGif(const QImage& image);

// Writes the picture as a GIF file; false when the file cannot be written.
bool SaveGif(const QImage& image, const QString& path);

}  // namespace entry_demo
