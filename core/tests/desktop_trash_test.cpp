// The trash primitive's names and its tidying: names resolved against the
// current folder, entries for names as long as the file system allows, the
// infos left by a move cut short, and the moves still running.

#include "core/desktop_trash.h"

#include "core/current_folder.h"
#include "core/safe_files.h"
#include "core/tests/test_support.h"
#include "core/tests/trash_move_killed.h"
#include "core/text_encoding.h"
#include "platform/tests/scoped_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The Path= line of an info.
std::string PathLine(const std::string& info)
{
    const std::string text = ReadFile(info);
    const std::size_t start = text.find("\nPath=");
    if (start == std::string::npos)
        return {};
    return text.substr(start + 6, text.find('\n', start + 1) - start - 6);
}

// A home of its own whose trash lies in it ("data/Trash"), on the file
// system of the temporary folder.
class DesktopTrashHome : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "Images"); }

    std::string Trash() const { return dir / "data/Trash"; }

    testing_support::TempDir dir;
    ScopedEnv home{"HOME", dir.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "data"};
};

// A relative name is the picture in the current folder, and the info names
// that picture, not one in the process's own folder.
TEST_F(DesktopTrashHome, ARelativeNameIsThePictureInTheCurrentFolder)
{
    WriteFile(dir / "Images/a.gif", "picture");
    const std::string saved = core::CurrentFolder();
    core::SetCurrentFolder(dir / "Images");
    std::string place;
    const std::error_code error = core::MoveToTrash("a.gif", place);
    core::SetCurrentFolder(saved);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(place, Trash() + "/files/a.gif");
    EXPECT_EQ(ReadFile(place), "picture");
    EXPECT_EQ(PathLine(Trash() + "/info/a.gif.trashinfo"), core::TrashInfoPath(dir / "Images/a.gif"));

    core::SetCurrentFolder(dir / "Images");
    const std::error_code restored = core::RestoreFromTrash(place, "a.gif");
    core::SetCurrentFolder(saved);
    EXPECT_FALSE(restored) << restored.message();
    EXPECT_EQ(ReadFile(dir / "Images/a.gif"), "picture");
    EXPECT_EQ(Names(Trash() + "/info"), std::vector<std::string>{});
}

// ---- Names as long as the file system allows ----

struct LongNameCase {
    const char* name;
    std::string picture;    // 250 bytes
    std::string extension;  // its end, which the entry keeps
};

void PrintTo(const LongNameCase& c, std::ostream* out) { *out << c.name; }

class DesktopTrashLongName : public DesktopTrashHome, public testing::WithParamInterface<LongNameCase> {};

// <name>.trashinfo would be longer than a name may be: the entry's name is
// shortened before the extension, at a character's end, and the info keeps
// the whole name; a second picture of that name gets the next number, and an
// info left without its file is found again by the picture's name.
TEST_P(DesktopTrashLongName, GetsAShortenedEntryWhoseInfoKeepsTheWholeName)
{
    const std::string& name = GetParam().picture;
    const std::string& extension = GetParam().extension;
    ASSERT_EQ(name.size(), 250u);
    fs::create_directories(dir / "Other");
    const std::string first = dir / ("Images/" + name);
    const std::string second = dir / ("Other/" + name);
    WriteFile(first, "first");
    WriteFile(second, "second");

    std::string places[2];
    for (int i = 0; i < 2; ++i) {
        const std::error_code error = core::MoveToTrash(i == 0 ? first : second, places[i]);
        ASSERT_FALSE(error) << error.message();
    }
    for (int i = 0; i < 2; ++i) {
        const std::string entry = fs::path(places[i]).filename().string();
        SCOPED_TRACE(entry);
        EXPECT_LE(entry.size() + 10, 255u);
        EXPECT_TRUE(core::IsValidUtf8(entry));
        const std::string end = (i == 0 ? "" : ".2") + extension;
        EXPECT_TRUE(entry.ends_with(end));
        EXPECT_TRUE(name.starts_with(entry.substr(0, entry.size() - end.size())));
        EXPECT_EQ(ReadFile(places[i]), i == 0 ? "first" : "second");
        EXPECT_EQ(PathLine(Trash() + "/info/" + entry + ".trashinfo"),
                  core::TrashInfoPath(i == 0 ? first : second));
    }

    // The second comes back; put where it was without the trash's help, the
    // first leaves its info behind, which the tidying finds by the name.
    EXPECT_FALSE(core::RestoreFromTrash(places[1], second));
    EXPECT_EQ(ReadFile(second), "second");
    ASSERT_FALSE(core::MoveFileNoReplace(places[0], first));
    EXPECT_EQ(core::RemoveTrashInfoLeftFor(first),
              std::vector<std::string>{Trash() + "/info/" + fs::path(places[0]).filename().string() + ".trashinfo"});
    EXPECT_EQ(Names(Trash() + "/info"), std::vector<std::string>{});
}

