#include "entry/ui/command_dialogs.h"

#include "platform/translation.h"

#include <QFileDialog>

namespace entry {
namespace {

std::optional<std::string> Choose(QWidget* parent, const QString& title, const std::string& initialFolder,
                                  const QStringList& filters, QFileDialog::FileMode mode, const QString& suffix)
{
    QFileDialog dialog(parent, title, QString::fromStdString(initialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    dialog.setNameFilters(filters);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

QString Text(std::string_view id)
{
    return QString::fromStdString(platform::Tr("THauptFenster", id));
}

// Extensions match in either case, as on Windows.
const QStringList WorkbookFilters = {QStringLiteral("Excel Files (*.xls *.XLS)"), QStringLiteral("All files (*)")};

}  // namespace

std::optional<std::string> QtCommandDialogs::ChooseWorkbook(const std::string& initialFolder)
{
    return Choose(parent_, Text("OpenExcelDialog"), initialFolder, WorkbookFilters, QFileDialog::AnyFile,
                  QStringLiteral("xls"));
}

std::optional<std::string> QtCommandDialogs::ChooseWorkbookToEdit(const std::string& initialFolder)
{
    return Choose(parent_, Text("OpenExcelDialog"), initialFolder, WorkbookFilters, QFileDialog::ExistingFile,
                  QStringLiteral("xls"));
}

std::optional<std::string> QtCommandDialogs::ChooseScanFile(const std::string& initialFolder)
{
    return Choose(parent_, Text("OpenScanDialog"), initialFolder,
                  {QStringLiteral("Scanned Plate (*.tif *.TIF)"),
                   QStringLiteral("Digital photo (*.jpg *.JPG)")},
                  QFileDialog::ExistingFile, {});
}

}  // namespace entry
