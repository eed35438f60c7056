// The steps of the data-safe file primitives as the file-step hook sees them:
// their order, a failure at each step, a file that another program creates
// just before a move or a copy puts one there, and a copy cut short.

#include "core/safe_files.h"
#include "core/tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

struct Recorded {
    std::string name;
    std::string path;
    std::string to;
};

// Records the steps done while it lives (the calls after each step). The
// calls before a step go to `before`, which may fail the step.
class StepRecorder {
public:
    // Without an argument `before_` stays empty and the recorder lets each step go ahead.
    explicit StepRecorder(core::FileStepHook before = {}) : before_(std::move(before)) {}

    // The names of the steps done, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Recorded& step : steps_)
            names.push_back(step.name);
        return names;
    }
    // Returns the first step of that name, so a second one with the same name stays hidden here. A
    // name that was not recorded throws, which names the step in the failure instead of reading
    // past the end. The reference points into `steps_`: it holds until another step is recorded or
    // the recorder goes.
    const Recorded& Done(const std::string& name) const
    {
        const auto it = std::find_if(steps_.begin(), steps_.end(), [&](const Recorded& s) { return s.name == name; });
        if (it == steps_.end())
            throw std::runtime_error("no step " + name);
        return *it;
    }

private:
    core::FileStepHook before_;
    std::vector<Recorded> steps_;
    // Declared last on purpose: the hook is set once `before_` and `steps_` exist and is taken off
    // before they are destroyed, so the lambda finds both alive. It captures `this`, so a recorder
    // must stay where it was built.
    core::ScopedFileStepHook hook_{[this](const core::FileStep& step) {
        // The answer to a call before a step decides its fate: 0 lets it run, an errno value makes
        // it fail with that error. Only calls after a step are recorded, so a refused step is
        // missing from Names().
        if (!step.after)
            return before_ ? before_(step) : 0;
        steps_.push_back({std::string(step.name), std::string(step.path), std::string(step.to)});
        return 0;
    }};
};

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

using Save = std::error_code (*)(const std::string& path, const std::string& contents);

std::error_code SaveWithAtomicWriteFile(const std::string& path, const std::string& contents)
{
    return core::AtomicWriteFile(path, contents);
}

std::error_code SaveWithAtomicReplaceFile(const std::string& path, const std::string& contents)
{
    // The callback gets the path of the temporary file, not of the target, and its `true` says
    // that the contents are complete.
    return core::AtomicReplaceFile(path, [&](const std::string& temp) {
        WriteFile(temp, contents);
        return true;
    });
}

struct SaveCase {
    const char* name;
    Save save;
};

// Both ways of saving share one signature, so the tests below hold them to the same steps and the
// same failures.
const SaveCase kSaves[] = {{"AtomicWriteFile", SaveWithAtomicWriteFile},
                           {"AtomicReplaceFile", SaveWithAtomicReplaceFile}};

TEST(SafeFileSteps, ASaveFlushesItsTemporaryFileBeforeTheRenameMakesItTheFile)
{
    for (const SaveCase& c : kSaves) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "book.xls", "old");
        StepRecorder steps;
        EXPECT_FALSE(c.save(dir / "book.xls", "new"));
        // The order is what protects the data. If the rename came before the flush, a crash could
        // leave the name on a file whose contents never reached the disk. The folder is synced
        // last because the rename is a change to the folder, and that has to reach the disk too.
        EXPECT_EQ(steps.Names(), (std::vector<std::string>{"create", "write", "flush", "rename", "sync-folder"}));
        // The one temporary file, next to the target, is written, flushed and
        // renamed over the target.
        const std::string temp = steps.Done("create").path;
        // A temporary file in the target's own folder is on the same file system, as rename(2)
        // demands; from elsewhere it could fail with EXDEV.
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(dir.path()));
        EXPECT_EQ(steps.Done("write").path, temp);
        EXPECT_EQ(steps.Done("flush").path, temp);
        EXPECT_EQ(steps.Done("rename").path, temp);
        EXPECT_EQ(steps.Done("rename").to, dir / "book.xls");
        EXPECT_EQ(steps.Done("sync-folder").path, dir.path());
        EXPECT_EQ(ReadFile(dir / "book.xls"), "new");
    }
}

