/*
 * Walks one co-worker's batch folder and adds a row to the third sheet for each picture there that
 * no row of the first sheet names. The entry function checks the folder names, collects the
 * expected paths in a table, makes sure that the report sheet exists and only then starts the
 * walk. The walk keeps a stack of folder names, from which the cells of a report row are filled.
 * Both sides of the comparison are normalised paths.
 */
#include "entry/images/surplus_check.h"

#include "core/current_folder.h"
#include "core/fio.h"
#include "core/my_lib.h"
#include "core/safe_files.h"
#include "entry/header_template/header_template.h"
#include "entry/images/image_path.h"
#include "entry/images/row_pictures.h"
#include "entry/params/bilingual_message.h"
#include "entry/workbook/xls_form.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace entry {

namespace fs = std::filesystem;

namespace {

constexpr int ReportSheet = 2;
// Pictures in a folder of level 8 are still examined, but its subfolders are not entered.
constexpr int MaxLevel = 8;
constexpr int StatusLevel = 6;

// Accepts a single path component; a slash or ".." would let the joined path leave the co-worker
// and batch levels.
bool SingleName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !core::HasControlCharacter(name);
}

// The pictures the rows expect: normalised path -> sheet row.
using ImagePathTable = std::unordered_map<std::string, std::uint32_t>;

// The expected path of every row of the first sheet, composed from its path
// columns; the current row and the rows read back are left alone.
ImagePathTable BuildImagePathTable(TXLSForm& form, const std::string& images, int sitePathMode)
{
    ImagePathTable table;
    table.reserve(form.WorkbookRows);
    DATASET row;
    for (std::uint32_t r = 1; r <= form.WorkbookRows; ++r) {
        if (!ReadPicturePathColumns(form, r, row))
            continue;
        const ComposedImagePath path = ComposeImagePathText(images, sitePathMode, row);
        // When two rows compose the same path, emplace keeps the first; that is enough, since the
        // walk only tests for a row other than 0.
        if (path.Allowed())
            table.emplace(path.NormalisedPath(), r);
    }
    return table;
}

// The sheet row that expects the picture at path; 0 when none does.
std::uint32_t LookupImageRow(const ImagePathTable& table, const std::string& path)
{
    const auto found = table.find(NormalisedImagePath(path));
    return found == table.end() ? 0 : found->second;
}

// "12a" gives "12" and "a", while "a12" gives empty digits and "a12" as the rest. The digits stay
// text, so leading zeros are kept.
void SplitDigits(const std::string& text, std::string& digits, std::string& rest)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    digits = text.substr(0, n);
    rest = text.substr(n);
}

// The form, the table and the hooks are held by reference and must outlive the walk. While level k
// is scanned, levels_ holds k + 1 names, so a start at level 1 needs co-worker and batch.
class SurplusWalk {
public:
    SurplusWalk(TXLSForm& form, const ImagePathTable& expected, const SurplusCheckHooks& hooks,
                std::vector<std::string> levels, std::uint32_t firstRow)
        : form_(form), expected_(expected), hooks_(hooks), levels_(std::move(levels)), nextRow_(firstRow)
    {
    }

    // Walks folder at level (1 = the examined batch folder).
    void ScanImageFolder(const std::string& folder, int level)
    {
        if (level == StatusLevel && hooks_.status) {
            std::string folders;
            // Starts at 1 to leave out the co-worker; at level 6 the text is six names, each
            // followed by a slash.
            for (std::size_t i = 1; i < levels_.size(); ++i)
                folders += levels_[i] + "/";
            hooks_.status(SurplusStatusLabel, folders);
        }
        std::vector<std::string> folders;
        std::vector<std::string> gifs;
        std::error_code ec;
        // With the error code overloads a failed open or step ends the loop instead of throwing,
        // and names gathered before it are still handled.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            // Links are not followed, so a linked folder or picture matches neither branch and a
            // link back to a parent cannot make the walk loop.
            const auto type = it->symlink_status(typeError).type();
            if (type == fs::file_type::directory && name.front() != '.')
                folders.push_back(name);
            else if (type == fs::file_type::regular && core::FioMaskMatches("*.gif", name))
                gifs.push_back(name);
        }
        // A folder that cannot be read is skipped, the walk goes on.
        std::sort(folders.begin(), folders.end());
        std::sort(gifs.begin(), gifs.end());
        if (level < MaxLevel) {
            for (const auto& name : folders) {
                // The push and pop must enclose the recursion, or Level would give the wrong
                // folder names for the pictures reported below.
                levels_.push_back(name);
                ScanImageFolder(folder + "/" + name, level + 1);
                levels_.pop_back();
            }
        }
        for (const auto& name : gifs)
            ReportSurplusImage(folder + "/" + name, name);
    }

    int Reported() const { return reported_; }

