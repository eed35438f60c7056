/*
 * Keeps the current job's workbook in memory, guards its file with a lock and writes single cells
 * and rows into it. OpenExcelFile drives the main path: it settles the file name, takes the lock,
 * clears cut-short saves, then either reads, repairs, renumbers and saves an existing file or
 * builds one from the header template. Both branches leave a record in CurrentRow, which is
 * advanced to the next figure and copied into the mask. Cell and row operations change just the
 * copy in memory; SaveExcelFile brings it to disk and then tells the journal. Errors inside
 * Guarded become a message and a false result, so callers go by the return value.
 */
#include "entry/workbook/xls_form.h"

#include "core/errors.h"
#include "core/safe_files.h"
#include "entry/params/figure_numbers.h"
#include "entry/params/bilingual_message.h"
#include "entry/header_template/header_template.h"
#include "entry/params/pad_zeros.h"
#include "entry/workbook/workbook_errors.h"
#include "platform/translation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace entry {

using workbook_detail::Guarded;

namespace workbook_detail {

// The exception's own text goes unchanged under both versions, so that line reads the same in
// either language.
void ReportWorkbookError(const std::string& english, const std::string& german, const std::exception& error)
{
    ShowBilingualError(english + "\n" + error.what(), german + "\n" + error.what());
}

}  // namespace workbook_detail

namespace {

constexpr platform::FormText kFormTexts[] = {
    {"IDS_21", "Excel File", "Excel-Datei"},
};
// The form name must be the one FormText passes to Tr, or the texts are looked up under another
// name.
const platform::FormTextsAtStart kFormTextsAtStart{"TXLSForm", kFormTexts};

std::string FormText(std::string_view id)
{
    return platform::Tr("TXLSForm", id);
}

// The status of a file name: exists, missing, or not known (an error other
// than "no such file", reported).
enum class FileState { Exists, Missing, Unknown };

// Keeps "missing" apart from "cannot tell": OpenWorkbookFile creates a new workbook for Missing,
// so a denied or unreachable folder must not pass for it. The message for Unknown is shown here;
// callers that stop on it add none.
FileState StateOf(const std::string& fileName)
{
    // The error_code overload reports through its argument instead of throwing.
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (!error)
        return status.type() == std::filesystem::file_type::not_found ? FileState::Missing : FileState::Exists;
    // Depending on the standard library, an absent file arrives as not_found without an error or
    // with this error set; both give Missing.
    if (error == std::errc::no_such_file_or_directory)
        return FileState::Missing;
    ShowBilingualError("The workbook \"" + fileName + "\" cannot be reached: " + error.message(),
                       "Die Arbeitsmappe \"" + fileName + "\" ist nicht erreichbar: " + error.message());
    return FileState::Unknown;
}

}  // namespace

const DATASET TXLSForm::EmptyRow{};

TXLSForm::TXLSForm(EnterKorvaneDefs& defs, WorkbookFormObserver* observer) : defs_(defs), observer_(observer) {}

// Loads the file into a local workbook first and replaces the form's state at the end. If reading
// fails, book_, WorkbookRows and LastColumn still describe the workbook held before.
bool TXLSForm::ReadWorkbook(const std::string& fileName)
{
    return Guarded("The workbook \"" + fileName + "\" could not be read.",
                   "Die Arbeitsmappe \"" + fileName + "\" konnte nicht gelesen werden.", [&] {
                       platform::Workbook book;
                       book.Read(fileName);
                       const platform::Worksheet first = book.Sheet(0);
                       // Row 0 is the header, so the last row's number is also the count of data
                       // rows: last row 12 means 12 records, a sheet with just the header gives 0.
                       // Both limits are taken before book is moved from, since the sheet belongs
                       // to it.
                       const std::uint32_t rows = first.LastRow();
                       const std::uint32_t lastColumn = first.LastCol();
                       SheetNames = book.SheetNames();
                       book_ = std::move(book);
                       WorkbookRows = rows;
                       LastColumn = lastColumn;
                   });
}