TEST(SafeFileSteps, AFailedStepOfASaveLeavesTheOldFileAndAnswersTheSystemsError)
{
    struct Case {
        const char* step;
        int error;
    };
    for (const SaveCase& save : kSaves) {
        // "sync-folder" is not among the cases: by then the rename has already put the new file in
        // place, so "old" could no longer be expected.
        for (const Case c : {Case{"create", EACCES}, Case{"write", ENOSPC}, Case{"flush", EIO},
                             Case{"rename", EROFS}}) {
            // The caller's writer of AtomicReplaceFile does not tell why it
            // failed; its failure is EIO.
            const int expected = save.save == SaveWithAtomicReplaceFile && std::string(c.step) == "write" ? EIO
                                                                                                        : c.error;
            SCOPED_TRACE(std::string(save.name) + " " + c.step);
            TempDir dir;
            WriteFile(dir / "book.xls", "old");
            // The error is given before the step, so the step itself is not carried out. Calls
            // after a step get 0.
            core::ScopedFileStepHook hook([&](const core::FileStep& step) {
                return !step.after && step.name == c.step ? c.error : 0;
            });
            const std::error_code ec = save.save(dir / "book.xls", "new");
            EXPECT_EQ(ec.value(), expected) << ec.message();
            EXPECT_EQ(ReadFile(dir / "book.xls"), "old");
            // After a failed write, flush or rename the temporary file has to be removed again;
            // after a failed "create" there was none.
            EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"book.xls"});
        }
    }
}

TEST(SafeFileSteps, AWriteTheSystemRefusesAnswersItsOwnError)
{
    // Without the hook: a file size limit makes write(2) itself fail (EFBIG),
    // in a child process that alone has the limit.
    TempDir dir;
    WriteFile(dir / "book.xls", "old");
    // A resource limit holds for the whole process, so setting it here would also hit the tests
    // that run later.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, write(2) returns EFBIG instead. The 100000 bytes below are far more than
        // the 4096 allowed.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // `_exit` skips destructors and exit handlers, so the child does not touch the `TempDir`
        // that the parent still checks. The error travels as the exit status, which keeps only the
        // low 8 bits; EFBIG fits.
        _exit(core::AtomicWriteFile(dir / "book.xls", std::string(100000, 'x')).value());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(ReadFile(dir / "book.xls"), "old");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"book.xls"});
}

TEST(SafeFileSteps, AMoveNeverReplacesAFileThatAppearsJustBeforeItsStep)
{
    // Another program creates the target after the move found the name free.
    struct Case {
        const char* name;
        const char* refused;  // a step the system refuses first ("" none)
        int error;            // with this error
        const char* racing;   // the step before which the target appears
    };
    // In the second case the rename is answered with EINVAL, the move turns to a link, and the
    // target appears just before that link. In the third, EXDEV sends the move to the copy, and
    // the target appears before the copy starts. Each way must refuse an existing name in the step
    // itself, since an earlier check is out of date by then.
    for (const Case& c : {
             Case{"the rename", "", 0, "rename"},
             Case{"the link where RENAME_NOREPLACE is unknown", "rename", EINVAL, "link"},
             Case{"the copy across file systems", "rename", EXDEV, "copy"},
         }) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "a.gif", "moved");
        const std::string target = dir / "b.gif";
        bool refused = false;
        core::ScopedFileStepHook hook([&](const core::FileStep& step) {
            if (step.after)
                return 0;
            // The refusal is given once, so a later step of the same name would run. A `refused`
            // of "" matches no step.
            if (!refused && step.name == c.refused) {
                refused = true;
                return c.error;
            }
            // The hook runs right before the step, so this file lands in the gap between the look
            // at the name and the step that takes it. `Exists` keeps it from being written twice.
            if (step.name == c.racing && !Exists(target))
                WriteFile(target, "racing");
            return 0;
        });
        EXPECT_EQ(core::MoveFileNoReplace(dir / "a.gif", target), std::errc::file_exists);
        EXPECT_EQ(ReadFile(target), "racing");
        EXPECT_EQ(ReadFile(dir / "a.gif"), "moved");
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.gif", "b.gif"}));
    }
}

