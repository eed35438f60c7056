// The demo pictures: GIFs that Qt reads back pixel for pixel, and a plate and
// cut-outs written once into the demo folders.

#include "entry/demo/demo_pictures.h"
#include "entry/demo/gif_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs the private slots as tests and pairs gifReadsBackAsWritten with its _data slot by
// name, once per row. The class sits in a .cpp file, so the .moc include at the end is needed.
class DemoPicturesTest : public QObject {
    Q_OBJECT
private slots:
    void gifReadsBackAsWritten_data();
    void gifReadsBackAsWritten();
    void picturesAreWrittenOnceAndCutFromThePlate();
};

void DemoPicturesTest::gifReadsBackAsWritten_data()
{
    QTest::addColumn<QImage>("image");
    QImage few(37, 23, QImage::Format_RGB32);
    few.fill(Qt::white);
    // The stroke wraps to the top at x = 23. Five green values and the white ground make six
    // colours, well within an exact palette.
    for (int x = 0; x < 37; ++x)
        few.setPixel(x, x % 23, qRgb(200, 10 * (x % 5), 30));
    QTest::newRow("few colours") << few;
    QTest::newRow("the cut-out of the plate") << entry_demo::DrawPlate().copy(entry_demo::CutRegions().front());
    QImage single(1, 1, QImage::Format_RGB32);
    single.fill(Qt::black);
    QTest::newRow("one pixel") << single;
}

void DemoPicturesTest::gifReadsBackAsWritten()
{
    // The name must match the column added in the _data slot.
    QFETCH(QImage, image);
    const QByteArray gif = entry_demo::EncodeGif(image);
    QImage read;
    QVERIFY(read.loadFromData(gif, "GIF"));
    QCOMPARE(read.size(), image.size());
    // The plate has few enough colours for an exact palette.
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

void DemoPicturesTest::picturesAreWrittenOnceAndCutFromThePlate()
{
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("Images"));
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    QCOMPARE(entry_demo::WriteDemoPictures(images, temp), QString());
    QImage plate(images + QStringLiteral("/Scans/T001.jpg"));
    QCOMPARE(plate.size(), QSize(1200, 900));
    QImage find(temp + QStringLiteral("/Find2.gif"));
    // Entry 1 of the regions belongs to Find2, as the files count from 1.
    QCOMPARE(find.size(), entry_demo::CutRegions()[1].size());

    // A second run leaves existing pictures alone.
    QFile marker(temp + QStringLiteral("/Find1.gif"));
    QVERIFY(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // These four bytes are no GIF, so any rewriting of the file would show.
    marker.write("mine");
    marker.close();
    // Skipping existing files counts as success, hence the empty text again.
    QCOMPARE(entry_demo::WriteDemoPictures(images, temp), QString());
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(marker.readAll(), QByteArray("mine"));
}

// DrawPlate writes text, so the application made here must be a GUI one.
QTEST_MAIN(DemoPicturesTest)
#include "demo_pictures_test.moc"