// Puts the template into book_ in memory; the job's file comes into being with the SaveExcelFile
// that follows in OpenWorkbookFile. WorkbookRows then holds the template's last row, which that
// caller resets to 0.
bool TXLSForm::ReadHeader()
{
    std::string header = defs_.settings.ParamsPath;
    // An empty ParamsPath gets no slash, which would turn the relative name into one at the file
    // system's root.
    if (!header.empty() && header.back() != '/')
        header += '/';
    header += HeaderTemplateFileName;
    if (StateOf(header) == FileState::Missing) {
        ShowBilingualError("The header template \"" + header + "\" is missing: no new workbook can be created.",
                           "Die Kopfvorlage \"" + header +
                               "\" fehlt: es kann keine neue Arbeitsmappe angelegt werden.");
        return false;
    }
    return ReadWorkbook(header);
}

bool TXLSForm::SaveExcelFile()
{
    const std::string& fileName = defs_.jobs.CurrentJob.ExcelFileName;
    if (fileName.empty()) {
        ShowBilingualError("The job names no workbook: nothing was saved.",
                           "Der Auftrag nennt keine Arbeitsmappe: es wurde nichts gespeichert.");
        return false;
    }
    // During an open the form already holds this lock, so Acquire has to succeed again for the
    // same holder.
    if (!LockWorkbook(fileName))
        return false;
    if (!Guarded("The workbook \"" + fileName + "\" could not be saved; the file keeps its last saved state.",
                 "Die Arbeitsmappe \"" + fileName +
                     "\" konnte nicht gespeichert werden; die Datei behält ihren letzten gespeicherten Stand.",
                 [&] { book_.Write(fileName); }))
        return false;
    // Comes after the successful write: told earlier, the journal would count operations as stored
    // while the file still has its old state.
    journal_.WorkbookSaved();
    return true;
}

void TXLSForm::UpdateIndex()
{
    Guarded("The running numbers of the workbook could not be written.",
            "Die laufenden Nummern der Arbeitsmappe konnten nicht geschrieben werden.", [&] {
                platform::Worksheet sheet = book_.Sheet(0);
                // The constants count columns from 1, the worksheet from 0: column 35 is index 34
                // here.
                constexpr std::uint32_t column = RunningNumberColumn - 1;
                for (std::uint32_t i = 1; i <= WorkbookRows; ++i) {
                    // A running number already in step stays as it is.
                    std::string number = std::to_string(i);
                    // The type is tested as well as the text, because a number cell 7 in row 7
                    // also reads as "7" but has to become a text cell. After row 3 is deleted, the
                    // record that moves up still says "4" and gets "3".
                    if (sheet.TypeOf(column, i) != platform::CellType::Text || sheet.CellText(column, i) != number)
                        sheet.SetText(column, i, number);
                }
            });
}

// Wraps OpenWorkbookFile so that its many early returns need no release of their own: whichever
// step refuses, the lock is given up here.
bool TXLSForm::OpenExcelFile()
{
    const bool opened = OpenWorkbookFile();
    if (!opened)
        lock_.Release();
    return opened;
}

bool TXLSForm::LockWorkbook(const std::string& fileName)
{
    switch (lock_.Acquire(fileName, WorkbookLockProgram)) {
    case platform::WorkbookLockResult::Locked:
        return true;
    case platform::WorkbookLockResult::InUse: {
        const platform::WorkbookLockHolder& holder = lock_.Holder();
        // The holder's details can be empty; the message then shows "?" for the process and a
        // general phrase for the program.
        const std::string process = holder.process.empty() ? "?" : holder.process;
        ShowBilingualError("The workbook " + fileName + " is in use by " +
                               (holder.program.empty() ? "another program" : holder.program) + " (process " +
                               process + "). Close it there and try again.",
                           "Die Arbeitsmappe " + fileName + " wird von " +
                               (holder.program.empty() ? "einem anderen Programm" : holder.program) + " (Prozess " +
                               process + ") benutzt. Bitte dort schließen und erneut versuchen.");
        return false;
    }
    // Leaves the switch for the message below, which adds the system's reason and the name of the
    // lock file.
    case platform::WorkbookLockResult::Failed:
        break;
    }
    const std::string reason = lock_.Error().message();
    ShowBilingualError("The workbook " + fileName + " cannot be locked for writing (" + fileName + ".lock: " + reason +
                           "); nothing was written.",
                       "Die Arbeitsmappe " + fileName + " kann nicht zum Schreiben gesperrt werden (" + fileName +
                           ".lock: " + reason + "); es wurde nichts geschrieben.");
    return false;
}

