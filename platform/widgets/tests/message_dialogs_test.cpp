// The message boxes behind the core's dialog sink answer the button pressed.

#include "platform/widgets/message_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(core::DialogButtons)
Q_DECLARE_METATYPE(core::DialogButton)

class MessageDialogsTest : public QObject {
    Q_OBJECT

private:
    // Presses the button with the given text in the next message box shown.
    static void PressLater(const QString& text)
    {
        QTimer::singleShot(0, [text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text().remove('&') == text) {
                    button->click();
                    return;
                }
            }
            QFAIL(qPrintable("no button " + text));
        });
    }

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
        PressLater(pressed);
        QCOMPARE(core::ShowMessageDialog("Move it?", core::DialogType::Confirmation, buttons), answer);
    }

    void plainMessageShowsAModalBox()
    {
        platform::MessageDialogs dialogs(QStringLiteral("Test"));
        PressLater(QStringLiteral("OK"));
        core::ShowMessage("Done.");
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
