#pragma once

// Clicks the Close button of a dialog's "CloseButtons" box, as a user does.
// False when the box or its button is missing, hidden or disabled.

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace testing_support {

inline bool ClickCloseButton(QWidget& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("CloseButtons"));
    QPushButton* close = buttons != nullptr ? buttons->button(QDialogButtonBox::Close) : nullptr;
    if (close == nullptr || !close->isVisible() || !close->isEnabled())
        return false;
    QTest::mouseClick(close, Qt::LeftButton);
    return true;
}

}  // namespace testing_support