bool TXLSForm::OpenWorkbookFile()
{
    try {
        // A reference, so the extension added below lands in the job itself, where SaveExcelFile
        // reads the name again.
        JobHistory& job = defs_.jobs.CurrentJob;
        if (job.ExcelFileName.empty()) {
            ShowBilingualError("The job names no workbook. Choose a workbook for the job first.",
                               "Der Auftrag nennt keine Arbeitsmappe. Bitte zuerst eine Arbeitsmappe wählen.");
            return false;
        }
        FileState state = StateOf(job.ExcelFileName);
        // The extension is added just when the plain name does not exist: a missing "site7"
        // becomes "site7.xls", an existing "site7" is opened as it is, and "site.7" already counts
        // as having an extension.
        if (state == FileState::Missing && std::filesystem::path(job.ExcelFileName).extension().empty()) {
            // The job keeps the longer name; a workbook already stored under
            // it is opened, never replaced by the template.
            job.ExcelFileName += WorkbookExtension;
            defs_.jobs.JobsChanged = true;
            state = StateOf(job.ExcelFileName);
        }
        // Unknown is tested first, so no lock is tried for a file whose state could not be found
        // out.
        if (state == FileState::Unknown || !LockWorkbook(job.ExcelFileName))
            return false;
        // Under the lock no other writer changes the folder's state now.
        state = StateOf(job.ExcelFileName);
        if (state == FileState::Unknown)
            return false;
        // The journal must know its workbook before the repair, the save and the Exists test below
        // use it.
        journal_.SetWorkbook(job.ExcelFileName);
        journal_.SetBaseFolder(defs_.folders.BaseFolder);
        // Needs the lock taken above: without it, this could delete the temporary file of a save
        // another program is still writing.
        RemoveInterruptedSaves(job.ExcelFileName);
        if (state == FileState::Exists) {
            if (!ReadWorkbook(job.ExcelFileName))
                return false;
            // Runs on the rows as read and ahead of UpdateIndex and SaveExcelFile, so what the
            // repair changes is renumbered and stored in the same pass. An empty function means
            // there is nothing to repair.
            if (repair_ && !repair_(*this))
                return false;
            if (WorkbookRows <= 1)
                ActiveOrder = RowOrderIndex;
            UpdateIndex();
            if (!SaveExcelFile())
                return false;
            if (WorkbookRows > 0) {
                if (observer_ != nullptr)
                    observer_->ShowStatus(FormText("IDS_21"), job.ExcelFileName);
                // GoLastRow goes by the active order, so the order is set before the call. The row
                // it reads becomes the pattern for the next record.
                ActiveOrder = RowOrderIndex;
                if (!GoLastRow(CurrentRow))
                    return false;
                Settings& settings = defs_.settings;
                // The last record decides the project: if its column 1 differs from the setting,
                // the setting follows it and the base folders are worked out again.
                if (CurrentRow.Cell[CultureColumn] != settings.ProjectName) {
                    settings.ProjectName = CurrentRow.Cell[CultureColumn];
                    SetBaseFolders(defs_);
                    if (LastColumn > 0) {
                        std::string field3;
                        std::string field4;
                        std::string field5;
                        defs_.cultureMapping.FindCulture(settings.ProjectName, field3, field4, field5);
                    }
                }
            } else {
                PresetFirstRow();
            }
        } else {
            // Unfinished operations refer to rows of the lost workbook; a fresh one in its place
            // would not contain them. The user has to restore the file or drop the journal.
            if (journal_.Exists()) {
                const std::string journal = PendingJournalPath(job.ExcelFileName);
                ShowBilingualError("The workbook " + job.ExcelFileName + " is missing, but " + journal +
                                       " records operations on it that are not finished; nothing was created. "
                                       "Put the workbook back, or remove " + journal + ", and try again.",
                                   "Die Arbeitsmappe " + job.ExcelFileName + " fehlt, aber " + journal +
                                       " verzeichnet nicht abgeschlossene Vorgänge in ihr; es wurde nichts angelegt. "
                                       "Bitte die Arbeitsmappe zurücklegen oder " + journal +
                                       " entfernen und erneut versuchen.");
                return false;
            }
            if (!ReadHeader())
                return false;
            if (observer_ != nullptr)
                observer_->ShowStatus(FormText("IDS_21"), job.ExcelFileName);
            if (!SaveExcelFile())
                return false;
            PresetFirstRow();
            // Replaces the count ReadHeader took from the template, so the first record goes to
            // row 1 whatever the template's last used row was.
            WorkbookRows = 0;
            if (observer_ != nullptr)
                observer_->ShowRowCount("0");
        }
        // Copied before NextFigureNumber changes CurrentRow, so PreviousRow keeps the values of
        // the last record or of the preset.
        PreviousRow = CurrentRow;
        NextFigureNumber(CurrentRow);
        // One past the last data row: with 12 records the new one gets position 13 and running
        // number "13", in a new workbook 1. The sheet itself gets no row yet.
        RowPosition = WorkbookRows + 1;
        CurrentRow.Cell[RunningNumberColumn] = std::to_string(RowPosition);
        ShowInMask(CurrentRow);
        return true;
    } catch (const std::exception& error) {
        // Catches what is thrown outside the Guarded calls, for instance by the repair or the path
        // functions.
        workbook_detail::ReportWorkbookError("The workbook could not be opened.",
                                             "Die Arbeitsmappe konnte nicht geöffnet werden.", error);
        return false;
    }
}

