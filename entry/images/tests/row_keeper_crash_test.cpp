// An image browser operation cut short by a crash at any file step (the
// journal's write, each picture or folder moved, copied or put into the
// desktop's trash, the workbook's save), and the start and open of the job
// that follow: the job is exactly as before the operation or exactly as
// after it, every row's picture is there, no journal or hidden file is left,
// and the desktop's trash holds no info without its file.

#include "entry/images/tests/row_keeper_support.h"

#include "core/desktop_trash.h"
#include "core/safe_files.h"
#include "entry/images/trash.h"
#include "entry/mask/pending_repair.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace entry {
namespace {

namespace fs = std::filesystem;
using keeper_testing::FolderOf;
using keeper_testing::KeeperJob;
using keeper_testing::NameOf;

// What two runs are compared by. Each run has its own temporary folder, so all paths are cut to
// start below the base folder; otherwise no two states would ever be equal.
struct JobState {
    std::vector<std::string> rows;  // each row's picture, below the base folder
    std::set<std::string> tree;     // the files below Images
    bool operator==(const JobState&) const = default;
};

void PrintTo(const JobState& state, std::ostream* out)
{
    *out << "\n  rows:";
    for (const auto& row : state.rows)
        *out << "\n    " << row;
    *out << "\n  tree:";
    for (const auto& path : state.tree)
        *out << "\n    " << path;
}

// Used by the child and by the later open, so both see the same job settings. In the child an
// exception from here ends as NotPrepared.
EnterKorvaneDefs DefsOf(const std::string& base)
{
    EnterKorvaneDefs defs;
    defs.settings.ParamsPath = base + "/Params";
    defs.settings.ProjectName = "Awaren";
    defs.settings.User = "W1";
    defs.settings.Quote = "Q1";
    defs.settings.Prefix = "P";
    defs.settings.Charge = "03";
    if (!LoadParameterTables(defs))
        throw std::runtime_error("parameter files not readable");
    defs.jobs.CurrentJob.ExcelFileName = base + "/job.xls";
    return defs;
}

// The operation on a job in `base`; pictures: the stored pictures there.
using Operation = KeepRequest (*)(const std::string& base, const std::vector<std::string>& pictures);

// operation is a plain function pointer, so the lambdas in the table can capture nothing and get
// the job through their two arguments.
struct CrashCase {
    const char* name;
    Operation operation;
    // The desktop's trash of the job's base folder ("xdg/Trash", moves noted
    // in "data" as the programs note them) instead of a trash folder.
    bool desktopTrash = false;
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

// The home and data folder of a job's base folder, where the desktop's trash
// lies; the programs' start tidies it and notes the moves from then on.
struct DesktopTrashHome {
    // The two variables are set by the members before the body runs, so StartDesktopTrash already
    // finds its trash below base, in xdg/Trash, and not in the home of whoever runs the tests.
    explicit DesktopTrashHome(const std::string& base)
        : home("HOME", base), dataHome("XDG_DATA_HOME", base + "/xdg")
    {
        fs::create_directories(base + "/data");
        StartDesktopTrash(base + "/data", {});
    }
    // The body of a destructor runs before the members are destroyed, so noting stops while both
    // variables still point to the test's folder.
    ~DesktopTrashHome() { core::NoteTrashMovesIn(""); }
    ScopedEnv home;
    ScopedEnv dataHome;
};

// Values other than 0 and 1, so that an ordinary exit of the child is not taken for one of these
// answers.
enum ChildExit { Finished = 10, Killed = 11, NotPrepared = 12 };

// Each run copies the stored job into a new folder, forks a child that carries out the operation
// and ends at a chosen file step, and then opens the job again in the parent. What the parent
// finds is the state that the test compares.
class KeeperCrash : public testing::TestWithParam<CrashCase> {
protected:
    // The job is stored once and copied (its files only: no open workbook,
    // no thread of the input mask is left when the children are forked).
    static void SetUpTestSuite()
    {
        template_ = new testing_support::TempDir;
        KeeperJob job;
        // Only the part of the path below the base folder is kept, because each run puts its own
        // base in front again in Pictures().
        for (int i = 0; i < 3; ++i)
            pictures_.push_back(job.Store({{"Abb1Edit", std::to_string(10 + i)}}).substr(job.job.Base().size()));
        Copy(job.job.Base(), template_->path());
    }
    static void TearDownTestSuite()
    {
        delete template_;
        template_ = nullptr;
        pictures_.clear();
    }

