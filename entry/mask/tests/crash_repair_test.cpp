// Operations cut short by a crash, and the open of the job that follows. A
// child process prepares a job, runs one operation and is ended at its k-th
// file step: before and after every create, write, flush, rename, link,
// copy, unlink, rmdir and folder sync of the data-safe primitives, the
// picture moves, the journal and the workbook's save alike. The job is then
// opened again. Whatever k: the open succeeds, every picture of the tree is
// named by exactly one row and every row's picture is there, the trash holds
// no picture a row names, no journal and no hidden file is left, and the job
// is exactly as before the operation or exactly as after it, so nothing is
// lost.

#include "core/desktop_trash.h"
#include "core/safe_files.h"
#include "entry/images/image_path.h"
#include "entry/images/tests/folder_trash.h"
#include "entry/images/trash.h"
#include "entry/mask/edit_mode.h"
#include "entry/mask/pending_repair.h"
#include "entry/mask/tests/edit_mode_fixture.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace entry {
namespace {

namespace fs = std::filesystem;
using entry_testing::FieldChanges;
using entry_testing::FolderTrash;
using entry_testing::MaskJob;
using entry_testing::RecordingEditView;
using entry_testing::RecordingView;

// The desktop's trash of a job: its data folder in the job's base folder
// ("xdg"), on the pictures' file system.
std::string DesktopTrashFiles(const std::string& base)
{
    return base + "/xdg/Trash/files";
}

// A job with rows and their pictures, the input mask's and edit mode's
// controllers on it, in the child process. The pictures deleted go to a
// trash folder of the job, or with desktopTrash to the desktop's trash.
struct World {
    explicit World(bool desktopTrash)
        : mask(job.defs, *job.form, view, [] { return std::tm{}; }, MaskJob::ModificationTime),
          edit(job.defs, *job.form, mask, view, editView, ChosenTrash(desktopTrash), [](const std::string&) {})
    {
        job.defs.settings.GraphicsProgrammPath = "/usr/bin/graphics";
        job.defs.jobs.CurrentJob.ScansDirectory = job.Base();
    }

    // Rows 1..n, figure 10, 11, ..., each with its picture "picture N".
    bool MakeRows(int n)
    {
        for (int i = 1; i <= n; ++i) {
            mask.GetAllFromMask(MaskJob::Fields({{"Abb1Edit", std::to_string(9 + i)}}));
            DATASET row;
            MaskToRow(job.defs, row);
            row.Cell[35] = std::to_string(i);
            if (!job.form->WriteRowAt(static_cast<std::uint32_t>(i), row))
                return false;
            job.form->WorkbookRows = static_cast<std::uint32_t>(i);
            const std::string path = ComposeImagePath(job.defs.folders.ImagesFolder, job.defs.SitePathMode, row).FullPath();
            fs::create_directories(fs::path(path).parent_path());
            testing_support::WriteFile(path, "picture " + std::to_string(i));
        }
        return job.form->SaveExcelFile();
    }

    // The next record as the mask shows it, with the example record's
    // fields typed in.
    MaskFields Fill(const FieldChanges& changes)
    {
        mask.ShowRowInMask();
        MaskFields fields = view.shown;
        for (const auto& [control, text] : MaskJob::Fields(changes))
            fields[control] = text;
        return fields;
    }

    // The shown record's fields with changes typed in (which the window
    // reports to edit mode).
    MaskFields Typed(const FieldChanges& changes)
    {
        edit.FieldEdited();
        MaskFields fields = view.shown;
        for (const auto& [control, text] : changes)
            fields[control] = text;
        return fields;
    }

    // Edit mode on the sheet row.
    bool EditRow(std::uint32_t row)
    {
        edit.EditRadioButtonClick();
        return edit.GotoButtonClick(std::to_string(row));
    }

    // The picture operation chosen on the shown row and started; the
    // graphics program leaves one picture in Temp.
    bool Start(void (EditModeController::*choose)(), InputStart expected)
    {
        (edit.*choose)();
        mask.SetGraphicsRunner([this](const std::string&, const std::string&) {
            job.PutGif("piece.gif", 10);
            return 0;
        });
        return mask.InputRadioButtonClick() == expected;
    }

