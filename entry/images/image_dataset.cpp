/*
 * Moves image rows between worksheet cells and IMAGEDATASET records. ForEachTextField is the one
 * walk over the text columns, shared by reading and writing so that both agree on order, column
 * and pad width. Reading pads number fields, fills a type gap and derives the keys; writing first
 * reads the row again and touches just the cells that differ. Columns count from 1 here and are
 * lowered by one at the sheet calls, while rows are passed on unchanged.
 */
#include "entry/images/image_dataset.h"

#include "entry/params/pad_zeros.h"
#include "entry/params/typed_cells.h"

#include "core/errors.h"
#include "core/string_routines.h"
#include "core/text_encoding.h"
#include "core/utf16.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace entry {

namespace {

constexpr int MaxPathLevels = 20;
// The longest text of a cell, in UTF-16 units.
constexpr std::size_t kMaxCellText = 32767;

// Clamped because the result indexes PathLevel.
int Levels(const core::PROJECTPARA& para) { return std::clamp(para.PathLevelCount, 0, MaxPathLevels); }

constexpr int FieldIndex(ImageField field) { return static_cast<int>(field); }

// Every field of one column other than the type levels, in column order.
constexpr ImageField kFirstFields[] = {ImageField::Culture, ImageField::ErrorMark, ImageField::DoubleMark,
                                       ImageField::MainType};
constexpr ImageField kLastTextField = ImageField::EntryTime;

std::string& FieldText(IMAGEDATASET& rec, ImageField field)
{
    switch (field) {
    case ImageField::Culture: return rec.Culture;
    case ImageField::ErrorMark: return rec.ErrorMark;
    case ImageField::DoubleMark: return rec.DoubleMark;
    case ImageField::MainType: return rec.MainType;
    case ImageField::PathLevel1: return rec.PathLevel[1];
    case ImageField::SiteType: return rec.SiteType;
    case ImageField::SitePath1: return rec.SitePath[1];
    case ImageField::SitePath2: return rec.SitePath[2];
    case ImageField::SitePath3: return rec.SitePath[3];
    case ImageField::FindUnitNumber: return rec.FindUnitNumber;
    case ImageField::FindUnitLetter: return rec.FindUnitLetter;
    case ImageField::ArchSex: return rec.ArchSex;
    case ImageField::AnthSex: return rec.AnthSex;
    case ImageField::Text33: return rec.Text33;
    case ImageField::Text34: return rec.Text34;
    case ImageField::RunningNumberText: return rec.RunningNumberText;
    case ImageField::Count: return rec.Count;
    case ImageField::Plate: return rec.Plate;
    case ImageField::PlateLetter: return rec.PlateLetter;
    case ImageField::Prefix: return rec.Prefix;
    case ImageField::Figure1: return rec.Figure[1];
    case ImageField::FigureLetter1: return rec.FigureLetter[1];
    case ImageField::RangeSign: return rec.RangeSign;
    case ImageField::Figure2: return rec.Figure[2];
    case ImageField::FigureLetter2: return rec.FigureLetter[2];
    case ImageField::Material: return rec.Material;
    case ImageField::Quotation: return rec.Quotation;
    case ImageField::CoWorker: return rec.CoWorker;
    case ImageField::Batch: return rec.Batch;
    case ImageField::EntryDate: return rec.EntryDate;
    case ImageField::EntryTime: return rec.EntryTime;
    default: break;
    }
    // What the switch leaves over is taken as a text field: Text1 gives Texts[1], and the clamp
    // keeps the index within 1 to 7.
    const int text = FieldIndex(field) - FieldIndex(ImageField::Text1);
    return rec.Texts[static_cast<std::size_t>(std::clamp(text, 0, 6) + 1)];
}

const std::string& FieldText(const IMAGEDATASET& rec, ImageField field)
{
    // The cast lets both overloads share one switch; the one called here picks a member and writes
    // nothing.
    return FieldText(const_cast<IMAGEDATASET&>(rec), field);
}

// KorvaneEntry's column of a field (its column with 20 type levels), whose
// cell type the field mapping gives.
int EntryColumn(ImageField field) { return ImageFieldColumn(field, MaxPathLevels); }

// Calls visit(column, text, padWidth, entryColumn) for every text field of
// the layout in column order: columns 1..4, the N type levels, then the
// fields up to the entry time.
template <class Rec, class Visit>
void ForEachTextField(Rec& rec, int levels, Visit visit)
{
    for (const ImageField field : kFirstFields)
        visit(ImageFieldColumn(field, levels), FieldText(rec, field), 0, EntryColumn(field));
    for (int level = 1; level <= levels; ++level)
        visit(4 + level, rec.PathLevel[static_cast<std::size_t>(level)], 0, 4 + level);
    // Relies on the enum listing the fields from SiteType to EntryTime in column order.
    for (int index = FieldIndex(ImageField::SiteType); index <= FieldIndex(kLastTextField); ++index) {
        const auto field = static_cast<ImageField>(index);
        visit(ImageFieldColumn(field, levels), FieldText(rec, field), ImageFieldPadWidth(field), EntryColumn(field));
    }
}

std::string Padded(std::string text, int width)
{
    PadAsRead(text, width);
    return text;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number cell's value; 0 for an empty cell or a text that is no integer.
std::int32_t CellValue(const std::string& text)
{
    bool ok = false;
    return core::StrToIntOk(text, 10, ok, core::NoInteger::Zero);
}

// A changed number field of digits only is written as its number is: no
// leading zeros, but one "0" for zero.
std::string WrittenText(const std::string& text, int width)
{
    // With width 3, "007" becomes "7" and "000" becomes "0", while "7a" stays. Reading pads the
    // number again.
    if (width == 0 || !AllDigits(text))
        return text;
    const auto first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

// Zero becomes an empty cell, which CellValue reads back as 0.
std::string ValueText(std::int32_t value) { return value == 0 ? std::string() : std::to_string(value); }

// Throws before anything is written when a text would not fit a cell.
void CheckCellText(int column, const std::string& text)
{
    // UTF-8 never takes fewer bytes than the text has UTF-16 units, so a text short enough in
    // bytes needs no conversion. A longer one that is not valid UTF-8 is refused with the same
    // error.
    if (text.size() <= kMaxCellText)
        return;
    if (!core::IsValidUtf8(text) || core::Utf8ToUtf16Le(text).size() / 2 > kMaxCellText)
        throw core::RangeError("The text of column " + std::to_string(column) + " is longer than a cell holds (" +
                               std::to_string(kMaxCellText) + " characters)");
}

void SetTextCell(platform::Worksheet& sheet, int column, std::uint32_t row, const std::string& text)
{
    sheet.SetText(static_cast<std::uint32_t>(column - 1), row, text);
}

}  // namespace

int ImageFieldColumn(ImageField field, int pathLevels)
{
    const int index = FieldIndex(field);
    if (field == ImageField::PathLevel1)
        return 5;
    if (index < FieldIndex(ImageField::PathLevel1))
        return index + 1;
    // A field behind the type levels moves with their number: index 30 is column 50 with 20 levels
    // and column 40 with 10.
    return index + std::clamp(pathLevels, 0, MaxPathLevels);
}

int ImageRowLastColumn(int pathLevels) { return ImageFieldColumn(ImageField::Value59, pathLevels); }

// The number of digits a field is padded to when read; 0 means the text is neither padded nor
// stripped of zeros.
int ImageFieldPadWidth(ImageField field)
{
    switch (field) {
    case ImageField::FindUnitNumber: return 4;
    case ImageField::Plate: return 3;
    case ImageField::Figure1:
    case ImageField::Figure2:
    case ImageField::Batch: return 2;
    default: return 0;
    }
}

// The keys are copies and joins of the record's fields, so they must be derived again after those
// fields change.
void DeriveImageKeys(IMAGEDATASET& rec, const core::PROJECTPARA& para)
{
    const int levels = Levels(para);
    rec.FirstType = rec.MainType;
    rec.LastType = rec.PathLevel[static_cast<std::size_t>(levels)];
    bool ok = false;
    rec.RunningNumber = core::StrToCardinalOk(rec.RunningNumberText, 10, ok);

    // Sites A, B, C with find unit 0012 and letter a give "A.B.C.0012a", with SitePathMode 2
    // "A.C.0012a", with NoSiteKeyLevels "0012a". An empty site part still leaves its dot.
    rec.DirKey.clear();
    if (!para.NoSiteKeyLevels) {
        for (int level = 1; level <= 3; ++level) {
            if (level == 2 && para.SitePathMode == 2)
                continue;
            rec.DirKey += rec.SitePath[static_cast<std::size_t>(level)] + ".";
        }
    }
    rec.DirKey += rec.FindUnitNumber + rec.FindUnitLetter;

    // Plate 7 becomes "007" without a plate letter, but "7a" with letter a. The padding is done on
    // a copy, so rec.Plate keeps its text.
    std::string plate = rec.Plate;
    if (rec.PlateLetter.empty() && plate.size() < 3)
        plate.insert(0, 3 - plate.size(), '0');
    rec.FileKey = rec.Prefix + plate + rec.PlateLetter + "." + rec.Figure[1] + rec.FigureLetter[1];
    // Plate 7, figure 05, sign "-", figure 08 and letter b give "007.05-08_b", or "007.05-08b"
    // with NoLetterSeparator. Without a range sign the second figure is left out.
    if (!rec.RangeSign.empty()) {
        rec.FileKey += rec.RangeSign + rec.Figure[2];
        if (!rec.FigureLetter[2].empty())
            rec.FileKey += (para.NoLetterSeparator ? "" : "_") + rec.FigureLetter[2];
    }
}

void ReadDataSetRow(const platform::Worksheet& sheet, std::uint32_t row, const core::PROJECTPARA& para,
                    IMAGEDATASET& rec)
{
    const int levels = Levels(para);
    // Filled aside and moved into rec at the end, so that a read that throws leaves rec unchanged.
    IMAGEDATASET read;
    ForEachTextField(read, levels, [&](int column, std::string& text, int width, int) {
        text = Padded(sheet.CellText(static_cast<std::uint32_t>(column - 1), row), width);
    });
    if (!para.KeepTypeGaps) {
        // The first empty level takes the text of the layout's last level, which also stays where
        // it was: with 5 levels, A, B, empty, empty, E becomes A, B, E, empty, E. The search
        // covers the whole array, so when all 5 are filled, level 6 gets the copy.
        auto gap = std::find_if(read.PathLevel.begin() + 1, read.PathLevel.end(),
                                [](const std::string& level) { return level.empty(); });
        if (gap != read.PathLevel.end())
            *gap = read.PathLevel[static_cast<std::size_t>(levels)];
    }
    const auto valueAt = [&](ImageField field) {
        return CellValue(sheet.CellText(static_cast<std::uint32_t>(ImageFieldColumn(field, levels) - 1), row));
    };
    read.Value58 = valueAt(ImageField::Value58);
    read.Value59 = valueAt(ImageField::Value59);
    DeriveImageKeys(read, para);
    rec = std::move(read);
}

// Returns the number of cells written, 0 when the row already matches. Type levels beyond the
// layout's count have no column and are not written.
int WriteDataSetRow(platform::Worksheet sheet, std::uint32_t row, const IMAGEDATASET& rec,
                    const core::PROJECTPARA& para, const ImageCellTypes* cellTypes)
{
    const int levels = Levels(para);
    IMAGEDATASET now;
    // Read with the same layout, so that a type gap filled when rec was read is filled here too
    // and does not count as a change.
    ReadDataSetRow(sheet, row, para, now);

    // The cells to write (column, text, KorvaneEntry's column), gathered and
    // checked first, so that a row is written whole or not at all.
    struct Cell {
        int column;
        std::string text;
        int entryColumn;
    };
    std::vector<Cell> cells;
    // Pointers into now, which must stay untouched until the comparison is done.
    std::vector<const std::string*> was;
    ForEachTextField(std::as_const(now), levels,
                     [&](int, const std::string& text, int, int) { was.push_back(&text); });
    std::size_t i = 0;
    ForEachTextField(rec, levels, [&](int column, const std::string& text, int width, int entryColumn) {
        // Both walks use the same levels, so i pairs each text with its own cell. The new text is
        // padded like the old one, so missing leading zeros alone cause no write.
        if (Padded(text, width) != *was[i++])
            cells.push_back({column, WrittenText(text, width), entryColumn});
    });
    for (const ImageField field : {ImageField::Value58, ImageField::Value59}) {
        const std::int32_t value = field == ImageField::Value58 ? rec.Value58 : rec.Value59;
        // A cell without an integer reads as 0, so a record value of 0 leaves its text alone.
        if (value != (field == ImageField::Value58 ? now.Value58 : now.Value59))
            cells.push_back({ImageFieldColumn(field, levels), ValueText(value), EntryColumn(field)});
    }

    for (const Cell& cell : cells)
        CheckCellText(cell.column, cell.text);
    for (const Cell& cell : cells) {
        // The types are indexed by the 20-level column: with 10 levels, a field in column 40 takes
        // the type of column 50.
        if (cellTypes != nullptr)
            WriteTypedCell(sheet, cell.column, row, cell.text, (*cellTypes)[static_cast<std::size_t>(cell.entryColumn)]);
        else
            SetTextCell(sheet, cell.column, row, cell.text);
    }
    return static_cast<int>(cells.size());
}

namespace image_rows {

void OpenWorkbook(ImageWorkbookForm& form, const std::string& fileName)
{
    // Comes first, so that when reading throws, the name, tabs and row count keep their old
    // values.
    form.Book.Read(fileName);
    form.FileName = fileName;
    form.Tabs = form.Book.SheetNames();
    form.TabIndex = 0;
    form.WorkbookTotalRows = 0;
    // LastRow is a zero-based index, so row 0 with the column names is not counted.
    for (int sheet = 0; sheet < form.Book.SheetCount(); ++sheet)
        form.WorkbookTotalRows += std::as_const(form.Book).Sheet(sheet).LastRow();
}

void SaveWorkbook(ImageWorkbookForm& form, const std::string& fileName)
{
    form.FileName = fileName;
    form.Book.Write(fileName);
}

void Copy2ExcelAsString(ImageWorkbookForm& form, const std::string& text, int sheet, int column, std::uint32_t row)
{
    // Strips any text, not digits alone: "007" gives "7", "000" gives "0", "012a" gives "12a", and
    // an empty text stays empty.
    const auto first = text.find_first_not_of('0');
    const std::string stripped = first == std::string::npos ? (text.empty() ? "" : "0") : text.substr(first);
    Copy2ExcelAsStringNormal(form, stripped, sheet, column, row);
}

void Copy2ExcelAsStringNormal(ImageWorkbookForm& form, const std::string& text, int sheet, int column,
                              std::uint32_t row)
{
    platform::Worksheet cells = form.Book.Sheet(sheet);
    SetTextCell(cells, column, row, text);
}

void CopyFromExcelAsString(ImageWorkbookForm& form, std::string& text, int sheet, int column, std::uint32_t row)
{
    text = std::as_const(form.Book).Sheet(sheet).CellText(static_cast<std::uint32_t>(column - 1), row);
}

}  // namespace image_rows

}  // namespace entry
