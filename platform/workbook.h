#pragma once
// An Excel 97 workbook (.xls: BIFF8 in an OLE2 compound document), read
// whole from a file, changed cell by cell and written back whole.
//
// Sheets are counted from 0, in workbook order; only worksheets are listed
// (chart and macro sheets are kept and written back, but not offered).
// Cells are addressed (column, row), both 0-based, within the limits of the
// Excel 97 format: column < 256, row < 65,536.
//
// Reading keeps the formatting of the file (fonts, number formats, cell
// formats, column widths, row heights, window settings, other streams of
// the document); writing puts it back, so a header template's formatting
// survives every save. Formulas are kept with their cached results; a
// formula cell that is overwritten loses only its own formula. There is no
// formula engine: a formula whose result a row move may have changed
// keeps no result (CellType::Unknown), and is calculated by the programs
// that open the file.
//
// Errors: platform::xls::XlsError (derived from core::KorvaneError) for a
// damaged, encrypted or older-format file and for the format's limits;
// core::IoError when a file cannot be read or written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace xls {
struct SheetData;
}  // namespace xls
struct WorkbookContext;

// What a cell holds; a formula cell gives the type of its cached result.
// Unknown: a formula whose result is not known, because rows it reads (or
// the cells it names) were inserted or deleted since it was calculated; its
// CellText is "" and its NumberAt 0, and a file written with it asks other
// programs to calculate it when they open it.
enum class CellType { Empty, Number, Text, Boolean, Error, Unknown };

class Worksheet {
public:
    std::string Name() const;

    // 0-based index of the last row / column that holds a value (text,
    // number, boolean, error, formula); 0 for an empty sheet. Cells that
    // carry only formatting do not count. Both answer at once: the last
    // column is kept as cells change, the last row is looked for from the
    // end of the sheet (past rows that hold only formatting).
    std::uint32_t LastRow() const;
    std::uint32_t LastCol() const;

    // The cell as text: "" for an empty cell, a whole number as decimal
    // text, other numbers in general format (at most 15 significant
    // digits, "." as decimal point), text as it is, a boolean as the
    // workbook's boolean texts, an error as its text ("#DIV/0!"), a formula
    // as its cached result by the same rules ("" when it is unknown: TypeOf
    // tells).
    std::string CellText(std::uint32_t col, std::uint32_t row) const;
    CellType TypeOf(std::uint32_t col, std::uint32_t row) const;
    // The value of a number cell (or a formula's cached number); 0 otherwise.
    double NumberAt(std::uint32_t col, std::uint32_t row) const;

    // Replace the cell with a text cell (UTF-8; bytes that are not valid
    // UTF-8 are read as Windows-1252). At most 32,767 characters.
    void SetText(std::uint32_t col, std::uint32_t row, std::string_view text);
    // Replace the cell with a number cell holding a whole number
    // (|value| <= 2^53, stored exactly).
    void SetInteger(std::uint32_t col, std::uint32_t row, std::int64_t value);
    // Replace the cell with a number cell (finite values only).
    void SetNumber(std::uint32_t col, std::uint32_t row, double value);

    // Inserts `count` empty rows at `row`: rows at and below move down, with
    // what belongs to them as in DeleteRows (results of formulas too).
    // Fails with XlsError(SheetFull), changing nothing, when rows holding
    // values would be pushed beyond row 65,536.
    void InsertRows(std::uint32_t row, std::uint32_t count);
    // Deletes rows first..last: the rows below move up.
    //
    // What belongs to a row moves with it, grows or shrinks as in Excel and
    // is removed with a deleted row: comments, hyperlinks, data validations,
    // conditional formats, merged areas, drawing anchors, named ranges, the
    // autofilter, and the row references of formulas on every sheet (a
    // reference to a deleted row becomes #REF!). A formula whose result the
    // move may change becomes CellType::Unknown: one whose references now
    // stand for other cells (#REF!, a range that gained or lost rows), one
    // that reads such a result or a changed name, directly or through other
    // formulas, and one that uses ROW, OFFSET, INDIRECT or CELL; the others
    // keep their results. A formula of this sheet
    // whose references cannot be followed (array and table formulas that
    // move, unknown tokens) becomes its stored value; when it has none,
    // both fail with XlsError(RowsCannotMove) naming the cell, changing
    // nothing.
    void DeleteRows(std::uint32_t first, std::uint32_t last);

private:
    friend class Workbook;
    Worksheet(WorkbookContext* context, xls::SheetData* sheet) : context_(context), sheet_(sheet) {}
    // The sheet's place among all sheets of the workbook (charts included).
    std::size_t SheetIndex() const;

    WorkbookContext* context_;
    xls::SheetData* sheet_;
};

class Workbook {
public:
    // A new workbook without sheets, with Excel's default formatting.
    Workbook();
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads the whole workbook from a file; it replaces what was held
    // before, and Worksheet handles taken earlier are no longer valid. On
    // failure the workbook keeps what it held. The file is neither open nor
    // mapped once Read returns: nothing of the workbook refers to it. A file
    // that another program cuts short, grows, writes to or replaces while it
    // is read gives core::IoError naming the file, also when the program
    // sets the file's modification time back.
    void Read(const std::string& fileName);
    // The same from the bytes of a file.
    void ReadBytes(std::string_view fileBytes);

    // Writes the whole workbook (all sheets) to the file, atomically: a
    // temporary file in the same folder is written completely and then
    // renamed over the old one; after a failure the old file is unchanged.
    void Write(const std::string& fileName) const;

    int SheetCount() const;
    // Worksheet `index` (0-based); XlsError(NoSuchSheet) when out of range.
    Worksheet Sheet(int index);
    const Worksheet Sheet(int index) const;
    std::vector<std::string> SheetNames() const;

    // Appends an empty worksheet. The name must be 1 to 31 characters
    // without : \ / ? * [ ] and differ from every other sheet's name.
    Worksheet AddSheet(const std::string& name);

    // The texts of boolean cells; "WAHR" and "FALSCH" unless set.
    void SetBooleanTexts(std::string trueText, std::string falseText);

private:
    std::unique_ptr<WorkbookContext> context_;
};

}  // namespace platform