std::string Repeated(const std::string& part, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

INSTANTIATE_TEST_SUITE_P(Names, DesktopTrashLongName,
                         testing::Values(LongNameCase{"Letters", Repeated("a", 246) + ".gif", ".gif"},
                                         LongNameCase{"Umlauts", Repeated("\xC3\xBC", 123) + ".gif", ".gif"},
                                         LongNameCase{"NoExtension", Repeated("b", 250), ""}),
                         [](const testing::TestParamInfo<LongNameCase>& param) {
                             return std::string(param.param.name);
                         });

// ---- The infos a move cut short left for a picture ----

struct LeftInfoCase {
    const char* name;
    // The info's text, for the picture's Path= text.
    std::string (*text)(const std::string& path);
    bool pictureInPlace;
    bool readable;
    bool removed;
};

void PrintTo(const LeftInfoCase& c, std::ostream* out) { *out << c.name; }

class TrashInfoLeft : public DesktopTrashHome, public testing::WithParamInterface<LeftInfoCase> {};

// Only an info read whole that names the picture still in place, whose file
// is not in the trash, is one a move of the picture left: it goes. An info
// another program is still writing, one that cannot be read and one for a
// picture no longer there stay as they are.
TEST_P(TrashInfoLeft, OnlyAWholeInfoNamingThePictureInPlaceGoes)
{
    const LeftInfoCase& c = GetParam();
    if (!c.readable && ::geteuid() == 0)
        GTEST_SKIP() << "root reads every file, so no info is unreadable";
    const std::string picture = dir / "Images/a.gif";
    if (c.pictureInPlace)
        WriteFile(picture, "picture");
    fs::create_directories(Trash() + "/files");
    fs::create_directories(Trash() + "/info");
    const std::string info = Trash() + "/info/a.gif.trashinfo";
    const std::string text = c.text(core::TrashInfoPath(picture));
    WriteFile(info, text);
    if (!c.readable)
        fs::permissions(info, fs::perms::none);

    const std::vector<std::string> removed = core::RemoveTrashInfoLeftFor(picture);
    EXPECT_EQ(removed, c.removed ? std::vector<std::string>{info} : std::vector<std::string>{});
    EXPECT_EQ(Exists(info), !c.removed);
    if (!c.removed) {
        fs::permissions(info, fs::perms::owner_read);
        EXPECT_EQ(ReadFile(info), text);
    }
    EXPECT_EQ(Exists(picture), c.pictureInPlace);
}

std::string Whole(const std::string& path)
{
    return "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-01-02T03:04:05\n";
}

INSTANTIATE_TEST_SUITE_P(
    Infos, TrashInfoLeft,
    testing::Values(LeftInfoCase{"WholeNamingThePictureInPlace", Whole, true, true, true},
                    LeftInfoCase{"Empty", [](const std::string&) { return std::string(); }, true, true, false},
                    LeftInfoCase{"StillBeingWritten",
                                 [](const std::string& path) { return "[Trash Info]\nPath=" + path + "\n"; }, true,
                                 true, false},
                    LeftInfoCase{"UnreadableNamingThePicture", Whole, true, false, false},
                    LeftInfoCase{"NamingAPictureNoLongerThere", Whole, false, true, false},
                    LeftInfoCase{"NamingAnotherPicture",
                                 [](const std::string&) { return Whole("/elsewhere/a.gif"); }, true, true, false}),
    [](const testing::TestParamInfo<LeftInfoCase>& param) { return std::string(param.param.name); });

// An info larger than any move writes is left as it is, and said so: it
// is read no further than the bound, whatever it names.
TEST_F(DesktopTrashHome, AnInfoLargerThanAnyMoveWritesIsLeftAndSaidSo)
{
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    fs::create_directories(Trash() + "/files");
    fs::create_directories(Trash() + "/info");
    const std::string info = Trash() + "/info/a.gif.trashinfo";
    WriteFile(info, Whole(core::TrashInfoPath(picture)) + std::string(std::size_t{1} << 20, '#'));

    std::vector<core::TrashFileLeft> left;
    EXPECT_EQ(core::RemoveTrashInfoLeftFor(picture, &left), std::vector<std::string>{});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file, info);
    EXPECT_FALSE(left[0].reason.empty());
    EXPECT_TRUE(Exists(info));
    EXPECT_TRUE(Exists(picture));
}