bool TXLSForm::Copy2ExcelAsNumber(int sheet, const std::string& text, int column, std::uint32_t row)
{
    // Only sheet 0 has a protected header; row 0 of other sheets can be written.
    if (sheet == 0 && row == 0)
        return RefuseHeaderRow();
    return Guarded("A number could not be written into the workbook.",
                   "Eine Zahl konnte nicht in die Arbeitsmappe geschrieben werden.",
                   [&] { WriteNumberCell(book_.Sheet(sheet), text, column, row, false); });
}

bool TXLSForm::Copy2ExcelAsInteger(int sheet, const std::string& text, int column, std::uint32_t row)
{
    if (sheet == 0 && row == 0)
        return RefuseHeaderRow();
    // Differs from Copy2ExcelAsNumber in the last argument alone: with the sign allowed, "-5"
    // becomes an integer cell instead of staying text.
    return Guarded("A number could not be written into the workbook.",
                   "Eine Zahl konnte nicht in die Arbeitsmappe geschrieben werden.",
                   [&] { WriteNumberCell(book_.Sheet(sheet), text, column, row, true); });
}

bool TXLSForm::Copy2ExcelAsString(int sheet, const std::string& text, int column, std::uint32_t row)
{
    if (sheet == 0 && row == 0)
        return RefuseHeaderRow();
    return Guarded("A text could not be written into the workbook.",
                   "Ein Text konnte nicht in die Arbeitsmappe geschrieben werden.",
                   [&] { book_.Sheet(sheet).SetText(ComponentColumn(column), row, text); });
}

