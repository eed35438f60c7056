// Benchmark of edit mode's moves on a large job whose every picture is in
// the image tree: the rows of entry_workbook_bench (default 65,535, a full
// Excel 97 sheet), each with an empty picture file at the path its fields
// compose. Edit mode is entered as a user who is not an administrator and as
// an administrator (who has the error buttons), in turns, three times each.
// Then, for each, each move is timed: Fore, Back, next and last item, First,
// Last and Go To; for the administrator after the check of every row's
// picture that enables the error buttons has run in its steps, as the window
// runs them while it has nothing else to do. Then the error buttons' searches
// to a missing picture, moves while one picture is missing, and a look at
// every row's picture as Data Error makes it: the images folder resolved for
// each row, resolved once, and each picture looked up below the folder held
// open. Prints figures; fails only when a move lands on the wrong row or the
// error buttons do not follow the pictures.
//
//   edit_moves_bench [--rows N] [--moves N] [--dir DIR] [--fore N]
//
// --moves: how often each move is timed (default 10). --dir: the job is made
// in DIR, or taken from it when DIR holds one already, and DIR is kept;
// otherwise a new folder in the temporary folder is made and removed at the
// end. --fore: only edit mode entered as an administrator, the check of every
// row's picture run to its end, and N moves with Fore, nothing timed: the
// system calls of a move are the difference of two runs under strace -c -f
// with different N.

#include "bench_folder.h"
#include "core/fio.h"
#include "core/safe_files.h"
#include "entry/header_template/header_template.h"
#include "entry/images/image_path.h"
#include "entry/images/trash.h"
#include "entry/mask/edit_mode.h"
#include "entry/mask/mask_controller.h"
#include "entry/mask/windowless_view.h"
#include "entry/workbook/xls_form.h"
#include "job_records.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

class NoEditWindow : public entry::EditModeView {
public:
    void ShowMoveButtons(const entry::MoveButtons& shown) override { buttons = shown; }
    void ShowSortOrder(std::uint8_t, const entry::OrderCaptions&) override {}
    void EnableEditNavigation(bool) override {}
    void SetSearchMode(bool) override {}
    void CheckPicturesLater() override {}
    entry::MoveButtons buttons;
};

class NoTrash : public entry::Trash {
public:
    std::string MoveToTrash(const std::string&, std::error_code& error) override
    {
        error = std::make_error_code(std::errc::operation_not_supported);
        return {};
    }
    std::error_code Restore(const std::string&, const std::string&) override
    {
        return std::make_error_code(std::errc::operation_not_supported);
    }
};

struct Figures {
    double median = 0, max = 0;
};