TEST(SafeFileSteps, AMoveAcrossFileSystemsFlushesTheCopyBeforeItRemovesTheSource)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "moved");
    const std::string target = dir / "b.gif";
    // The system answers EXDEV to the rename, as between two file systems;
    // `failing` fails another step as well.
    bool refused = false;
    std::string failing;
    // Both variables are captured by reference, so the second half of the test reuses this hook by
    // resetting `refused` and setting `failing`. While `failing` is empty, only the rename is
    // refused.
    const auto acrossFileSystems = [&](const core::FileStep& step) {
        if (!refused && step.name == "rename") {
            refused = true;
            return EXDEV;
        }
        return step.name == failing ? EIO : 0;
    };
    {
        StepRecorder steps(acrossFileSystems);
        EXPECT_FALSE(core::MoveFileNoReplace(dir / "a.gif", target));
        // "rename" is missing because it was refused. The source is unlinked last: until the copy
        // and its folder entry are on the disk, the source is the only copy that would survive a
        // crash.
        EXPECT_EQ(steps.Names(), (std::vector<std::string>{"copy", "flush", "sync-folder", "unlink"}));
        EXPECT_EQ(steps.Done("flush").path, target);
        EXPECT_EQ(steps.Done("unlink").path, dir / "a.gif");
        EXPECT_EQ(ReadFile(target), "moved");
        EXPECT_FALSE(Exists(dir / "a.gif"));
    }
    // A copy that cannot be flushed is taken back; the source stays.
    refused = false;
    failing = "flush";
    // The recorder above ended with its block and took its hook off, so this one is now the only
    // hook.
    core::ScopedFileStepHook failingFlush(acrossFileSystems);
    EXPECT_EQ(core::MoveFileNoReplace(target, dir / "c.gif").value(), EIO);
    // Here b.gif is the source, left by the first move. The unfinished c.gif must be gone, or a
    // retry would be refused because the name is taken.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"b.gif"});
}

TEST(SafeFileSteps, ACopyIsFlushedBeforeItGetsItsName)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "copied");
    StepRecorder steps;
    EXPECT_FALSE(core::CopyFileNoReplace(dir / "a.gif", dir / "b.gif"));
    // The copy is written under a temporary name and gets its real one only at the rename, so
    // b.gif never shows part of the contents.
    EXPECT_EQ(steps.Names(), (std::vector<std::string>{"create", "copy", "flush", "rename", "sync-folder"}));
    const std::string temp = steps.Done("create").path;
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(steps.Done("copy").path, dir / "a.gif");
    EXPECT_EQ(steps.Done("copy").to, temp);
    EXPECT_EQ(steps.Done("flush").path, temp);
    EXPECT_EQ(steps.Done("rename").path, temp);
    EXPECT_EQ(steps.Done("rename").to, dir / "b.gif");
    EXPECT_EQ(ReadFile(dir / "b.gif"), "copied");
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.gif", "b.gif"}));
}

TEST(SafeFileSteps, ACopyLinksItsFileInWhereTheFileSystemDoesNotKnowRenameNoReplace)
{
    TempDir dir;
    WriteFile(dir / "a.gif", "copied");
    // EINVAL is how the system reports a rename flag that the file system does not support. The
    // copy must then fall back to link(2), which refuses an existing name by itself.
    StepRecorder steps([](const core::FileStep& step) { return step.name == "rename" ? EINVAL : 0; });
    EXPECT_FALSE(core::CopyFileNoReplace(dir / "a.gif", dir / "b.gif"));
    // After the link the file has two names. The unlink takes away the temporary one, and the
    // folder sync comes last so that it covers both changes.
    EXPECT_EQ(steps.Names(), (std::vector<std::string>{"create", "copy", "flush", "link", "unlink", "sync-folder"}));
    EXPECT_EQ(steps.Done("unlink").path, steps.Done("create").path);
    EXPECT_EQ(ReadFile(dir / "b.gif"), "copied");
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.gif", "b.gif"}));
}