private:
    // levels_[0] is the co-worker, levels_[1] the batch, levels_[k] the
    // folder of level k.
    std::string Level(std::size_t level) const { return level < levels_.size() ? levels_[level] : std::string(); }

    // Reports the picture at path (file name `name`) unless a row expects it.
    void ReportSurplusImage(const std::string& path, const std::string& name)
    {
        if (LookupImageRow(expected_, path) != 0)
            return;

        const ImageFileName parts = ParseImageFileName(name);
        struct stat st {};
        const std::int64_t seconds = ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
        const auto [date, time] = hooks_.dateAndTime ? hooks_.dateAndTime(seconds) : RowDateAndTime(seconds);
        std::string findUnitNumber, findUnitLetter;
        // A level 6 folder "12a" gives "12" for column 29 and "a" for column 30; for a picture
        // higher up Level returns an empty string, and both parts are empty.
        SplitDigits(Level(6), findUnitNumber, findUnitLetter);

        const std::uint32_t row = nextRow_++;
        const auto text = [&](int column, const std::string& value) {
            form_.Copy2ExcelAsString(ReportSheet, value, column, row);
        };
        const auto number = [&](int column, const std::string& value) {
            form_.Copy2ExcelAsNumber(ReportSheet, value, column, row);
        };
        text(PictureErrorColumn, SurplusMark);
        text(1, Level(3));
        text(26, Level(4));
        text(28, Level(5));
        number(29, findUnitNumber);
        text(30, findUnitLetter);
        number(37, parts.plate);
        text(38, parts.plateLetter);
        text(39, parts.prefix);
        number(40, parts.figure1);
        text(41, parts.figure1Letter);
        text(42, parts.rangeSign);
        number(43, parts.figure2);
        text(44, parts.figure2Letter);
        text(53, parts.quotation);
        text(54, Level(0));
        number(55, Level(1));
        text(56, date);
        text(57, time);
        ++reported_;
    }

    TXLSForm& form_;
    const ImagePathTable& expected_;
    const SurplusCheckHooks& hooks_;
    std::vector<std::string> levels_;
    std::uint32_t nextRow_;
    int reported_ = 0;
};

// Sheet index 2 needs three sheets, so a book with one sheet gets both added, in this order.
// Sheets are counted, not looked up by name.
void EnsureReportSheet(platform::Workbook& book)
{
    if (book.SheetCount() < 2)
        book.AddSheet(SortOrdersSheetName);
    if (book.SheetCount() < 3)
        book.AddSheet(SurplusImagesSheetName);
}

}  // namespace

std::pair<std::string, std::string> RowDateAndTime(std::int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    std::pair<std::string, std::string> texts;
    core::GetDateTimeStrings(local, texts.first, texts.second);
    return texts;
}

int SurplusImageCheck(EnterKorvaneDefs& defs, TXLSForm& form, const std::string& coWorker, const std::string& batch,
                      const SurplusCheckHooks& hooks)
{
    const std::string& images = defs.folders.ImagesFolder;
    // No separator is added after images, so ImagesFolder must end with a slash.
    const std::string examined = images + coWorker + "/" + batch;
    if (!SingleName(coWorker) || !SingleName(batch) || !core::IsBelow(images, examined)) {
        const std::string detail = "\"" + coWorker + "/" + batch + "\"";
        ShowBilingualError("The folder to examine is not a co-worker and batch folder of the images folder: " + detail,
                           "Der zu prüfende Ordner ist kein Bearbeiter- und Chargenordner des Bilderordners: " +
                               detail);
        // Tells a refused folder from 0, a walk that found nothing surplus.
        return -1;
    }
    BilingualMessageDlg(SurplusCheckNotice, SurplusCheckNotice, "", core::DialogType::Information,
                        {core::DialogButton::OK});

    const ImagePathTable expected = BuildImagePathTable(form, images, defs.SitePathMode);
    EnsureReportSheet(form.Book());
    // Must follow EnsureReportSheet. New rows go below those already on the sheet, so earlier
    // reports stay.
    const std::uint32_t firstRow = form.Book().Sheet(ReportSheet).LastRow() + 1;
    SurplusWalk walk(form, expected, hooks, {coWorker, batch}, firstRow);
    walk.ScanImageFolder(examined, 1);
    return walk.Reported();
}

}  // namespace entry
