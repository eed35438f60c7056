/*
 * Holds an .xls workbook in memory and offers it through light Worksheet handles that point into
 * the workbook's context. Reading fills a fresh WorkbookData and puts it in place only when
 * complete; the setters change cells in it, and writing checks it and streams it to a temporary
 * file that replaces the old one. Cell texts live in one string pool shared by all sheets, and
 * text cells hold indexes into it. Each setter goes through PrepareCell, which drops an old
 * formula and keeps the cell's format.
 */
#include "platform/workbook.h"

#include "core/case_fold.h"
#include "core/errors.h"
#include "core/safe_files.h"
#include "core/text_encoding.h"
#include "platform/xls/biff_reader.h"
#include "platform/xls/biff_writer.h"
#include "platform/xls/default_records.h"
#include "platform/xls/model.h"
#include "platform/xls/number_text.h"
#include "platform/xls/ole_container.h"
#include "platform/xls/row_moves.h"
#include "platform/xls/sheet_cells.h"
#include "platform/xls/text_codec.h"
#include "platform/xls/xls_error.h"

#include <algorithm>
#include <cmath>

namespace platform {

using xls::XlsErrc;
using xls::XlsError;

// Worksheet handles keep a raw pointer to this. Workbook owns it through a unique_ptr, so moving a
// workbook leaves its address, and with it the handles, intact.
struct WorkbookContext {
    xls::WorkbookData data;
    std::string trueText = "WAHR";
    std::string falseText = "FALSCH";
    // Texts replaced by SetText stay in the pool until it is compacted.
    std::size_t poolSizeAfterCompaction = 0;
};

namespace {

// Excel's class id of a workbook document (root storage).
constexpr std::array<std::uint8_t, 16> kExcelClassId{0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::size_t kMinimumCompactionGap = 1 << 16;
constexpr std::size_t kMaxTextUnits = 32767;

void CheckCell(std::uint32_t col, std::uint32_t row)
{
    if (col >= xls::kMaxColumns)
        throw XlsError(XlsErrc::ColumnOutOfRange, std::to_string(col));
    if (row >= xls::kMaxRows)
        throw XlsError(XlsErrc::RowOutOfRange, std::to_string(row));
}

// Index 15 is used only where the workbook has at least 16 formats; a smaller table falls back to
// its first.
std::uint16_t DefaultXf(const xls::WorkbookData& data) { return data.xfCount > 15 ? 15 : 0; }

// XlsError with the file name in front of its detail.
[[noreturn]] void RethrowForFile(const XlsError& error, const std::string& fileName)
{
    std::string what = error.what();
    const std::string message = xls::XlsErrorMessage(error.code());
    std::string detail = "\"" + fileName + "\"";
    // Takes what() to be the code's message, two separator characters and the detail. Only the
    // detail is carried over, since the new XlsError is given the same code again.
    if (what.size() > message.size() + 2)
        detail += " (" + what.substr(message.size() + 2) + ")";
    throw XlsError(error.code(), detail);
}

void CheckSheetName(const xls::WorkbookData& data, const std::string& name)
{
    // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane takes
    // two of the 31.
    const std::size_t units = xls::Utf16Length(name);
    if (units == 0 || units > 31 || !core::IsValidUtf8(name) || name.find_first_of(":\\/?*[]") != std::string::npos)
        throw XlsError(XlsErrc::SheetNameInvalid, "\"" + name + "\"");
    // Chart and macro sheets are compared too. ASCII case is ignored: "Data" and "DATA" clash.
    for (const xls::SheetEntry& entry : data.sheets) {
        if (core::EqualIgnoringAsciiCase(entry.name, name))
            throw XlsError(XlsErrc::SheetNameInvalid, "\"" + name + "\" exists already");
    }
}

xls::Cell& PrepareCell(WorkbookContext& context, xls::SheetData& sheet, std::uint32_t col, std::uint32_t row)
{
    CheckCell(col, row);
    xls::Row& r = xls::EnsureRow(sheet, row);
    // The formula must be forgotten while the cell still says it is one; clearing kindBits below
    // would hide that.
    if (const xls::Cell* existing = xls::FindCell(r, col); existing != nullptr && existing->isFormula())
        xls::ForgetFormula(sheet, row, col);
    // Looked up again, so that no pointer from before ForgetFormula is used.
    const xls::Cell* existing = xls::FindCell(r, col);
    // An overwritten cell keeps its own format; a new one gets what NewCellXf picks from sheet,
    // row and column.
    const std::uint16_t xf =
        existing != nullptr ? existing->xf : xls::NewCellXf(sheet, &r, col, DefaultXf(context.data));
    xls::Cell& cell = xls::EnsureCell(r, col, xf);
    xls::NoteValueColumn(sheet, col);  // the callers give the cell a value
    cell.kindBits = 0;
    cell.aux = 0;
    cell.number = 0;
    return cell;
}

}  // namespace

// ---- Worksheet ----

std::string Worksheet::Name() const
{
    // A handle stores no name; its entry is found by the address of the sheet data.
    for (const xls::SheetEntry& entry : context_->data.sheets) {
        if (entry.worksheet.get() == sheet_)
            return entry.name;
    }
    return {};
}

std::uint32_t Worksheet::LastRow() const { return xls::LastValueRow(*sheet_); }

std::uint32_t Worksheet::LastCol() const { return xls::LastValueColumn(*sheet_); }

CellType Worksheet::TypeOf(std::uint32_t col, std::uint32_t row) const
{
    CheckCell(col, row);
    const xls::Row* r = xls::FindRow(*sheet_, row);
    const xls::Cell* cell = r != nullptr ? xls::FindCell(*r, col) : nullptr;
    // A missing row or cell answers like a blank one that carries only formatting.
    if (cell == nullptr)
        return CellType::Empty;
    switch (cell->kind()) {
    case xls::CellKind::Number: return CellType::Number;
    case xls::CellKind::Text: return CellType::Text;
    case xls::CellKind::Boolean: return CellType::Boolean;
    case xls::CellKind::Error: return CellType::Error;
    case xls::CellKind::Unknown: return CellType::Unknown;
    case xls::CellKind::Blank: break;
    }
    return CellType::Empty;
}

double Worksheet::NumberAt(std::uint32_t col, std::uint32_t row) const
{
    CheckCell(col, row);
    const xls::Row* r = xls::FindRow(*sheet_, row);
    const xls::Cell* cell = r != nullptr ? xls::FindCell(*r, col) : nullptr;
    return cell != nullptr && cell->kind() == xls::CellKind::Number ? cell->number : 0;
}

std::string Worksheet::CellText(std::uint32_t col, std::uint32_t row) const
{
    CheckCell(col, row);
    const xls::Row* r = xls::FindRow(*sheet_, row);
    const xls::Cell* cell = r != nullptr ? xls::FindCell(*r, col) : nullptr;
    if (cell == nullptr)
        return {};
    // The meaning of aux depends on the kind: an index into the string pool for text, zero or
    // non-zero for a boolean, the error code for an error.
    switch (cell->kind()) {
    case xls::CellKind::Number: return xls::FormatGeneralNumber(cell->number);
    case xls::CellKind::Text: return std::string(context_->data.strings.Get(cell->aux));
    case xls::CellKind::Boolean: return cell->aux != 0 ? context_->trueText : context_->falseText;
    case xls::CellKind::Error: return xls::ErrorCodeText(cell->aux);
    case xls::CellKind::Blank:
    case xls::CellKind::Unknown: break;
    }
    return {};
}

void Worksheet::SetText(std::uint32_t col, std::uint32_t row, std::string_view text)
{
    // Declared outside the if, because text may point into it until the pool has taken the text.
    std::string converted;
    if (!core::IsValidUtf8(text)) {
        converted = core::Windows1252ToUtf8(text);
        text = converted;
    }
    // Byte count bounds the UTF-16 length from above; count only when needed.
    if (text.size() > kMaxTextUnits && xls::Utf16Length(text) > kMaxTextUnits)
        throw XlsError(XlsErrc::TextTooLong, std::to_string(xls::Utf16Length(text)) + " characters");
    CheckCell(col, row);
    xls::StringPool& pool = context_->data.strings;
    // Added only after the length and cell checks, so a refused call leaves no text in the pool.
    const std::uint32_t index = pool.Add(text);
    xls::Cell& cell = PrepareCell(*context_, *sheet_, col, row);
    cell.Set(xls::CellKind::Text);
    cell.aux = index;
    // Comes last, when the cell already refers to its text. The limit doubles with the pool, which
    // keeps compactions rare: after one that leaves a size of 100,000 the next waits until the
    // size exceeds 200,000, and a small pool waits until 131,072 is exceeded.
    if (pool.Size() > 2 * std::max(context_->poolSizeAfterCompaction, kMinimumCompactionGap)) {
        xls::CompactStrings(context_->data);
        context_->poolSizeAfterCompaction = context_->data.strings.Size();
    }
}

void Worksheet::SetInteger(std::uint32_t col, std::uint32_t row, std::int64_t value)
{
    // Up to 2^53 a double holds every whole number; 2^53 + 1 already has no double of its own.
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (value > kExact || value < -kExact)
        throw XlsError(XlsErrc::NumberOutOfRange, std::to_string(value));
    SetNumber(col, row, static_cast<double>(value));
}

void Worksheet::SetNumber(std::uint32_t col, std::uint32_t row, double value)
{
    // NaN and the infinities are refused before PrepareCell touches the old cell.
    if (!std::isfinite(value))
        throw XlsError(XlsErrc::NumberOutOfRange, "not a finite number");
    xls::Cell& cell = PrepareCell(*context_, *sheet_, col, row);
    cell.Set(xls::CellKind::Number);
    cell.number = value;
}

std::size_t Worksheet::SheetIndex() const
{
    const auto& sheets = context_->data.sheets;
    // Counts every entry, unlike Workbook::Sheet: with a chart sheet first and a worksheet second,
    // Sheet(0) has index 1 here. The row moves need this position in data.sheets.
    return static_cast<std::size_t>(
        std::find_if(sheets.begin(), sheets.end(), [&](const xls::SheetEntry& e) { return e.worksheet.get() == sheet_; }) -
        sheets.begin());
}

void Worksheet::InsertRows(std::uint32_t row, std::uint32_t count)
{
    xls::InsertRows(context_->data, SheetIndex(), row, count);
}

void Worksheet::DeleteRows(std::uint32_t first, std::uint32_t last)
{
    xls::DeleteRows(context_->data, SheetIndex(), first, last);
}

// ---- Workbook ----

Workbook::Workbook() : context_(std::make_unique<WorkbookContext>())
{
    xls::InitNewWorkbook(context_->data);
    context_->data.container.rootClassId = kExcelClassId;
}

Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

void Workbook::Read(const std::string& fileName)
{
    // Filled apart from the held data, so an exception on the way leaves the workbook as it was.
    xls::WorkbookData fresh;
    try {
        // The stream's copy goes at the end of this block: nothing of the
        // workbook points into it. The file is closed by then.
        xls::WorkbookStreamInput stream = xls::ReadCompoundFile(fileName, fresh.container);
        try {
            xls::ReadWorkbookStream(stream.Size(), stream, fresh);
        } catch (const XlsError&) {
            // If Close throws, its exception takes the place of the XlsError; otherwise the
            // XlsError goes on to the outer handler, which adds the file name.
            stream.Close();  // a file changed while it was read is not damaged
            throw;
        }
        stream.Close();
    } catch (const XlsError& error) {
        RethrowForFile(error, fileName);
    }
    // Replaces the sheets that earlier handles point to. The boolean texts lie outside data and
    // outlast the read.
    context_->data = std::move(fresh);
    context_->poolSizeAfterCompaction = context_->data.strings.Size();
}

void Workbook::ReadBytes(std::string_view fileBytes)
{
    xls::WorkbookData fresh;
    // The result of ReadCompoundBytes is a temporary that lives to the end of this statement, so
    // its View() must not be kept beyond it.
    xls::ReadWorkbookStream(xls::ReadCompoundBytes(fileBytes, fresh.container).View(), fresh);
    context_->data = std::move(fresh);
    context_->poolSizeAfterCompaction = context_->data.strings.Size();
}

void Workbook::Write(const std::string& fileName) const
{
    const xls::WorkbookData& data = context_->data;
    try {
        // Checked first, so a workbook that cannot be written fails before a temporary file
        // exists.
        xls::CheckWritable(data);
    } catch (const XlsError& error) {
        RethrowForFile(error, fileName);
    }
    std::error_code ec;
    try {
        // Failure arrives in two ways, as a returned error code or as an IoError thrown while
        // writing; both end in the same message with the workbook's name.
        ec = core::AtomicReplaceFile(fileName, [&](const std::string& temp) {
            xls::WriteCompoundFile(temp, data.container,
                                   [&](xls::ByteSink& sink) { xls::WriteWorkbookStream(data, sink); });
            return true;
        });
    } catch (const XlsError& error) {
        RethrowForFile(error, fileName);
    } catch (const core::IoError& error) {
        throw core::IoError(core::DescribeErrno("Cannot save the workbook \"" + fileName + "\"", error.code()),
                            error.code());
    }
    if (ec)
        throw core::IoError(core::DescribeErrno("Cannot save the workbook \"" + fileName + "\"", ec.value()),
                            ec.value());
}

int Workbook::SheetCount() const
{
    return static_cast<int>(std::count_if(context_->data.sheets.begin(), context_->data.sheets.end(),
                                          [](const xls::SheetEntry& e) { return e.worksheet != nullptr; }));
}

Worksheet Workbook::Sheet(int index)
{
    // Counts worksheets only: in the order worksheet, chart, worksheet, index 1 gives the third
    // entry. A negative or too large index matches none and reaches the throw.
    int seen = 0;
    for (xls::SheetEntry& entry : context_->data.sheets) {
        if (!entry.worksheet)
            continue;
        if (seen++ == index)
            return Worksheet(context_.get(), entry.worksheet.get());
    }
    throw XlsError(XlsErrc::NoSuchSheet, std::to_string(index));
}

// The lookup itself changes nothing, hence the const_cast; the const result keeps the setters from
// being called on it directly.
const Worksheet Workbook::Sheet(int index) const { return const_cast<Workbook*>(this)->Sheet(index); }

std::vector<std::string> Workbook::SheetNames() const
{
    std::vector<std::string> names;
    for (const xls::SheetEntry& entry : context_->data.sheets) {
        if (entry.worksheet)
            names.push_back(entry.name);
    }
    return names;
}

Worksheet Workbook::AddSheet(const std::string& name)
{
    CheckSheetName(context_->data, name);
    xls::SheetEntry entry;
    entry.name = name;
    // SheetCount() is asked before the entry is appended, so the flag is true just for the first
    // worksheet.
    entry.worksheet = xls::NewWorksheetData(SheetCount() == 0);
    context_->data.sheets.push_back(std::move(entry));
    // Points to the sheet data, not to the entry, so handles stay valid when a later AddSheet
    // makes the vector grow.
    return Worksheet(context_.get(), context_->data.sheets.back().worksheet.get());
}

void Workbook::SetBooleanTexts(std::string trueText, std::string falseText)
{
    // CellText looks these up on each call, so handles taken earlier give the new texts too.
    context_->trueText = std::move(trueText);
    context_->falseText = std::move(falseText);
}

}  // namespace platform
