// The message boxes behind the core's dialog sink answer the button pressed.

#include "platform/widgets/message_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

QTEST_MAIN(MessageDialogsTest)
#include "message_dialogs_test.moc"
