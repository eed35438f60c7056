// An image browser operation cut short by a crash at any file step (the
// journal's write, each picture or folder moved or copied, the workbook's
// save), and the open of the job that follows: the job is exactly as before
// the operation or exactly as after it, every row's picture is there, and no
// journal or hidden file is left.

#include "entry/images/tests/row_keeper_support.h"

#include "core/safe_files.h"
#include "entry/mask/pending_repair.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

namespace entry {
namespace {

namespace fs = std::filesystem;
using keeper_testing::FolderOf;
using keeper_testing::KeeperJob;
using keeper_testing::NameOf;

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

struct CrashCase {
    const char* name;
    Operation operation;
};

enum ChildExit { Finished = 10, Killed = 11, NotPrepared = 12 };

class KeeperCrash : public testing::TestWithParam<CrashCase> {
protected:
    // The job is stored once and copied (its files only: no open workbook,
    // no thread of the input mask is left when the children are forked).
    static void SetUpTestSuite()
    {
        template_ = new testing_support::TempDir;
        KeeperJob job;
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

    [[noreturn]] void Child(const std::string& base, long crashAt, int fd)
    {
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
            entry_testing::FolderTrash trash(base + "/Trash");
            RowKeeper keeper(index, trash, form.Journal(), {}, {});
            if (!index.Build())
                ::_exit(NotPrepared);
            const KeepRequest request = GetParam().operation(base, Pictures(base));
            if (crashAt == 0)
                ::_exit(Killed);
            static long steps = 0;
            core::SetFileStepHook([crashAt](const core::FileStep&) {
                if (++steps == crashAt)
                    ::_exit(Killed);
                return 0;
            });
            const KeepOutcome outcome = keeper.Perform(request);
            core::SetFileStepHook({});
            say("steps " + std::to_string(steps) + "\n");
            ::_exit(outcome.saved ? Finished : NotPrepared);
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
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), crashAt < 0 ? Finished : Killed);
        if (steps != nullptr && said.starts_with("steps "))
            *steps = std::stol(said.substr(6));
        return Open(base);
    }

    JobState Open(const std::string& base)
    {
        EnterKorvaneDefs defs = DefsOf(base);
        TXLSForm form(defs);
        form.SetOpenRepair([&](TXLSForm& opened) { return RepairPendingOperations(defs, opened, {}); });
        testing_support::DialogRecorder dialogs;
        EXPECT_TRUE(form.OpenExcelFile());
        for (const auto& dialog : dialogs.dialogs())
            EXPECT_EQ(dialog.type, core::DialogType::Information) << dialog.text;
        EXPECT_FALSE(fs::exists(base + "/job.xls.pending"));

        JobState state;
        for (std::uint32_t r = 1; r <= form.WorkbookRows; ++r) {
            DATASET row;
            form.WorksheetToRow(r, row);
            const std::string picture =
                ComposeImagePath(defs.folders.ImagesFolder, defs.SitePathMode, row).NormalisedPath();
            EXPECT_TRUE(fs::exists(picture)) << "row " << r << ": " << picture;
            state.rows.push_back(picture.substr(base.size()));
        }
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(base + "/Images", ec)) {
            const std::string path = entry.path().string();
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << path;
            if (entry.is_regular_file())
                state.tree.insert(path.substr(base.size()));
        }
        return state;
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
    ASSERT_NE(before, after) << "the operation changed nothing";
    ASSERT_GT(steps, 0);
    std::set<std::string> seen;
    for (long k = 1; k <= steps; ++k) {
        const JobState state = CrashAndOpen(k);
        EXPECT_TRUE(state == before || state == after)
            << "ended at file step " << k << " of " << steps << testing::PrintToString(state)
            << "\nbefore:" << testing::PrintToString(before) << "\nafter:" << testing::PrintToString(after);
        seen.insert(state == before ? "before" : "after");
        if (HasFailure())
            break;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"before", "after"}));
}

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
                      const std::string site = FolderOf(FolderOf(FolderOf(pictures[0]))) + "/Othersite";
                      fs::create_directories(site);
                      return KeepRequest{KeepOperation::Copy, {FolderOf(pictures[0])}, site};
                  }}),
    [](const testing::TestParamInfo<CrashCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace entry
