/*
 * Keeps one workbook in memory and guards the way back to its file. Opening takes the lock, has a
 * pending journal finished, reads the file and notes its identity; the row and cell routines then
 * work on the copy in memory, and only SaveWorkbook writes it to disk. Three pieces of state
 * decide whether a save may run: the file name, the lock and the identity noted at the last read
 * or save. Releasing gives up just the lock, so Relock can resume with the same rows, and a file
 * changed in between is still caught by the identity.
 */
#include "browser/workbook/xls_form_korvane.h"

#include "core/messages.h"
#include "entry/workbook/xls_form.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace browser {

namespace {

void ShowError(const std::string& text)
{
    core::ShowMessageDialog(text, core::DialogType::Error, {core::DialogButton::OK});
}

// Runs action; an exception is shown after `what` and gives false.
template <typename Action>
bool Guarded(const std::string& what, Action&& action)
{
    // Exceptions derived from std::exception end here. The message starts with the caller's
    // sentence, and the error's own text follows on a new line.
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        ShowError(what + "\n" + error.what());
        return false;
    }
}

}  // namespace

// A holder whose details are not known still gives a full sentence: with both fields empty it
// reads "in use by another program (process ?)".
std::string WorkbookInUseText(const std::string& fileName, const platform::WorkbookLockHolder& holder)
{
    return "The workbook " + fileName + " is in use by " +
           (holder.program.empty() ? std::string("another program") : holder.program) + " (process " +
           (holder.process.empty() ? std::string("?") : holder.process) + "). Close it there and try again.";
}

TXLSFormKorvane::TXLSFormKorvane(core::PROJECTPARA layout) : layout_(std::move(layout))
{
    book_.Book.SetBooleanTexts("TRUE", "FALSE");
}

bool TXLSFormKorvane::Lock(const std::string& fileName)
{
    // Only Failed leaves the switch and reaches the message below, which adds the path of the lock
    // file and the system's reason. InUse has its own message naming the holder.
    switch (lock_.Acquire(fileName, BrowserProgramName)) {
    case platform::WorkbookLockResult::Locked:
        return true;
    case platform::WorkbookLockResult::InUse:
        ShowError(WorkbookInUseText(fileName, lock_.Holder()));
        return false;
    case platform::WorkbookLockResult::Failed:
        break;
    }
    ShowError("The workbook " + fileName + " cannot be locked for writing (" + platform::WorkbookLockPath(fileName) +
              ": " + lock_.Error().message() + "); it was not opened.");
    return false;
}

bool TXLSFormKorvane::ReadFile(const std::string& fileName)
{
    return Guarded("The workbook " + fileName + " could not be read.", [&] {
        entry::image_rows::OpenWorkbook(book_, fileName);
        // LastRow counts from 0 and the header is row 0, so a last row of 3 means three data rows.
        RowCount = std::as_const(book_.Book).Sheet(0).LastRow();
        Tabs = book_.Tabs;
        TabIndex = 0;
        FileName = fileName;
    });
}

bool TXLSFormKorvane::OpenWorkbook(const std::string& fileName)
{
    // The old workbook is dropped before the new name is checked, so each failure below leaves no
    // file name and no lock. With RowCount at 0, ReadDataSetRow and WriteDataSetRow refuse every
    // row.
    ReleaseWorkbook();
    FileName.clear();
    Tabs.clear();
    RowCount = 0;
    identity_ = {};
    if (fileName.empty()) {
        ShowError("No workbook was named: nothing was opened.");
        return false;
    }
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        // A missing file may come with or without an error code. Without one the text is supplied
        // here, and anything else that is not a regular file, such as a folder, is reported as "it
        // is not a file".
        const std::string reason = error ? error.message()
                                         : std::filesystem::exists(status) ? std::string("it is not a file")
                                                                          : std::string("No such file or directory");
        ShowError("The workbook " + fileName + " cannot be opened: " + reason + ".");
        return false;
    }
    // Locked before the journal is looked at and the file is read, so no program that respects the
    // lock can write in between.
    if (!Lock(fileName))
        return false;
    journal_.SetWorkbook(fileName);
    if (journal_.Exists()) {
        // KorvaneEntry's repair takes the lock itself, as KorvaneEntry would.
        lock_.Release();
        // Without a finisher this is false, and the journal found again below leads to the
        // message.
        const bool finished = finisher_ && finisher_(fileName);
        // The lock was free while the finisher ran, so another program may have taken it; then the
        // open ends here with Lock's message.
        if (!Lock(fileName))
            return false;
        if (journal_.Exists()) {
            if (!finished || !finisher_)
                ShowError("The workbook " + fileName + " was not opened: " + entry::PendingJournalPath(fileName) +
                          " records operations on it that are not finished. Open the job in KorvaneEntry, which "
                          "finishes them, and try again.");
            lock_.Release();
            return false;
        }
    }
    // Done under the lock, when no other program that respects it can be in the middle of a save
    // whose files would be removed.
    entry::RemoveInterruptedSaves(fileName);
    if (!ReadFile(fileName)) {
        lock_.Release();
        FileName.clear();
        Tabs.clear();
        RowCount = 0;
        return false;
    }
    identity_ = entry::IdentityOf(fileName);
    return true;
}