    // The job's files, without its open workbook's lock.
    static void Copy(const std::string& from, const std::string& base)
    {
        fs::copy(from + "/Params", base + "/Params", fs::copy_options::recursive);
        fs::copy(from + "/Images", base + "/Images", fs::copy_options::recursive);
        fs::create_directory(base + "/Temp");
        fs::copy_file(from + "/job.xls", base + "/job.xls");
    }

    std::vector<std::string> Pictures(const std::string& base) const
    {
        std::vector<std::string> pictures;
        for (const std::string& relative : pictures_)
            pictures.push_back(base + relative);
        return pictures;
    }

    // Leaves only through _exit: no destructor runs, so nothing tidies up what a crash would leave
    // lying, and the forked copy of the test program does not go on with further tests. The exit
    // code tells the parent how far it came.
    [[noreturn]] void Child(const std::string& base, long crashAt, int fd)
    {
        // Written straight to the pipe, since _exit flushes no buffered stream.
        const auto say = [fd](const std::string& text) {
            [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
        };
        try {
            testing_support::DialogRecorder dialogs;
            EnterKorvaneDefs defs = DefsOf(base);
            TXLSForm form(defs);
            if (!form.OpenExcelFile())
                ::_exit(NotPrepared);
            FormImageRows rows(form);
            ImageIndex index(rows, defs.folders.ImagesFolder, defs.SitePathMode);
            std::unique_ptr<DesktopTrashHome> desktopHome;
            std::unique_ptr<Trash> trash;
            if (GetParam().desktopTrash) {
                desktopHome = std::make_unique<DesktopTrashHome>(base);
                trash = std::make_unique<DesktopTrash>();
            } else {
                trash = std::make_unique<entry_testing::FolderTrash>(base + "/Trash");
            }
            RowKeeper keeper(index, *trash, form.Journal(), {}, {});
            if (!index.Build())
                ::_exit(NotPrepared);
            // The request function may itself make folders or write loose files. It runs before
            // the hook is set, so these do not count as file steps, and before the exit for
            // crashAt 0, so they belong to the "before" state too.
            const KeepRequest request = GetParam().operation(base, Pictures(base));
            if (crashAt == 0)
                ::_exit(Killed);
            static long steps = 0;
            // Counts the hook's calls and ends the child within call number crashAt; answering 0
            // lets the step go on. The count starts at 1, so -1 is never reached and the operation
            // runs to its end. Every child is a fresh fork, so the static counter starts at 0 each
            // time.
            core::SetFileStepHook([crashAt](const core::FileStep&) {
                if (++steps == crashAt)
                    ::_exit(Killed);
                return 0;
            });
            const KeepOutcome outcome = keeper.Perform(request);
            core::SetFileStepHook({});
            say("steps " + std::to_string(steps) + "\n");
            // An operation that touches no row, such as deleting a loose picture, has no save to
            // report, so items that are all Done count as well. all_of is true for an empty list,
            // hence the separate check.
            const bool allDone = std::all_of(outcome.items.begin(), outcome.items.end(),
                                             [](const KeptItem& item) { return item.result == KeptResult::Done; });
            ::_exit(outcome.saved || (allDone && !outcome.items.empty()) ? Finished : NotPrepared);
        } catch (...) {
            ::_exit(NotPrepared);
        }
    }

    // Runs the operation in a child ended at step crashAt (0: before the
    // operation, -1: never), opens the job again and answers its state.
    JobState CrashAndOpen(long crashAt, long* steps = nullptr)
    {
        SCOPED_TRACE("ended at file step " + std::to_string(crashAt));
        testing_support::TempDir dir;
        const std::string base = dir.path();
        Copy(template_->path(), base);
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            Child(base, crashAt, channel[1]);
        }
        ::close(channel[1]);
        std::string said;
        char buffer[256];
        // The read ends when the last writing end is closed. The parent closed its own above and
        // the child's goes with its exit, so even a child that dies early does not leave the
        // parent waiting here.
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        // A step number beyond the last step would let the child finish, and the test would fail
        // here instead of passing a run in which nothing was cut short.
        EXPECT_EQ(WEXITSTATUS(status), crashAt < 0 ? Finished : Killed);
        // "steps 42\n" without its first six characters is "42\n", which stol reads as 42. A child
        // that was cut short sends nothing, and *steps keeps its value.
        if (steps != nullptr && said.starts_with("steps "))
            *steps = std::stol(said.substr(6));
        return Open(base);
    }