    // Temp on another file system, so that moves out of it and into it copy.
    bool TempElsewhere()
    {
        const std::string other = testing_support::SecondFileSystem();
        if (other.empty())
            return false;
        std::string pattern = other + "/korvane-temp-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return false;
        fs::remove(job.Temp());
        fs::create_directory_symlink(pattern, job.Temp());
        return true;
    }

    // Column 62 of each row names the culture it is to take.
    bool NewCultures(const std::vector<std::string>& cultures)
    {
        for (std::size_t i = 0; i < cultures.size(); ++i) {
            if (!job.form->Copy2ExcelAsString(0, cultures[i], 62, static_cast<std::uint32_t>(i + 1)))
                return false;
        }
        return job.form->SaveExcelFile();
    }

    Trash& ChosenTrash(bool desktop)
    {
#ifdef KORVANE_DESKTOP_TRASH
        if (desktop) {
            ::setenv("HOME", job.Base().c_str(), 1);
            ::setenv("XDG_DATA_HOME", (job.Base() + "/xdg").c_str(), 1);
            return desktopTrash;
        }
#endif
        (void)desktop;
        return trash;
    }

    testing_support::DialogRecorder dialogs;
    MaskJob job;
    RecordingView view;
    RecordingEditView editView;
    FolderTrash trash{job.Base() + "/Trash"};
#ifdef KORVANE_DESKTOP_TRASH
    DesktopTrash desktopTrash;
#endif
    MaskController mask;
    EditModeController edit;
};

struct CrashCase {
    const char* name;
    bool acrossFileSystems;
    std::function<bool(World&)> prepare;
    std::function<void(World&)> operation;
    bool desktopTrash = false;
};

void PrintTo(const CrashCase& crashCase, std::ostream* out)
{
    *out << crashCase.name;
}

// What the job holds after the open: the rows' pictures in sheet order, and
// every file of the tree, of Temp and of the trash with its content.
struct JobState {
    std::vector<std::string> rows;
    std::vector<std::string> newCultures;  // column 62 of each row
    std::map<std::string, std::string> tree;
    std::map<std::string, std::string> temp;
    std::multiset<std::string> trash;
    bool operator==(const JobState&) const = default;
};

void PrintTo(const JobState& state, std::ostream* out)
{
    *out << "\n  rows:";
    for (std::size_t i = 0; i < state.rows.size(); ++i)
        *out << "\n    " << state.rows[i]
             << (i < state.newCultures.size() && !state.newCultures[i].empty() ? " -> " + state.newCultures[i] : "");
    for (const auto& [name, files] : {std::pair{"tree", &state.tree}, std::pair{"temp", &state.temp}}) {
        *out << "\n  " << name << ":";
        for (const auto& [path, content] : *files)
            *out << "\n    " << path << " (" << content.size() << " bytes)";
    }
    *out << "\n  trash:";
    for (const auto& content : state.trash)
        *out << " " << content.size() << " bytes";
}

std::map<std::string, std::string> Files(const std::string& folder, bool recursive)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
            if (entry.is_regular_file())
                files[entry.path().string()] = testing_support::ReadFile(entry.path());
        }
    } else {
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file())
                files[entry.path().string()] = testing_support::ReadFile(entry.path());
        }
    }
    return files;
}

// The state with its paths below the base folder, to compare jobs of
// different base folders.
JobState Relative(JobState state, const std::string& base)
{
    const auto cut = [&](const std::string& path) { return path.starts_with(base) ? path.substr(base.size()) : path; };
    for (auto& row : state.rows)
        row = cut(row);
    for (auto* files : {&state.tree, &state.temp}) {
        std::map<std::string, std::string> relative;
        for (auto& [path, content] : *files)
            relative[cut(path)] = std::move(content);
        *files = std::move(relative);
    }
    return state;
}

// Hidden files below the folder: what the operations and saves use for a
// moment and must never leave.
std::vector<std::string> Hidden(const std::string& folder)
{
    std::vector<std::string> hidden;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with("."))
            hidden.push_back(entry.path().string());
    }
    return hidden;
}

enum ChildExit { Finished = 10, Killed = 11, NotPrepared = 12 };

