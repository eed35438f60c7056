#include "entry/images/trash.h"

#include "core/desktop_trash.h"
#include "core/safe_files.h"
#include "core/tests/test_support.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

namespace entry {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A picture in a temporary images folder moved into a desktop trash of its
// own: HOME and XDG_DATA_HOME point into the folder (and are put back after
// the test), so the home lies on the picture's file system and the trash is
// the one in the data folder, whatever file system the real home is on.
class DesktopTrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "Images");
        WriteFile(picture, "picture");
        std::error_code error;
        place = trash.MoveToTrash(picture, error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(place, dir / "data/Trash/files/a.gif");
    }

    testing_support::TempDir dir;
    ScopedEnv home{"HOME", dir.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    const std::string picture = dir / "Images/a.gif";
    DesktopTrash trash;
    std::string place;
};

TEST_F(DesktopTrashTest, AnswersThePlaceInTheTrashAndPutsThePictureBackFromThere)
{
    EXPECT_FALSE(Exists(picture));
    EXPECT_EQ(ReadFile(place), "picture");

    EXPECT_FALSE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "picture");
    EXPECT_FALSE(Exists(place));
    const auto info = std::filesystem::path(place).parent_path().parent_path() / "info" /
                      (std::filesystem::path(place).filename().string() + ".trashinfo");
    EXPECT_FALSE(Exists(info));
}

TEST_F(DesktopTrashTest, RestoreNeverReplacesAFileAtThePicturesPlace)
{
    WriteFile(picture, "newer");
    EXPECT_TRUE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "newer");
    EXPECT_EQ(ReadFile(place), "picture");
}

// ---- The order of the steps: the info whole first, then the file ----

// The names below the folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The info a whole entry of the picture holds.
void ExpectWholeInfo(const std::string& info, const std::string& path)
{
    const std::string text = ReadFile(info);
    EXPECT_TRUE(text.starts_with("[Trash Info]\nPath=" + path + "\nDeletionDate=")) << text;
    EXPECT_EQ(text.size(), std::string("[Trash Info]\nPath=" + path + "\nDeletionDate=2026-12-18T03:04:05\n").size())
        << text;
}

struct TrashCrashCase {
    const char* name;
    const char* picture;  // its name in the images folder
    const char* encoded;  // the name as the info's Path= holds it
    // What tidies after the end: the repair of an operation's journal, for
    // the picture (false), or the next start from the notes of the moves
    // (true).
    bool nextStart;
};

void PrintTo(const TrashCrashCase& c, std::ostream* out) { *out << c.name; }

class DesktopTrashCrash : public testing::TestWithParam<TrashCrashCase> {};

// Ended at any step of its move to the trash, a picture is either still in
// place, and what the move left in the trash goes with the tidying (the
// repair of an operation removes the info that names the picture, the next
// start what the move's note names), or in the trash with its whole info;
// never in the trash without one, and no info is left without its file.
TEST_P(DesktopTrashCrash, AnyStepLeavesThePictureInPlaceOrAWholeEntry)
{
    const TrashCrashCase& c = GetParam();
    std::set<std::string> seen;
    for (long crashAt = 1;; ++crashAt) {
        SCOPED_TRACE("ended at step " + std::to_string(crashAt));
        testing_support::TempDir dir;
        ScopedEnv home{"HOME", dir.path()};
        ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
        std::filesystem::create_directories(dir / "Images");
        const std::string picture = dir / ("Images/" + std::string(c.picture));
        const std::string notes = dir / "notes";
        WriteFile(picture, "picture");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.nextStart)
                core::NoteTrashMovesIn(notes);
            long steps = 0;
            core::SetFileStepHook([&](const core::FileStep&) {
                if (++steps == crashAt)
                    ::_exit(1);
                return 0;
            });
            std::error_code error;
            DesktopTrash().MoveToTrash(picture, error);
            ::_exit(error ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        ASSERT_NE(WEXITSTATUS(status), 2);
        const auto tidy = [&] {
            if (!c.nextStart) {
                core::RemoveTrashInfoLeftFor(picture);
                return;
            }
            core::NoteTrashMovesIn(notes);
            core::RemoveTrashMovesCutShort();
            core::NoteTrashMovesIn("");
            EXPECT_EQ(Names(notes), std::vector<std::string>{});
        };
        const std::string files = dir / "data/Trash/files";
        const std::string info = dir / "data/Trash/info";
        if (Exists(picture)) {
            EXPECT_EQ(Names(files), std::vector<std::string>{});
            tidy();
            EXPECT_EQ(Names(info), std::vector<std::string>{});
            seen.insert("in place");
        } else {
            EXPECT_EQ(Names(files), std::vector<std::string>{c.picture});
            EXPECT_EQ(ReadFile(files + "/" + c.picture), "picture");
            ASSERT_EQ(Names(info), std::vector<std::string>{std::string(c.picture) + ".trashinfo"});
            ExpectWholeInfo(info + "/" + c.picture + ".trashinfo", dir / ("Images/" + std::string(c.encoded)));
            // The trash keeps what it holds.
            tidy();
            EXPECT_EQ(Names(info), std::vector<std::string>{std::string(c.picture) + ".trashinfo"});
            seen.insert("in the trash");
        }
        if (WEXITSTATUS(status) == 0 || HasFailure())
            break;  // the move finished before the step, or one step's failures are enough
    }
    EXPECT_EQ(seen, (std::set<std::string>{"in place", "in the trash"}));
}