// ---- The moves noted while they run ----

// The tidying at a start leaves a move that is still running alone: its
// info, which has no file yet, stays, and the move ends with a whole entry.
TEST_F(DesktopTrashHome, TheTidyingLeavesAMoveStillRunningAlone)
{
    core::NoteTrashMovesIn(dir / "notes");
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    std::vector<std::string> removedMeanwhile;
    std::vector<std::string> notesMeanwhile;
    {
        core::ScopedFileStepHook hook([&](const core::FileStep& step) {
            if (!step.after && step.name == "rename" && step.path == picture) {
                notesMeanwhile = Names(dir / "notes");
                removedMeanwhile = core::RemoveTrashMovesCutShort();
            }
            return 0;
        });
        std::string place;
        const std::error_code error = core::MoveToTrash(picture, place);
        EXPECT_FALSE(error) << error.message();
    }
    core::NoteTrashMovesIn("");
    EXPECT_EQ(notesMeanwhile.size(), 1u);
    EXPECT_EQ(removedMeanwhile, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(Trash() + "/files/a.gif"), "picture");
    EXPECT_EQ(PathLine(Trash() + "/info/a.gif.trashinfo"), core::TrashInfoPath(picture));
    EXPECT_EQ(Names(dir / "notes"), std::vector<std::string>{});
}

// A move whose info could not be written answers why, and leaves the picture
// in place, no info and no note.
TEST_F(DesktopTrashHome, AFullDiskWhileTheInfoIsWrittenIsTheAnswer)
{
    core::NoteTrashMovesIn(dir / "notes");
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    std::error_code error;
    {
        core::ScopedFileStepHook full([&](const core::FileStep& step) {
            return !step.after && step.name == "write" && step.path.find("/Trash/info/") != std::string_view::npos
                       ? ENOSPC
                       : 0;
        });
        std::string place;
        error = core::MoveToTrash(picture, place);
        EXPECT_EQ(place, "");
    }
    core::NoteTrashMovesIn("");
    EXPECT_EQ(error, std::errc::no_space_on_device) << error.message();
    EXPECT_EQ(ReadFile(picture), "picture");
    EXPECT_EQ(Names(Trash() + "/info"), std::vector<std::string>{});
    EXPECT_EQ(Names(Trash() + "/files"), std::vector<std::string>{});
    EXPECT_EQ(Names(dir / "notes"), std::vector<std::string>{});
}

// A move whose picture cannot go into the trash's files/ takes its info
// back: the picture stays in place and the trash holds nothing of it.
TEST_F(DesktopTrashHome, APictureThatCannotMoveLeavesNoInfo)
{
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    std::error_code error;
    {
        core::ScopedFileStepHook refuse([&](const core::FileStep& step) {
            return !step.after && step.name == "rename" && step.to.starts_with(Trash() + "/files/") ? EACCES : 0;
        });
        std::string place;
        error = core::MoveToTrash(picture, place);
        EXPECT_EQ(place, "");
    }
    EXPECT_EQ(error, std::errc::permission_denied) << error.message();
    EXPECT_EQ(ReadFile(picture), "picture");
    EXPECT_EQ(Names(Trash() + "/info"), std::vector<std::string>{});
    EXPECT_EQ(Names(Trash() + "/files"), std::vector<std::string>{});
}

