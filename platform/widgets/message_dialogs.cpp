#include "platform/widgets/message_dialogs.h"

#include "platform/widgets/window_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The boxes' figures in pixels.
// The screen assumed when no screen is known.
constexpr QRect kScreenWhenUnknown(0, 0, 800, 600);
// A message box grows up to its screen's width less kMessageBoxScreenMargin,
// and at most to kMessageBoxMaxWidth, for a piece of text that cannot wrap;
// of that width, kMessageBoxBesideText goes to its icon and margins, and the
// text has at least kMessageBoxMinTextWidth.
constexpr int kMessageBoxScreenMargin = 480;
constexpr int kMessageBoxMaxWidth = 1000;
constexpr int kMessageBoxBesideText = 200;
constexpr int kMessageBoxMinTextWidth = 200;
// A long box is at most kLongBoxMaxWidth wide and, where its screen allows,
// at least kLongBoxMinWidth. kLongBoxLineSlack more than its widest line
// keeps that line whole; the message's label is kLongBoxLabelInset narrower
// than its scrolling area.
constexpr int kLongBoxMaxWidth = 900;
constexpr int kLongBoxMinWidth = 400;
constexpr int kLongBoxLineSlack = 8;
constexpr int kLongBoxLabelInset = 4;

// The area a box may take: the available area of its parent's screen, or of
// the primary screen when it has no parent. Looked up once per box.
QRect AvailableArea(const QWidget* parent)
{
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : kScreenWhenUnknown;
}

