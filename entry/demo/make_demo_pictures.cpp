// Writes the demo base folder's pictures: make_demo_pictures <images folder> <temp folder>

#include "entry/demo/demo_pictures.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Drawing text needs the fonts of a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_pictures <images folder> <temp folder>\n");
        return 2;
    }
    const QString error = entry_demo::WriteDemoPictures(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make_demo_pictures: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
