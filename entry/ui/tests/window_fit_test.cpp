// KorvaneEntry's windows on a 1366 x 768 screen, offscreen: each opens within
// the available area of the screen with room for its frame, the image
// browser with its status bars in view; and the fitting itself against
// screens of several sizes.

#include "entry/images/tests/folder_trash.h"
#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/about_box.h"
#include "entry/ui/browse_korvane.h"
#include "entry/ui/ke_config.h"
#include "entry/ui/select_dataset.h"
#include "platform/widgets/tests/laptop_screen.h"
#include "platform/widgets/window_fit.h"

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A program file chooser that chooses nothing.
class NoProgram : public entry::ProgramDialogs {
public:
    // An empty result stands for a cancelled choice, so the configuration window can be built
    // without a real file dialog.
    std::optional<std::string> ChooseProgram(const std::string&, const std::string&) override { return std::nullopt; }
};

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    void aWindowIsMadeSmallerOnlyWhereTheScreenIsSmaller_data()
    {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("fitted");
        // The expected sizes are worked out from the allowance itself, so they stay right if its
        // value changes.
        const QSize frame = platform::kWindowFrameAllowance;
        // The height of 799 exceeds 768 and is cut to leave room for the frame, while the width of
        // 958 fits and stays.
        QTest::newRow("laptop") << QSize(958, 799) << QRect(0, 0, 1366, 768) << QSize(958, 768 - frame.height());
        // A panel of 27 pixels at the top leaves 768 - 27 = 741 for windows.
        QTest::newRow("laptop with a panel")
            << QSize(958, 799) << QRect(0, 27, 1366, 741) << QSize(958, 741 - frame.height());
        QTest::newRow("large screen") << QSize(958, 799) << QRect(0, 0, 1920, 1080) << QSize(958, 799);
        // Here only the width is too large, 1092 against 1024, so the height of 392 must come
        // through unchanged.
        QTest::newRow("narrow screen")
            << QSize(1092, 392) << QRect(0, 0, 1024, 600) << QSize(1024 - frame.width(), 392);
        // The limit itself: size plus frame equals the screen exactly, and nothing may be taken
        // off.
        QTest::newRow("just fits") << QSize(1366, 768) - frame << QRect(0, 0, 1366, 768) << QSize(1366, 768) - frame;
    }

    void aWindowIsMadeSmallerOnlyWhereTheScreenIsSmaller()
    {
        QFETCH(QSize, wanted);
        QFETCH(QRect, available);
        QFETCH(QSize, fitted);
        QCOMPARE(platform::FitIntoScreen(wanted, available), fitted);
    }

    void everyWindowOpensWithinTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        // These names select the branch in the test below. A name without a branch of its own ends
        // in the last else and opens the about box, as "About" does.
        for (const char* name : {"image browser", "Configuration", "Select from History", "About"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyWindowOpensWithinTheScreen()
    {
        QFETCH(QString, window);
        // The objects handed to the windows are declared before shown, so they are destroyed after
        // the window that was given them.
        entry_testing::MaskJob job;
        QTemporaryDir trashFolder;
        entry_testing::FolderTrash trash(trashFolder.path().toStdString());
        NoProgram programs;
        platform::Registry user(platform::RootKey::HKEY_CURRENT_USER);
        std::unique_ptr<QWidget> shown;
        if (window == "image browser")
            shown = std::make_unique<entry::TBrowseKorvane1>(job.defs, trash);
        else if (window == "Configuration")
            shown = std::make_unique<entry::TKEConfig>(job.defs.settings, user, programs);
        else if (window == "Select from History")
            shown = std::make_unique<entry::TSelectDataSet>(job.defs.jobs);
        else
            shown = std::make_unique<entry::TAboutBox>();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

        const QRect screen = shown->screen()->availableGeometry();
        // Makes sure the simulated screen is in force; on a larger one the checks below would
        // prove little.
        QCOMPARE(screen.size(), QSize(1366, 768));
        const QSize frame = platform::kWindowFrameAllowance;
        // width() and height() leave out the window frame, so the allowance is added before
        // comparing.
        QVERIFY2(shown->width() + frame.width() <= screen.width() && shown->height() + frame.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(shown->width()).arg(shown->height())));
        // The status bars with the workbook's path are in view.
        for (const QStatusBar* bar : shown->findChildren<QStatusBar*>()) {
            // Hidden bars are skipped. mapTo turns the bar's corner into window coordinates, so
            // bars nested in child widgets are measured correctly too.
            if (bar->isVisible())
                QVERIFY2(shown->rect().contains(QRect(bar->mapTo(shown.get(), QPoint(0, 0)), bar->size())),
                         qPrintable(bar->objectName()));
        }
    }
};

int main(int argc, char* argv[])
{
    // Takes the place of QTEST_MAIN, so that the tests run on the laptop-sized screen they expect.
    return testing_support::RunOnLaptopScreen<WindowFitTest>(argc, argv);
}

#include "window_fit_test.moc"