QMessageBox::Icon IconOf(core::DialogType type)
{
    switch (type) {
    case core::DialogType::Warning: return QMessageBox::Warning;
    case core::DialogType::Error: return QMessageBox::Critical;
    case core::DialogType::Information: return QMessageBox::Information;
    case core::DialogType::Confirmation: return QMessageBox::Question;
    case core::DialogType::Custom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QString TitleOf(core::DialogType type, const QString& caption)
{
    switch (type) {
    case core::DialogType::Warning: return QObject::tr("Warning");
    case core::DialogType::Error: return QObject::tr("Error");
    case core::DialogType::Information: return QObject::tr("Information");
    case core::DialogType::Confirmation: return QObject::tr("Confirm");
    case core::DialogType::Custom: return caption;
    }
    return caption;
}

QMessageBox::StandardButton StandardOf(core::DialogButton button)
{
    switch (button) {
    case core::DialogButton::Yes: return QMessageBox::Yes;
    case core::DialogButton::No: return QMessageBox::No;
    case core::DialogButton::OK: return QMessageBox::Ok;
    case core::DialogButton::Cancel: return QMessageBox::Cancel;
    case core::DialogButton::Abort: return QMessageBox::Abort;
    case core::DialogButton::Retry: return QMessageBox::Retry;
    case core::DialogButton::Ignore: return QMessageBox::Ignore;
    case core::DialogButton::All: return QMessageBox::YesToAll;
    case core::DialogButton::NoToAll: return QMessageBox::NoToAll;
    case core::DialogButton::YesToAll: return QMessageBox::YesToAll;
    case core::DialogButton::Help: return QMessageBox::Help;
    }
    return QMessageBox::Ok;
}

QString CustomText(core::DialogButton button)
{
    // "All" has no standard button of its own in Qt.
    return button == core::DialogButton::All ? QObject::tr("&All") : QString();
}

// Every caller offers its safe answer first: it is the default that Return
// presses, and the answer of Escape and of a box closed otherwise.
core::DialogButton ClosedAnswer(const core::DialogButtons& shown)
{
    return shown.front();
}

// A text too long for a message box, such as a crash report with its stack.
bool IsLong(const QString& text)
{
    const QStringList lines = text.split('\n');
    return lines.size() > 15 || std::any_of(lines.begin(), lines.end(), [](const QString& line) {
               return line.size() > 160;
           });
}

// A label wraps at blanks only, and a path has none: a word longer than
// PathLength characters gets a zero-width space, where the line may break,
// after each "/" or "\\"; and a piece of a word wider than width gets one
// where the line is full. Every other word stays whole.
QString Breakable(const QString& text, const QFontMetrics& metrics, int width)
{
    constexpr qsizetype PathLength = 30;
    constexpr QChar ZeroWidthSpace(0x200B);
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (word.size() <= PathLength && metrics.horizontalAdvance(word.toString()) <= width) {
            shown += word;
        } else {
            int run = 0;  // the width since the last place to break
            for (const QChar c : word) {
                const int advance = metrics.horizontalAdvance(c);
                if (run > 0 && run + advance > width) {
                    shown += ZeroWidthSpace;
                    run = 0;
                }
                shown += c;
                run += advance;
                if (word.size() > PathLength && (c == QLatin1Char('/') || c == QLatin1Char('\\'))) {
                    shown += ZeroWidthSpace;
                    run = 0;
                }
            }
        }
        while (end < text.size() && text[end].isSpace())
            shown += text[end++];
        start = end;
    }
    return shown;
}

// The widest piece of text that a message box shows whole beside its icon,
// within the available area of its screen.
int MessageBoxTextWidth(const QRect& available)
{
    return std::max(kMessageBoxMinTextWidth,
                    std::min(available.width() - kMessageBoxScreenMargin, kMessageBoxMaxWidth) -
                        kMessageBoxBesideText);
}

// A long text in up to three parts: its first paragraph (or first line) as
// the message, the lines after it as details, and a closing paragraph after
// the last blank line, such as the question about the items listed.
struct LongText {
    QString message;
    QString details;
    QString closing;
};

LongText SplitLong(const QString& text)
{
    LongText parts;
    QString body = text;
    const qsizetype last = body.lastIndexOf(QStringLiteral("\n\n"));
    if (last > 0) {
        const QString closing = body.mid(last + 2);
        if (!closing.trimmed().isEmpty() && !IsLong(closing) && closing.count('\n') < 3 &&
            body.left(last).contains('\n')) {
            parts.closing = closing;
            body.truncate(last);
        }
    }
    qsizetype split = body.indexOf(QStringLiteral("\n\n"));
    qsizetype gap = 2;
    if (split < 0) {
        split = body.indexOf('\n');
        gap = 1;
    }
    if (split < 0) {
        parts.message = body;
        return parts;
    }
    parts.message = body.left(split);
    parts.details = body.mid(split + gap);
    return parts;
}

QLabel* WrappingLabel(const QString& name, const QString& text, int width, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(Breakable(text, label->fontMetrics(), width));
    return label;
}

// The widest line of text in the font's pixels.
int WidestLine(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The picture a message box shows for icon, drawn by the widget's style at
// the size the style gives message box icons; none for NoIcon.
QPixmap MessageIconPixmap(QMessageBox::Icon icon, const QWidget& widget)
{
    QStyle::StandardPixmap standard;
    switch (icon) {
    case QMessageBox::Information: standard = QStyle::SP_MessageBoxInformation; break;
    case QMessageBox::Warning: standard = QStyle::SP_MessageBoxWarning; break;
    case QMessageBox::Critical: standard = QStyle::SP_MessageBoxCritical; break;
    case QMessageBox::Question: standard = QStyle::SP_MessageBoxQuestion; break;
    default: return {};
    }
    QStyle* style = widget.style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &widget);
    return style->standardIcon(standard, nullptr, &widget).pixmap(QSize(size, size));
}

// A long text: the message at the top, the details in a read-only area and
// the closing paragraph below that area, beside the buttons, so that the
// question is in view at once whatever the details' length. The box is as
// large as its text needs within the screen; what does not fit scrolls:
// the details, or the message when it is all there is. Long lines wrap,
// paths at their "/" and names only where they are wider than the box.
core::DialogButton ShowLongBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                               const core::DialogButtons& shown)
{
    const LongText parts = SplitLong(text);
    QWidget* parent = QApplication::activeWindow();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("LongMessageBox"));
    dialog.setWindowTitle(title);
    const QRect available = AvailableArea(parent);

    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    auto* iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName(QStringLiteral("MessageIcon"));
    iconLabel->setPixmap(MessageIconPixmap(icon, dialog));
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* messageArea = new QScrollArea(&dialog);
    messageArea->setObjectName(QStringLiteral("MessageArea"));
    messageArea->setFrameShape(QFrame::NoFrame);
    messageArea->setWidgetResizable(true);
    messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    top->addWidget(messageArea, 1);

    // The width: the widest line, within kLongBoxMaxWidth and the screen.
    const QMargins margins = layout->contentsMargins();
    const int scrollBar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int beside = margins.left() + margins.right() + iconLabel->sizeHint().width() + top->spacing();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics labelMetrics = dialog.fontMetrics();
    const int textWidth = std::max({WidestLine(parts.message, labelMetrics), WidestLine(parts.closing, labelMetrics),
                                    WidestLine(parts.details, QFontMetrics(fixed)) + 2 * scrollBar});
    const int maxWidth = std::min(kLongBoxMaxWidth, available.width() - kWindowFrameAllowance.width());
    const int width = std::clamp(beside + textWidth + scrollBar + kLongBoxLineSlack,
                                 std::min(kLongBoxMinWidth, maxWidth), maxWidth);
    // Room for the label when the area's scroll bar shows.
    const int labelWidth = width - beside - scrollBar - kLongBoxLabelInset;

    QLabel* message = WrappingLabel(QStringLiteral("MessageText"), parts.message, labelWidth, messageArea);
    messageArea->setWidget(message);
    const int messageHeight = message->heightForWidth(labelWidth);
    messageArea->setMaximumHeight(messageHeight);
    messageArea->setMinimumHeight(std::min(messageHeight, 3 * labelMetrics.lineSpacing()));
    int wanted = margins.top() + margins.bottom() + std::max(messageHeight, iconLabel->sizeHint().height());
    if (!parts.details.isEmpty()) {
        auto* details = new QPlainTextEdit(parts.details, &dialog);
        details->setObjectName(QStringLiteral("MessageDetails"));
        details->setReadOnly(true);
        details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        details->setFont(fixed);
        details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(details, 1);
        // As high as its wrapped lines (with one to spare), leaving room for
        // a scroll bar.
        QTextDocument document;
        document.setDefaultFont(fixed);
        document.setPlainText(parts.details);
        document.setTextWidth(width - margins.left() - margins.right() - 2 * details->frameWidth() - scrollBar);
        const int detailsHeight = static_cast<int>(document.size().height()) + 2 * details->frameWidth() +
                                  QFontMetrics(fixed).lineSpacing();
        details->setMaximumHeight(detailsHeight);
        details->setMinimumHeight(std::min(detailsHeight, 5 * QFontMetrics(fixed).lineSpacing()));
        wanted += layout->spacing() + detailsHeight;
    }
    if (!parts.closing.isEmpty()) {
        QLabel* closing = WrappingLabel(QStringLiteral("MessageClosing"), parts.closing, width - beside, &dialog);
        layout->addWidget(closing);
        wanted += layout->spacing() + closing->heightForWidth(width - margins.left() - margins.right());
    }
    auto* box = new QDialogButtonBox(&dialog);
    layout->addWidget(box);
    core::DialogButton answer = ClosedAnswer(shown);
    QPushButton* first = nullptr;
    for (const core::DialogButton button : shown) {
        const QString custom = CustomText(button);
        QPushButton* made =
            custom.isEmpty()
                ? box->addButton(static_cast<QDialogButtonBox::StandardButton>(StandardOf(button)))
                : box->addButton(custom, QDialogButtonBox::AcceptRole);
        QObject::connect(made, &QPushButton::clicked, &dialog, [&dialog, &answer, button] {
            answer = button;
            dialog.done(QDialog::Accepted);
        });
        if (first == nullptr)
            first = made;
    }
    wanted += layout->spacing() + box->sizeHint().height();
    // Return presses the first button; Escape rejects the box, which answers
    // the first button too.
    first->setDefault(true);
    first->setFocus();
    const QSize size = FitIntoScreen(QSize(width, wanted), available);
    // The message scrolls only when the box cannot hold it and there are no
    // details to take the space from.
    const bool messageScrolls = size.height() < wanted && parts.details.isEmpty();
    messageArea->setVerticalScrollBarPolicy(messageScrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    dialog.resize(size);
    dialog.exec();
    return answer;
}

