// The input mask window on a 1366 x 768 screen, offscreen: it fits in input
// and in edit mode with the administrator's controls, the picture inside the
// window; its layout stays the same while the user works (modes, sort orders,
// pictures of any size, long paths and lists); the move and item buttons show
// their captions whole in every order and language; the status bar shows its
// labels whole and the size of the picture shown; the logo shows the program's
// name and no picture of another program.

#include "entry/mask/tests/mask_test_support.h"
#include "entry/ui/tests/mask_window_support.h"
#include "entry/ui/tmask.h"
#include "platform/translation.h"
#include "platform/widgets/tests/laptop_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

using entry_testing::MaskJob;

namespace {

// Returns the labels that are direct children of the named bar. The tests pick them by index, so
// labels nested deeper are left out because they would shift the positions. In TntStatusBar1,
// index 1 holds the path, 3 the width and 5 the height of the picture.
QList<QLabel*> Panels(entry::TMask& mask, const char* bar)
{
    return mask.Control(bar)->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// Screen coordinates make widgets at different nesting depths comparable with each other and with
// the screen. For a top-level window this is the area inside its frame; frameGeometry() is the one
// that counts the frame.
QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Where the mask and its picture are.
struct Layout {
    // Both are in screen coordinates, so a window that moves without changing size also counts as
    // a changed layout.
    QRect frame, picture;
    bool operator==(const Layout&) const = default;
};

Layout LayoutOf(entry::TMask& mask)
{
    // Qt posts layout requests as events, so a change just made may not have reached the geometry
    // yet. Without this a comparison could pass on stale rectangles.
    QApplication::processEvents();
    return {mask.frameGeometry(), GlobalRect(mask.Control("ImageView"))};
}

// Uses click(), which runs the connected slots before it returns but does nothing on a disabled
// button. The order test has to work around that for the order already active.
void Click(entry::TMask& mask, const char* name)
{
    qobject_cast<QAbstractButton*>(mask.Control(name))->click();
}

// The room a push button's style leaves for its caption.
int CaptionRoom(QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Some styles reserve extra space around an auto-default button, which narrows the room for
    // the caption. Leaving the flag out would overstate that room.
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

// These four must keep their exact rectangles when the sort order changes.
constexpr const char* MoveButtons[] = {"FirstButton", "BackButton", "ForeButton", "LastButton"};
// GoLastItem and GoNextItem are held only to showing their captions whole; their place is not
// compared.
constexpr const char* MoveAndItemButtons[] = {"FirstButton", "BackButton", "ForeButton",
                                              "LastButton",  "GoLastItem", "GoNextItem"};

}  // namespace

// Each test builds its own job and mask, so widgets carry nothing over. The active language is
// shared by the whole process, so a test that switches it has to set English again. In each test
// the job is declared before the mask built from it and so outlives it.
class TMaskLayoutTest : public QObject {
    Q_OBJECT

private:
    // Every control the user can see lies on the screen, the picture with
    // room to show one.
    static void ExpectOnScreen(entry::TMask& mask)
    {
        // A failed check in here returns only from this helper. The test is marked as failed, but
        // the calling test goes on with its next line.
        const QRect screen = mask.screen()->availableGeometry();
        // The limits below mean something only on this screen, with no part of it taken away from
        // the available area.
        QCOMPARE(screen.size(), QSize(1366, 768));
        QVERIFY2(screen.contains(mask.frameGeometry()), qPrintable(QString("frame %1x%2").arg(
                                                            mask.frameGeometry().width()).arg(
                                                            mask.frameGeometry().height())));
        // Hidden controls may lie anywhere, and child widgets that are windows of their own are
        // not part of the mask's layout, so both are skipped.
        for (QWidget* widget : mask.findChildren<QWidget*>()) {
            if (widget->isVisible() && !widget->isWindow())
                QVERIFY2(screen.contains(GlobalRect(widget)), qPrintable(widget->objectName()));
        }
        const QRect picture = GlobalRect(mask.Control("ImageView"));
        QVERIFY(mask.frameGeometry().contains(picture));
        // Being inside the window is not enough: a picture area squeezed to nothing would pass
        // that check too.
        QVERIFY(picture.width() >= 340 && picture.height() >= 345);
    }

private slots:
    void fitsTheScreenInBothModesAndKeepsItsLayout()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        ExpectOnScreen(mask);
        // Taken once the window is exposed, as the geometry before that need not be final.
        const Layout input = LayoutOf(mask);

        Click(mask, "EditRadioButton");
        // These two prove that the mode really changed. Otherwise the comparison below could set
        // input mode against itself.
        QVERIFY(mask.Control("DataErrors")->isVisible());
        QVERIFY(mask.Control("SortBy")->isVisible());
        ExpectOnScreen(mask);
        QCOMPARE(LayoutOf(mask), input);

        Click(mask, "InputRadioButton");
        QVERIFY(!mask.Control("DataErrors")->isVisible());
        // Going back must restore the layout as well, not just going forward.
        QCOMPARE(LayoutOf(mask), input);
    }

    void picturesPathsAndListsOfAnySizeLeaveTheLayoutAlone()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        const Layout before = LayoutOf(mask);

        // One picture larger than the screen both ways, one tiny, and one narrow but taller than
        // the screen's 768 pixels. The widths differ, so each gets its own file name.
        for (const auto& [width, height] : {std::pair{2400, 1800}, std::pair{12, 9}, std::pair{300, 1200}}) {
            const std::string path = job.Temp() + "/" + std::to_string(width) + ".gif";
            testing_support::WriteFile(path, entry_testing::TinyGif(width, height));
            mask.Controller().ShowTempImage(path);
            QCOMPARE(LayoutOf(mask), before);
        }
        // The name alone is over 200 characters. No file is written there, since only the text is
        // handed to the status bar.
        const std::string deep = job.Images() + "/" + std::string(40, 'a') + "/" + std::string(200, 'b') + ".gif";
        mask.ShowImageStatus("Image Path: ", deep);
        QCOMPARE(LayoutOf(mask), before);
        // The label must still hold the full path, so the layout may not be kept by storing a
        // shortened text.
        QCOMPARE(Panels(mask, "TntStatusBar1").at(1)->text(), QString::fromStdString(deep));

        auto* site = qobject_cast<QComboBox*>(mask.Control("FuOComboBox"));
        // The item is added first so that the text set next matches an entry of the list.
        site->addItem(QString(150, 'S'));
        site->setCurrentText(QString(150, 'S'));
        QCOMPARE(LayoutOf(mask), before);
    }

