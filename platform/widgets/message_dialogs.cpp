#include "platform/widgets/message_dialogs.h"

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
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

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
// Stretch characters gets a zero-width space, where the line may break,
// after each "/" or "\\" and after every Stretch characters without one.
QString Breakable(const QString& text)
{
    constexpr qsizetype Stretch = 30;
    constexpr QChar ZeroWidthSpace(0x200B);
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (word.size() <= Stretch) {
            shown += word;
        } else {
            qsizetype run = 0;
            for (const QChar c : word) {
                shown += c;
                if (c == QLatin1Char('/') || c == QLatin1Char('\\') || ++run >= Stretch) {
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

QLabel* WrappingLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(Breakable(text), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A long text: the message at the top, the details in a read-only area that
// scrolls, and the closing paragraph below that area, beside the buttons, so
// that the question is in view at once whatever the details' length; in a
// box sized to the screen. Long lines wrap, paths included.
core::DialogButton ShowLongBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                               const core::DialogButtons& shown)
{
    const LongText parts = SplitLong(text);
    QWidget* parent = QApplication::activeWindow();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("LongMessageBox"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    auto* iconLabel = new QLabel(&dialog);
    iconLabel->setPixmap(QMessageBox::standardIcon(icon));
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addWidget(WrappingLabel(QStringLiteral("MessageText"), parts.message, &dialog), 1);
    if (!parts.details.isEmpty()) {
        auto* details = new QPlainTextEdit(parts.details, &dialog);
        details->setObjectName(QStringLiteral("MessageDetails"));
        details->setReadOnly(true);
        details->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        details->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        layout->addWidget(details, 1);
    }
    if (!parts.closing.isEmpty())
        layout->addWidget(WrappingLabel(QStringLiteral("MessageClosing"), parts.closing, &dialog));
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
    // Return presses the first button; Escape rejects the box, which answers
    // the first button too.
    first->setDefault(true);
    first->setFocus();
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen != nullptr ? screen->availableGeometry().size() : QSize(800, 600);
    const int width = std::min(900, available.width() * 4 / 5);
    const int height = parts.details.isEmpty() ? std::max(layout->totalHeightForWidth(width), dialog.sizeHint().height())
                                               : 600;
    dialog.resize(width, std::min(height, available.height() * 4 / 5));
    dialog.exec();
    return answer;
}

core::DialogButton ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text,
                           const core::DialogButtons& buttons)
{
    core::DialogButtons shown = buttons.empty() ? core::DialogButtons{core::DialogButton::OK} : buttons;
    if (IsLong(QString::fromStdString(text)))
        return ShowLongBox(icon, title, QString::fromStdString(text), shown);
    QMessageBox box(icon, title, Breakable(QString::fromStdString(text)), QMessageBox::NoButton,
                    QApplication::activeWindow());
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
          // A plain message carries the program's name, as the original's did.
          ShowBox(QMessageBox::Information, caption, text, {core::DialogButton::OK});
      }),
      dialogs_([caption](const std::string& text, core::DialogType type, const core::DialogButtons& buttons) {
          return ShowMessageBox(caption, text, type, buttons);
      })
{
}

}  // namespace platform
