// The message boxes behind the core's dialog sink answer the button pressed.

#include "platform/widgets/message_dialogs.h"
#include "platform/widgets/tests/laptop_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

Q_DECLARE_METATYPE(core::DialogButtons)
Q_DECLARE_METATYPE(core::DialogButton)

// What the next modal message box showed, and the button pressed in it.
// Press() starts waiting for the box; the test then looks at what was seen
// after the call that should have shown it returned, so a call that shows
// no box fails the test instead of leaving the press to a later one.
class BoxPresser : public QObject {
public:
    explicit BoxPresser(const QString& button) : button_(button)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { Press(); });
        timer_.start();
    }

    bool shown = false;
    bool pressed = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    void Press()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove('&') == button_) {
                pressed = true;
                button->click();
                return;
            }
        }
        box->reject();  // no such button: close the box all the same
    }

    QString button_;
    QTimer timer_;  // stopped with the presser at the end of the test
};

// Presses a key in the next modal box, where the keyboard focus is in it, as
// the user's key press arrives; notes the box's class.
class KeyPresser : public QObject {
public:
    explicit KeyPresser(Qt::Key key) : key_(key)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { Press(); });
        timer_.start();
    }

    bool shown = false;
    bool closedByKey = false;
    QString boxClass;

private:
    void Press()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr)
            return;
        shown = true;
        boxClass = QString::fromLatin1(box->metaObject()->className());
        QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
        QTest::keyClick(focus, key_);
        closedByKey = !box->isVisible();
        if (!closedByKey)
            box->close();  // the key did nothing: close the box all the same
    }

    Qt::Key key_;
    QTimer timer_;
};

// A question whose list of items makes it too long for a message box.
std::string LongQuestion()
{
    std::string text = "These pictures would no longer be where their rows name them:";
    for (int i = 0; i < 80; ++i)
        text += "\n/images/P" + std::to_string(i) + ".gif";
    return text + "\n\nDo it anyway?";
}

// A label's text as the user reads it: without the places where it may wrap.
QString Read(const QLabel* label)
{
    return label->text().remove(QChar(0x200B));
}

// Looks at the next modal box while it is shown, then closes it with Escape.
void LookAtNextBox(std::function<void(QWidget*)> look)
{
    QTimer::singleShot(0, [look = std::move(look)] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr)
            return;
        look(box);
        box->close();
    });
}

// A path without a blank, with a folder name wider than any message box,
// short enough for one line of a message box.
QString LongPath()
{
    return QStringLiteral("/home/anna/") +
           QStringLiteral("Kleinfunde_Keramik_Randscherben_mit_Stempeldekor_und_Graffito_aus_der_Verfuellung_des_"
                          "Grabens_im_Nordprofil_Fundnummer_2024_0815_0001") +
           QStringLiteral("/P1.gif");
}

// A name longer than a line of a path's pieces, but narrower than a box.
const QString LongName = QStringLiteral("A_rather_long_picture_name_cut_from_plate_T001_number_2.gif");

// A message naming 90 pictures in one paragraph, more than a screen holds,
// the long name among them.
QString NinetyNames()
{
    QString text = QStringLiteral("Several new pictures were saved in the Temp folder, and Replace stores one; nothing "
                                  "was changed. Leave the one to store in the Temp folder and click InputMode again: ");
    for (int i = 1; i <= 90; ++i)
        text += (i == 1 ? QString() : QStringLiteral(", ")) + (i == 45 ? LongName : QStringLiteral("Picture_from_plate_T001_of_the_trench_in_the_north_profile_below_the_wall_%1.gif").arg(i));
    return text;
}

class MessageDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void questionAnswersTheButtonPressed_data()
    {
        QTest::addColumn<core::DialogButtons>("buttons");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<core::DialogButton>("answer");
        using B = core::DialogButton;
        QTest::newRow("yes") << core::DialogButtons{B::Yes, B::No} << "Yes" << B::Yes;
        QTest::newRow("no is not the first button") << core::DialogButtons{B::Yes, B::No} << "No" << B::No;
        QTest::newRow("cancel") << core::DialogButtons{B::Yes, B::No, B::Cancel} << "Cancel" << B::Cancel;
        QTest::newRow("all") << core::DialogButtons{B::Yes, B::All, B::No} << "All" << B::All;
    }

    void questionAnswersTheButtonPressed()
    {
        QFETCH(core::DialogButtons, buttons);
        QFETCH(QString, pressed);
        QFETCH(core::DialogButton, answer);
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        BoxPresser box(pressed);
        QCOMPARE(core::ShowMessageDialog("Move it?", core::DialogType::Confirmation, buttons), answer);
        QVERIFY(box.shown);
        QVERIFY(box.pressed);
        QCOMPARE(box.text, QStringLiteral("Move it?"));
        QCOMPARE(box.icon, QMessageBox::Question);
    }

    void returnAndEscapeAnswerTheFirstButton_data()
    {
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<int>("key");
        QTest::addColumn<core::DialogButtons>("buttons");
        using B = core::DialogButton;
        for (const bool isLong : {false, true}) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
                const QString name = QString(isLong ? "long" : "short") + (key == Qt::Key_Return ? ", Return" : ", Escape");
                QTest::newRow(qPrintable(name + ", No first")) << isLong << int(key) << core::DialogButtons{B::No, B::Yes};
                QTest::newRow(qPrintable(name + ", Cancel first"))
                    << isLong << int(key) << core::DialogButtons{B::Cancel, B::Yes};
                QTest::newRow(qPrintable(name + ", Cancel before No"))
                    << isLong << int(key) << core::DialogButtons{B::Cancel, B::No, B::Yes};
            }
        }
    }

    void returnAndEscapeAnswerTheFirstButton()
    {
        QFETCH(bool, isLong);
        QFETCH(int, key);
        QFETCH(core::DialogButtons, buttons);
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        KeyPresser press(static_cast<Qt::Key>(key));
        const std::string text = isLong ? LongQuestion() : "Move it?";
        QCOMPARE(core::ShowMessageDialog(text, core::DialogType::Confirmation, buttons), buttons.front());
        QVERIFY(press.shown);
        QVERIFY(press.closedByKey);
        QCOMPARE(press.boxClass, isLong ? QStringLiteral("QDialog") : QStringLiteral("QMessageBox"));
    }

    void aLongQuestionShowsItsQuestionBelowTheScrollingList()
    {
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        bool looked = false;
        LookAtNextBox([&looked](QWidget* box) {
            looked = true;
            const auto* message = box->findChild<QLabel*>(QStringLiteral("MessageText"));
            const auto* details = box->findChild<QPlainTextEdit*>(QStringLiteral("MessageDetails"));
            const auto* closing = box->findChild<QLabel*>(QStringLiteral("MessageClosing"));
            const auto* buttons = box->findChild<QDialogButtonBox*>();
            QVERIFY(message != nullptr && details != nullptr && closing != nullptr && buttons != nullptr);
            QCOMPARE(Read(message), QStringLiteral("These pictures would no longer be where their rows name them:"));
            QVERIFY(details->toPlainText().startsWith(QStringLiteral("/images/P0.gif\n")));
            QVERIFY(details->toPlainText().endsWith(QStringLiteral("/images/P79.gif")));
            QVERIFY(details->verticalScrollBar()->maximum() > 0);
            // The question in view at once: inside the box, below the list,
            // above the buttons.
            QCOMPARE(Read(closing), QStringLiteral("Do it anyway?"));
            QVERIFY(closing->isVisible());
            const QRect question(closing->mapTo(box, QPoint(0, 0)), closing->size());
            QVERIFY(box->rect().contains(question));
            QVERIFY(question.top() >= details->geometry().bottom());
            QVERIFY(question.bottom() <= buttons->geometry().top());
            QVERIFY(question.height() >= closing->heightForWidth(closing->width()));
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(box->frameGeometry()));
        });
        QCOMPARE(core::ShowMessageDialog(LongQuestion(), core::DialogType::Confirmation,
                                         {core::DialogButton::No, core::DialogButton::Yes}),
                 core::DialogButton::No);
        QVERIFY(looked);
    }

    // A long box shows the icon of its kind as a message box does.
    void aLongBoxShowsTheIconOfItsKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << int(core::DialogType::Warning) << int(QMessageBox::Warning);
        QTest::newRow("error") << int(core::DialogType::Error) << int(QMessageBox::Critical);
        QTest::newRow("information") << int(core::DialogType::Information) << int(QMessageBox::Information);
        QTest::newRow("confirmation") << int(core::DialogType::Confirmation) << int(QMessageBox::Question);
        QTest::newRow("custom") << int(core::DialogType::Custom) << int(QMessageBox::NoIcon);
    }

    void aLongBoxShowsTheIconOfItsKind()
    {
        QFETCH(int, type);
        QFETCH(int, icon);
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        QImage shown;
        bool looked = false;
        LookAtNextBox([&](QWidget* box) {
            const auto* label = box->findChild<QLabel*>(QStringLiteral("MessageIcon"));
            looked = label != nullptr;
            if (looked)
                shown = label->pixmap().toImage();
        });
        core::ShowMessageDialog(LongQuestion(), static_cast<core::DialogType>(type), {core::DialogButton::OK});
        QVERIFY(looked);
        const QMessageBox box(static_cast<QMessageBox::Icon>(icon), QString(), QString());
        QCOMPARE(shown.isNull(), icon == QMessageBox::NoIcon);
        QCOMPARE(shown, box.iconPixmap().toImage());
    }

    void aLongPathIsShownWhollyWrappedWithinTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxClass");
        const QString stored = QStringLiteral("The row was kept in the workbook; correct it in edit mode. The picture "
                                              "was stored at: ") + LongPath();
        QTest::newRow("message box") << QStringLiteral("The picture was stored at:\n") + LongPath()
                                     << QStringLiteral("QMessageBox");
        QTest::newRow("long box, one line") << stored << QStringLiteral("QDialog");
        QTest::newRow("long box, first line") << stored + QStringLiteral("\nnote").repeated(10)
                                              << QStringLiteral("QDialog");
        QTest::newRow("long box, below a check's message")
            << QStringLiteral("Field Abb1 is empty.\n") + stored << QStringLiteral("QDialog");
    }

    void aLongPathIsShownWhollyWrappedWithinTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(QString, boxClass);
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        bool looked = false;
        LookAtNextBox([&](QWidget* box) {
            looked = true;
            QCOMPARE(QString::fromLatin1(box->metaObject()->className()), boxClass);
            int places = 0;
            // In a label: as wide as its widest piece that cannot wrap, and
            // as high as its lines, which are more than one.
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!Read(label).contains(LongPath()))
                    continue;
                ++places;
                QVERIFY(text.contains(Read(label)));
                QVERIFY2(label->minimumSizeHint().width() <= label->width(),
                         qPrintable(QStringLiteral("%1 > %2").arg(label->minimumSizeHint().width()).arg(label->width())));
                QVERIFY(label->height() >= label->heightForWidth(label->width()));
                QVERIFY(label->height() > label->fontMetrics().height());
            }
            // In the scrolling area: wrapped, nothing to scroll sideways to.
            for (const QPlainTextEdit* area : box->findChildren<QPlainTextEdit*>()) {
                if (!area->toPlainText().contains(LongPath()))
                    continue;
                ++places;
                QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            }
            QCOMPARE(places, 1);
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(box->frameGeometry()));
        });
        core::ShowMessageDialog(text.toStdString(), core::DialogType::Information, {core::DialogButton::OK});
        QVERIFY(looked);
    }

    void aLongListOfNamesScrollsWithEveryNameInReach()
    {
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        bool looked = false;
        LookAtNextBox([&looked](QWidget* box) {
            looked = true;
            const auto* message = box->findChild<QLabel*>(QStringLiteral("MessageText"));
            const auto* area = box->findChild<QScrollArea*>(QStringLiteral("MessageArea"));
            QVERIFY(message != nullptr && area != nullptr);
            QCOMPARE(Read(message), NinetyNames());
            // The names wrap at their blanks: the long one is whole.
            QVERIFY(message->text().contains(LongName));
            // The whole text in the area, every line of it in reach by scrolling.
            QCOMPARE(area->widget(), message);
            QVERIFY(message->height() >= message->heightForWidth(message->width()));
            QVERIFY(area->verticalScrollBar()->maximum() > 0);
            QVERIFY(area->verticalScrollBar()->maximum() >= message->height() - area->viewport()->height());
            QVERIFY(area->isVisible());
            QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(box->frameGeometry()));
        });
        core::ShowMessageDialog(NinetyNames().toStdString(), core::DialogType::Error, {core::DialogButton::OK});
        QVERIFY(looked);
    }

    // Texts too long for a message box that have few lines: a box no larger
    // than they need, nothing to scroll.
    void aLongBoxOfFewLinesIsAsSmallAsItsText_data()
    {
        QTest::addColumn<QString>("text");
        const QString sentence = QStringLiteral("The row was kept in the workbook; correct it in edit mode, then "
                                                "save it again so that the picture and the row agree. ")
                                     .repeated(2);
        QTest::newRow("one long line") << sentence;
        QTest::newRow("two lines") << QStringLiteral("Field Abb1 is empty.\n") + sentence;
    }

    void aLongBoxOfFewLinesIsAsSmallAsItsText()
    {
        QFETCH(QString, text);
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        bool looked = false;
        LookAtNextBox([&looked](QWidget* box) {
            looked = true;
            QCOMPARE(QString::fromLatin1(box->metaObject()->className()), QStringLiteral("QDialog"));
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY2(box->height() < screen.height() / 3, qPrintable(QString::number(box->height())));
            QVERIFY(box->width() <= 900);
            for (const QAbstractScrollArea* area : box->findChildren<QAbstractScrollArea*>())
                QCOMPARE(area->verticalScrollBar()->maximum(), 0);
            QVERIFY(screen.contains(box->frameGeometry()));
        });
        core::ShowMessageDialog(text.toStdString(), core::DialogType::Information, {core::DialogButton::OK});
        QVERIFY(looked);
    }

    void plainMessageShowsAModalBox()
    {
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        BoxPresser box(QStringLiteral("OK"));
        core::ShowMessage("Done.");
        QVERIFY(box.shown);
        QVERIFY(box.pressed);
        QCOMPARE(box.text, QStringLiteral("Done."));
        QCOMPARE(box.title, QStringLiteral("Test"));  // a plain message carries the program's name
    }

    void sinksAreRestoredAfterwards()
    {
        {
            platform::MessageDialogs dialogs(QStringLiteral("Test"));
        }
        // The default again: no box, the first button answers.
        QCOMPARE(core::ShowMessageDialog("x", core::DialogType::Warning, {core::DialogButton::No}),
                 core::DialogButton::No);
    }
};

int main(int argc, char* argv[])
{
    return testing_support::RunOnLaptopScreen<MessageDialogsTest>(argc, argv);
}
#include "message_dialogs_test.moc"
