/*
 * Sends each file choice through one function, Choose, which sets up a QFileDialog, runs it
 * modally and returns the selected path or nullopt. The class methods differ in title, filters,
 * file mode, suffix and options. Titles are looked up at each call, so a change of language shows
 * the next time a dialog opens.
 */
#include "entry/ui/command_dialogs.h"

#include "platform/translation.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

namespace entry {
namespace {

std::optional<std::string> Choose(QWidget* parent, const QString& title, const std::string& initialFolder,
                                  const QStringList& filters, QFileDialog::FileMode mode, const QString& suffix,
                                  QFileDialog::Options options = {})
{
    QFileDialog dialog(parent, title, QString::fromStdString(initialFolder));
    dialog.setOptions(options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    dialog.setNameFilters(filters);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    // The detail view's size, type and date columns are as wide as what they
    // show, not cut to a guess.
    if (auto* details = dialog.findChild<QTreeView*>()) {
        // Column 0 holds the file name and keeps its own sizing, so the loop starts at 1.
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // A cancelled dialog and an accepted one without a selection both give nullopt, so front()
    // below does not meet an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr("THauptFenster", id));
}

constexpr platform::FormText ProgramDialogTexts[] = {
    {"OpenProgramDialog", "Choose Program", "Programm wählen"},
};
const platform::FormTextsAtStart ProgramDialogTextsAtStart{"TKEConfig", ProgramDialogTexts};

// A mask for files with this extension in any letter case: ".tif" gives
// "*.[tT][iI][fF]".
QString AnyCase(const QString& extension)
{
    // Only letters become a two-character class; anything else passes unchanged, so ".mp3" would
    // give "*.[mM][pP]3".
    QString mask = QStringLiteral("*");
    for (const QChar c : extension) {
        if (c.isLetter())
            mask += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            mask += c;
    }
    return mask;
}

// Extensions match in either case.
const QStringList WorkbookFilters = {QStringLiteral("Excel Files (*.xls *.XLS)"), QStringLiteral("All files (*)")};

}  // namespace

std::optional<std::string> QtCommandDialogs::ChooseWorkbook(const std::string& initialFolder)
{
    // AnyFile also accepts a name that does not exist yet, so a new workbook can be named here. A
    // name typed without an extension gets xls.
    return Choose(parent_, Text("OpenExcelDialog"), initialFolder, WorkbookFilters, QFileDialog::AnyFile,
                  QStringLiteral("xls"));
}

std::optional<std::string> QtCommandDialogs::ChooseWorkbookToEdit(const std::string& initialFolder)
{
    // ExistingFile accepts only a file that is already there, unlike the chooser above.
    return Choose(parent_, Text("OpenExcelDialog"), initialFolder, WorkbookFilters, QFileDialog::ExistingFile,
                  QStringLiteral("xls"));
}

std::optional<std::string> QtCommandDialogs::ChooseScanFile(const std::string& initialFolder)
{
    // The masks are shown by the filters' names only.
    return Choose(parent_, Text("OpenScanDialog"), initialFolder,
                  {QStringLiteral("Scanned Plate (%1)").arg(AnyCase(QStringLiteral(".tif"))),
                   QStringLiteral("Digital photo (%1)").arg(AnyCase(QStringLiteral(".jpg")))},
                  QFileDialog::ExistingFile, {}, QFileDialog::HideNameFilterDetails);
}

std::optional<std::string> QtProgramDialogs::ChooseProgram(const std::string& filterLabel,
                                                           const std::string& initialFolder)
{
    // The caller's label gets the pattern that matches every name, so "Programs" becomes "Programs
    // (*)". With an empty suffix a typed name is left without an added extension.
    return Choose(parent_, QString::fromStdString(platform::Tr("TKEConfig", "OpenProgramDialog")), initialFolder,
                  {QString::fromStdString(filterLabel) + QStringLiteral(" (*)")}, QFileDialog::ExistingFile, {});
}

}  // namespace entry
