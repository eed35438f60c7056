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

// A long text: its first paragraph as the message, the rest in a read-only
// area that scrolls, in a box sized to the screen whatever the text's length.
core::DialogButton ShowLongBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                               const core::DialogButtons& shown)
{
    qsizetype split = text.indexOf(QStringLiteral("\n\n"));
    const qsizetype gap = split < 0 ? 1 : 2;
    if (split < 0)
        split = text.indexOf('\n');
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
    auto* message = new QLabel(text.left(split), &dialog);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(message, 1);
    auto* details = new QPlainTextEdit(text.mid(split + gap), &dialog);
    details->setObjectName(QStringLiteral("MessageDetails"));
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::NoWrap);
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(details, 1);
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
    dialog.resize(std::min(900, available.width() * 4 / 5), std::min(600, available.height() * 4 / 5));
    dialog.exec();
    return answer;
}

core::DialogButton ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text,
                           const core::DialogButtons& buttons)
{
    core::DialogButtons shown = buttons.empty() ? core::DialogButtons{core::DialogButton::OK} : buttons;
    if (IsLong(QString::fromStdString(text)))
        return ShowLongBox(icon, title, QString::fromStdString(text), shown);
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::NoButton, QApplication::activeWindow());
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