// A file of `size` bytes that takes no room (a hole).
void WriteSparse(const std::string& path, std::int64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

constexpr std::int64_t kHuge = std::int64_t{4} << 30;
// One byte more than a note or an info of the trash may hold.
constexpr std::size_t kJustTooLarge = 64 * 1024 + 1;

// A note as MoveToTrash writes it.
std::string NoteText(const std::string& trash, const std::string& name, const std::string& info)
{
    return "trash move\n" + trash + "\n" + name + "\n" + info;
}

// A folder laid out as a trash with an info for a.gif and no file: what a
// planted note must not reach.
std::string Victim(const std::string& trash, const std::string& text)
{
    fs::create_directories(trash + "/files");
    fs::create_directories(trash + "/info");
    WriteFile(trash + "/info/a.gif.trashinfo", text);
    return trash + "/info/a.gif.trashinfo";
}

enum class Planted {
    HugeNote,
    NoteJustTooLarge,
    HugeInfo,
    TrashThroughDotDot,
    AnotherFolder,
    TopTrashOnTheHomesFileSystem,
    LinkedInfoFolder,
};

struct NoteLeftCase {
    const char* name;
    Planted planted;
    bool tooLarge;   // the reason: too large, or no trash of the picture's
    bool noteStays;  // the note, else the info, is left
};

void PrintTo(const NoteLeftCase& c, std::ostream* out) { *out << c.name; }

class TrashNoteLeft : public DesktopTrashHome, public testing::WithParamInterface<NoteLeftCase> {};

// A note is input like any file on the disk: one larger than any move
// writes is not read (a sparse note of gigabytes would end the start), an
// info that large is not read either, and a note naming a folder the
// programs would not use as the trash of its picture (through "..",
// elsewhere, a top trash on the home's file system, a linked info/) removes
// nothing there. What is left is answered with the reason.
TEST_P(TrashNoteLeft, TheTidyingLeavesWhatIsNoMoveOfTheProgramsAlone)
{
    const NoteLeftCase& c = GetParam();
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    const std::string notes = dir / "notes";
    fs::create_directories(notes);
    const std::string note = notes + "/planted";
    const std::string whole = Whole(core::TrashInfoPath(picture));
    std::string victim;  // the file that stays as it is
    std::string victimText;
    switch (c.planted) {
    case Planted::HugeNote:
        WriteSparse(note, kHuge);
        victim = Victim(Trash(), whole);
        break;
    case Planted::NoteJustTooLarge: {
        std::string padded = whole;
        const std::string head = NoteText(Trash(), "a.gif", "");
        while (head.size() + padded.size() < kJustTooLarge)
            padded += "X\n";
        padded.resize(kJustTooLarge - head.size() - 1);
        padded += "\n";
        victim = Victim(Trash(), padded);
        WriteFile(note, head + padded);
        ASSERT_EQ(fs::file_size(note), kJustTooLarge);
        break;
    }
    case Planted::HugeInfo:
        fs::create_directories(Trash() + "/files");
        fs::create_directories(Trash() + "/info");
        victim = Trash() + "/info/a.gif.trashinfo";
        WriteSparse(victim, kHuge);
        WriteFile(note, NoteText(Trash(), "a.gif", whole));
        break;
    case Planted::TrashThroughDotDot:
        victim = Victim(dir / "victims/vt", whole);
        WriteFile(note, NoteText(Trash() + "/../../victims/vt", "a.gif", whole));
        break;
    case Planted::AnotherFolder:
        victim = Victim(dir / "victims/vt", whole);
        WriteFile(note, NoteText(dir / "victims/vt", "a.gif", whole));
        break;
    case Planted::TopTrashOnTheHomesFileSystem: {
        const std::string top = dir / (".Trash-" + std::to_string(::geteuid()));
        const std::string relative = Whole("Images/a.gif");
        victim = Victim(top, relative);
        WriteFile(note, NoteText(top, "a.gif", relative));
        break;
    }
    case Planted::LinkedInfoFolder:
        victim = Victim(dir / "victims/vt", whole);
        fs::create_directories(Trash() + "/files");
        fs::create_directory_symlink(dir / "victims/vt/info", Trash() + "/info");
        WriteFile(note, NoteText(Trash(), "a.gif", whole));
        break;
    }
    const auto victimSize = fs::file_size(victim);
    if (victimSize < kJustTooLarge + 1)
        victimText = ReadFile(victim);
    const auto noteSize = fs::file_size(note);

    core::NoteTrashMovesIn(notes);
    std::vector<core::TrashFileLeft> left;
    const std::vector<std::string> removed = core::RemoveTrashMovesCutShort(&left);
    core::NoteTrashMovesIn("");

    EXPECT_EQ(removed, std::vector<std::string>{});
    ASSERT_TRUE(Exists(victim));
    EXPECT_EQ(fs::file_size(victim), victimSize);
    if (!victimText.empty()) {
        EXPECT_EQ(ReadFile(victim), victimText);
    }
    EXPECT_EQ(Exists(note), c.noteStays);
    if (c.noteStays) {
        EXPECT_EQ(fs::file_size(note), noteSize);
    }
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].file, c.noteStays ? note : victim);
    EXPECT_EQ(left[0].reason.find("larger") != std::string::npos, c.tooLarge) << left[0].reason;
    EXPECT_EQ(ReadFile(picture), "picture");
}

INSTANTIATE_TEST_SUITE_P(
    Notes, TrashNoteLeft,
    testing::Values(NoteLeftCase{"HugeNote", Planted::HugeNote, true, true},
                    NoteLeftCase{"NoteJustTooLarge", Planted::NoteJustTooLarge, true, true},
                    NoteLeftCase{"HugeInfo", Planted::HugeInfo, true, false},
                    NoteLeftCase{"TrashThroughDotDot", Planted::TrashThroughDotDot, false, true},
                    NoteLeftCase{"AnotherFolder", Planted::AnotherFolder, false, true},
                    NoteLeftCase{"TopTrashOnTheHomesFileSystem", Planted::TopTrashOnTheHomesFileSystem, false, true},
                    NoteLeftCase{"LinkedInfoFolder", Planted::LinkedInfoFolder, false, true}),
    [](const testing::TestParamInfo<NoteLeftCase>& param) { return std::string(param.param.name); });