TEST(SafeFileSteps, ACopyNeverReplacesAFileThatAppearsJustBeforeItGetsItsName)
{
    struct Case {
        const char* name;
        const char* refused;  // a step the system refuses ("" none), with EINVAL
        const char* racing;   // the step before which the target appears
    };
    for (const Case& c : {
             // In the last case the target appears long before the rename. The copy goes to its
             // temporary file, so the clash shows only when the name is taken.
             Case{"the rename", "", "rename"},
             Case{"the link where RENAME_NOREPLACE is unknown", "rename", "link"},
             Case{"while the copy is written", "", "copy"},
         }) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "a.gif", "copied");
        const std::string target = dir / "b.gif";
        core::ScopedFileStepHook hook([&](const core::FileStep& step) {
            if (step.after)
                return 0;
            if (step.name == c.refused)
                return EINVAL;
            if (step.name == c.racing && !Exists(target))
                WriteFile(target, "racing");
            return 0;
        });
        EXPECT_EQ(core::CopyFileNoReplace(dir / "a.gif", target), std::errc::file_exists);
        EXPECT_EQ(ReadFile(target), "racing");
        EXPECT_EQ(ReadFile(dir / "a.gif"), "copied");
        EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.gif", "b.gif"}));
    }
}

TEST(SafeFileSteps, AFailedStepOfACopyLeavesNeitherTheCopyNorItsTemporaryFile)
{
    struct Case {
        const char* step;
        int error;
    };
    for (const Case c : {Case{"create", EACCES}, Case{"copy", ENOSPC}, Case{"flush", EIO}, Case{"rename", EROFS},
                         Case{"link", EPERM}}) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        WriteFile(dir / "a.gif", "copied");
        core::ScopedFileStepHook hook([&](const core::FileStep& step) {
            if (step.after)
                return 0;
            if (step.name == c.step)
                return c.error;
            // The link is only tried where the rename does not know the flag.
            return std::string(c.step) == "link" && step.name == "rename" ? EINVAL : 0;
        });
        // The caller must get the error of the step that failed, not one from the clean-up after
        // it.
        EXPECT_EQ(core::CopyFileNoReplace(dir / "a.gif", dir / "b.gif").value(), c.error);
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"a.gif"});
        EXPECT_EQ(ReadFile(dir / "a.gif"), "copied");
    }
}

TEST(SafeFileSteps, ACopyCutShortByACrashNeverLeavesAnIncompleteFileUnderItsName)
{
    struct Case {
        const char* step;
        bool after;
        bool copied;  // whether the copy is there afterwards
    };
    // Up to the rename the data exists only under the temporary name, so b.gif must be absent.
    // Once the rename is done, b.gif must hold all 100000 bytes; there is no state in between.
    for (const Case c : {Case{"copy", true, false}, Case{"flush", true, false}, Case{"rename", false, false},
                         Case{"rename", true, true}}) {
        SCOPED_TRACE(std::string(c.after ? "after " : "before ") + c.step);
        TempDir dir;
        WriteFile(dir / "a.gif", std::string(100000, 'c'));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The hook is set without a scope because the child ends in `_exit` and never has to
            // take it off. The parent's hook is not affected, as the child has its own memory.
            core::SetFileStepHook([&](const core::FileStep& step) {
                // Leaving here plays the crash: no destructor or clean-up code runs. The temporary
                // file may therefore stay behind, which is why this test looks at b.gif and a.gif
                // but not at the folder's full list.
                if (step.name == c.step && step.after == c.after)
                    _exit(0);
                return 0;
            });
            core::CopyFileNoReplace(dir / "a.gif", dir / "b.gif");
            // Reached only if the step never came; status 1 then fails the check below instead of
            // passing a copy that was not interrupted.
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        if (c.copied)
            EXPECT_EQ(ReadFile(dir / "b.gif"), std::string(100000, 'c'));
        else
            EXPECT_FALSE(Exists(dir / "b.gif"));
        EXPECT_EQ(ReadFile(dir / "a.gif"), std::string(100000, 'c'));
    }
}

}  // namespace