Figures Summary(std::vector<double> times)
{
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The job: the parameter files of the demo, a workbook of `rows` records and
// a picture file for each.
bool MakeJob(const std::string& base, std::uint32_t rows, entry::EnterKorvaneDefs& defs)
{
    fs::create_directories(base + "/Images");
    fs::create_directories(base + "/Temp");
    const bool made = fs::exists(base + "/job.xls");
    if (!made) {
        fs::remove_all(base + "/Params");
        fs::copy(KORVANE_SAMPLE_DIR "/Params", base + "/Params", fs::copy_options::recursive);
    }
    defs.settings.ParamsPath = base + "/Params";
    defs.settings.ProjectName = "Awaren";
    if (!entry::LoadParameterTables(defs))
        return false;
    defs.jobs.CurrentJob.ExcelFileName = base + "/job.xls";
    if (made)
        return true;

    const auto start = Clock::now();
    platform::Workbook book = entry::BuildHeaderTemplate(defs.fieldMapping);
    book.Write(base + "/Params/KorvaneEntry.Header.XLS");
    platform::Worksheet sheet = book.Sheet(0);
    for (std::uint32_t r = 1; r <= rows; ++r)
        job_records::WriteRecord(sheet, r);
    book.Write(base + "/job.xls");

    // Each row's picture, where the row read back composes it.
    entry::TXLSForm form(defs);
    if (!form.OpenExcelFile() || form.WorkbookRows != rows)
        return false;
    entry::DATASET row;
    std::uint32_t pictures = 0;
    for (std::uint32_t r = 1; r <= rows; ++r) {
        if (!form.WorksheetToRow(r, row))
            return false;
        const auto path = entry::ComposeImagePathText(defs.folders.ImagesFolder, defs.SitePathMode, row);
        if (!path.Allowed())
            continue;
        fs::create_directories(path.folder);
        const int fd = ::open(path.FullPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ++pictures;
    }
    std::printf("job made in %.1f s: %u rows, %u pictures\n", Milliseconds(start) / 1000.0, rows, pictures);
    return true;
}

struct Session {
    entry::WindowlessView view;
    NoEditWindow editView;
    NoTrash trash;
    entry::MaskController mask;
    entry::EditModeController edit;
    Session(entry::EnterKorvaneDefs& defs, entry::TXLSForm& form)
        : mask(defs, form, view, [] { return std::tm{}; }),
          edit(defs, form, mask, view, editView, trash, [](const std::string&) {})
    {
    }
};

struct Move {
    const char* name;
    std::function<void()> run;
};

// Each move timed `count` times from the middle of the active order.
bool TimeMoves(Session& session, entry::TXLSForm& form, int count)
{
    const std::uint32_t middle = form.SortedRow(form.WorkbookRows / 2);
    entry::EditModeController& edit = session.edit;
    const Move moves[] = {
        {"Fore", [&] { edit.ForeButtonClick(); }},
        {"Back", [&] { edit.BackButtonClick(); }},
        {"next item", [&] { edit.GoNextItemClick(); }},
        {"last item", [&] { edit.GoLastItemClick(); }},
        {"First", [&] { edit.FirstButtonClick(); }},
        {"Last", [&] { edit.LastButtonClick(); }},
        {"Go To", [&] { edit.GotoButtonClick(std::to_string(middle)); }},
    };
    for (const Move& move : moves) {
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            if (!edit.GotoButtonClick(std::to_string(middle)))
                return false;
            const auto start = Clock::now();
            move.run();
            times.push_back(Milliseconds(start));
            if (form.SheetRow == 0)
                return false;
        }
        if (count > 0) {
            const Figures figures = Summary(times);
            std::printf("  %-10s median %8.2f ms, max %8.2f ms (%d moves)\n", move.name, figures.median, figures.max,
                        count);
        }
    }
    return true;
}

// Moves from the middle of the order while one row near its start lacks its
// picture (and the check knows it): the error buttons' state then comes
// from what is known of each row before and after the shown one.
bool TimeMovesWithOneMissing(Session& session, entry::EnterKorvaneDefs& defs, entry::TXLSForm& form, int count)
{
    entry::DATASET row;
    if (form.WorkbookRows < 8 || !form.WorksheetToRow(form.SortedRow(2), row))
        return true;
    const std::string picture =
        entry::ComposeImagePathText(defs.folders.ImagesFolder, defs.SitePathMode, row).FullPath();
    const std::string aside = picture + ".aside";
    core::MoveFileNoReplace(picture, aside);
    session.edit.PicturesMayHaveChanged();
    while (session.edit.CheckPicturesStep()) {
    }
    const std::uint32_t middle = form.SortedRow(form.WorkbookRows / 2);
    std::vector<double> times;
    bool right = true;
    for (int i = 0; i < count; ++i) {
        session.edit.GotoButtonClick(std::to_string(middle));
        const auto start = Clock::now();
        session.edit.ForeButtonClick();
        times.push_back(Milliseconds(start));
        right = right && session.editView.buttons.ErrorBack;  // rows after it may share that picture
    }
    core::MoveFileNoReplace(aside, picture);
    const Figures figures = Summary(times);
    std::printf("  Fore, the picture of position 2 missing: median %.2f ms, max %.2f ms (%d moves)\n", figures.median,
                figures.max, count);
    if (!right)
        std::fprintf(stderr, "the error buttons do not lead to the row without its picture\n");
    return right;
}

// The position of the first row from `from` on in direction whose picture
// is `picture` (rows may share a picture); 0 when none is.
std::uint32_t FirstNaming(entry::EnterKorvaneDefs& defs, entry::TXLSForm& form, std::uint32_t from, int direction,
                          const std::string& picture)
{
    entry::DATASET row;
    for (std::int64_t p = std::int64_t{from} + direction; p >= 1 && p <= form.WorkbookRows; p += direction) {
        const auto position = static_cast<std::uint32_t>(p);
        form.WorksheetToRow(form.SortedRow(position), row);
        if (entry::ComposeImagePathText(defs.folders.ImagesFolder, defs.SitePathMode, row).NormalisedPath() == picture)
            return position;
    }
    return 0;
}

// The error buttons' searches from the middle of the order: to a row whose
// picture is missing three rows ahead, and back to one near the start.
bool TimeErrorSearches(Session& session, entry::EnterKorvaneDefs& defs, entry::TXLSForm& form)
{
    const std::uint32_t n = form.WorkbookRows;
    if (n < 8)
        return true;
    const std::uint32_t from = n / 2;
    struct Search {
        const char* name;
        std::uint32_t missing;  // position of the row whose picture is taken away
        int direction;
        void (entry::EditModeController::*press)();
    };
    const Search searches[] = {
        {"Next Error to 3 rows ahead", from + 3, +1, &entry::EditModeController::GoNextErrorClick},
        {"Error Back to row 2 of the order", 2, -1, &entry::EditModeController::GoLastErrorClick},
    };
    for (const Search& search : searches) {
        entry::DATASET row;
        if (!form.WorksheetToRow(form.SortedRow(search.missing), row))
            return false;
        const auto path = entry::ComposeImagePathText(defs.folders.ImagesFolder, defs.SitePathMode, row);
        const std::uint32_t expected = FirstNaming(defs, form, from, search.direction, path.NormalisedPath());
        const std::string aside = path.FullPath() + ".aside";
        core::MoveFileNoReplace(path.FullPath(), aside);
        session.edit.GotoButtonClick(std::to_string(form.SortedRow(from)));
        const auto start = Clock::now();
        (session.edit.*search.press)();
        const double time = Milliseconds(start);
        core::MoveFileNoReplace(aside, path.FullPath());
        std::printf("  %-34s %8.2f ms (to position %u)\n", search.name, time, form.RowPosition);
        if (form.RowPosition != expected)
            return false;
    }
    return true;
}

// The check of every row's picture after entering edit mode, in the steps
// the window runs while it has nothing else to do.
bool CheckInSteps(Session& session)
{
    std::vector<double> steps;
    const auto start = Clock::now();
    for (bool more = true; more;) {
        const auto step = Clock::now();
        more = session.edit.CheckPicturesStep();
        steps.push_back(Milliseconds(step));
    }
    const double total = Milliseconds(start);
    const Figures figures = Summary(steps);
    std::printf("  check of every row's picture, in %zu steps between events: %.1f ms (a step: median %.2f ms, "
                "max %.2f ms)\n",
                steps.size(), total, figures.median, figures.max);
    return true;
}

// How a walk over every row looks at each row's picture (each row read
// whole, as Data Error reads it).
enum class Walk {
    // As Data Error did: the path composed and checked to lie inside the
    // images folder, both resolved afresh for each row, then the file looked
    // at (ComposeImagePath, FioFileExists).
    ResolvedEachRow,
    // The images folder resolved once, each row's path resolved and the file
    // looked at (core::PathsBelow::Holds, stat).
    ResolvedOnce,
    // As Data Error and the error buttons do now: each row's picture looked
    // up below the images folder held open (entry::PictureLookup).
    BelowOpenFolder,
};
const char* const WalkNames[] = {"images folder resolved for each row (before)", "images folder resolved once",
                                 "looked up below the open images folder (now)"};

double CheckEveryRow(entry::EnterKorvaneDefs& defs, entry::TXLSForm& form, Walk walk, std::uint32_t& missing)
{
    const auto start = Clock::now();
    const std::string& images = defs.folders.ImagesFolder;
    const core::PathsBelow below(images);
    const entry::PictureLookup lookup(images, defs.SitePathMode);
    entry::DATASET row;
    missing = 0;
    for (std::uint32_t r = 1; r <= form.WorkbookRows; ++r) {
        form.WorksheetToRow(r, row);
        bool lacking = false;
        switch (walk) {
        case Walk::ResolvedEachRow: {
            const auto path = entry::ComposeImagePath(images, defs.SitePathMode, row);
            lacking = !path.Allowed() || !core::FioFileExists(path.FullPath());
            break;
        }
        case Walk::ResolvedOnce: {
            const auto path = entry::ComposeImagePathText(images, defs.SitePathMode, row);
            lacking = !path.Allowed() || !below.Holds(path.FullPath()) || !core::FioFileExists(path.FullPath());
            break;
        }
        case Walk::BelowOpenFolder: lacking = lookup.Missing(row); break;
        }
        missing += lacking ? 1 : 0;
    }
    return Milliseconds(start);
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rows = entry::MaxWorkbookRows;
    int moves = 10;
    int fore = -1;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* value = argv[i + 1];
        if (std::strcmp(argv[i], "--rows") == 0) {
            std::from_chars(value, value + std::strlen(value), rows);
            rows = std::clamp<std::uint32_t>(rows, 8, entry::MaxWorkbookRows);
        } else if (std::strcmp(argv[i], "--moves") == 0) {
            std::from_chars(value, value + std::strlen(value), moves);
        } else if (std::strcmp(argv[i], "--fore") == 0) {
            std::from_chars(value, value + std::strlen(value), fore);
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            dir = value;
        }
    }
    std::optional<bench::BenchFolder> folder;
    if (dir.empty()) {
        folder.emplace("korvane-moves-bench");
        dir = folder->Path();
    }
    int status = 1;
    {
        entry::EnterKorvaneDefs defs;
        if (!MakeJob(dir, rows, defs)) {
            std::fprintf(stderr, "the job could not be made in %s\n", dir.c_str());
        } else {
            entry::TXLSForm form(defs);
            if (!form.OpenExcelFile()) {
                std::fprintf(stderr, "the job's workbook could not be opened\n");
            } else if (fore >= 0) {
                defs.settings.IsAdministrator = true;
                Session session(defs, form);
                session.edit.EditRadioButtonClick();
                while (session.edit.CheckPicturesStep()) {
                }
                for (int i = 0; i < fore; ++i)
                    session.edit.ForeButtonClick();
                status = form.RowPosition == std::min(form.WorkbookRows, static_cast<std::uint32_t>(1 + fore)) ? 0 : 1;
            } else {
                std::printf("edit moves benchmark: %u rows, every picture in the tree\n", form.WorkbookRows);
                bool right = true;
                // Entering edit mode, in turns, three times each.
                std::vector<double> entering[2];
                for (int round = 0; round < 3; ++round) {
                    for (const bool administrator : {false, true}) {
                        defs.settings.IsAdministrator = administrator;
                        Session session(defs, form);
                        const auto start = Clock::now();
                        session.edit.EditRadioButtonClick();
                        entering[administrator ? 1 : 0].push_back(Milliseconds(start));
                    }
                }
                for (const bool administrator : {false, true}) {
                    const std::vector<double>& times = entering[administrator ? 1 : 0];
                    std::printf("entering edit mode, %-20s %7.1f, %7.1f, %7.1f ms\n",
                                administrator ? "an administrator:" : "not an administrator:", times[0], times[1],
                                times[2]);
                }
                for (const bool administrator : {false, true}) {
                    defs.settings.IsAdministrator = administrator;
                    Session session(defs, form);
                    session.edit.EditRadioButtonClick();
                    std::printf("%s:\n", administrator ? "administrator" : "not an administrator");
                    if (administrator) {
                        right = CheckInSteps(session) && right;
                        const entry::MoveButtons& shown = session.editView.buttons;
                        if (shown.NextError || shown.ErrorBack) {
                            std::fprintf(stderr, "the error buttons are enabled with every picture there\n");
                            right = false;
                        }
                    }
                    right = TimeMoves(session, form, moves) && right;
                    if (administrator && moves > 0) {
                        right = TimeErrorSearches(session, defs, form) && right;
                        right = TimeMovesWithOneMissing(session, defs, form, moves) && right;
                    }
                }
                std::printf("every row's picture looked at (%u rows):\n", form.WorkbookRows);
                std::uint32_t missing = 0;
                for (const Walk walk : {Walk::ResolvedEachRow, Walk::ResolvedOnce, Walk::BelowOpenFolder}) {
                    std::uint32_t found = 0;
                    const double time = CheckEveryRow(defs, form, walk, found);
                    std::printf("  %-50s %8.1f ms (%u missing)\n", WalkNames[static_cast<int>(walk)], time, found);
                    missing += found;
                }
                status = right && missing == 0 ? 0 : 1;
                if (!right)
                    std::fprintf(stderr, "a move landed on the wrong row\n");
            }
        }
    }
    return status;
}