bool TXLSForm::CopyFromExcel(int sheet, std::string& text, int column, std::uint32_t row)
{
    // Row 0 is not refused, as reading does not change the header. If the read throws, text keeps
    // its former value. The const view selects the reading access to the sheet.
    return Guarded("A cell of the workbook could not be read.",
                   "Eine Zelle der Arbeitsmappe konnte nicht gelesen werden.",
                   [&] { text = std::as_const(book_).Sheet(sheet).CellText(ComponentColumn(column), row); });
}

void TXLSForm::WriteNumberCell(platform::Worksheet sheet, const std::string& text, int column, std::uint32_t row,
                               bool allowSign)
{
    WriteTypedCell(sheet, column, row, text, allowSign ? IntegerCellType : NumberCellType);
}

std::uint32_t TXLSForm::ComponentColumn(int column)
{
    // Checked before the cast: column 0 would become -1 and, unsigned, 4294967295. Callers run
    // this inside Guarded, so the exception ends as a message.
    if (column < 1)
        throw core::RangeError("Workbook column " + std::to_string(column) + " does not exist");
    return static_cast<std::uint32_t>(column - 1);
}

bool TXLSForm::DeleteRowFromExcel(std::uint32_t row)
{
    if (row == 0)
        return RefuseHeaderRow();
    bool changed = false;
    const bool done = Guarded("A row could not be deleted from the workbook.",
                              "Eine Zeile konnte nicht aus der Arbeitsmappe gelöscht werden.", [&] {
                                  platform::Worksheet sheet = book_.Sheet(0);
                                  const std::uint32_t before = sheet.LastRow();
                                  sheet.DeleteRows(row, row);
                                  // A call that throws nothing may still change nothing, so the
                                  // last row is compared: 12 before and 11 after is a success, 12
                                  // and 12 is not. Adding 1 on the left avoids subtracting from an
                                  // unsigned 0. WorkbookRows is left to the caller.
                                  changed = sheet.LastRow() + 1 == before;
                              });
    return done && changed;
}

bool TXLSForm::InsertEmptyRowInExcel(std::uint32_t row)
{
    if (row == 0)
        return RefuseHeaderRow();
    bool changed = false;
    const bool done = Guarded("No row could be inserted into the workbook.",
                              "In die Arbeitsmappe konnte keine Zeile eingefügt werden.", [&] {
                                  platform::Worksheet sheet = book_.Sheet(0);
                                  const std::uint32_t before = sheet.LastRow();
                                  // The second argument is a count here, whereas DeleteRows above
                                  // takes the first and last row.
                                  sheet.InsertRows(row, 1);
                                  changed = sheet.LastRow() == before + 1;
                              });
    return done && changed;
}

bool TXLSForm::RefuseHeaderRow()
{
    ShowBilingualError("The header row of the workbook is never written, inserted before or deleted.",
                       "Die Kopfzeile der Arbeitsmappe wird nie überschrieben, verschoben oder gelöscht.");
    return false;
}

bool TXLSForm::PresetFirstRow()
{
    const Settings& settings = defs_.settings;
    DATASET& row = CurrentRow;
    // Starts at index 1 because cells are numbered like the columns; the +1 at the end includes
    // the last mapped column. Cells beyond it keep their contents.
    std::fill(row.Cell.begin() + 1, row.Cell.begin() + MappedColumns + 1, std::string());
    row.Cell[FindUnitLetterColumn] = NoFindUnitLetter;
    // Plate 1 in the padded form every row read from the workbook has, so
    // the first record composes the same plate scan name as later ones.
    row.Cell[PlateColumn] = "001";
    row.Cell[CountColumn].assign(1, '1');
    row.Cell[RunningNumberColumn].assign(1, '1');
    row.Cell[PrefixColumn] = settings.Prefix;
    row.Cell[QuotationColumn] = settings.Quote;
    row.Cell[CoWorkerColumn] = settings.User;
    row.Cell[BatchColumn] = settings.Charge;

    MASKRECORD& mask = defs_.mask;
    mask.Slot[6] = row.Cell[PlateColumn];
    mask.Slot[7] = row.Cell[PrefixColumn];
    // This cell and the figure cell were emptied above, so copying them clears what an earlier
    // record left in the mask.
    mask.Slot[SlotFindUnitNumber] = row.Cell[FindUnitNumberColumn];
    mask.Slot[SlotFigure1] = row.Cell[Figure1Column];
    mask.Slot[18] = row.Cell[CountColumn];
    mask.Slot[2] = row.Cell[RunningNumberColumn];
    mask.Slot[23] = row.Cell[QuotationColumn];
    mask.Slot[24] = row.Cell[CoWorkerColumn];
    mask.Slot[32] = row.Cell[BatchColumn];
    // Pads the mask's copy alone: a batch "7" shows as "07" while the row still holds "7".
    PadZeros(mask.Slot[32], 2, mask.Slot[32]);
    return true;
}

