#pragma once
// The browser program's workbook form: the one workbook of the current job,
// held in memory from its open to the program's end, the return to
// KorvaneEntry or the next open. It reads and writes the rows of the first
// sheet as image rows (entry/images/image_dataset.h) in the layout of the
// project parameters, so that the rows of moved pictures can be rewritten.
//
// One writer per workbook: the form holds the workbook's lock
// (platform/workbook_lock.h) for as long as it holds the workbook, and
// writes nothing without it. A workbook whose journal of unfinished
// operations (entry/workbook/pending_journal.h) is there is finished by
// KorvaneEntry's repair first (pending_finish.h), before it is read.
//
// Addressing: the first sheet; columns from 1; rows as the sheet's 0-based
// rows, so the header is row 0 and data row i is row i. No operation lets an
// error of the workbook escape: it is shown as a message and the operation
// answers false.

#include "core/suite_records.h"
#include "entry/images/image_dataset.h"
#include "entry/workbook/pending_journal.h"
#include "platform/workbook_lock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace browser {

// The program named in the lock file while the browser holds a workbook.
inline constexpr const char* BrowserProgramName = "KorvaneEntryBrowser";

class TXLSFormKorvane {
public:
    // layout: the project parameters whose PathLevelCount and key flags give
    // the row layout.
    explicit TXLSFormKorvane(core::PROJECTPARA layout = core::BrowserProjectDefaults());

    // Finishes the unfinished operations of a workbook's journal; true when
    // the journal is gone afterwards. Runs while the form does not hold the
    // lock (KorvaneEntry's repair takes it itself).
    using PendingFinisher = std::function<bool(const std::string& workbook)>;
    void SetPendingFinisher(PendingFinisher finisher) { finisher_ = std::move(finisher); }

    // Takes the workbook's lock (a workbook another program holds is refused
    // with the message naming it), finishes its journal when one is there,
    // removes what interrupted saves left and reads the workbook: one tab per
    // sheet, RowCount := the first sheet's last used row. The workbook held
    // before is let go first, whatever the outcome. False after a message
    // naming the file and the reason; the form then holds no workbook.
    bool OpenWorkbook(const std::string& fileName);
    // Writes the whole workbook atomically to the file it was opened from
    // (the argument is not used), under its lock. Refused, the file left as
    // it is, when the form holds no workbook or the file was replaced or
    // changed since it was read or saved (another program wrote it). The
    // journal learns that the file holds every operation. False after a
    // message.
    bool SaveWorkbook(const std::string& fileName = {});
    // Lets the workbook go: the lock is released; the rows stay readable but
    // nothing is written any more until Relock.
    void ReleaseWorkbook();
    // Takes the lock of the workbook held again (after a return to
    // KorvaneEntry that could not start it). False after the message.
    bool Relock();

    // A workbook is open and its lock held.
    bool HoldsWorkbook() const;
    // The workbook file is no longer the one read or last saved.
    bool FileChangedSinceRead() const;

    // ---- Cells of the first sheet (text, column 1.., row) ----
    // The writers refuse the header row.

    // Leading zeros stripped ("007" -> "7"; zeros only keep "0").
    bool Copy2ExcelAsString(const std::string& text, int column, std::uint32_t row);
    // The text unchanged.
    bool Copy2ExcelAsStringNormal(const std::string& text, int column, std::uint32_t row);
    // The cell as text ("" for an empty or missing cell, numbers in decimal).
    bool CopyFromExcelAsString(std::string& text, int column, std::uint32_t row);

    // ---- Rows ----

    // Data row `row` (1..RowCount) into rec, numbers padded and keys derived;
    // LastRowRead := rec. False, rec unchanged, for another row or a row
    // that cannot be read.
    bool ReadDataSetRow(std::uint32_t row, entry::IMAGEDATASET& rec);
    // Writes only the fields of rec that differ from the row now; leading
    // zeros are stripped only in the number columns (find unit, plate,
    // figures, batch). With cell types (SetCellTypes) each cell gets the type
    // of its column, as KorvaneEntry writes its rows; without, every cell is
    // a text cell. Refused for the header row and rows beyond RowCount.
    bool WriteDataSetRow(std::uint32_t row, const entry::IMAGEDATASET& rec);
    // The cell types of KorvaneEntry's field mapping (its CellType line), or
    // none when no mapping could be read.
    void SetCellTypes(std::optional<entry::ImageCellTypes> cellTypes) { cellTypes_ = std::move(cellTypes); }

    // ---- State ----

    std::string FileName;           // the workbook held ("" for none)
    std::vector<std::string> Tabs;  // its sheet names
    int TabIndex = 0;
    std::uint32_t RowCount = 0;     // data rows of the first sheet
    entry::IMAGEDATASET LastRowRead;

    const core::PROJECTPARA& Layout() const { return layout_; }
    entry::PendingJournal& Journal() { return journal_; }

private:
    bool Lock(const std::string& fileName);
    bool ReadFile(const std::string& fileName);

    core::PROJECTPARA layout_;
    entry::image_rows::ImageWorkbookForm book_;
    platform::WorkbookLock lock_;
    entry::PendingJournal journal_;
    entry::WorkbookFileIdentity identity_;
    PendingFinisher finisher_;
    std::optional<entry::ImageCellTypes> cellTypes_;
};

// "The workbook <file> is in use by <program> (process <pid>). Close it there
// and try again."
std::string WorkbookInUseText(const std::string& fileName, const platform::WorkbookLockHolder& holder);

}  // namespace browser
