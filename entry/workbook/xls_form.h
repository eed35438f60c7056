#pragma once
// The workbook form of KorvaneEntry: the one open workbook of the current job
// (opened, or created from the header template, renumbered and saved), its
// typed cell operations, the row records read from and written to its first
// sheet, the duplicate search and the navigation in the active order. It is
// never shown; what it has to show goes to the input mask through a
// WorkbookFormObserver.
//
// Addressing: sheets from 0 (sheet 0 holds the image records), rows as the
// sheet's 0-based row numbers (row 0 is the header, data rows are
// 1..WorkbookRows), columns from 1 as in the field mapping.
//
// No operation lets an error of the workbook escape: a file that cannot be
// read or written, a cell beyond the format's limits, is shown as a message
// and the operation answers false.

#include "core/huge_arrays.h"
#include "entry/params/dataset.h"
#include "entry/params/enter_korvane_defs.h"
#include "entry/params/typed_cells.h"
#include "entry/workbook/pending_journal.h"
#include "platform/workbook.h"
#include "platform/workbook_lock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace entry {

// Values of ActiveOrder.
inline constexpr std::uint8_t CoWorkerOrderIndex = 0;
inline constexpr std::uint8_t ComplexOrderIndex = 1;
inline constexpr std::uint8_t DateTimeOrderIndex = 2;
inline constexpr std::uint8_t QuotationOrderIndex = 3;
inline constexpr std::uint8_t RowOrderIndex = 4;

// An Excel 97 sheet has rows 0..65,535; row 0 is the header.
inline constexpr std::uint32_t MaxWorkbookRows = 65535;

// Columns the form gives a meaning.
inline constexpr int CultureColumn = 1;
inline constexpr int FindUnitNumberColumn = 29;
inline constexpr int FindUnitLetterColumn = 30;
inline constexpr int RunningNumberColumn = 35;
inline constexpr int CountColumn = 36;
inline constexpr int PlateColumn = 37;
inline constexpr int PrefixColumn = 39;
inline constexpr int QuotationColumn = 53;
inline constexpr int CoWorkerColumn = 54;
inline constexpr int BatchColumn = 55;

// The columns of the picture checks (Data Errors, and the surplus check's
// report rows): the mark of a row whose picture is missing ("Error not
// found") and the path the check expected.
inline constexpr int PictureErrorColumn = 2;
inline constexpr int ExpectedPictureColumn = 61;

// Data words: the find-unit letter of a record without find unit, and the
// extension of a new workbook.
inline constexpr const char* NoFindUnitLetter = "Strf";
inline constexpr const char* WorkbookExtension = ".xls";

// The program that holds a workbook's lock while the form has it open.
inline constexpr const char* WorkbookLockProgram = "KorvaneEntry";

// What the workbook form shows through the input mask.
class WorkbookFormObserver {
public:
    virtual ~WorkbookFormObserver() = default;
    // The status bar's panels 0 and 1.
    virtual void ShowStatus(const std::string& panel0, const std::string& panel1) = 0;
    // The mask's row-count text.
    virtual void ShowRowCount(const std::string& text) = 0;
    // The mask record was filled from a row: show it.
    virtual void ShowMask() = 0;
};

class TXLSForm {
public:
    // defs: settings, current job, field mapping, culture mapping and mask
    // record of the program. The observer may be null (nothing is shown).
    explicit TXLSForm(EnterKorvaneDefs& defs, WorkbookFormObserver* observer = nullptr);

    void SetObserver(WorkbookFormObserver* observer) { observer_ = observer; }

    // Finishes or takes back, when a job is opened, the operations that its
    // journal records as not finished (see pending_journal.h). It runs under
    // the workbook's lock, after an existing workbook is read and before it
    // is renumbered and saved; false when the open must fail (it has told
    // the user why).
    using OpenRepair = std::function<bool(TXLSForm& form)>;
    void SetOpenRepair(OpenRepair repair) { repair_ = std::move(repair); }

    // ---- The workbook: open, create, save ----