    // Texts of the length these fields usually hold are shown whole.
    void theMoveButtonsKeepTheirPlaceAndTheItemButtonsTheirCaptionsInEveryOrder_data()
    {
        // Qt Test pairs this with the test of the same name without _data and runs that once per
        // row: two languages times four orders make eight rows. Column names and types must match
        // the QFETCH lines there.
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("language");
        for (const auto& [language, name] : {std::pair{platform::kEnglish, "English"}, {platform::kGerman, "German"}}) {
            for (const char* order : {"ZitatButton", "KomplexButton", "DateTimeButton", "BearbeiterButton"})
                QTest::addRow("%s, %s", order, name) << QString(order) << language;
        }
    }

    void theMoveButtonsKeepTheirPlaceAndTheItemButtonsTheirCaptionsInEveryOrder()
    {
        QFETCH(QString, order);
        QFETCH(int, language);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        entry_testing::AddPictureRows(job, mask, {{{"KomplexEdit", "0012"}}, {{"KomplexEdit", "0013"}}});
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        Click(mask, "EditRadioButton");
        // The language switched while the mask is open.
        platform::SetActiveLanguage(language);
        // Runs on every way out, including the early return of a failed check, so the next row
        // does not start in German.
        const auto english = qScopeGuard([] { platform::SetActiveLanguage(platform::kEnglish); });
        // Lets the mask settle after the language switch before the positions are recorded. Any
        // later difference then comes from the sort order alone.
        QApplication::processEvents();
        std::map<std::string, QRect> before;
        for (const char* name : MoveButtons)
            before[name] = GlobalRect(mask.Control(name));

        // Quotation is the order edit mode starts in: another one first.
        if (order == "ZitatButton")
            Click(mask, "KomplexButton");
        // For ZitatButton the sequence is KomplexButton, then ZitatButton, so this click is a real
        // change of order and not one on a disabled button.
        Click(mask, order.toUtf8().constData());
        QApplication::processEvents();

        // The button of the active order is disabled, which shows that the click took effect.
        QVERIFY(!mask.Control(order.toUtf8().constData())->isEnabled());
        for (const char* name : MoveButtons)
            QCOMPARE(GlobalRect(mask.Control(name)), before[name]);
        for (const char* name : MoveAndItemButtons) {
            auto* button = qobject_cast<QPushButton*>(mask.Control(name));
            // Both sides are in pixels, and the caption is measured in the button's own font.
            QVERIFY2(CaptionRoom(button) >= button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(QString("%1: %2").arg(name, button->text())));
        }
        ExpectOnScreen(mask);
    }