// ---- The drafts of infos ----

struct DraftCase {
    const char* name;
    bool nextStart;  // tidied by the next start from a note, else by the repair for the picture
    bool locked;     // its writer runs and holds its lock
    bool ofTheInfo;  // it holds the start of the info of the move, else other bytes
    bool removed;
};

void PrintTo(const DraftCase& c, std::ostream* out) { *out << c.name; }

class TrashDraft : public DesktopTrashHome, public testing::WithParamInterface<DraftCase> {};

// A draft of an info goes only when its writer has ended (its lock is free)
// and it holds the start of the info the tidying looks for; a draft still
// being written, and any other file of that name, stay.
TEST_P(TrashDraft, GoesOnlyWhenItsWriterEndedAndItHoldsTheInfosStart)
{
    const DraftCase& c = GetParam();
    const std::string picture = dir / "Images/a.gif";
    WriteFile(picture, "picture");
    const std::string whole = Whole(core::TrashInfoPath(picture));
    const std::string info = Victim(Trash(), whole);
    const std::string draft = Trash() + "/info/.trashinfo.part-abc123";
    const std::string draftText = c.ofTheInfo ? whole.substr(0, whole.size() - 5) : "someone's own bytes";
    WriteFile(draft, draftText);
    const std::string notes = dir / "notes";
    fs::create_directories(notes);
    WriteFile(notes + "/note", NoteText(Trash(), "a.gif", whole));

    // The writer's own open file and lock, as MoveToTrash holds them.
    const int writer = ::open(draft.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    if (c.locked) {
        ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    }
    std::vector<std::string> removed;
    if (c.nextStart) {
        core::NoteTrashMovesIn(notes);
        removed = core::RemoveTrashMovesCutShort();
        core::NoteTrashMovesIn("");
    } else {
        removed = core::RemoveTrashInfoLeftFor(picture);
    }
    ::close(writer);

    std::vector<std::string> expected{info};
    if (c.removed)
        expected.push_back(draft);
    EXPECT_EQ(removed, expected);
    EXPECT_EQ(Exists(draft), !c.removed);
    if (!c.removed) {
        EXPECT_EQ(ReadFile(draft), draftText);
    }
    EXPECT_EQ(ReadFile(picture), "picture");
}

INSTANTIATE_TEST_SUITE_P(
    Drafts, TrashDraft,
    testing::Values(DraftCase{"WriterRunningAtTheNextStart", true, true, true, false},
                    DraftCase{"WriterRunningAtTheRepair", false, true, true, false},
                    DraftCase{"WriterEndedAtTheNextStart", true, false, true, true},
                    DraftCase{"WriterEndedAtTheRepair", false, false, true, true},
                    DraftCase{"OtherBytesAtTheNextStart", true, false, false, false},
                    DraftCase{"OtherBytesAtTheRepair", false, false, false, false}),
    [](const testing::TestParamInfo<DraftCase>& param) { return std::string(param.param.name); });

// A move to the trash at the top of another file system, killed between its
// info and the picture's move, is tidied by the next start: the note names
// that trash and the picture relative to its top, as the move found them.
TEST(DesktopTrashTop, TheNextStartTidiesAMoveCutShortThere)
{
    const testing_support::TemporaryMount mount;
    if (mount.path().empty())
        GTEST_SKIP() << mount.reason();
    testing_support::TempDir home;
    ScopedEnv homeVariable{"HOME", home.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", home / "data"};
    const std::string notes = home / "notes";
    const std::string plates = mount.path() + "/run/plates";
    fs::create_directories(plates);
    const std::string picture = plates + "/b.gif";
    WriteFile(picture, "picture");
    ASSERT_TRUE(testing_support::TrashMoveKilledAfterItsInfo(picture, notes));
    const std::string info = mount.path() + "/.Trash-" + std::to_string(::geteuid()) + "/info/b.gif.trashinfo";
    ASSERT_TRUE(Exists(info));

    core::NoteTrashMovesIn(notes);
    std::vector<core::TrashFileLeft> left;
    EXPECT_EQ(core::RemoveTrashMovesCutShort(&left), std::vector<std::string>{info});
    core::NoteTrashMovesIn("");
    EXPECT_EQ(left.size(), 0u);
    EXPECT_EQ(Names(notes), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(picture), "picture");
}

}  // namespace