    // Takes the workbook's lock (one writer per workbook: a workbook another
    // program holds is refused with a message naming it), removes the
    // temporary files of saves that a crash cut short, and opens the current
    // job's workbook: the open repair runs, column 35 is renumbered and the
    // file saved at once; or creates it from the header template (a name
    // without extension gets ".xls", in the job too). Then prepares the next
    // record in CurrentRow (the last row, or the preset of a new workbook,
    // advanced to the next figure, running number WorkbookRows + 1) and shows
    // it in the mask. False, after a message, when the job has no workbook
    // name, the workbook is in use, the workbook or the template cannot be
    // read, the repair refuses, or the new workbook cannot be written; the
    // lock is not kept then, and the caller must not start data entry.
    bool OpenExcelFile();
    // The end of data entry: the workbook's lock is released.
    void CloseWorkbook() { lock_.Release(); }
    // Reads the header template ParamsPath + "/KorvaneEntry.Header.XLS";
    // WorkbookRows := its last used row. False after a message.
    bool ReadHeader();
    // Writes the whole workbook to the job's workbook file (atomically),
    // under its lock (taken here when the form does not hold it; a workbook
    // another program holds is not written). The journal learns that the
    // file now holds every operation. False after a message.
    bool SaveExcelFile();
    // Column 35 of sheet 0, rows 1..WorkbookRows := "1".."n" as text cells.
    // Does not save.
    void UpdateIndex();

    // ---- Typed cells (sheet, text, column 1.., row) ----
    // The writers refuse row 0 of sheet 0, the header row.

    // Leading zeros trimmed (TrimLeadingZeros); "" becomes an empty text cell,
    // decimal digits that fit an integer cell; anything else (" ", "b",
    // letters, a sign) is written unchanged as a text cell.
    bool Copy2ExcelAsNumber(int sheet, const std::string& text, int column, std::uint32_t row);
    // The same, with an optional "-" in front of the digits.
    bool Copy2ExcelAsInteger(int sheet, const std::string& text, int column, std::uint32_t row);
    // The text unchanged as a text cell.
    bool Copy2ExcelAsString(int sheet, const std::string& text, int column, std::uint32_t row);
    // The cell as text ("" for an empty or missing cell, numbers in decimal,
    // booleans "WAHR" / "FALSCH").
    bool CopyFromExcel(int sheet, std::string& text, int column, std::uint32_t row);

    // Deletes / inserts one row of sheet 0; true when its last used row
    // changed by exactly one. Row 0 (the header) is refused.
    bool DeleteRowFromExcel(std::uint32_t row);
    bool InsertEmptyRowInExcel(std::uint32_t row);

    // The first record of a new workbook: CurrentRow emptied, then count,
    // plate "001", running number "1", find-unit letter "Strf", prefix,
    // quotation, co-worker and batch from the settings; the mask slots of
    // plate, prefix, find unit, figure, count, running number, quotation,
    // co-worker and batch (padded to 2) set from them. Always true.
    bool PresetFirstRow();

    // Whether one more data row fits the sheet; false after a message when
    // the sheet is full. Every append checks it before anything is moved.
    bool RoomForAnotherRow();

    // ---- Row records ----

    // Columns 1..83 of the sheet row into rec: trailing blanks removed,
    // RunningNumber, MainType, SubType and FindUnitKey set, then columns 29,
    // 40, 43, 37 and 55 padded with zeros (when shorter and not 0). Columns
    // 84..100 of rec are left as they are.
    bool WorksheetToRow(std::uint32_t row, DATASET& rec);
    // One cell (column 1..83) of a sheet row as WorksheetToRow reads it into
    // a record: trailing blanks removed, the padded columns padded.
    bool CellAsRead(std::uint32_t row, int column, std::string& text);
    // Columns 1..83 of rec into the sheet row, typed by the field mapping's
    // CellType ("#" number, "Int" integer, else text); "Strf" in column 30
    // when columns 29 and 30 are empty. Row 0 is refused.
    bool RowToWorksheet(std::uint32_t row, const DATASET& rec);
    // Every column whose template cell is not empty and whose KeyFlag begins
    // with "y" holds the same text in both.
    bool RowsEqualOnKeys(const DATASET& templ, const DATASET& row) const;
    // The first sheet row (in sheet order) equal to templ on the keys, 0 for
    // none. A match is read into CurrentRow; with no match CurrentRow stays.
    std::uint32_t FindDuplicateRow(const DATASET& templ);
    // The sheet row at a position of the active order. Positions beyond the
    // computed order (rows added since) are sheet rows themselves.
    std::uint32_t SortedRow(std::uint32_t position) const;
    // WorksheetToRow, then ReadBackRow := rec.
    bool ReadRowAt(std::uint32_t row, DATASET& rec);
    // RowToWorksheet.
    bool WriteRowAt(std::uint32_t row, const DATASET& rec);
    // Deletes the sheet row at the position (SheetRow := it) and brings the
    // orders in step: the row leaves every order, later rows move up. The
    // caller then renumbers and adjusts WorkbookRows.
    bool DeleteRowAt(std::uint32_t position);
    // Inserts an empty sheet row at row (not a position) and writes rec into
    // it; when the write fails the row is taken out again. The orders are
    // brought in step: later rows move down, the new row is put at the end
    // of every order. The caller then renumbers and adjusts WorkbookRows.
    bool InsertRowAt(std::uint32_t row, const DATASET& rec);

