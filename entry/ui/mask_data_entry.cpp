#include "entry/ui/mask_data_entry.h"

#include "entry/ui/tmask.h"
#include "entry/workbook/xls_form.h"
#include "platform/widgets/crash_reporting.h"
#include "platform/widgets/termination_signals.h"

#include <QPushButton>

namespace entry {

MaskDataEntry::MaskDataEntry(EnterKorvaneDefs& defs, TXLSForm& form, TMask& mask, bool tablesLoaded)
    : defs_(defs), form_(form), mask_(mask), tablesLoaded_(tablesLoaded)
{
    if (auto* errorLog = qobject_cast<QPushButton*>(mask_.Control("Eureka")))
        QObject::connect(errorLog, &QPushButton::clicked, errorLog,
                         [] { platform::ReportError("User generated error!"); });
}

void MaskDataEntry::EnterInputMode()
{
    mask_.Controller().EnterInputMode();
}

bool MaskDataEntry::OpenWorkbook()
{
    // Asked to end while the workbook was being chosen: no data entry starts.
    if (platform::Terminating())
        return false;
    if (!tablesLoaded_)
        tablesLoaded_ = LoadParameterTables(defs_);
    return tablesLoaded_ && form_.OpenExcelFile();
}

void MaskDataEntry::SetWatcherExitFlag(bool exit)
{
    mask_.Controller().SetWatcherExitFlag(exit);
}

void MaskDataEntry::PrepareNextRecord()
{
    mask_.PrepareNextRecord();
}

void MaskDataEntry::StartWatcher()
{
    mask_.Controller().StartWatcher();
}

bool MaskDataEntry::MaskInEditMode()
{
    return mask_.Controller().State().EditMode;
}

int MaskDataEntry::ShowMask()
{
    // The program is ending: data entry ends with the mask closed, whatever
    // the mask answered, and it does not open again.
    if (platform::Terminating())
        return MaskEndDataEntry;
    const int code = mask_.ShowMask();
    return platform::Terminating() ? MaskEndDataEntry : code;
}

void MaskDataEntry::CloseWorkbook()
{
    form_.CloseWorkbook();
}

}  // namespace entry
