#include "entry/demo/gif_writer.h"

#include <QFile>
#include <QHash>
#include <QList>

namespace entry_demo {
namespace {

// LZW without compression: every pixel is sent as a literal code of 9 bits,
// and a clear code follows before the decoder's table would outgrow 9 bits.
class LzwLiterals {
public:
    explicit LzwLiterals(QByteArray& out) : out_(out) {}

    void Put(int code)
    {
        bits_ |= static_cast<quint32>(code) << bitCount_;
        bitCount_ += 9;
        while (bitCount_ >= 8) {
            Byte(static_cast<char>(bits_ & 0xFF));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }
    void Pixel(int index)
    {
        if (sinceClear_ == 250) {
            Put(Clear);
            sinceClear_ = 0;
        }
        Put(index);
        ++sinceClear_;
    }
    void Finish()
    {
        Put(End);
        if (bitCount_ > 0)
            Byte(static_cast<char>(bits_ & 0xFF));
        FlushBlock();
        out_.append('\0');  // block terminator
    }

    static constexpr int Clear = 256;
    static constexpr int End = 257;

private:
    void Byte(char byte)
    {
        block_.append(byte);
        if (block_.size() == 255)
            FlushBlock();
    }
    void FlushBlock()
    {
        if (block_.isEmpty())
            return;
        out_.append(static_cast<char>(block_.size()));
        out_.append(block_);
        block_.clear();
    }

    QByteArray& out_;
    QByteArray block_;
    quint32 bits_ = 0;
    int bitCount_ = 0;
    int sinceClear_ = 0;
};

void PutWord(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

QList<QRgb> FixedPalette()
{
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
        index.clear();
    }
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    PutWord(out, image.width());
    PutWord(out, image.height());
    out.append(static_cast<char>(0xF7));  // global colour table of 256 entries
    out.append('\0');                      // background colour
    out.append('\0');                      // no aspect ratio
    for (const QRgb colour : palette) {
        out.append(static_cast<char>(qRed(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qBlue(colour)));
    }
    out.append(',');
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, image.width());
    PutWord(out, image.height());
    out.append('\0');  // no local colour table, not interlaced
    out.append('\x08');  // minimum code size
    LzwLiterals lzw(out);
    lzw.Put(LzwLiterals::Clear);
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
            lzw.Pixel(pixel);
        }
    }
    lzw.Finish();
    out.append(';');
    return out;
}

bool SaveGif(const QImage& image, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray data = EncodeGif(image);
    return file.write(data) == data.size() && file.flush();
}

}  // namespace entry_demo
