/*
 * Draws a 1200 by 900 plate of four finds and writes it, with two parts cut from it, into two
 * folders. DrawPlate sets one pen and font and passes the painter to the shape helpers, each of
 * which fits its drawing to a box and sets its own brush first. WriteDemoPictures makes the
 * folders, draws the plate in memory and saves it, then cuts the regions of CutRegions from that
 * same image. The cuts therefore carry no JPEG losses. The regions are tied by hand to the boxes
 * in DrawPlate, so the two must change together.
 */
#include "entry/demo/demo_pictures.h"

#include "entry/demo/gif_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace entry_demo {
namespace {

const QColor Ink(0x20, 0x20, 0x20);
const QColor Paper(0xF4, 0xF1, 0xE8);

void Vessel(QPainter& p, const QRectF& box)
{
    QPainterPath outline;
    const double cx = box.center().x();
    outline.moveTo(cx - box.width() * 0.25, box.top());
    outline.cubicTo(cx - box.width() * 0.2, box.top() + box.height() * 0.2, box.left(), box.top() + box.height() * 0.35,
                    box.left() + box.width() * 0.1, box.top() + box.height() * 0.7);
    // The second curve runs from the lower left of the wall through the base to the lower right.
    // Both ends lie at 70% of the height, and the third curve climbs back to the rim, which
    // closeSubpath joins.
    outline.cubicTo(box.left() + box.width() * 0.2, box.bottom(), box.right() - box.width() * 0.2, box.bottom(),
                    box.right() - box.width() * 0.1, box.top() + box.height() * 0.7);
    outline.cubicTo(box.right(), box.top() + box.height() * 0.35, cx + box.width() * 0.2, box.top() + box.height() * 0.2,
                    cx + box.width() * 0.25, box.top());
    outline.closeSubpath();
    p.setBrush(QColor(0xC8, 0xB8, 0x98));
    p.drawPath(outline);
    p.setBrush(Qt::NoBrush);
    for (int band = 1; band <= 3; ++band) {
        // The bands lie at 38%, 46% and 54% of the height: in a box with top 140 and height 320
        // that is y = 261.6, 287.2 and 312.8.
        const double y = box.top() + box.height() * (0.3 + 0.08 * band);
        p.drawLine(QPointF(box.left() + box.width() * 0.1, y), QPointF(box.right() - box.width() * 0.1, y));
    }
}

void Brooch(QPainter& p, const QRectF& box)
{
    p.setBrush(QColor(0xB0, 0x8A, 0x3C));
    p.drawEllipse(box);
    p.setBrush(Paper);
    // The inset of 30% on each side leaves a hole 40% as wide as the box, filled with the paper
    // colour to look open.
    p.drawEllipse(box.adjusted(box.width() * 0.3, box.height() * 0.3, -box.width() * 0.3, -box.height() * 0.3));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(box.center());
        p.rotate(i * 30.0);
        // The strokes use the width alone, so they fit a round box. With width 220 they run from
        // 48.4 to 99 pixels from the centre, between the hole's edge at 44 and the rim at 110.
        p.drawLine(QPointF(box.width() * 0.22, 0), QPointF(box.width() * 0.45, 0));
        p.restore();
    }
}

void Buckle(QPainter& p, const QRectF& box)
{
    p.setBrush(QColor(0x90, 0x98, 0xA0));
    p.drawRoundedRect(box, 18, 18);
    p.setBrush(Paper);
    p.drawRoundedRect(box.adjusted(22, 22, -22, -22), 10, 10);
    p.setBrush(QColor(0x90, 0x98, 0xA0));
    // The tongue comes last so that it covers frame and hole. It starts 10 pixels above the box.
    p.drawRect(QRectF(box.center().x() - 6, box.top() - 10, 12, box.height() * 0.6));
}

void Beads(QPainter& p, const QRectF& box)
{
    const QColor colours[] = {QColor(0xA0, 0x30, 0x28), QColor(0x30, 0x60, 0xA0), QColor(0xD0, 0xB0, 0x30)};
    for (int i = 0; i < 9; ++i) {
        p.setBrush(colours[i % 3]);
        const double x = box.left() + i * box.width() / 9.0;
        // Odd beads hang 8 pixels lower, and each is 4 pixels narrower than its ninth of the box,
        // which leaves a gap.
        p.drawEllipse(QRectF(x, box.center().y() - 16 + (i % 2) * 8, box.width() / 9.0 - 4, 32));
    }
}

}  // namespace

std::vector<QRect> CutRegions()
{
    // Each region is a find's box in DrawPlate with 30 pixels more on every side: the vessel's
    // (90, 140, 240, 320) gives (60, 110, 300, 380). The order decides the file numbers.
    return {QRect(60, 110, 300, 380), QRect(430, 130, 280, 280)};
}

QImage DrawPlate()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Paper);
    QPainter p(&image);
    p.setPen(QPen(Ink, 3));
    QFont font = p.font();
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 20, image.width(), 50), Qt::AlignCenter, QStringLiteral("Plate 1   Grave 12"));

    Vessel(p, QRectF(90, 140, 240, 320));
    Brooch(p, QRectF(460, 160, 220, 220));
    Buckle(p, QRectF(800, 170, 300, 200));
    Beads(p, QRectF(440, 560, 640, 80));

    font.setPixelSize(28);
    // The painter keeps its own copy of the font, so a new size counts only after setFont.
    p.setFont(font);
    const struct {
        QPoint at;
        const char* number;
    } numbers[] = {{{190, 520}, "1"}, {{560, 430}, "2"}, {{940, 430}, "3"}, {{740, 690}, "4"}};
    for (const auto& number : numbers)
        p.drawText(number.at, QString::fromLatin1(number.number));

    // Scale bar: 5 cm.
    p.setBrush(Ink);
    // 250 pixels stand for 5 cm, or 50 pixels for 1 cm.
    p.drawRect(QRect(90, 800, 250, 12));
    font.setPixelSize(22);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QPoint(90, 850), QStringLiteral("0"));
    p.drawText(QPoint(310, 850), QStringLiteral("5 cm"));
    return image;
}

QString WriteDemoPictures(const QString& imagesFolder, const QString& tempFolder)
{
    const QString scans = imagesFolder + QStringLiteral("/Scans");
    if (!QDir().mkpath(scans) || !QDir().mkpath(tempFolder))
        return QStringLiteral("cannot create ") + scans + QStringLiteral(" or ") + tempFolder;
    const QImage plate = DrawPlate();
    const QString platePath = scans + QStringLiteral("/T001.jpg");
    if (!QFileInfo::exists(platePath) && !plate.save(platePath, "JPG", 90))
        return QStringLiteral("cannot write ") + platePath;
    int number = 0;
    for (const QRect& region : CutRegions()) {
        // The number rises before the check for an existing file, so a skipped picture does not
        // shift the names of later ones.
        const QString path = tempFolder + QStringLiteral("/Find%1.gif").arg(++number);
        if (!QFileInfo::exists(path) && !SaveGif(plate.copy(region), path))
            return QStringLiteral("cannot write ") + path;
    }
    return {};
}

}  // namespace entry_demo
