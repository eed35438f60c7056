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
    for (int i = 0; i < 30; ++i)
        text += "\n/images/P" + std::to_string(i) + ".gif";
    return text + "\n\nDo it anyway?";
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