    // Follows the order of a real start: first the desktop's trash is tidied, then the workbook is
    // opened with the repair. Only after both are rows and files read, so the state returned is
    // the repaired one.
    JobState Open(const std::string& base)
    {
        std::unique_ptr<DesktopTrashHome> desktopHome;
        if (GetParam().desktopTrash) {
            desktopHome = std::make_unique<DesktopTrashHome>(base);
            ExpectWholeEntries(base + "/xdg/Trash");
            std::error_code ec;
            // With an error code, a folder that does not exist gives the end iterator just as an
            // empty one does, so both pass.
            EXPECT_EQ(fs::directory_iterator(base + "/data/trash-moves", ec), fs::directory_iterator())
                << "a note of a move is left";
        }
        EnterKorvaneDefs defs = DefsOf(base);
        TXLSForm form(defs);
        // Must be set before OpenExcelFile, which is where the pending operation is to be
        // repaired.
        form.SetOpenRepair([&](TXLSForm& opened) { return RepairPendingOperations(defs, opened, {}); });
        testing_support::DialogRecorder dialogs;
        EXPECT_TRUE(form.OpenExcelFile());
        // The repair may tell the user what it did, but a warning or an error would mean that it
        // did not manage.
        for (const auto& dialog : dialogs.dialogs())
            EXPECT_EQ(dialog.type, core::DialogType::Information) << dialog.text;
        EXPECT_FALSE(fs::exists(base + "/job.xls.pending"));

        JobState state;
        for (std::uint32_t r = 1; r <= form.WorkbookRows; ++r) {
            DATASET row;
            form.WorksheetToRow(r, row);
            // The path is composed from the row's cells, so this holds the row's text against the
            // files that are really there.
            const std::string picture =
                ComposeImagePath(defs.folders.ImagesFolder, defs.SitePathMode, row).NormalisedPath();
            EXPECT_TRUE(fs::exists(picture)) << "row " << r << ": " << picture;
            state.rows.push_back(picture.substr(base.size()));
        }
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(base + "/Images", ec)) {
            const std::string path = entry.path().string();
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << path;
            // Only files enter the tree. An empty folder left by an operation cut short is
            // therefore no difference between two states, though a name starting with a dot fails
            // above, for folders too.
            if (entry.is_regular_file())
                state.tree.insert(path.substr(base.size()));
        }
        return state;
    }

    // Every info of the trash has its file, and nothing else is there.
    static void ExpectWholeEntries(const std::string& trash)
    {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(trash + "/info", ec)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.ends_with(".trashinfo") && !name.starts_with(".")) << name;
            // 10 is the length of ".trashinfo": "a.gif.trashinfo" must have its file at
            // files/a.gif.
            EXPECT_TRUE(fs::exists(trash + "/files/" + name.substr(0, name.size() - 10))) << "info without its file: "
                                                                                          << name;
        }
    }

    static testing_support::TempDir* template_;
    static std::vector<std::string> pictures_;
};

