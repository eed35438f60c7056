/*
 * Lets KorvaneEntry's own form open the workbook with its repair attached, closes it again and
 * judges success by whether the journal is gone.
 */
#include "browser/workbook/pending_finish.h"

#include "entry/mask/pending_repair.h"
#include "entry/params/settings_registry.h"
#include "entry/workbook/xls_form.h"

namespace browser {

bool FinishPendingOperations(const entry::EnterKorvaneDefs& defs, const std::string& workbook,
                             const entry::StepLog& log)
{
    // The copy lets the job's workbook be replaced without touching the caller's settings.
    entry::EnterKorvaneDefs own = defs;
    own.jobs.CurrentJob.ExcelFileName = workbook;
    entry::TXLSForm form(own);
    form.SetOpenRepair([&](entry::TXLSForm& opened) { return entry::RepairPendingOperations(own, opened, log); });
    const bool opened = form.OpenExcelFile();
    // Lets the workbook go before returning, so the caller can open it.
    form.CloseWorkbook();
    // A workbook that opened may still have its journal, when the repair could not finish.
    return opened && !form.Journal().Exists();
}

bool FinishPendingOperationsAsEntry(const std::string& workbook, platform::Registry& user,
                                    platform::Registry& machine)
{
    entry::EnterKorvaneDefs defs;
    entry::ReadStartupRegistry(user, machine, defs.settings, defs.jobs);
    if (!entry::LoadParameterTables(defs))
        return false;
    return FinishPendingOperations(defs, workbook, entry::PictureLog());
}

}  // namespace browser