INSTANTIATE_TEST_SUITE_P(Names, DesktopTrashCrash,
                         testing::Values(TrashCrashCase{"Plain", "a.gif", "a.gif", false},
                                         TrashCrashCase{"WithABlankAndAnUmlaut", "a \xC3\xBC%.gif",
                                                        "a%20%C3%BC%25.gif", false},
                                         TrashCrashCase{"PlainTidiedByTheNextStart", "a.gif", "a.gif", true},
                                         TrashCrashCase{"WithABlankAndAnUmlautTidiedByTheNextStart",
                                                        "a \xC3\xBC%.gif", "a%20%C3%BC%25.gif", true}),
                         [](const testing::TestParamInfo<TrashCrashCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(DesktopTrashTest, AFailedMoveLeavesNoInfoAndATakenNameGetsANumber)
{
    // a.gif is in the trash already: the next a.gif is a.2.gif there.
    WriteFile(picture, "second");
    {
        core::ScopedFileStepHook refuse([](const core::FileStep& step) {
            return !step.after && step.name == "rename" ? EACCES : 0;
        });
        std::error_code error;
        EXPECT_EQ(trash.MoveToTrash(picture, error), "");
        EXPECT_EQ(error, std::errc::permission_denied);
    }
    EXPECT_EQ(ReadFile(picture), "second");
    EXPECT_EQ(Names(dir / "data/Trash/info"), std::vector<std::string>{"a.gif.trashinfo"});

    std::error_code error;
    const std::string second = trash.MoveToTrash(picture, error);
    EXPECT_EQ(second, dir / "data/Trash/files/a.2.gif");
    EXPECT_EQ(ReadFile(second), "second");
    ExpectWholeInfo(dir / "data/Trash/info/a.2.gif.trashinfo", picture);
}

// An info another program left without its file keeps its name and every
// byte: the entry's name is taken, so the picture gets the next one.
TEST(DesktopTrashNames, AForeignInfoWithoutItsFileKeepsItsNameAndBytes)
{
    testing_support::TempDir dir;
    ScopedEnv home{"HOME", dir.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
    std::filesystem::create_directories(dir / "Images");
    std::filesystem::create_directories(dir / "data/Trash/files");
    std::filesystem::create_directories(dir / "data/Trash/info");
    const std::string foreign = "[Trash Info]\nPath=/elsewhere/a.gif\nDeletionDate=2020-01-02T03:04:05\n";
    WriteFile(dir / "data/Trash/info/a.gif.trashinfo", foreign);
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");

    std::error_code error;
    const std::string place = DesktopTrash().MoveToTrash(picture, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(place, dir / "data/Trash/files/a.2.gif");
    EXPECT_EQ(ReadFile(place), "picture");
    EXPECT_EQ(ReadFile(dir / "data/Trash/info/a.gif.trashinfo"), foreign);
    EXPECT_FALSE(Exists(dir / "data/Trash/files/a.gif"));
    ExpectWholeInfo(dir / "data/Trash/info/a.2.gif.trashinfo", picture);
}

struct ElsewhereCase {
    const char* name;
    bool linked;  // reached through a folder linked from the home's file system
};

void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }

class DesktopTrashElsewhere : public testing::TestWithParam<ElsewhereCase> {};

// A picture on another file system than the home's goes to the trash at the
// top of its own file system, its mount point, where file managers look:
// never copied into the home's trash, never into a trash inside the folder
// the picture is in, also when that folder is reached through a link. Its
// info's Path= is relative to the top, and the info left by a move cut short
// is found through the link as well.
TEST_P(DesktopTrashElsewhere, APictureGoesToTheTrashAtTheTopOfItsFileSystem)
{
    const ElsewhereCase& c = GetParam();
    const testing_support::TemporaryMount mount;
    if (mount.path().empty())
        GTEST_SKIP() << mount.reason();
    testing_support::TempDir home;
    ScopedEnv homeVariable{"HOME", home.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", home / "data"};
    const std::string plates = mount.path() + "/run/plates";
    std::filesystem::create_directories(plates);
    std::string folder = plates;
    if (c.linked) {
        std::filesystem::create_directories(home / "run");
        std::filesystem::create_directory_symlink(plates, home / "run/linked");
        folder = home / "run/linked";
    }
    const std::string picture = folder + "/b.gif";
    WriteFile(picture, "picture");

    DesktopTrash trash;
    std::error_code error;
    const std::string place = trash.MoveToTrash(picture, error);
    ASSERT_FALSE(error) << error.message();
    const std::string top = mount.path() + "/.Trash-" + std::to_string(::geteuid());
    EXPECT_EQ(place, top + "/files/b.gif");
    EXPECT_EQ(ReadFile(place), "picture");
    EXPECT_FALSE(Exists(plates + "/.Trash-" + std::to_string(::geteuid())));
    EXPECT_FALSE(Exists(home / "data/Trash"));
    const std::string infoFile = top + "/info/b.gif.trashinfo";
    ExpectWholeInfo(infoFile, "run/plates/b.gif");

    EXPECT_FALSE(trash.Restore(place, picture));
    EXPECT_EQ(ReadFile(picture), "picture");
    EXPECT_FALSE(Exists(infoFile));

    // Moved again and put back by hand, the picture's info is left: the
    // repair finds it by the picture's name as the operation knew it.
    ASSERT_EQ(trash.MoveToTrash(picture, error), place);
    ASSERT_FALSE(core::MoveFileNoReplace(place, picture));
    EXPECT_EQ(core::RemoveTrashInfoLeftFor(picture), std::vector<std::string>{infoFile});
    EXPECT_EQ(Names(top + "/info"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Places, DesktopTrashElsewhere,
                         testing::Values(ElsewhereCase{"InAFolderOnIt", false},
                                         ElsewhereCase{"ThroughALinkedFolder", true}),
                         [](const testing::TestParamInfo<ElsewhereCase>& param) {
                             return std::string(param.param.name);
                         });

// ---- The start's tidying ----

struct StartCase {
    const char* name;
    bool hugeNote;        // a note of gigabytes (a hole) in the notes, else a note whose tidying fails
    const char* logged;   // the start of the picture log's line
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class StartTrash : public testing::TestWithParam<StartCase> {};

// Nothing the start's tidying meets stops the start: a note no move writes
// is left with a line in the picture log, and a failure while tidying ends
// the tidying with a line there; from then on the moves are noted.
TEST_P(StartTrash, TheStartGoesOnWithALineInThePictureLog)
{
    const StartCase& c = GetParam();
    testing_support::TempDir dir;
    ScopedEnv home{"HOME", dir.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "xdg"};
    const std::string notes = dir / "data/trash-moves";
    std::filesystem::create_directories(notes);
    std::filesystem::create_directories(dir / "Images");
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    const std::string note = notes + "/planted";
    if (c.hugeNote) {
        const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
        ::close(fd);
    } else {
        // A move killed between its info and the picture's move.
        const std::string info = "[Trash Info]\nPath=" + core::TrashInfoPath(picture) +
                                 "\nDeletionDate=2026-01-02T03:04:05\n";
        std::filesystem::create_directories(dir / "xdg/Trash/files");
        std::filesystem::create_directories(dir / "xdg/Trash/info");
        WriteFile(dir / "xdg/Trash/info/a.gif.trashinfo", info);
        WriteFile(note, "trash move\n" + (dir / "xdg/Trash") + "\na.gif\n" + info);
    }
    std::vector<std::string> log;
    {
        core::ScopedFileStepHook failing([&](const core::FileStep& step) -> int {
            if (!c.hugeNote && !step.after && step.name == "unlink")
                throw std::runtime_error("the disk went away");
            return 0;
        });
        EXPECT_NO_THROW(StartDesktopTrash(dir / "data", [&](const std::string& line) { log.push_back(line); }));
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with(c.logged)) << log[0];
    EXPECT_NE(log[0].find(c.hugeNote ? note : notes), std::string::npos) << log[0];
    EXPECT_TRUE(Exists(note));

    // The moves are noted from now on: the note is there while the move runs.
    std::vector<std::string> notesMeanwhile;
    {
        core::ScopedFileStepHook watch([&](const core::FileStep& step) {
            if (!step.after && step.name == "rename" && step.path == picture)
                notesMeanwhile = Names(notes);
            return 0;
        });
        std::error_code error;
        DesktopTrash().MoveToTrash(picture, error);
        EXPECT_FALSE(error) << error.message();
    }
    core::NoteTrashMovesIn("");
    EXPECT_EQ(notesMeanwhile.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartTrash,
                         testing::Values(StartCase{"HugeNote", true, "Trash; left as it is ("},
                                         StartCase{"FailingTidying", false, "Trash; tidying stopped (the disk went away)"}),
                         [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace entry
