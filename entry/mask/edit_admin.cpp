// Edit mode's administration: rows whose picture is missing, rows that
// repeat the path of the next, and pictures of the tree without a row.

#include "entry/mask/edit_mode.h"

#include "entry/images/image_path.h"
#include "entry/images/surplus_check.h"
#include "entry/mask/edit_texts.h"
#include "entry/workbook/xls_form.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace entry {

namespace {

constexpr int DoubleMarkColumn = 3;
// The columns that make up a picture's path.
constexpr int PathColumns[] = {54, 55, 53, 1, 26, 28, 29, 30, 37, 38, 39, 40, 41, 42, 43, 44};

// A share in general format with up to 15 significant digits.
std::string Percent(double value, bool german)
{
    // The characters are not zero-terminated, so the text is built up to result.ptr. to_chars
    // writes a point in every locale, which is why German needs the replacement: 12.5 becomes
    // 12,5.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (german)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace

// Rebuilds the error marks in one pass: each row's old mark is counted and cleared, then a missing
// picture is marked afresh with the path where it was expected. The message compares the two
// counts.
void EditModeController::DataErrorsClick()
{
    std::uint32_t before = 0, after = 0;
    const std::uint32_t n = form_.WorkbookRows;
    // The walk looks at every row's picture: it is what the error buttons
    // know from now on.
    if (defs_.settings.IsAdministrator)
        pictures_.Forget(n);
    const PictureLookup lookup(defs_.folders.ImagesFolder, defs_.SitePathMode);
    DATASET scratch;
    for (std::uint32_t r = 1; r <= n; ++r) {
        const std::optional<bool> missing = LookAtPicture(r, RowRead::Whole, lookup, scratch);
        if (!missing)
            break;
        // Tests the row as it was read, so "before" counts the marks of earlier runs, not those
        // written in this walk.
        if (!scratch.Cell[PictureErrorColumn].empty()) {
            ++before;
            form_.Copy2ExcelAsString(0, "", PictureErrorColumn, r);
            form_.Copy2ExcelAsString(0, "", ExpectedPictureColumn, r);
        }
        if (*missing) {
            ++after;
            const auto path = ComposeImagePathText(defs_.folders.ImagesFolder, defs_.SitePathMode, scratch);
            form_.Copy2ExcelAsString(0, EditText("IDS_122"), PictureErrorColumn, r);
            form_.Copy2ExcelAsString(0, path.FullPath(), ExpectedPictureColumn, r);
        }
    }
    mask_.State().WorkbookChanged = true;
    SaveWorkbook();
    // An empty sheet has no share of errors: 0 %.
    const double share = n == 0 ? 0.0 : 100.0 * after / n;
    // With 8 rows and 1 missing picture the share is 12.5 %. The divisor is the sheet's row count,
    // even if the walk stopped early.
    const std::string text = EditText("IDS_123") + "\n" + EditText("IDS_124") + std::to_string(before) + "\n" +
                             EditText("IDS_125") + std::to_string(after) + "\n" +
                             Percent(share, defs_.settings.Language == "Deutsch") + "%";
    ShowEditInformation({text, text});
    ShowRow(form_.SheetRow);
    mask_.State().MaskResult = MaskResultAgain;
}

// Marks repeated rows and deletes none. Only neighbours are compared, so equal paths with another
// row between them are not found.
void EditModeController::DeleteDoublesClick()
{
    std::uint32_t count = 0;
    const std::uint32_t n = form_.WorkbookRows;
    DATASET previous, current;
    if (n >= 2 && form_.WorksheetToRow(1, previous)) {
        for (std::uint32_t j = 2; j <= n; ++j) {
            if (!form_.WorksheetToRow(j, current))
                break;
            // The mark's own column 3 is not among the path columns, so marks already in the sheet
            // do not affect the comparison.
            const bool same = std::all_of(std::begin(PathColumns), std::end(PathColumns), [&](int column) {
                return previous.Cell[static_cast<std::size_t>(column)] == current.Cell[static_cast<std::size_t>(column)];
            });
            if (same) {
                ++count;
                // The earlier row of the pair gets the mark. If rows 5, 6 and 7 are equal, 5 and 6
                // are marked, 7 stays unmarked and the count is 2.
                form_.Copy2ExcelAsString(0, EditText("IDS_145"), DoubleMarkColumn, j - 1);
            }
            previous = current;
        }
    }
    mask_.State().WorkbookChanged = true;
    SaveWorkbook();
    const std::string text = EditText("IDS_146") + "\n" + std::to_string(count);
    ShowEditInformation({text, text});
    MakeCurrent(form_.SheetRow);
}

void EditModeController::ImageErrorsClick()
{
    // The status hook captures this controller, so it must not be kept beyond the controller's
    // life.
    SurplusCheckHooks hooks;
    hooks.dateAndTime = fileTimes_;
    hooks.status = [this](const std::string& label, const std::string& folders) {
        maskView_.ShowImageStatus(label, folders);
    };
    // Co-worker and batch come from the current row, so they are read before MakeCurrent loads the
    // row again.
    SurplusImageCheck(defs_, form_, form_.CurrentRow.Cell[CoWorkerColumn], form_.CurrentRow.Cell[BatchColumn],
                      hooks);
    MakeCurrent(form_.SheetRow);
}

}  // namespace entry