    // Move RowPosition (first; one back, not below 1; one on, not beyond
    // WorkbookRows; last), then SheetRow := SortedRow(RowPosition), read that
    // row into rec (ReadBackRow too), copy it into the mask record and show it.
    bool GoFirstRow(DATASET& rec);
    bool GoBackRow(DATASET& rec);
    bool GoForeRow(DATASET& rec);
    bool GoLastRow(DATASET& rec);

    // ---- State ----

    std::uint32_t WorkbookRows = 0;  // data rows of sheet 0 (its last used row)
    std::uint32_t RowPosition = 0;   // position in the active order (1-based)
    std::uint32_t SheetRow = 0;      // the sheet row at RowPosition
    std::uint8_t ActiveOrder = RowOrderIndex;

    DATASET CurrentRow;   // the row being shown, edited or saved
    DATASET PreviousRow;  // template of the next record
    DATASET ReadBackRow;  // the row as last read from the sheet
    DATASET SearchKeyRow; // template of the mask's search
    static const DATASET EmptyRow;

    // The four sort orders: item p (1..n) is the sheet row at position p.
    core::HugeCardArray CoWorkerOrder;
    core::HugeCardArray ComplexOrder;
    core::HugeCardArray DateTimeOrder;
    core::HugeCardArray QuotationOrder;

    // The sheet names of the workbook last read (the form's tab list).
    std::vector<std::string> SheetNames;
    // The first sheet's last used column (0-based) at the last read.
    std::uint32_t LastColumn = 0;

    platform::Workbook& Book() { return book_; }
    // The field mapping whose cell types the form writes its cells with.
    const FieldMapping& Mapping() const { return defs_.fieldMapping; }
    // The journal of the open workbook's unfinished operations.
    PendingJournal& Journal() { return journal_; }

private:
    bool OpenWorkbookFile();
    bool LockWorkbook(const std::string& fileName);
    bool ReadWorkbook(const std::string& fileName);
    static void WriteNumberCell(platform::Worksheet sheet, const std::string& text, int column,
                                std::uint32_t row, bool allowSign);
    static std::uint32_t ComponentColumn(int column);
    static bool RefuseHeaderRow();
    void WriteRow(platform::Worksheet sheet, std::uint32_t row, const DATASET& rec) const;
    void ShowInMask(const DATASET& rec);
    bool NavigationTail(DATASET& rec);
    core::HugeCardArray* OrderOf(std::uint8_t order);
    const core::HugeCardArray* OrderOf(std::uint8_t order) const;
    void RemapOrdersAfterDelete(std::uint32_t row);
    void RemapOrdersAfterInsert(std::uint32_t row);
    std::string NormalisedCell(const platform::Worksheet& sheet, int column, std::uint32_t row) const;

    EnterKorvaneDefs& defs_;
    WorkbookFormObserver* observer_;
    platform::Workbook book_;
    platform::WorkbookLock lock_;
    PendingJournal journal_;
    OpenRepair repair_;
};

// Removes the temporary files that saves of the workbook, of its journal and
// of the journal's mark left when they were cut short (".<name>.tmp-" and
// six letters or digits, beside the file the path leads to, and the
// journal's beside the path).
// Only under the workbook's lock. Answers how many.
int RemoveInterruptedSaves(const std::string& workbook);

// The width to which reading a row pads a number column: 29 to 4, 37 to 3,
// 40, 43 and 55 to 2; 0 for every other column.
int ReadingPadWidth(int column);

}  // namespace entry
