#pragma once
// Presses a key in the real message box a window shows, as the user does.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace entry_testing {

// Presses key where the keyboard focus is in the first message box shown
// from now on, as the user does; keeps the box's texts as the user reads
// them.
class KeyInNextBox : public QObject {
public:
    explicit KeyInNextBox(Qt::Key key) : key_(key)
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            timer_.stop();
            for (const QLabel* label : box->findChildren<QLabel*>())
                text += label->text() + '\n';
            for (const QPlainTextEdit* area : box->findChildren<QPlainTextEdit*>())
                text += area->toPlainText() + '\n';
            text.remove(QChar(0x200B));  // where long paths may wrap
            QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, key_);
            pressed = true;
        });
        timer_.start(10);
    }
    bool pressed = false;
    QString text;

private:
    Qt::Key key_;
    QTimer timer_;
};

}  // namespace entry_testing
