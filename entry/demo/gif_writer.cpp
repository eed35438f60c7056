/*
 * Turns a QImage into the bytes of a GIF, or into a new GIF file. EncodeGif first collects the
 * picture's colours and gives up at the 257th; it then maps each pixel to a palette index and
 * passes palette and indexes to the program's encoder. With too many colours, FixedPalette and
 * Nearest supply the mapping instead.
 */
#include "entry/demo/gif_writer.h"

#include "entry/images/gif_encoder.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <climits>
#include <cstdint>
#include <vector>

namespace entry_demo {
namespace {

QList<QRgb> FixedPalette()
{
    // The colour cube fills entries 0 to 215 in steps of 51. The 40 greys after it run from 3 to
    // 237 and bring the palette to exactly 256.
    QList<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));
    for (int grey = 0; palette.size() < 256; ++grey)
        palette.append(qRgb(grey * 6 + 3, grey * 6 + 3, grey * 6 + 3));
    return palette;
}

int Nearest(const QList<QRgb>& palette, QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie. Grey 51 is both entry 43 of the
        // cube and entry 224 of the greys, and 43 wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

QByteArray EncodeGif(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    QHash<QRgb, int> index;
    for (int y = 0; y < image.height() && palette.size() <= 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width() && palette.size() <= 256; ++x) {
            // The top byte of an RGB32 pixel carries no colour; setting it makes equal colours
            // equal keys.
            const QRgb colour = line[x] | 0xFF000000u;
            if (!index.contains(colour)) {
                index.insert(colour, static_cast<int>(palette.size()));
                palette.append(colour);
            }
        }
    }
    const bool exact = palette.size() <= 256;
    if (!exact) {
        palette = FixedPalette();
        // From here on the hash remembers the nearest entry of each colour already met, so the
        // palette is searched once per colour and not once per pixel.
        index.clear();
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = line[x] | 0xFF000000u;
            int pixel = 0;
            if (exact) {
                pixel = index.value(colour);
            } else {
                const auto found = index.constFind(colour);
                pixel = found != index.constEnd() ? *found : index.insert(colour, Nearest(palette, colour)).value();
            }
            pixels.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    std::vector<std::uint32_t> colours;
    for (const QRgb colour : palette)
        colours.push_back(colour & 0xFFFFFFu);
    const std::string gif = entry::EncodeGif(image.width(), image.height(), colours, pixels);
    return QByteArray(gif.data(), static_cast<qsizetype>(gif.size()));
}

bool SaveGif(const QImage& image, const QString& path)
{
    QFile file(path);
    // NewOnly makes the open fail when the file exists, so an existing picture is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray data = EncodeGif(image);
    // The flush brings errors of buffered writing into the answer.
    return file.write(data) == data.size() && file.flush();
}

}  // namespace entry_demo