// The child: prepares the job, writes its base folder to fd, runs the
// operation and ends at file step crashAt (0: before the operation, -1:
// never), writing how many steps it counted when it finishes.
[[noreturn]] void Child(const CrashCase& crashCase, long crashAt, int fd)
{
    const auto say = [fd](const std::string& text) {
        [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
    };
    World* world = new World(crashCase.desktopTrash);  // never destroyed: the process ends abruptly
    say(world->job.Base() + "\n");
    if ((crashCase.acrossFileSystems && !world->TempElsewhere()) || !crashCase.prepare(*world))
        ::_exit(NotPrepared);
    if (crashAt == 0)
        ::_exit(Killed);
    static std::atomic<long> steps{0};
    core::SetFileStepHook([crashAt](const core::FileStep&) {
        if (++steps == crashAt)
            ::_exit(Killed);
        return 0;
    });
    crashCase.operation(*world);
    core::SetFileStepHook({});
    say("steps " + std::to_string(steps.load()) + "\n");
    ::_exit(Finished);
}

class CrashRepair : public testing::TestWithParam<CrashCase> {
protected:
    // Runs the operation in a child ended at step crashAt, opens the job
    // again and checks what must hold whatever the step; answers the job's
    // state. steps: how many file steps a finished operation counted.
    JobState CrashAndOpen(long crashAt, long* steps = nullptr)
    {
        SCOPED_TRACE("ended at file step " + std::to_string(crashAt));
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            Child(GetParam(), crashAt, channel[1]);
        }
        ::close(channel[1]);
        std::string said;
        char buffer[256];
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string base = said.substr(0, said.find('\n'));
        base_ = base;
        EXPECT_TRUE(WIFEXITED(status)) << status;
        const int exit = WEXITSTATUS(status);
        EXPECT_NE(exit, NotPrepared);
        EXPECT_EQ(exit, crashAt < 0 ? Finished : Killed);
        if (steps != nullptr && said.find("steps ") != std::string::npos)
            *steps = std::stol(said.substr(said.find("steps ") + 6));
        return Open(base);
    }

    JobState Open(const std::string& base)
    {
        // The same user opens the job again: the repair sees the desktop's
        // trash the operation used.
        std::optional<ScopedEnv> home, dataHome;
        if (GetParam().desktopTrash) {
            home.emplace("HOME", base);
            dataHome.emplace("XDG_DATA_HOME", base + "/xdg");
        }
        EnterKorvaneDefs defs;
        defs.settings.ParamsPath = base + "/Params";
        defs.settings.ProjectName = "Awaren";
        defs.settings.User = "W1";
        defs.settings.Quote = "Q1";
        defs.settings.Prefix = "P";
        defs.settings.Charge = "03";
        EXPECT_TRUE(LoadParameterTables(defs));
        const std::string workbook = base + "/job.xls";
        defs.jobs.CurrentJob.ExcelFileName = workbook;
        TXLSForm form(defs);
        std::vector<std::string> log;
        form.SetOpenRepair([&](TXLSForm& opened) {
            return RepairPendingOperations(defs, opened, [&](const std::string& line) { log.push_back(line); });
        });
        testing_support::DialogRecorder dialogs;
        EXPECT_TRUE(form.OpenExcelFile());
        for (const auto& dialog : dialogs.dialogs())
            EXPECT_EQ(dialog.type, core::DialogType::Information) << dialog.text;
        EXPECT_FALSE(fs::exists(workbook + ".pending"));

        JobState state;
        for (std::uint32_t r = 1; r <= form.WorkbookRows; ++r) {
            DATASET row;
            form.WorksheetToRow(r, row);
            state.rows.push_back(ComposeImagePath(defs.folders.ImagesFolder, defs.SitePathMode, row).FullPath());
            state.newCultures.push_back(row.Cell[62]);
        }
        state.tree = Files(base + "/Images", true);
        state.temp = Files(base + "/Temp", false);
        for (const std::string& trash : {base + "/Trash", DesktopTrashFiles(base)}) {
            for (const auto& [path, content] : Files(trash, false))
                state.trash.insert(content);
        }

        // Every picture of the tree is named by exactly one row, and every
        // row's picture is there.
        state = Relative(std::move(state), base);
        const std::set<std::string> named(state.rows.begin(), state.rows.end());
        EXPECT_EQ(named.size(), state.rows.size()) << "two rows name one picture";
        std::set<std::string> stored;
        for (const auto& [path, content] : state.tree)
            stored.insert(path);
        EXPECT_EQ(stored, named);
        // The trash holds no picture a row names.
        for (const auto& [path, content] : state.tree)
            EXPECT_EQ(state.trash.count(content), 0u) << path;
        // Every entry of the desktop's trash is whole: each file with its
        // info, which names where it was and when it was deleted, and no
        // info without its file.
        const std::string desktopTrash = fs::path(DesktopTrashFiles(base)).parent_path().string();
        for (const auto& [path, content] : Files(desktopTrash + "/files", false)) {
            const std::string info = testing_support::ReadFile(desktopTrash + "/info/" +
                                                               fs::path(path).filename().string() + ".trashinfo");
            EXPECT_NE(info.find("\nPath=" + core::TrashInfoPath(base + "/Images/")), std::string::npos) << path;
            EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << path;
        }
        for (const auto& [info, content] : Files(desktopTrash + "/info", false)) {
            const std::string name = fs::path(info).filename().string();
            EXPECT_TRUE(fs::exists(desktopTrash + "/files/" + name.substr(0, name.size() - 10))) << info;
        }
        // Nothing hidden is left: no copy, no picture set aside, no
        // temporary file of a save or of the journal.
        for (const std::string& folder : {base, base + "/Temp/"})
            EXPECT_EQ(Hidden(folder), std::vector<std::string>{}) << folder;
        return state;
    }

    void TearDown() override
    {
        // The child's Temp on another file system, then its base folder.
        std::error_code ec;
        if (!base_.empty()) {
            if (fs::is_symlink(base_ + "/Temp"))
                fs::remove_all(fs::read_symlink(base_ + "/Temp", ec), ec);
            fs::remove_all(base_, ec);
        }
    }

    // The last child's base folder; removed after each run.
    std::string base_;
};