    void theTypedFieldsShowTheirTextsWhole()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        // Sample texts to measure against; they are never typed into the fields.
        const std::pair<const char*, QString> fields[] = {
            {"ZitatEdit", "Kiss 2001b"},
            {"BearbeiterEdit", "Schmidt-Bauer"},
            {"KommentarEdit", "Rim sherd with incised wavy line, burnt on one side"},
            {"KomplexEdit", "0123"},
            {"TafelEdit", "123"},
            {"Abb1Edit", "12"},
            {"ChargeEdit", "12"},
        };
        for (const bool editMode : {false, true}) {
            Click(mask, editMode ? "EditRadioButton" : "InputRadioButton");
            QApplication::processEvents();
            for (const auto& [name, text] : fields) {
                auto* edit = qobject_cast<QLineEdit*>(mask.Control(name));
                // The field must be more than 8 pixels wider than the text: one that measures 100
                // pixels needs a width of at least 109.
                QVERIFY2(edit->width() > edit->fontMetrics().horizontalAdvance(text) + 8, name);
            }
        }
    }

    void theStatusBarShowsItsLabelsWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << platform::kEnglish;
        QTest::newRow("German") << platform::kGerman;
    }

    void theStatusBarShowsItsLabelsWhole()
    {
        QFETCH(int, language);
        // Set before the mask is built, so this covers a mask that starts in the language, while
        // the order test switches one already open.
        platform::SetActiveLanguage(language);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        const std::string path = job.Temp() + "/cut.gif";
        testing_support::WriteFile(path, entry_testing::TinyGif(200, 150));
        // The size panels are empty without a picture, and the loop below requires text in them.
        mask.Controller().ShowTempImage(path);
        QApplication::processEvents();
        platform::SetActiveLanguage(platform::kEnglish);

        const QList<QLabel*> panels = Panels(mask, "TntStatusBar1");
        // Index 1 is left out because a path may be longer than its panel; its text is compared
        // further down.
        for (const int i : {0, 2, 3, 4, 5}) {
            QLabel* panel = panels.at(i);
            // An empty text would fit any width and make the next check worthless.
            QVERIFY2(!panel->text().isEmpty(), qPrintable(QString::number(i)));
            QVERIFY2(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()),
                     qPrintable(panel->text()));
        }
        QCOMPARE(panels.at(1)->text(), QString::fromStdString(path));
        // Panels can be wide enough and still be pushed past the window's edge, so the last one
        // must lie inside.
        QVERIFY(GlobalRect(&mask).contains(GlobalRect(panels.at(5))));
        const QLabel* scans = Panels(mask, "TntStatusBar3").at(0);
        QVERIFY(scans->width() >= scans->fontMetrics().horizontalAdvance(scans->text()));
    }

    // What a picture operation does next reads whole in the second status
    // bar, in either language, and the picture above does not move for it.
    void theStatusBarShowsWhatAnOperationDoesNextWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << platform::kEnglish;
        QTest::newRow("German") << platform::kGerman;
    }

    void theStatusBarShowsWhatAnOperationDoesNextWhole()
    {
        QFETCH(int, language);
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        job.defs.settings.IsAdministrator = true;
        entry::TMask mask(job.defs, *job.form);
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        const Layout before = LayoutOf(mask);
        QLabel* panel = Panels(mask, "TntStatusBar2").at(1);
        // Each text id comes with what is appended to it: a row number for the three running
        // operations, nothing for the others.
        const std::pair<const char*, const char*> sentences[] = {
            {"OperationHint", ""},    {"DivideActive", "12345"}, {"InsertActive", "12345"},
            {"ReplaceActive", "12345"}, {"DivideEnded", ""},      {"InsertEnded", ""},
            {"ReplaceEnded", ""},       {"DivideNotBegun", ""},   {"InsertNotBegun", ""},
            {"ReplaceNotBegun", ""},
        };
        for (const auto& [id, row] : sentences) {
            // The text is fetched in the given language directly, so the active language is not
            // touched and needs no restoring.
            const QString text = QString::fromStdString(platform::TrIn(language, "TMask", id) + row);
            // Rejects a missing sentence. The longest id with its row, ReplaceActive plus 12345,
            // has 18 characters, so an id in place of its sentence would fail too.
            QVERIFY2(text.size() > 20, id);
            mask.ShowOperationStatus(text.toStdString());
            QCOMPARE(LayoutOf(mask), before);
            QCOMPARE(panel->text(), text);
            const QRect area = panel->contentsRect();
            // Wraps the text at the width of the area. If it needs more lines than fit, the result
            // grows taller than the area and the containment check fails.
            const QRect needed = panel->fontMetrics().boundingRect(
                area, Qt::TextWordWrap | static_cast<int>(panel->alignment()), text);
            QVERIFY2(area.contains(needed), qPrintable(text));
            // The measurement above always wraps. A label that does not wrap must hold the
            // sentence on a single line.
            QVERIFY2(panel->wordWrap() || panel->fontMetrics().horizontalAdvance(text) <= area.width(),
                     qPrintable(text));
        }
        ExpectOnScreen(mask);
    }

    void theSizePanelsAreThoseOfThePictureShown()
    {
        testing_support::DialogRecorder dialogs;
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // The mask is never shown here: only the texts of the labels matter, not their geometry.
        const QList<QLabel*> panels = Panels(mask, "TntStatusBar1");
        const std::string first = job.Temp() + "/first.gif";
        const std::string second = job.Temp() + "/second.gif";
        testing_support::WriteFile(first, entry_testing::TinyGif(200, 150));
        testing_support::WriteFile(second, entry_testing::TinyGif(31, 17));

        mask.Controller().ShowTempImage(first);
        // The four sizes used are all different, so a swapped width and height or a value left
        // from the previous picture would show up.
        QCOMPARE(panels.at(3)->text(), QString("200"));
        QCOMPARE(panels.at(5)->text(), QString("150"));
        mask.Controller().ShowTempImage(second);
        QCOMPARE(panels.at(1)->text(), QString::fromStdString(second));
        QCOMPARE(panels.at(3)->text(), QString("31"));
        QCOMPARE(panels.at(5)->text(), QString("17"));
        // No picture shown, no size.
        mask.Controller().ClearPicture();
        // An empty string and a null one compare equal in Qt, so either passes.
        QCOMPARE(panels.at(3)->text(), QString());
        QCOMPARE(panels.at(5)->text(), QString());
        // A file that is no picture shows none, and no size.
        testing_support::WriteFile(first, "not a picture");
        mask.Controller().ShowTempImage(first);
        QCOMPARE(panels.at(3)->text(), QString());
    }

    void theLogoShowsNoPictureOfAnotherProgram()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        auto* logo = qobject_cast<QGroupBox*>(mask.Control("LogoGroupBox"));
        QCOMPARE(logo->title(), QString("KorvaneEntry"));
        // A label that only carries text has a null pixmap. The loop also passes with no labels at
        // all; the next test requires that one exists.
        for (const QLabel* label : logo->findChildren<QLabel*>())
            QVERIFY(label->pixmap().isNull());
    }

    // Not an empty grey frame: the program's name, in view and not greyed.
    void theLogoShowsTheProgramsName()
    {
        MaskJob job;
        entry::TMask mask(job.defs, *job.form);
        // Needed for the visibility check below, since a widget counts as visible only when its
        // window is shown.
        mask.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mask));
        auto* logo = qobject_cast<QGroupBox*>(mask.Control("LogoGroupBox"));
        QVERIFY(logo->isEnabled());
        const auto* name = logo->findChild<QLabel*>(QStringLiteral("LogoLabel"));
        // Stops the test here if the label is missing, before the pointer is used.
        QVERIFY(name != nullptr);
        QCOMPARE(name->text(), QStringLiteral("KorvaneEntry"));
        QVERIFY(name->isVisible() && name->isEnabled());
        // The position is mapped to the group box, so this holds even if the label sits inside
        // another widget.
        QVERIFY(logo->rect().contains(QRect(name->mapTo(logo, QPoint(0, 0)), name->size())));
        // A label lower than its size hint would cut the name off at the top or bottom.
        QVERIFY(name->height() >= name->sizeHint().height());
    }
};

// Uses the laptop screen runner instead of Qt's usual test main, because ExpectOnScreen fails on
// any available area other than 1366 x 768.
int main(int argc, char* argv[])
{
    return testing_support::RunOnLaptopScreen<TMaskLayoutTest>(argc, argv);
}

#include "tmask_layout_test.moc"