// The name alone is not enough, since it stays set after ReleaseWorkbook.
bool TXLSFormKorvane::HoldsWorkbook() const { return !FileName.empty() && lock_.Holds(FileName); }

bool TXLSFormKorvane::FileChangedSinceRead() const
{
    return !FileName.empty() && entry::IdentityOf(FileName) != identity_;
}

bool TXLSFormKorvane::SaveWorkbook(const std::string&)
{
    if (FileName.empty()) {
        ShowError("No workbook is open: nothing was saved.");
        return false;
    }
    if (!lock_.Holds(FileName)) {
        ShowError("The workbook " + FileName + " is not held by " + BrowserProgramName +
                  " any more: nothing was saved. Open it again.");
        return false;
    }
    // Checked after the lock because the lock only stops programs that ask for it; this catches a
    // write by one that does not.
    if (FileChangedSinceRead()) {
        ShowError("The workbook " + FileName + " was changed by another program since " + BrowserProgramName +
                  " read it: nothing was saved. Open it again.");
        return false;
    }
    if (!Guarded("The workbook " + FileName + " could not be saved; the file keeps its last saved state.",
                 [&] { entry::image_rows::SaveWorkbook(book_, FileName); }))
        return false;
    // The save itself changes the file. Without a new identity the next save would take that for
    // another program's write and refuse.
    identity_ = entry::IdentityOf(FileName);
    // Told only once the write has succeeded, so a failed save leaves the journal as it was.
    journal_.WorkbookSaved();
    return true;
}

void TXLSFormKorvane::ReleaseWorkbook() { lock_.Release(); }

bool TXLSFormKorvane::Relock()
{
    if (FileName.empty())
        return false;
    // Takes the lock without reading the file again. If the file changed while it was free,
    // SaveWorkbook refuses.
    return Lock(FileName);
}

bool TXLSFormKorvane::Copy2ExcelAsString(const std::string& text, int column, std::uint32_t row)
{
    // Only the header is refused; RowCount is not consulted here, unlike in WriteDataSetRow.
    if (row == 0) {
        ShowError("The header row of the workbook is not written.");
        return false;
    }
    // The 0 is the index of the first sheet, the one sheet the cell routines work on.
    return Guarded("A text could not be written into the workbook.",
                   [&] { entry::image_rows::Copy2ExcelAsString(book_, text, 0, column, row); });
}

bool TXLSFormKorvane::Copy2ExcelAsStringNormal(const std::string& text, int column, std::uint32_t row)
{
    if (row == 0) {
        ShowError("The header row of the workbook is not written.");
        return false;
    }
    return Guarded("A text could not be written into the workbook.",
                   [&] { entry::image_rows::Copy2ExcelAsStringNormal(book_, text, 0, column, row); });
}

bool TXLSFormKorvane::CopyFromExcelAsString(std::string& text, int column, std::uint32_t row)
{
    return Guarded("A cell of the workbook could not be read.",
                   [&] { entry::image_rows::CopyFromExcelAsString(book_, text, 0, column, row); });
}

bool TXLSFormKorvane::ReadDataSetRow(std::uint32_t row, entry::IMAGEDATASET& rec)
{
    // Answers without a message, so a caller can probe for the end of the rows.
    if (row == 0 || row > RowCount)
        return false;
    try {
        entry::ReadDataSetRow(std::as_const(book_.Book).Sheet(0), row, layout_, rec);
    } catch (const std::exception&) {
        return false;
    }
    // Set only after a successful read, so a failed one leaves the last good row in place.
    LastRowRead = rec;
    return true;
}

bool TXLSFormKorvane::WriteDataSetRow(std::uint32_t row, const entry::IMAGEDATASET& rec)
{
    if (row == 0 || row > RowCount) {
        ShowError("The workbook has no data row " + std::to_string(row) + ": nothing was written.");
        return false;
    }
    return Guarded("The row " + std::to_string(row) + " could not be written into the workbook.",
                   [&] {
                       // Changes the workbook in memory only; the file follows with SaveWorkbook.
                       // The null pointer stands for "no cell types set", and the cells are then
                       // written as text.
                       entry::WriteDataSetRow(book_.Book.Sheet(0), row, rec, layout_,
                                              cellTypes_ ? &*cellTypes_ : nullptr);
                   });
}

}  // namespace browser
