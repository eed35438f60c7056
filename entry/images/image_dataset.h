#pragma once
// A picture's workbook row as the image view sees it: the type levels, the
// site levels, the find unit and the parts of the picture's file name as
// separate fields, with a folder key and a file key derived from them.
//
// The row layout depends on the project's number of type levels N
// (PathLevelCount, 0..20): columns 1..4 come first, then the N type-level
// columns, then every other field, so that with N = 20 the fields stand in
// the columns the data-entry program gives them (29 the find-unit number,
// 53 the quotation ...) and with N = 0 column 5 is already the site type.
// KorvaneEntry reads its rows with the browser program's project defaults
// (N = 20).
//
// Number fields are read as KorvaneEntry reads them, so a row composes the
// same picture path whichever program read it: a decimal number other than 0
// gets "0" in front up to its width (find unit 4, plate 3, figures 2, batch
// 2); an empty text, "0" and a text with other characters stay as they are.

#include "core/suite_records.h"
#include "entry/params/field_mapping.h"
#include "platform/workbook.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace entry {

// Entry 0 is not used.
using ImageLevels = std::array<std::string, 21>;

struct IMAGEDATASET {
    std::string Culture;
    std::string ErrorMark;
    std::string DoubleMark;
    std::string FirstType;  // derived: MainType
    std::string LastType;   // derived: PathLevel[N]
    std::string MainType;
    ImageLevels PathLevel;  // [1..N]
    std::string SiteType;
    std::array<std::string, 4> SitePath;  // [1..3]
    std::string FindUnitNumber;
    std::string FindUnitLetter;
    std::string ArchSex;
    std::string AnthSex;
    std::string Text33;
    std::string Text34;
    std::string RunningNumberText;
    std::string Count;
    std::string Plate;
    std::string PlateLetter;
    std::string Prefix;
    std::array<std::string, 3> Figure;        // [1], [2]
    std::array<std::string, 3> FigureLetter;  // [1], [2]
    std::string RangeSign;
    std::string Material;
    std::array<std::string, 8> Texts;  // [1..7]: the seven texts after the material
    std::string Quotation;
    std::string CoWorker;
    std::string Batch;
    std::string EntryDate;
    std::string EntryTime;
    std::uint32_t RunningNumber = 0;  // derived: RunningNumberText as a number
    std::string DirKey;               // derived
    std::string FileKey;              // derived
    std::int32_t Value58 = 0;         // 0 for an empty cell
    std::int32_t Value59 = 0;

    bool operator==(const IMAGEDATASET&) const = default;
};

// The fields that stand in one column each, in column order. The type levels
// PathLevel[1..N] stand between MainType and SiteType, SitePath[1..3] after
// SiteType, the seven texts after Material.
enum class ImageField {
    Culture, ErrorMark, DoubleMark, MainType, PathLevel1, SiteType, SitePath1, SitePath2, SitePath3,
    FindUnitNumber, FindUnitLetter, ArchSex, AnthSex, Text33, Text34, RunningNumberText, Count, Plate,
    PlateLetter, Prefix, Figure1, FigureLetter1, RangeSign, Figure2, FigureLetter2, Material, Text1,
    Quotation = Text1 + 7, CoWorker, Batch, EntryDate, EntryTime, Value58, Value59,
};

// The column (from 1) of a field for N type levels (clamped to 0..20);
// Text1 + k is the (k+1)-th of the seven texts.
int ImageFieldColumn(ImageField field, int pathLevels);
// The last column a row of the image view reads or writes: 39 + N.
int ImageRowLastColumn(int pathLevels);

// The width a number field is padded to on reading; 0 for other fields.
int ImageFieldPadWidth(ImageField field);

// Reads sheet row `row` into rec. Number fields as described above; when
// KeepTypeGaps is clear, the first empty entry of PathLevel[1..20] takes
// PathLevel[N]; the derived fields are set (DeriveImageKeys); Value58 and
// Value59 are their cells as decimal numbers, 0 for an empty cell or one that
// holds no integer. May throw what the workbook throws.
void ReadDataSetRow(const platform::Worksheet& sheet, std::uint32_t row, const core::PROJECTPARA& para,
                    IMAGEDATASET& rec);

// The cell types of KorvaneEntry's columns 1..83 (the field mapping's
// CellType line). A field's type is that of its column with 20 type levels,
// whatever the layout it is written in.
using ImageCellTypes = FieldMapping::Columns<std::string>;

// Writes rec into sheet row `row`, only the fields in which rec differs from
// what ReadDataSetRow gives for the row now. With cellTypes, each cell is
// written with the type of its field (WriteTypedCell, as KorvaneEntry writes
// its rows): a number column gets an integer cell, an empty cell, or, for a
// text that is no number, a text cell. A text cell of a changed number
// field of digits only is written without its leading zeros but keeps one
// "0" ("0012" -> "12", "0000" -> "0"); every other text is written as it is
// (a quotation "0815" stays "0815"). Without cellTypes every cell is a text
// cell. Value58 and Value59 are written as their decimal texts, 0 as an
// empty cell. The derived fields are not written, columns beyond the layout
// are not touched. Answers how many cells were written. May throw what the
// workbook throws.
int WriteDataSetRow(platform::Worksheet sheet, std::uint32_t row, const IMAGEDATASET& rec,
                    const core::PROJECTPARA& para, const ImageCellTypes* cellTypes = nullptr);

// FirstType, LastType, RunningNumber, DirKey and FileKey from the other
// fields. DirKey: site levels 1, 2 and 3 (2 left out with SitePathMode 2),
// each followed by ".", unless NoSiteKeyLevels; then the find-unit number
// and letter. FileKey: prefix, plate (when the plate letter is empty, "0" in
// front up to 3 characters), plate letter, ".", figure 1 and its letter, and
// with a range sign: the sign, figure 2 and, when not empty, its letter,
// after "_" unless NoLetterSeparator.
void DeriveImageKeys(IMAGEDATASET& rec, const core::PROJECTPARA& para);

// The cell routines of the image view's workbook form, which the browser
// program keeps its job's workbook in. KorvaneEntry has no such form: it
// reads and writes the rows of its own open workbook (form_image_rows.h).
namespace image_rows {

struct ImageWorkbookForm {
    platform::Workbook Book;
    std::string FileName;
    std::vector<std::string> Tabs;  // the sheet names, in order
    int TabIndex = 0;
    // Sum over all sheets of each sheet's last used row.
    std::uint32_t WorkbookTotalRows = 0;
};

// Reads the workbook; the tabs are its sheet names, tab 0 is selected.
// Throws what the workbook throws (the form keeps what it held then).
void OpenWorkbook(ImageWorkbookForm& form, const std::string& fileName);
// Writes all sheets to fileName (atomically); throws on failure.
void SaveWorkbook(ImageWorkbookForm& form, const std::string& fileName);

// Writes text as a text cell with its leading zeros removed; a text of
// zeros only keeps one ("007" -> "7", "000" -> "0").
void Copy2ExcelAsString(ImageWorkbookForm& form, const std::string& text, int sheet, int column,
                        std::uint32_t row);
// Writes text unchanged as a text cell.
void Copy2ExcelAsStringNormal(ImageWorkbookForm& form, const std::string& text, int sheet, int column,
                              std::uint32_t row);
// The cell as text ("" for an empty cell, numbers in decimal).
void CopyFromExcelAsString(ImageWorkbookForm& form, std::string& text, int sheet, int column, std::uint32_t row);

}  // namespace image_rows

}  // namespace entry