core::DialogButton ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text,
                           const core::DialogButtons& buttons)
{
    core::DialogButtons shown = buttons.empty() ? core::DialogButtons{core::DialogButton::OK} : buttons;
    if (IsLong(QString::fromStdString(text)))
        return ShowLongBox(icon, title, QString::fromStdString(text), shown);
    QMessageBox box(icon, title, QString(), QMessageBox::NoButton, QApplication::activeWindow());
    box.setText(Breakable(QString::fromStdString(text), box.fontMetrics(),
                          MessageBoxTextWidth(AvailableArea(box.parentWidget()))));
    std::vector<std::pair<QPushButton*, core::DialogButton>> made;
    for (const core::DialogButton button : shown) {
        const QString custom = CustomText(button);
        QPushButton* made_button =
            custom.isEmpty() ? box.addButton(StandardOf(button)) : box.addButton(custom, QMessageBox::AcceptRole);
        made.emplace_back(made_button, button);
    }
    box.setDefaultButton(made.front().first);
    box.setEscapeButton(made.front().first);
    box.exec();
    for (const auto& [widget, button] : made) {
        if (widget == box.clickedButton())
            return button;
    }
    return ClosedAnswer(shown);
}

}  // namespace

core::DialogButton ShowMessageBox(const QString& caption, const std::string& text, core::DialogType type,
                                  const core::DialogButtons& buttons)
{
    return ShowBox(IconOf(type), TitleOf(type, caption), text, buttons);
}

MessageDialogs::MessageDialogs(const QString& caption)
    : messages_([caption](const std::string& text) {
          // A plain message carries the program's name as its title.
          ShowBox(QMessageBox::Information, caption, text, {core::DialogButton::OK});
      }),
      dialogs_([caption](const std::string& text, core::DialogType type, const core::DialogButtons& buttons) {
          return ShowMessageBox(caption, text, type, buttons);
      })
{
}

}  // namespace platform
