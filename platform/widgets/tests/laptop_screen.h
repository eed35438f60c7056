#pragma once
// Widget tests on a laptop's screen: the offscreen platform with one screen
// of 1366 x 768 pixels at 96 dpi, so that a window that does not fit shows.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace testing_support {

// The main() of a QTest: runs Test in an App on the laptop's screen; 1 when
// the screen's configuration cannot be written.
template <typename Test, typename App = QApplication>
int RunOnLaptopScreen(int& argc, char* argv[])
{
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toUtf8());
    App app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace testing_support
