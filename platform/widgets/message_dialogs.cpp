#include "platform/widgets/message_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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

core::DialogButton ShowBox(QMessageBox::Icon icon, const QString& title, const std::string& text,
                           const core::DialogButtons& buttons)
{
    core::DialogButtons shown = buttons.empty() ? core::DialogButtons{core::DialogButton::OK} : buttons;
    QMessageBox box(icon, title, QString::fromStdString(text), QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, core::DialogButton>> made;
    for (const core::DialogButton button : shown) {
        const QString custom = CustomText(button);
        QAbstractButton* made_button = custom.isEmpty()
                                           ? static_cast<QAbstractButton*>(box.addButton(StandardOf(button)))
                                           : box.addButton(custom, QMessageBox::AcceptRole);
        made.emplace_back(made_button, button);
    }
    box.exec();
    for (const auto& [widget, button] : made) {
        if (widget == box.clickedButton())
            return button;
    }
    for (const core::DialogButton button : shown) {
        if (button == core::DialogButton::Cancel)
            return button;
    }
    return shown.back();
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