TEST_P(CrashRepair, AnyFileStepLeavesTheJobAsBeforeOrAsAfterAndNothingLost)
{
    if (GetParam().acrossFileSystems && testing_support::SecondFileSystem().empty())
        GTEST_SKIP() << testing_support::kNoSecondFileSystem;
    const JobState before = CrashAndOpen(0);
    TearDown();
    long steps = 0;
    const JobState after = CrashAndOpen(-1, &steps);
    TearDown();
    ASSERT_NE(before, after) << "the operation changed nothing";
    ASSERT_GT(steps, 0);

    std::set<std::string> seen;
    for (long k = 1; k <= steps; ++k) {
        const JobState state = CrashAndOpen(k);
        TearDown();
        EXPECT_TRUE(state == before || state == after)
            << "ended at file step " << k << " of " << steps << testing::PrintToString(state)
            << "\nbefore:" << testing::PrintToString(before) << "\nafter:" << testing::PrintToString(after);
        seen.insert(state == before ? "before" : "after");
        if (HasFailure())
            break;  // one step's failures are enough to read
    }
    // Early crashes take the operation back, late ones finish it.
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

// The operations, those through the desktop trash where the build has it.
const CrashCase kCrashCases[] = {
    CrashCase{"NewRecord", false,
              [](World& w) {
                  w.job.PutGif("cut.gif");
                  return w.MakeRows(2);
              },
              [](World& w) { w.mask.SaveButtonClick(w.Fill({{"Abb1Edit", "20"}})); }},
    CrashCase{"NewRecordFailingACheck", false,
              [](World& w) {
                  w.job.PutGif("cut.gif");
                  return w.MakeRows(2);
              },
              [](World& w) { w.mask.SaveButtonClick(w.Fill({{"Abb1Edit", "20"}, {"AnzahlEdit", "x"}})); }},
    CrashCase{"NewRecordFromTempOnAnotherFileSystem", true,
              [](World& w) {
                  w.job.PutGif("cut.gif");
                  return w.MakeRows(1);
              },
              [](World& w) { w.mask.SaveButtonClick(w.Fill({{"Abb1Edit", "20"}})); }},
    CrashCase{"EditedRowWhosePictureMoves", false, [](World& w) { return w.MakeRows(3) && w.EditRow(2); },
              [](World& w) { w.mask.SaveButtonClick(w.Typed({{"KomplexEdit", "13"}})); }},
    CrashCase{"Delete", false, [](World& w) { return w.MakeRows(3) && w.EditRow(2); },
              [](World& w) { w.edit.DelButtonClick(); }},
    CrashCase{"DeleteForGoodWhenTheTrashRefuses", false,
              [](World& w) {
                  w.trash.refuse = true;
                  w.dialogs.Answer(core::DialogButton::Yes);
                  return w.MakeRows(3) && w.EditRow(2);
              },
              [](World& w) { w.edit.DelButtonClick(); }},
    CrashCase{"Undo", false,
              [](World& w) {
                  const bool made = w.MakeRows(3);
                  w.edit.EditRadioButtonClick();
                  return made;
              },
              [](World& w) { w.edit.UndoLastSave(); }},
    CrashCase{"UndoIntoTempOnAnotherFileSystem", true,
              [](World& w) {
                  const bool made = w.MakeRows(2);
                  w.edit.EditRadioButtonClick();
                  return made;
              },
              [](World& w) { w.edit.UndoLastSave(); }},
    CrashCase{"DivideWhosePieceTakesTheOriginalsPlace", false,
              [](World& w) {
                  return w.MakeRows(3) && w.EditRow(2) &&
                         w.Start(&EditModeController::SeparateImageClick, InputStart::Divide);
              },
              [](World& w) { w.mask.SaveButtonClick(w.view.shown); }},
    CrashCase{"DivideDeletingTheOriginalForGood", false,
              [](World& w) {
                  w.trash.refuse = true;
                  w.dialogs.Answer(core::DialogButton::Yes);
                  return w.MakeRows(3) && w.EditRow(2) &&
                         w.Start(&EditModeController::SeparateImageClick, InputStart::Divide);
              },
              [](World& w) { w.mask.SaveButtonClick(w.view.shown); }},
    CrashCase{"Insert", false,
              [](World& w) {
                  return w.MakeRows(2) && w.EditRow(2) &&
                         w.Start(&EditModeController::InsertImageClick, InputStart::Insert);
              },
              [](World& w) { w.mask.SaveButtonClick(w.Typed({{"Abb1Edit", "07"}})); }},
    CrashCase{"ReplaceOfAnUnchangedRecord", false,
              [](World& w) {
                  return w.MakeRows(2) && w.EditRow(2) &&
                         w.Start(&EditModeController::ReplaceImageClick, InputStart::Replace);
              },
              [](World& w) { w.mask.SaveButtonClick(w.view.shown); }},
    CrashCase{"ReplaceWithANewPath", false,
              [](World& w) {
                  return w.MakeRows(2) && w.EditRow(2) &&
                         w.Start(&EditModeController::ReplaceImageClick, InputStart::Replace);
              },
              [](World& w) { w.mask.SaveButtonClick(w.Typed({{"KomplexEdit", "13"}})); }},
    // Three rows and their pictures take new cultures in one operation:
    // whatever the step, all of them or none.
    CrashCase{"ChangeCultureOfThreeRows", false,
              [](World& w) {
                  const bool made = w.MakeRows(3) && w.NewCultures({"Merowinger", "Slavs", "Merowinger"});
                  w.edit.EditRadioButtonClick();
                  return made;
              },
              [](World& w) { w.edit.RenameCultureClick(); }},
#ifdef KORVANE_DESKTOP_TRASH
    CrashCase{"DeleteThroughTheDesktopTrash", false, [](World& w) { return w.MakeRows(3) && w.EditRow(2); },
              [](World& w) { w.edit.DelButtonClick(); }, true},
    CrashCase{"DivideThroughTheDesktopTrash", false,
              [](World& w) {
                  return w.MakeRows(3) && w.EditRow(2) &&
                         w.Start(&EditModeController::SeparateImageClick, InputStart::Divide);
              },
              [](World& w) { w.mask.SaveButtonClick(w.view.shown); }, true},
    CrashCase{"ReplaceThroughTheDesktopTrash", false,
              [](World& w) {
                  return w.MakeRows(2) && w.EditRow(2) &&
                         w.Start(&EditModeController::ReplaceImageClick, InputStart::Replace);
              },
              [](World& w) { w.mask.SaveButtonClick(w.Typed({{"KomplexEdit", "13"}})); }, true}
#endif
};

INSTANTIATE_TEST_SUITE_P(Operations, CrashRepair, testing::ValuesIn(kCrashCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace entry
