/*
 * Builds the updater's two dialogs, one asking for a proxy and one offering a list of files to
 * tick. Their captions come from the tables below, which are set up at program start under a form
 * name and read back through Text while a dialog is constructed. The dialogs act on nothing
 * themselves: the caller fills the fields or the list, runs the dialog and reads the widgets
 * afterwards.
 */
#include "entry/ui/update_dialogs.h"

#include "platform/translation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace entry {
namespace {

constexpr std::string_view ProxyForm = "Tproxy";
constexpr std::string_view SelectionForm = "Tselcomp";

constexpr platform::FormText ProxyTexts[] = {
    {"Caption", "Proxy Properties", "Proxy-Einstellungen"},
    {"Label1", "Proxy Server:", "Proxy-Server:"},
    {"Label2", "Proxy User ID :", "Proxy-Benutzer :"},
    {"Label3", "Proxy Password :", "Proxy-Kennwort :"},
    {"Button1", "Ok", "Ok"},
    {"Button2", "Cancel", "Abbrechen"},
};
// Constructed during static initialisation, ahead of the dialogs that main opens. The form name
// has to be the one later passed to Text.
const platform::FormTextsAtStart ProxyTextsAtStart{ProxyForm, ProxyTexts};

constexpr platform::FormText SelectionTexts[] = {
    {"Caption", "Selection", "Auswahl"},
    {"Label1", "Updated Files", "Aktualisierte Dateien"},
    {"OkButton", "Ok", "Ok"},
    {"CancelButton", "Cancel", "Abbrechen"},
};
const platform::FormTextsAtStart SelectionTextsAtStart{SelectionForm, SelectionTexts};

QString Text(std::string_view form, std::string_view id)
{
    return QString::fromStdString(platform::Tr(form, id));
}

// The dialog's buttons at the bottom right.
QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel)
{
    // Created without a parent: the addLayout call in each constructor hands the row to the
    // dialog's layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

Tproxy::Tproxy(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(ProxyForm, "Caption"));
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    // Masks only the display; text() still returns what was typed.
    Edit3->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(Text(ProxyForm, "Button1"), this);
    Button2 = new QPushButton(Text(ProxyForm, "Button2"), this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    auto* fields = new QFormLayout;
    fields->addRow(Text(ProxyForm, "Label1"), Edit1);
    fields->addRow(Text(ProxyForm, "Label2"), Edit2);
    fields->addRow(Text(ProxyForm, "Label3"), Edit3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow(Button1, Button2));
}

Tselcomp::Tselcomp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(SelectionForm, "Caption"));
    checklist = new QListWidget(this);
    OkButton = new QPushButton(Text(SelectionForm, "OkButton"), this);
    CancelButton = new QPushButton(Text(SelectionForm, "CancelButton"), this);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(SelectionForm, "Label1"), this));
    layout->addWidget(checklist, 1);
    layout->addLayout(ButtonRow(OkButton, CancelButton));
}

// Replaces the list, so a second call leaves no old rows behind. Row i stands for files[i],
// duplicates included, and callers of Checked rely on that order.
void Tselcomp::SetFiles(const std::vector<std::string>& files)
{
    checklist->clear();
    for (const std::string& file : files) {
        // Passing checklist as the parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(QString::fromStdString(file), checklist);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Without a check state the item would show no box, whatever its flags.
        item->setCheckState(Qt::Checked);
    }
}

// item() gives null for an index outside the list, which counts as not ticked: with three files,
// Checked(3) is false.
bool Tselcomp::Checked(int i) const
{
    const QListWidgetItem* item = checklist->item(i);
    return item && item->checkState() == Qt::Checked;
}

}  // namespace entry