testing_support::TempDir* KeeperCrash::template_ = nullptr;
std::vector<std::string> KeeperCrash::pictures_;

TEST_P(KeeperCrash, AnyFileStepLeavesTheJobAsBeforeOrAsAfter)
{
    const JobState before = CrashAndOpen(0);
    long steps = 0;
    const JobState after = CrashAndOpen(-1, &steps);
    // Were both states equal, every crash would pass as one or the other and the loop would prove
    // nothing.
    ASSERT_NE(before, after) << "the operation changed nothing";
    ASSERT_GT(steps, 0);
    std::set<std::string> seen;
    // Steps count from 1, and the last one is included. Each k starts from a new copy of the job,
    // so no run sees what an earlier one left.
    for (long k = 1; k <= steps; ++k) {
        const JobState state = CrashAndOpen(k);
        EXPECT_TRUE(state == before || state == after)
            << "ended at file step " << k << " of " << steps << testing::PrintToString(state)
            << "\nbefore:" << testing::PrintToString(before) << "\nafter:" << testing::PrintToString(after);
        seen.insert(state == before ? "before" : "after");
        if (HasFailure())
            break;
    }
    // Both outcomes must turn up: an early crash has to lead back to the old job and a late one on
    // to the new job. One outcome alone would mean that the steps never reached past the point
    // where the operation takes hold, or never started before it.
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

// Two folders up from the picture is the site folder, so a picture in .../0012a gives .../0013b
// beside it. The folder is made here because the operations need a destination that exists.
std::string FindUnit(const std::string& picture, const std::string& name)
{
    const std::string folder = FolderOf(FolderOf(picture)) + "/" + name;
    fs::create_directories(folder);
    return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, KeeperCrash,
    testing::Values(
        CrashCase{"MoveThreePictures",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      return KeepRequest{KeepOperation::Move, pictures, FindUnit(pictures[0], "0013b")};
                  }},
        CrashCase{"CopyTwoPictures",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      return KeepRequest{KeepOperation::Copy, {pictures[0], pictures[2]},
                                         FindUnit(pictures[0], "0013b")};
                  }},
        CrashCase{"RenameAPicture",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      return KeepRequest{KeepOperation::Rename, {pictures[1]}, FolderOf(pictures[1]) + "/P009.44.Q1.gif"};
                  }},
        CrashCase{"RenameAFindUnitFolder",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      return KeepRequest{KeepOperation::Rename, {FolderOf(pictures[0])},
                                         FolderOf(FolderOf(pictures[0])) + "/0031x"};
                  }},
        CrashCase{"CopyAFindUnitFolder",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      // Three folders up, so that "Othersite" lies beside the picture's site
                      // folder and the copied find unit keeps its depth below Images.
                      const std::string site = FolderOf(FolderOf(FolderOf(pictures[0]))) + "/Othersite";
                      fs::create_directories(site);
                      return KeepRequest{KeepOperation::Copy, {FolderOf(pictures[0])}, site};
                  }},
        CrashCase{"DeleteAPictureIntoTheDesktopTrash",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      // No row names this file, so the delete asks nothing. A named picture would
                      // raise a question whose default answer is No, and the child would then
                      // change nothing.
                      const std::string loose = FolderOf(pictures[0]) + "/P099.99.Q1.gif";
                      testing_support::WriteFile(loose, "no row");
                      return KeepRequest{KeepOperation::Delete, {loose}, ""};
                  },
                  true},
        CrashCase{"DeleteAFolderIntoTheDesktopTrash",
                  [](const std::string&, const std::vector<std::string>& pictures) {
                      const std::string folder = FindUnit(pictures[0], "0077");
                      testing_support::WriteFile(folder + "/P099.98.Q1.gif", "no row");
                      testing_support::WriteFile(folder + "/P099.99.Q1.gif", "no row either");
                      return KeepRequest{KeepOperation::Delete, {folder}, ""};
                  },
                  true}),
    [](const testing::TestParamInfo<CrashCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace entry
