#pragma once
// Status-bar panels of the input mask for a path, or a sentence, of any length.

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace entry {

// A status panel for a path or message of any length: it takes the width its
// neighbours leave, shortens the text in the middle to fit, and shows the
// whole text as its tooltip.
class PathPanel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QLabel::event(event);
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
};

// A status panel for a sentence: it takes the width its neighbours leave and
// wraps the sentence at its words in room kept for `lines` lines, so that it
// reads whole and the widgets around it never move.
class SentencePanel : public QLabel {
public:
    SentencePanel(int lines, QWidget* parent) : QLabel(parent)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(lines * fontMetrics().lineSpacing() + 2 * margin() + 2 * frameWidth());
    }
};

}  // namespace entry