bool TXLSForm::RoomForAnotherRow()
{
    // The highest row number equals the highest count, since row 0 is the header: with 65,534
    // records one more fits in row 65,535, after that the sheet is refused.
    if (WorkbookRows < MaxWorkbookRows)
        return true;
    ShowBilingualError("The workbook is full: an Excel 97 sheet holds at most " + std::to_string(MaxWorkbookRows) +
                           " records. Nothing was stored; start a new job with a new workbook.",
                       "Die Arbeitsmappe ist voll: ein Excel-97-Blatt fasst höchstens " +
                           std::to_string(MaxWorkbookRows) +
                           " Datensätze. Es wurde nichts gespeichert; bitte einen neuen Auftrag mit neuer "
                           "Arbeitsmappe anlegen.");
    return false;
}

int RemoveInterruptedSaves(const std::string& workbook)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A save through a symbolic link writes beside the file it leads to.
    fs::path file = fs::path(workbook);
    // When the path cannot be resolved, for example because the workbook does not exist yet, the
    // path as given is used.
    if (const fs::path target = fs::canonical(file, ec); !ec)
        file = target;
    // The workbook's saves, the journal's and those of its mark.
    const std::string prefixes[] = {"." + file.filename().string() + ".tmp-",
                                    "." + fs::path(PendingJournalPath(workbook)).filename().string() + ".tmp-",
                                    "." + fs::path(PendingEndedMarkPath(workbook)).filename().string() + ".tmp-"};
    constexpr std::size_t RandomLength = 6;
    // For "job.xls" this accepts ".job.xls.tmp-a1B2c3" but not a name with seven characters after
    // the dash. The length comes first, so the later steps stay within the name. The cast is
    // needed because isalnum is undefined for negative char values.
    const auto interrupted = [&](const std::string& name, const std::string& prefix) {
        return name.size() == prefix.size() + RandomLength && name.compare(0, prefix.size(), prefix) == 0 &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    };
    int removed = 0;
    // Looks in the folder of the file a link leads to, then in the folder of the link itself,
    // where the journal's leftovers lie.
    for (const fs::path& folder : {file.parent_path(), fs::path(workbook).parent_path()}) {
        // A folder that cannot be listed ends its own scan without a message; the removal is a
        // tidy-up and does not stop the open.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (std::any_of(std::begin(prefixes), std::end(prefixes),
                            [&](const std::string& prefix) { return interrupted(name, prefix); }) &&
                !core::RemoveRegularFile(it->path().string()))
                ++removed;
        }
        // Without a link both folders are usually the same, and one pass is enough.
        if (file.parent_path() == fs::path(workbook).parent_path())
            break;
    }
    return removed;
}

// The mask record is filled even without an observer, so defs_.mask matches the row whether or not
// anything is displayed.
void TXLSForm::ShowInMask(const DATASET& rec)
{
    RowToMask(defs_, rec);
    if (observer_ != nullptr)
        observer_->ShowMask();
}

}  // namespace entry
