/*
 * Builds the about box from two labels and an OK button, taking the version text from the global
 * strings of core.
 */
#include "browser/ui/about_box.h"

#include "core/version_strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace browser {

QString TAboutBox::VersionLine()
{
    // Has to come first, since it sets the texts that the next line reads.
    core::SetVersionStrings();
    return QString::fromStdString("Version  " + core::VersionText + " Beta,  Build:" + core::BuildText);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("AboutWinVantrel"));
    // The dialog is the parent of these widgets and deletes them with itself.
    product_ = new QLabel(QStringLiteral("WinVantrel. Programm Package for Archaeology"), this);
    version_ = new QLabel(VersionLine(), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product_);
    layout->addWidget(version_);
    layout->addWidget(buttons);
}

}  // namespace browser
