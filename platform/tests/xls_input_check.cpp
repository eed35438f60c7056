/*
 * Checks one input from end to end and returns the first failure as text, or an empty string. A
 * compound file is opened through Workbook and its cells are read as text. A bare stream is read,
 * written, read again and compared, then has rows inserted and deleted before it is written and
 * read a last time. An error in the first read counts as a proper refusal and ends the check; once
 * the data has been accepted, later errors are reported, except for a few refusal codes named at
 * each step.
 */
#include "platform/tests/xls_input_check.h"

#include "core/errors.h"
#include "platform/workbook.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/biff_writer.h"
#include "platform/xls/row_moves.h"
#include "platform/xls/sheet_cells.h"
#include "platform/xls/xls_error.h"

#include <algorithm>
#include <cstring>

namespace xls_test {

namespace {

using namespace platform::xls;

// Walks both workbooks in step and stops at the first difference, so the counts must be compared
// before the elements: the loops index both sides with the size of the first.
std::string CompareCells(const WorkbookData& a, const WorkbookData& b)
{
    if (a.sheets.size() != b.sheets.size())
        return "sheet count differs";
    for (std::size_t s = 0; s < a.sheets.size(); ++s) {
        const SheetEntry& x = a.sheets[s];
        const SheetEntry& y = b.sheets[s];
        if (x.name != y.name || x.type != y.type || x.visibility != y.visibility)
            return "sheet " + std::to_string(s) + " differs";
        // The negations turn the two pointers into truth values, so this compares only whether
        // each side has a worksheet, not the addresses.
        if (!x.worksheet != !y.worksheet)
            return "sheet " + std::to_string(s) + " changed its kind";
        if (!x.worksheet)
            continue;
        // Rows with neither a record nor cells are left out on both sides, so a bare row kept by
        // only one workbook is no difference. If row 1 of rows 0 to 2 is bare, the list holds 0
        // and 2, and the index check below still notices a row that moved.
        std::vector<const Row*> rowsX, rowsY;
        for (const Row& r : x.worksheet->rows) {
            if (r.hasRecord || !r.cells.empty())
                rowsX.push_back(&r);
        }
        for (const Row& r : y.worksheet->rows) {
            if (r.hasRecord || !r.cells.empty())
                rowsY.push_back(&r);
        }
        if (rowsX.size() != rowsY.size())
            return "row count of sheet " + std::to_string(s) + " differs";
        for (std::size_t i = 0; i < rowsX.size(); ++i) {
            const Row& rx = *rowsX[i];
            const Row& ry = *rowsY[i];
            if (rx.index != ry.index || rx.cells.size() != ry.cells.size())
                return "row " + std::to_string(rx.index) + " differs";
            for (std::size_t c = 0; c < rx.cells.size(); ++c) {
                const Cell& cx = rx.cells[c];
                const Cell& cy = ry.cells[c];
                const std::string where = "cell " + std::to_string(rx.index) + "/" + std::to_string(cx.col);
                if (cx.col != cy.col || cx.kindBits != cy.kindBits || cx.xf != cy.xf)
                    return where + " differs in kind";
                // Comparing the bytes tells -0.0 from 0.0 and lets a NaN equal itself, neither of
                // which the == operator does.
                if (cx.kind() == CellKind::Number && std::memcmp(&cx.number, &cy.number, sizeof cx.number) != 0)
                    return where + " differs in value";
                // For text, aux is looked up in each workbook's own string table, so the same text
                // may have different numbers on the two sides.
                if (cx.kind() == CellKind::Text && a.strings.Get(cx.aux) != b.strings.Get(cy.aux))
                    return where + " differs in text";
                if ((cx.kind() == CellKind::Boolean || cx.kind() == CellKind::Error) && cx.aux != cy.aux)
                    return where + " differs in value";
            }
        }
    }
    return {};
}

std::string CheckFile(std::string_view bytes)
{
    platform::Workbook book;
    try {
        book.ReadBytes(bytes);
    } catch (const core::KorvaneError&) {
        return {};
    }
    // Every cell of every sheet can be read as text.
    std::size_t budget = 200000;
    for (int s = 0; s < book.SheetCount(); ++s) {
        const auto sheet = book.Sheet(s);
        const std::uint32_t lastRow = sheet.LastRow();
        const std::uint32_t lastCol = sheet.LastCol();
        // The budget is shared by all sheets and bounds the time a tiny input claiming a huge area
        // can take. At 256 columns it lasts for 781 full rows and part of the next.
        for (std::uint32_t r = 0; r <= lastRow && budget > 0; ++r) {
            for (std::uint32_t c = 0; c <= lastCol && budget > 0; ++c, --budget)
                sheet.CellText(c, r);
        }
    }
    return {};
}

std::string CheckStream(std::string_view bytes)
{
    WorkbookData first;
    try {
        ReadWorkbookStream(bytes, first);
    } catch (const core::KorvaneError&) {
        return {};
    }
    std::string written;
    try {
        written = WorkbookStreamBytes(first);
    } catch (const XlsError& e) {
        // The reader accepts workbooks without sheets or with names the writer refuses, so these
        // two codes are no failure.
        if (e.code() == XlsErrc::NoSheets || e.code() == XlsErrc::SheetNameInvalid)
            return {};
        return std::string("writing what was read failed: ") + e.what();
    }
    WorkbookData second;
    try {
        ReadWorkbookStream(written, second);
    } catch (const core::KorvaneError& e) {
        return std::string("our own output cannot be read: ") + e.what();
    }
    if (std::string difference = CompareCells(first, second); !difference.empty())
        return "read back differently: " + difference;
    // Equal bytes also cover whatever is written but not looked at by CompareCells.
    if (WorkbookStreamBytes(second) != written)
        return "writing again gives other bytes";
    // Moving rows must keep the sheet writable.
    for (std::size_t s = 0; s < second.sheets.size(); ++s) {
        if (!second.sheets[s].worksheet)
            continue;
        try {
            InsertRows(second, s, 1, 3);
        } catch (const XlsError& e) {
            if (e.code() != XlsErrc::SheetFull && e.code() != XlsErrc::RowsCannotMove)
                return std::string("inserting rows failed: ") + e.what();
        }
        // Runs even if the insertion was refused, so the final write also covers a sheet whose
        // rows could not be moved.
        try {
            DeleteRows(second, s, 0, 1);
        } catch (const XlsError& e) {
            if (e.code() != XlsErrc::RowsCannotMove)
                return std::string("deleting rows failed: ") + e.what();
        }
    }
    // The result is only read, not compared.
    WorkbookData third;
    try {
        ReadWorkbookStream(WorkbookStreamBytes(second), third);
    } catch (const core::KorvaneError& e) {
        return std::string("output after moving rows cannot be read: ") + e.what();
    }
    return {};
}

}  // namespace

std::string CheckWorkbookInput(std::string_view bytes)
{
    // The length is given as 8 because the array also holds a terminating zero.
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view(kSignature, 8))
        return CheckFile(bytes);
    return CheckStream(bytes);
}

}  // namespace xls_test
